/*
 * Turns a JSON table of Spanish and English wordings into records tied to live text widgets.
 * loadSceneTexts reads and checks one scene's list, and bindSceneTexts then looks up each entry's
 * widget by its path and leaves out those it cannot find. Neither step changes a widget; the
 * records only carry a handle and both wordings for a later user. Bad input costs an entry or
 * gives an empty table, with problems reported through logOnce.
 */
#include "menus/multilanguage_text.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/log/log.h"
#include "platform/object/scene.h"
#include "platform/services/data_location.h"

namespace {

// A problem with the texts is reported once per run, however often its scene is opened.
void logOnce(const std::string& line) {
    static std::set<std::string, std::less<>> logged;
    // insert(...).second is true only the first time a line is seen. The whole line is the key, so
    // the same problem in another scene or entry is still reported.
    if (logged.insert(line).second) qm::debuglog::write(line);
}

// The entry's text in one language: a non-empty string, or nothing.
std::optional<std::string> wording(const nlohmann::json& entry, const char* language) {
    const auto it = entry.find(language);
    // The type is tested before get, which would throw on a number or null. Missing, wrong type
    // and empty all become nullopt, so the caller has one case to handle.
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::vector<SceneTextEntry> loadSceneTexts(std::string_view sceneName, const std::string& path) {
    const std::string file = path.empty() ? qm::gameDataFolder(QM_DATA_DIR) + "/texts.json" : path;
    const std::string scene(sceneName);
    std::vector<SceneTextEntry> out;
    std::ifstream in(file);
    if (!in) {
        logOnce("texts: cannot read '" + file + "'; the scene keeps its authored texts");
        return out;
    }
    // The false argument turns parse exceptions off; broken JSON comes back as a discarded value,
    // which the next test catches along with valid JSON that is not an object.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        logOnce("texts: '" + file + "' is not a JSON object; the scene keeps its authored texts");
        return out;
    }
    const auto it = doc.find(scene);
    if (it == doc.end()) return out;
    if (!it->is_array()) {
        logOnce("texts: the list of '" + scene + "' in '" + file + "' is not an array");
        return out;
    }
    size_t index = 0;
    for (const auto& e : *it) {
        const bool hasPath = e.is_object() && e.contains("path") && e["path"].is_string() &&
                             !e["path"].get<std::string>().empty();
        if (!hasPath) {
            logOnce("texts: entry " + std::to_string(index) + " of '" + scene +
                    "' needs string fields path, es and en; skipped");
            // Skipped entries are counted too, so the number in the log is the entry's zero-based
            // position in the file's array.
            ++index;
            continue;
        }
        SceneTextEntry entry{e["path"].get<std::string>(), {}, {}};
        const std::optional<std::string> es = wording(e, "es"), en = wording(e, "en");
        // Far beyond any wording of the game: a damaged or mistaken file, refused before it reaches a widget.
        if ((es && es->size() > kMostTextEntryBytes) || (en && en->size() > kMostTextEntryBytes)) {
            // One overlong wording drops the whole entry, even if the other language is fine. A
            // text of 1024 bytes passes and one of 1025 does not; accented letters take more than
            // one byte in UTF-8.
            logOnce("texts: '" + entry.path + "' of '" + scene + "' is longer than " +
                    std::to_string(kMostTextEntryBytes) +
                    " bytes; refused, the widget keeps its authored text");
            ++index;
            continue;
        }
        // A language the entry lacks shows the other one's wording; with neither, the entry's key shows,
        // so the player sees that something is missing rather than a blank.
        if (!es && !en)
            logOnce("texts: '" + entry.path + "' of '" + scene +
                    "' has no Spanish and no English text; it shows its key");
        else if (!es)
            logOnce("texts: '" + entry.path + "' of '" + scene +
                    "' has no Spanish text; it shows the English one");
        else if (!en)
            logOnce("texts: '" + entry.path + "' of '" + scene +
                    "' has no English text; it shows the Spanish one");
        // Each language tries its own text, then the other's, then the path. With only en "Play",
        // both fields become "Play"; with neither, both become the path.
        entry.spanish = es ? *es : en ? *en : entry.path;
        entry.english = en ? *en : es ? *es : entry.path;
        out.push_back(std::move(entry));
        ++index;
    }
    return out;
}

std::vector<MultilanguageText> bindSceneTexts(const qm::Scene& scene,
                                              const std::vector<SceneTextEntry>& entries) {
    std::vector<MultilanguageText> out;
    for (const SceneTextEntry& e : entries) {
        // "Canvas/Menu/Label" gives the root "Canvas" and the rest "Menu/Label". Without a slash,
        // substr(0, npos) takes the whole path as the root's name.
        const size_t slash = e.path.find('/');
        const std::string rootName = e.path.substr(0, slash);
        qm::GameObject* o = scene.findRoot(rootName);
        // The npos test keeps a path without a slash on the root itself; npos + 1 would wrap to 0
        // and search for the root's name below the root.
        if (o && slash != std::string::npos) o = o->find(std::string_view(e.path).substr(slash + 1));
        qm::UiText* text = o ? o->getComponent<qm::UiText>() : nullptr;
        if (!text) {
            logOnce("texts: no text widget at '" + e.path + "' in scene '" + scene.name() + "'");
            continue;
        }
        out.push_back({qm::Handle<qm::UiText>(text), e.spanish, e.english});
    }
    return out;
}
