// One control of a form: a real child window with a stable id, its name and index in a
// control array, and the properties the programs read and set (Caption/Text, Value, Enabled,
// Visible, font, colours, Tag, list rows). Setting Value from code raises the same events as
// the user's action: Change for scroll bars, Click for check boxes and option buttons,
// ItemCheck for rows of a multi-select list.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi_objects.h"

namespace rgw::forms {

class Form;

enum class ControlKind {
  CommandButton,
  Label,
  CheckBox,
  OptionButton,
  TextBox,
  HScrollBar,
  VScrollBar,
  ListBox,
  ComboBox,
  Frame,  // a panel that holds other controls; with a caption it is drawn as a group box
};

enum class Align { Left, Center, Right };

// Design-time choices that decide the window's style.
struct ControlOptions {
  bool graphical = false;    // command button drawn by the layer in its back colour
  bool border = false;       // label or frame with a sunken border
  Align align = Align::Left;
  bool multiLine = false;    // text box
  bool readOnly = false;     // text box
  bool sorted = false;       // list box, combo box
  bool multiSelect = false;  // list box: a click toggles a row's selection (a ticked row)
  bool ownerDrawn = false;   // list box: rows drawn by the list's parent (WM_DRAWITEM)
  bool tabStop = true;
};

// Position and size in twips, relative to the client area of the form or frame.
struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Bounds&) const = default;
};

// Colour value meaning "the system's colour for this kind of control".
inline constexpr COLORREF kDefaultColor = CLR_INVALID;

class Control {
 public:
  Control(Form& form, Control* frame, ControlKind kind, std::string name, int index, int id,
          Bounds bounds, std::string caption, ControlOptions options);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  int Id() const { return id_; }
  ControlKind Kind() const { return kind_; }
  const ControlOptions& Options() const { return options_; }
  HWND Handle() const { return hwnd_; }
  Form& Owner() const { return form_; }
  Control* Frame() const { return frame_; }

  // Free text of the program's own (the programs use "OFF"/"ON" to silence handlers).
  std::string Tag;

  // Caption of buttons, labels, check boxes, frames; the text of text and combo boxes.
  void SetCaption(std::string_view text);
  std::string Caption() const;
  void SetText(std::string_view text) { SetCaption(text); }
  std::string Text() const { return Caption(); }

  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  void SetVisible(bool on);
  bool Visible() const { return visible_; }

  // Check box: 0 cleared, 1 ticked. Option button: 0 or 1. Scroll bar: its position,
  // clamped to the range. A changed value raises Click (check, option) or Change (scroll).
  void SetValue(int value);
  int Value() const { return value_; }
  void SetRange(int min, int max);
  void SetSteps(int smallChange, int largeChange);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMaxLength(int chars);  // text box

  void SetFont(const FontSpec& font);
  const FontSpec& Font() const { return font_; }
  void SetBold(bool bold);
  bool Bold() const { return font_.bold; }
  void SetFontSize(double points);
  void SetBackColor(COLORREF color);  // kDefaultColor: the system's colour
  void SetForeColor(COLORREF color);
  COLORREF BackColor() const;  // the colour in effect
  COLORREF ForeColor() const;
  // Re-reads the colours in effect (after the container's colour changed).
  void RefreshColors();

  void SetBounds(Bounds twips);
  Bounds GetBounds() const { return bounds_; }
  int WidthPixels() const;

  // Frame: a picture stretched over the panel (the control owns the bitmap); nullptr for none.
  void SetPicture(HBITMAP bitmap);
  HBITMAP Picture() const { return static_cast<HBITMAP>(picture_.get()); }

  void SetFocus();
  void Refresh();  // repaint now

  // List and combo boxes (rows are 0-based).
  void AddItem(std::string_view text);
  void RemoveItem(int row);
  void Clear();
  int ListCount() const;
  std::string List(int row) const;
  int NewIndex() const { return newIndex_; }  // row of the last AddItem (matters when sorted)
  void SetItemData(int row, std::intptr_t data);
  std::intptr_t ItemData(int row) const;
  // Current row: the selected row of a single-select list, the caret row of a multi-select
  // list; -1 for none.
  int ListIndex() const;
  void SetListIndex(int row);
  bool Selected(int row) const;
  void SetSelected(int row, bool on);
  // The row whose selection changed in the running ItemCheck handler.
  int EventRow() const { return eventRow_; }

  // The control of one of the layer's child windows (this process), or nullptr.
  static Control* FromWindow(HWND hwnd);

  // Called by the container window and the subclass procedure.
  void Create(HWND parent);
  void OnDestroyed();
  void OnCommand(WORD code);
  void OnScroll(WORD code, int thumb);
  HBRUSH OnColor(HDC dc);
  bool OnDrawItem(const DRAWITEMSTRUCT& dis);
  int ItemHeight() const;
  COLORREF ContainerBackColor() const;

 private:
  void ApplyFont();
  void ApplyColorTags();
  void ApplyScrollInfo();
  void SyncSelection();
  void FireItemChecks();
  bool HasCustomColors() const;

  Form& form_;
  Control* frame_;
  ControlKind kind_;
  std::string name_;
  int index_;
  int id_;
  Bounds bounds_;
  std::string caption_;
  ControlOptions options_;
  HWND hwnd_ = nullptr;

  bool enabled_ = true;
  bool visible_ = true;
  int value_ = 0;
  int min_ = 0, max_ = 32767, small_ = 1, large_ = 1;
  int maxLength_ = 0;
  FontSpec font_;
  std::shared_ptr<GdiObject> hfont_;
  COLORREF back_ = kDefaultColor, fore_ = kDefaultColor;
  SolidBrush brush_;
  GdiObject picture_;
  int newIndex_ = -1;
  int eventRow_ = -1;
  std::vector<bool> selection_;  // multi-select lists: the rows' last known selection
  bool settingText_ = false;
  std::string textBeforeSet_;
};

}  // namespace rgw::forms
