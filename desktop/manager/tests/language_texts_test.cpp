// The manager's language table: every language has the same captions and 18 messages, the
// languages differ where the table says, and a language outside 0..3 reads as English.
#include <gtest/gtest.h>

#include "manager/language_texts.h"

namespace rgw::manager {
namespace {

std::string CaptionOf(int lang, const std::string& form, const std::string& control, int index) {
  for (const LanguageCaption& c : Captions(lang))
    if (c.form == form && c.control == control && c.index == index) return c.text;
  return "<none>";
}

TEST(ManagerLanguageTexts, TablesAreCompleteInEveryLanguage) {
  const size_t captions = Captions(0).size();
  // 5 and -1 lie outside the known languages on either side, so the fallback is held to the same
  // sizes as the real tables.
  for (int lang : {0, 1, 2, 3, 5, -1}) {
    EXPECT_EQ(Captions(lang).size(), captions) << lang;
    const auto errtext = ErrorTexts(lang);
    ASSERT_EQ(errtext.size(), 18u) << lang;
    for (size_t i = 0; i < errtext.size(); ++i) EXPECT_FALSE(errtext[i].empty()) << lang << " " << i + 1;
  }
  EXPECT_EQ(ErrorTexts(5), ErrorTexts(0));
  EXPECT_EQ(CaptionOf(7, "MAIN", "btnExit", 0), "Exit Program");
}

TEST(ManagerLanguageTexts, EntriesInTheirLanguage) {
  struct Case {
    int lang;
    size_t entry;
    const char* text;
  };
  // Entries are numbered from 1, so the vector index is entry - 1. Literals such as "\xE9"
  // "criture" are split because a hex escape takes in all hex digits that follow, and "c" is one;
  // "\xE4ndert" needs no split, as "n" is not.
  const Case cases[] = {
      {0, 13, "No Scenery.cfg found, check Installation Path of RGW"},
      {1, 18, "Scenery Library erfolgreich abge\xE4ndert, bitte FS neu starten"},
      {2, 17, "Erreur d'\xE9" "criture du nouveau fichier Scenery.cfg"},
      {3, 14, "Error en la creacion de la copia de seguridad de Scenery.cfg"},
      {0, 1, "Nosewheel Y Offset must be > 0"},
      {1, 12, "Bitte Kurzname des Flugzeugs angeben"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorTexts(c.lang)[c.entry - 1], c.text) << c.lang << " " << c.entry;
  // Entry 16 is a question, and its line break must come directly after the question mark. If both
  // were missing the test would still fail, since npos + 1 wraps round to 0.
  EXPECT_EQ(ErrorTexts(0)[15].find('\n'), ErrorTexts(0)[15].find("?") + 1);

  // The French table has this caption in English, so the English text is the expected result here
  // and not a sign of the fallback.
  EXPECT_EQ(CaptionOf(2, "MAIN", "btnSupport", 3), "Collect important FS Files");
  EXPECT_EQ(CaptionOf(1, "MAIN", "btnSupport", 3), "Wichtige FS Files zusammenstellen");
  EXPECT_EQ(CaptionOf(3, "Variation", "", 0), "Selecciona la variante del aeropuerto");
  EXPECT_EQ(CaptionOf(1, "Sponsor", "btnClose", 0), "Schlie\xDF" "en");
  // The German support text names its own address; the others share one.
  EXPECT_NE(SupportLabelText(1).find(kSupportContacts.mailGerman), std::string::npos);
  // A prefix test: the address after "eMail: " is checked separately.
  EXPECT_EQ(SupportLabelText(1).rfind("Support kontaktieren \xFC" "ber:\n\neMail: ", 0), 0u);
  for (int lang : {0, 2, 3}) EXPECT_EQ(SupportLabelText(lang), SupportLabelText(0));
  EXPECT_NE(SupportLabelText(0).find(std::string("\nForum: ") + kSupportContacts.forumHost), std::string::npos);
}

}  // namespace
}  // namespace rgw::manager
