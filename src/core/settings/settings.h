#pragma once
// The settings of this run: loaded from the data folder when made, changed by the settings panel (each
// change saved at once and told to the listeners), plus what the command line chose for this run only
// (language, full screen), which is never saved. One per engine, in its context:
//
//   settings::Settings chosen(folder);        // made by main (before the window, which it sizes)
//   settings::Settings::install(engine, chosen);
//   if (settings::Settings* s = settings::Settings::of(engine)) ...
//
// Without one (tests, tools that do not install it) the game behaves as with the defaults.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/game_settings.h"

namespace qm {
class Engine;
}

namespace settings {

class Settings {
  public:
    // `folder` empty: nothing is read or written (a headless run that keeps no settings).
    explicit Settings(std::string folder);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // `settings` must outlive the engine's scenes (or be removed by installing another).
    static void install(qm::Engine& engine, Settings& settings);
    static Settings* of(qm::Engine& engine);

    const GameSettings& values() const { return values_; }
    bool loadedDamaged() const { return loadedDamaged_; }

    // Applies `edit` to the values; when they changed, saves them and tells the listeners.
    void change(const std::function<void(GameSettings&)>& edit);

    using Listener = std::function<void(const GameSettings&)>;
    int addListener(Listener listener);
    void removeListener(int id);

    // This run's language from the command line (--lang), over the saved choice; not saved.
    void setLanguageForRun(std::optional<LanguageChoice> choice) { languageForRun_ = choice; }
    // The language in force: the run's, else the saved choice (System: follow the device).
    LanguageChoice languageInForce() const;
    // The saved state's language number (0 Spanish, 1 English) for the device language `systemCode`.
    int languageDetectedFor(const std::string& systemCode) const;

  private:
    std::string folder_;
    GameSettings values_;
    bool loadedDamaged_ = false;
    std::optional<LanguageChoice> languageForRun_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace settings
