/*
 * Holds the run's settings and spreads each change. change() edits a copy and, if the result
 * differs, stores it, updates the motion preference, writes the file when there is a folder, and
 * then calls the listeners. The engine's context holds only a pointer to the object, so installing
 * it transfers no ownership.
 */
#include "core/settings/settings.h"

#include "core/save/estado_juego.h"
#include "core/settings/settings_file.h"
#include "platform/anim/motion_preference.h"
#include "platform/engine/engine.h"

namespace settings {

Settings::Settings(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) {
        LoadedSettings loaded = loadSettings(folder_);
        values_ = loaded.values;
        loadedDamaged_ = loaded.damaged;
    }
    // Done without a folder too, so that the motion preference matches the defaults in that case.
    qm::setMotionReduced(values_.reducedMotion);
}

namespace {
struct SettingsLink {
    Settings* settings = nullptr;
};
}  // namespace

void Settings::install(qm::Engine& engine, Settings& settings) {
    engine.context().replace<SettingsLink>(SettingsLink{&settings});
}

Settings* Settings::of(qm::Engine& engine) {
    const SettingsLink* link = engine.context().find<SettingsLink>();
    return link ? link->settings : nullptr;
}

void Settings::change(const std::function<void(GameSettings&)>& edit) {
    GameSettings next = values_;
    edit(next);
    if (next == values_) return;
    // Stored before the listeners run, so one that calls values() sees the new state. A failed
    // save does not undo it.
    values_ = next;
    qm::setMotionReduced(values_.reducedMotion);
    if (!folder_.empty()) saveSettings(folder_, values_);
    // A listener may add or remove listeners: walk a copy.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(values_);
}

int Settings::addListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    // Ids count up from 1 and are not reused, so removing with an old id cannot hit a newer
    // listener.
    return nextId_++;
}

void Settings::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

LanguageChoice Settings::languageInForce() const {
    return languageForRun_ ? *languageForRun_ : values_.language;
}

int Settings::languageDetectedFor(const std::string& systemCode) const {
    switch (languageInForce()) {
        case LanguageChoice::Spanish:
            return 0;
        case LanguageChoice::English:
            return 1;
        case LanguageChoice::System:
            break;
    }
    // The device's code matters only while System is in force: with English chosen, "es" still
    // gives 1.
    return EstadoJuego::languageFor(systemCode);
}

}  // namespace settings
