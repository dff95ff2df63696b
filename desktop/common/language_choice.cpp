// The shared language choice and the door editor's twelve messages in four languages
// (code page 1252 after compilation).
#include "common/language_choice.h"

#include <array>

#include "common/text_helpers.h"

namespace rgw {
namespace {

// Turns a language number into a table column and collects that column from each row. The order of
// the rows is the message numbering, and the four texts in a row must follow the values of the
// Lang constants: English, German, French, Spanish. LanguageFromLocaleName supplies such a number,
// but EditorMessages takes any int, because LanguageColumn folds unknown ones to English before
// the table is indexed.
const std::array<const char*, 4> kMessages[12] = {
    {"Nosewheel Y Offset must be > 0", "Bugrad Abstand muss > 0 sein", "Désaxage Y de la roue du nez doit être > 0",
     "Centrado y de la rueda de nariz debe ser > 0"},
    {"Door x Offset must be < 0", "Tür Links/Rechts Abstand muss immer < 0 sein", "Désaxage X de la port doit être < 0",
     "Centrado x de la puerta debe ser < 0"},
    {"Cargodoor x Offset must be > 0", "Cargo-Tür Links/Rechts Abstand muss immer >0 sein",
     "Désaxage X de la porte cargo doit être > 0", "Centrado x de la compuerta de carga debe ser > 0"},
    {"This Door y Offset must be > 0", "Türabstand vor dem Flügel muss immer > 0 sein",
     "Désaxage Y de cette porte doit être > 0", "Centrado y de esta puerta debe ser > 0"},
    {"This Door y Offset must be < 0", "Türabstand hinter dem Flügel muss immer < 0 sein",
     "Désaxage Y de cette porte doit être < 0", "Centrado y de esta puerta debe ser< 0"},
    {"Front Cargodoor y Offset must be > 0", "Vordere Cargotür Abstand muss immer > 0 sein",
     "Désaxage Y de la porte cargo avant doit être > 0", "Centrado y de la puerta de carga frontal debe ser > 0"},
    {"Back Cargodoor y Offset must be < 0", "Hinter Cargotür Abstand muss immer < 0 sein",
     "Désaxage Y de la porte cargo arriere doit être < 0", "Centrado y de la puerta de carga trasera debe ser < 0"},
    {"Error while saving", "Fehler beim Speichern", "Erreur de sauvegarde", "Error al guardar"},
    {"Save was successful", "Erfolgreich gespeichert", "Sauvegarde reussi", "Has guardado exitosamente"},
    {"Frontdoor angle must be => 0", "Vorder Türwinkel muss immer => 0 sein", "Angle de la porte avant doit être => 0",
     "Angulo de la puerta delantera debe ser => 0"},
    {"Reardoor angle must be =< 0", "Hinter Türwinkel muss immer =< 0 sein",
     "Angle de la porte arriere doit être =< 0", "Angulo de la puerta trasera debe ser =< 0"},
    {"Please enter shortname of aircraft", "Bitte Kurzname des Flugzeugs angeben", "Entrez le nom de l'avion",
     "Por favor especifica el nombre del avion"},
};

}  // namespace

// Keeps the index inside the four columns: 3 stays 3, while -1, 0 and 4 all give 0.
int LanguageColumn(int lang) { return lang >= 1 && lang <= 3 ? lang : LangEnglish; }

// The whole name must match, so "German" gives 1 but "German (Austria)" falls through to English.
int LanguageFromLocaleName(const std::string& englishName) {
  const std::string up = UpperCase(englishName);
  if (up == "GERMAN") return LangGerman;
  if (up == "FRENCH") return LangFrench;
  if (up == "SPANISH") return LangSpanish;
  return LangEnglish;
}

std::vector<std::string> EditorMessages(int lang) {
  std::vector<std::string> out;
  // The table size is fixed at 12: a row removed without lowering it would leave null pointers
  // here, from which no std::string may be built. A row inserted in the middle renumbers the
  // messages after it.
  for (const auto& m : kMessages) out.emplace_back(m[LanguageColumn(lang)]);
  return out;
}

}  // namespace rgw
