// The language table and the message list of the configuration tool.
#include "language_texts.h"

#include <array>

#include "common/language_choice.h"

namespace rgw::config {
namespace {

// Holds the tool's captions in four languages and hands out those of one language. Each row names
// a control, its place in a control array and its four texts. Captions picks one column for the
// whole table through LanguageColumn, so a row never mixes languages. ErrorTexts passes the
// request for the numbered messages on to EditorMessages.
struct Row {
  const char* control;
  int index;
  // The order is English, German, French, Spanish and must match what LanguageColumn returns. A
  // row with fewer than four texts would still compile and leave null pointers at its end.
  std::array<const char*, 4> text;
};

// A control is found by name and index together, so {"btnPara", 4} is the button whose index 4 the
// door editor opens as EditPoint 5. The btnPara rows must therefore stay in the order of the
// editor's points. Neighbouring literals without a comma between them join into one text, so a
// forgotten comma would merge two languages and shift the rest.
const Row kCaptions[] = {
    {"frmINFOH", 0, {"Set Door Position and Aircraft Parameters", "Türposition und Flugzeug Parameter",
                     "Configurez la position de la porte et les réglages de l'avion",
                     "Ajustar parametros del avion y posicion de puertas"}},
    {"lbl", 0, {"Left/Right Distance", "Links/Rechts Abstand", "Distance gauche/droite", "Distancia izquierda/derecha"}},
    {"lbl", 1, {"Front/Back Distance", "Front/Rück Abstand", "Distance avant/arriere", "Distancia frente/atras"}},
    {"lbl", 2, {"Up/Down Distance", "Hoch/Runter Abstand", "Distance haut/bas", "Distancia arriba/abajo"}},
    {"lbl", 3, {"Enter angle of door relative to fuselage in degrees:",
                "Winkel der Tür relative zum Rumpf des Flugzeugs in Grad:",
                "Entrez l'angle de la porte respect au fuselage en dégrées:",
                "Colocar el angulo de la puerta respecto al fuselaje en grados:"}},
    {"lbl", 4, {"Shortname of the Aircraft like B737 or MD11 (max 4 Characters):",
                "Kurzbezeichnung des Flugzeugs eingeben, wie B737 oder MD11 (maximal 4 Stellen):",
                "Nom de l'avion (B737 ou MD11) 4 caractéres max.:",
                "Nombre del avion ej. B737 o MD11 (Max. 4 caracteres):"}},
    {"lbl", 5, {"Selected door is available at this Aircraft:", "Selektierte Tür verfügbar bei diesem Flugzeug:",
                "La porte choisi est disponible sur cet avion:",
                "La puerta seleccionada esta disponible para este avion:"}},
    {"btnPara", 0, {"Nosewheel", "Bugrad", "Roue du nez", "Rueda delantera"}},
    {"btnPara", 1, {"Front", "Vorne", "Avant", "Parte Frontal"}},
    {"btnPara", 2, {"Before Wing", "Vor Flügel", "Avant l'aile", "Antes del ala"}},
    {"btnPara", 3, {"Behind Wing", "Hinter Flügel", "Après l'aile", "Despues del ala"}},
    {"btnPara", 4, {"Rear", "Hinten", "Arriere", "Parte trasera"}},
    {"btnPara", 5, {"Front Cargo", "Cargo vorne", "Porte cargo avant", "Carga delantera"}},
    {"btnPara", 6, {"Rear  Cargo", "Cargo hinten", "Porte cargo arriere", "Carga trasera"}},
    {"btnSave", 0, {"Save Aircraft", "Flugzeug Speichern", "Enregistrer avion", "Guardar avion"}},
    {"btnclose", 0, {"Close", "Schließen", "Fermer", "Cerrar"}},
    {"btnclose", 1, {"Close", "Schließen", "Fermer", "Cerrar"}},
    {"btnclose", 3, {"Close", "Schließen", "Fermer", "Cerrar"}},
    {"btnclose", 4, {"Save", "Speichern", "Enregistrer", "Guardar"}},
    {"frmBaseH", 0, {"RGW Program Selection", "RGW Programmauswahl", "Selection des programmes RGW",
                     "Programa de seleccion RGW"}},
    {"btnCOM", 1, {"Set Aircraft Parameters", "Setzen von Flugzeugparametern", "Régler les paramètres de l'avion",
                   "Introducir parametros del avion"}},
    {"btnCOM", 4, {"Configuration", "Konfiguration", "Configuration", "Configuración"}},
    {"btnExit", 0, {"Exit Program", "Programm verlassen", "Sortir du programme", "Salir del programa"}},
    {"LabelError", 0,
     {"Error while connecting Flightsim. Please start FS and place aircraft on active RGW Airport.",
      "Fehler bei Verbindung mit dem Flugsimulator! Bitte Flugsimulator starten und Flugzeug auf aktivem RGW "
      "Airport platzieren.",
      "Erreur de connexion sur Flight Sim. Redémarrez FS et placez l'avion dans un aéroport RGW actif",
      "Error de conexion al conectarse con FS. Inicia FS y coloca tu avion en un aeropuerto RGW activo"}},
};

}  // namespace

// The entries point at string literals, which live as long as the program, so the list may be
// copied or kept freely.
std::vector<LanguageCaption> Captions(int lang) {
  std::vector<LanguageCaption> out;
  for (const Row& r : kCaptions) out.push_back({r.control, r.index, r.text[LanguageColumn(lang)]});
  return out;
}

// Order matters here: the editor looks messages up by position, for example message 12 at index 11
// when the type name is empty.
std::vector<std::string> ErrorTexts(int lang) { return EditorMessages(lang); }

}  // namespace rgw::config
