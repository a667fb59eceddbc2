#include "menus/multilanguage_text.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/object/scene.h"

std::vector<SceneTextEntry> loadSceneTexts(std::string_view sceneName, const std::string& path) {
    const std::string file = path.empty() ? std::string(QM_DATA_DIR) + "/texts.json" : path;
    std::vector<SceneTextEntry> out;
    std::ifstream in(file);
    if (!in) {
        qm::debuglog::write("texts: cannot read '" + file + "'; the scene keeps its authored texts");
        return out;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        qm::debuglog::write("texts: '" + file + "' is not a JSON object; the scene keeps its authored texts");
        return out;
    }
    const auto it = doc.find(std::string(sceneName));
    if (it == doc.end()) return out;
    if (!it->is_array()) {
        qm::debuglog::write("texts: the list of '" + std::string(sceneName) + "' in '" + file +
                            "' is not an array");
        return out;
    }
    size_t index = 0;
    for (const auto& e : *it) {
        const bool ok = e.is_object() && e.contains("path") && e["path"].is_string() && e.contains("es") &&
                        e["es"].is_string() && e.contains("en") && e["en"].is_string();
        if (!ok) {
            qm::debuglog::write("texts: entry " + std::to_string(index) + " of '" + std::string(sceneName) +
                                "' needs string fields path, es and en; skipped");
        } else {
            out.push_back(
                {e["path"].get<std::string>(), e["es"].get<std::string>(), e["en"].get<std::string>()});
        }
        ++index;
    }
    return out;
}

std::vector<MultilanguageText> bindSceneTexts(const qm::Scene& scene,
                                              const std::vector<SceneTextEntry>& entries) {
    std::vector<MultilanguageText> out;
    for (const SceneTextEntry& e : entries) {
        const size_t slash = e.path.find('/');
        const std::string rootName = e.path.substr(0, slash);
        qm::GameObject* o = scene.findRoot(rootName);
        if (o && slash != std::string::npos) o = o->find(std::string_view(e.path).substr(slash + 1));
        qm::UiText* text = o ? o->getComponent<qm::UiText>() : nullptr;
        if (!text) {
            qm::debuglog::write("texts: no text widget at '" + e.path + "' in scene '" + scene.name() + "'");
            continue;
        }
        out.push_back({qm::Handle<qm::UiText>(text), e.spanish, e.english});
    }
    return out;
}
