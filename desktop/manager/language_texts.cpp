// The manager's captions and messages in English, German, French and Spanish (code page 1252
// after compilation). A line break inside a caption is "\n".
#include "manager/language_texts.h"

#include <array>

namespace rgw::manager {
namespace {

// Keeps the manager's texts in tables with one column per language and hands them out as lists for
// one language. LanguageColumn turns the language number into the column, and each lookup goes
// through it. Captions yields texts addressed by form, control and index, whereas ErrorTexts
// yields plain strings that are known only by their position. The support label is put together at
// run time, since it contains contact data from kSupportContacts.
struct Row {
  // Name of the window that owns the control, such as MAIN or Variation.
  const char* form;
  // Empty for the window's own title: the Variation row with "" has the same English text as the
  // title its constructor sets.
  const char* control;
  // Tells apart controls that share a name, as with btnCOM; 0 is also used where a name occurs
  // once.
  int index;
  // The order is English, German, French, Spanish and must match what LanguageColumn returns; a
  // row with its texts in another order would show the wrong language without any error.
  std::array<const char*, 4> text;
};

// A caption that is the same in all languages still needs its four texts, as "Support" shows: a
// missing one would be a null pointer, from which no string can be made.
const Row kCaptions[] = {
    {"MAIN", "frmBaseH", 0, {"RGW Program Selection", "RGW Programmauswahl", "Selection des programmes RGW",
                             "Programa de seleccion RGW"}},
    {"MAIN", "btnCOM", 0, {"Activation of Airports", "Aktivierung von Flughäfen", "Activation des aéroports",
                           "Activacion de Aeropuertos"}},
    {"MAIN", "btnCOM", 1, {"Set Aircraft Parameters", "Setzen von Flugzeugparametern",
                           "Régler les paramètres de l'avion", "Introducir parametros del avion"}},
    {"MAIN", "btnCOM", 3, {"Show Releasenote", "Versionsbeschreibung anzeigen", "Afficher la note de lancement",
                           "Mostrar nota de lanzamiento"}},
    {"MAIN", "btnCOM", 4, {"Configuration", "Konfiguration", "Configuration", "Configuración"}},
    {"MAIN", "btnCOM", 5, {"Support", "Support", "Support", "Support"}},
    {"MAIN", "btnExit", 0, {"Exit Program", "Programm verlassen", "Sortir du programme", "Salir del programa"}},
    {"MAIN", "frmAPTH", 0, {"RGW Airport Activation", "RGW Airport Aktivierung", "Activation des Aéroports RGW",
                            "Activacion de Aeropuertos RGW"}},
    {"MAIN", "btnAptSave", 0, {"Save changes and close window", "Änderungen speichern und schließen",
                               "Enregistrer les changements et fermer la fenêtre",
                               "Guardar cambios y cerrar la ventana"}},
    {"MAIN", "cbAddonList", 0, {"List only installed Addons", "Nur installierte Addons anzeigen",
                                "Liste Addons uniquement installés", "List de aeropuertos instalados"}},
    {"MAIN", "lbl", 6, {"Airport gets RGW Support in FS\n\nAirport will NOT get RGW Support in FS",
                        "Flughafen wird mit RGW versorgt\n\nFlughafen wird NICHT durch RGW versorgt",
                        "Aéroport obtient suppport RGW dans FS\n\nAéroport n'obtient pas support RGW dans FS",
                        "Aeropuerto obtiene soporte RGW en FS\n\nAeropuerto NO obtendra soporte de RGW en FS"}},
    {"MAIN", "btnSupport", 3, {"Collect important FS Files", "Wichtige FS Files zusammenstellen",
                               "Collect important FS Files", "Collect important FS Files"}},
    {"MAIN", "btnclose", 5, {"Close", "Schließen", "Fermer", "Cerrar"}},
    {"Sponsor", "btnClose", 0, {"Close", "Schließen", "Fermer", "Cerrar"}},
    {"Variation", "", 0, {"Selection of Airport Variation", "Selektion der Airport Variante",
                          "Selectionnez la variante de l’aéroport.", "Selecciona la variante del aeropuerto"}},
    {"Variation", "lblVTest", 0,
     {"For this Airport are different Variations available. Please select the Version you want to use with RGW "
      "and press OK.",
      "Für diesen Airport stehen mehrere Varianten zur Verfügung\nBitte selektieren Sie die Version, die Sie "
      "nutzen möchten und drücken Sie OK",
      "Pour cet aéroport ils existent des variantes differentes. Selectionnez la version que vous voulez utiliser "
      "avec RGW et appuyez sur OK.",
      "Para este aeropuerto existen diferentes variaciones disponibles. Por favor selecciona la version que "
      "quieres usar con RGW y presiona OK."}},
};

// Messages 13 to 18: the scenery library's.
const std::array<const char*, 4> kLibraryMessages[6] = {
    {"No Scenery.cfg found, check Installation Path of RGW",
     "Keine Scenery.cfg gefunden, bitte RGW Installationspfad prüfen",
     "Fichier Scenery.cfg introuvable, vérifiez le dir. d'installation d'RGW",
     "No encontramos el archivo scenery.cfg, verifica el dir. de instalacion de RGW"},
    {"Error while creating Backup of Scenery.cfg", "Fehler beim erzeugen eines Backups der Scenery.cfg",
     "Erreur de création de la copie de sauvegarde de scenery.cfg",
     "Error en la creacion de la copia de seguridad de Scenery.cfg"},
    {"RGW-Basepack not found in Scenery.cfg, Reinstall latest RGW Basepack",
     "RGW-Basepack in der Scenery.cfg nicht gefunden, bitte neuesten RGW Basepack installieren",
     "RGW-Basepack introuvable sur Scenery.cfg, Re-installez la dérniere version d'RGW Basepack",
     "No hemos encontrado el RGW-Basepack en Scenery.cfg, reinstala la ultima version del RGW Basepack"},
    {"RGW-Basepack not at top position in the Scenery Library, should RGWHelp correct that?\n"
     "(if NO, maybe RGW will not work correct)",
     "RGW-Basepack nicht auf oberer Priorität in der Scenery.cfg, soll RGWHelp die Priorität korrigieren?\n"
     "(bei NEIN läuft RGW ggf. nicht korrekt)",
     "RGW-Basepack n'est pas au prémier poste dans la bibliothèque des décors, doit RGWHelp corriger ça? \n"
     "(Si non, RGW ne fonctionera pas correctement)",
     "RGW-Basepack no se encuentra en la posicion mas alta en la biblioteca de escenarios, quieres corregirlo "
     "con RGWHelp? \n(Si no, RGW no funcionara correctamente)"},
    {"Error writing the newScenery.cfg", "Fehler beim Schreiben der newScenery.cfg",
     "Erreur d'écriture du nouveau fichier Scenery.cfg", "Error al escribir el nuevo Scenery.cfg"},
    {"Scenery Library successful updated, please restart FS",
     "Scenery Library erfolgreich abgeändert, bitte FS neu starten",
     "Bibliothèque des décors mis à jour, veuillez redémarrer FS",
     "Actualizacion de la biblioteca de escenarios exitosa, reinicia FS por favor"},
};

}  // namespace

// Takes one column of the table, row by row, and adds the support label at the end. The result is
// built anew at each call, so a change of language just needs another call.
std::vector<LanguageCaption> Captions(int lang) {
  std::vector<LanguageCaption> out;
  for (const Row& r : kCaptions) out.push_back({r.form, r.control, r.index, r.text[LanguageColumn(lang)]});
  // Not a row of kCaptions, because its text is composed from the contact data.
  out.push_back({"MAIN", "lbSupport", 0, SupportLabelText(lang)});
  return out;
}

// Joins the editor's messages and the six of the scenery library into one list for the language. A
// message's number is its place in this list.
std::vector<std::string> ErrorTexts(int lang) {
  // Must come first: the library's messages follow directly, so a text added to or taken from
  // EditorMessages shifts their numbers 13 to 18.
  std::vector<std::string> out = EditorMessages(lang);
  for (const auto& m : kLibraryMessages) out.emplace_back(m[LanguageColumn(lang)]);
  return out;
}

// Builds a heading, a blank line, the mail line and the forum line.
std::string SupportLabelText(int lang) {
  // Only German has its own heading and mail address; French and Spanish get the English ones. The
  // forum is the same for all.
  const bool german = LanguageColumn(lang) == LangGerman;
  // The heading is made a std::string first, since two plain character pointers cannot be joined
  // with "+".
  return std::string(german ? "Support kontaktieren über:" : "Contact Support:") + "\n\neMail: " +
         (german ? kSupportContacts.mailGerman : kSupportContacts.mailOther) + "\nForum: " +
         kSupportContacts.forumHost;
}

}  // namespace rgw::manager
