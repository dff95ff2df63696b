// The language tables: CP1252 bytes of the translated texts, the message list, and the
// locale names.
#include <gtest/gtest.h>

#include "language_texts.h"

namespace rgw::config {
namespace {

std::string CaptionOf(int lang, const std::string& control, int index) {
  for (const LanguageCaption& c : Captions(lang))
    if (control == c.control && index == c.index) return c.text;
  return "<none>";
}

TEST(LanguageTexts, CaptionsPerLanguage) {
  struct Case {
    int lang;
    const char* control;
    int index;
    const char* bytes;
  };
  // "Schlie\xDF" "en" is split because a hex escape takes in all the hex digits after it, and the
  // e would count as one.
  const Case cases[] = {
      {0, "btnPara", 6, "Rear  Cargo"},
      {1, "btnclose", 0, "Schlie\xDF" "en"},
      {1, "frmINFOH", 0, "T\xFCrposition und Flugzeug Parameter"},
      {2, "btnCOM", 1, "R\xE9gler les param\xE8tres de l'avion"},
      {3, "btnCOM", 4, "Configuraci\xF3n"},
      {7, "btnExit", 0, "Exit Program"},  // unknown language: English
      {-1, "LabelError", 0, "Error while connecting Flightsim. Please start FS and place aircraft on active RGW Airport."},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionOf(c.lang, c.control, c.index), c.bytes) << c.lang << " " << c.control;
  // Equal sizes reveal a row missing from one language, though not which row.
  for (int l = 0; l < 4; ++l) EXPECT_EQ(Captions(l).size(), Captions(0).size());
}

TEST(LanguageTexts, MessagesInOrder) {
  for (int l = 0; l < 4; ++l) EXPECT_EQ(ErrorTexts(l).size(), 12u);
  EXPECT_EQ(ErrorTexts(0)[0], "Nosewheel Y Offset must be > 0");
  EXPECT_EQ(ErrorTexts(0)[11], "Please enter shortname of aircraft");
  EXPECT_EQ(ErrorTexts(1)[1], "T\xFCr Links/Rechts Abstand muss immer < 0 sein");
  EXPECT_EQ(ErrorTexts(2)[9], "Angle de la porte avant doit \xEAtre => 0");
  EXPECT_EQ(ErrorTexts(3)[4], "Centrado y de esta puerta debe ser< 0");
  EXPECT_EQ(ErrorTexts(9)[8], "Save was successful");
}

TEST(LanguageTexts, LocaleNames) {
  EXPECT_EQ(LanguageFromLocaleName("German"), LangGerman);
  EXPECT_EQ(LanguageFromLocaleName("FRENCH"), LangFrench);
  EXPECT_EQ(LanguageFromLocaleName("spanish"), LangSpanish);
  EXPECT_EQ(LanguageFromLocaleName("English"), LangEnglish);
  EXPECT_EQ(LanguageFromLocaleName("Dutch"), LangEnglish);
}

}  // namespace
}  // namespace rgw::config
