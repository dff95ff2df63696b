// The demo form as a program of its own, for looking at it (tools/forms_screenshot.sh).
#include <windows.h>

#include "demo_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rgw::forms::demo::DemoForms forms;
  forms.main.Show();
  forms.main("lbApt").SetSelected(1, true);
  forms.main("btnPara", 1).SetBackColor(RGB(128, 255, 128));
  forms.main("btnLang", 0).SetBold(true);
  forms.main("sbSoundI", 0).SetValue(60);
  forms.main("tbIP").SetText("192.168.1.1");
  return rgw::forms::Run(forms.main);
}
