/*
 * Fills the scene's listed text widgets in the saved language: start calls SetLanguageTexts, which
 * reads the saved value and hands it to applyLanguage, where the widgets are written.
 */
#include "menus/language_controller.h"

#include "core/save/estado_juego.h"
#include "platform/log/log.h"

void LanguageController::start() {
    SetLanguageTexts();
}

void LanguageController::SetLanguageTexts() {
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!state) {
        qm::debuglog::write("LanguageController: no saved state, texts left as authored");
        return;
    }
    applyLanguage(state->languageDetected);
}

void LanguageController::applyLanguage(int languageDetected) {
    if (languageDetected != 0 && languageDetected != 1) return;
    // A record whose widget is gone is passed over.
    for (const MultilanguageText& m : multilanguageTexts)
        if (qm::UiText* t = m.textComponent.get()) t->text = languageDetected == 1 ? m.english : m.spanish;
}
