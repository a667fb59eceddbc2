#pragma once
// MultilanguageText: the Spanish and English wording of one text widget. A scene's texts are kept in one
// table (data/texts.json, one list per scene, each entry naming its widget by object path); the scene builder
// binds the table to the scene's widgets and hands the records to the scene's LanguageController.
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/handle.h"
#include "platform/ui/text.h"

struct MultilanguageText {
    qm::Handle<qm::UiText> textComponent;
    std::string spanish;
    std::string english;
};

// One entry of a scene's text table: the widget's object path from the scene root named in `root`.
struct SceneTextEntry {
    std::string path;  // "Canvas/Menu/PlayButton/Label": first part is a root object's name
    std::string spanish;
    std::string english;
};

// The table of one scene from the texts file (QM_DATA_DIR/texts.json by default). A missing or bad file, or a
// scene that has no list, is logged and gives an empty table. An entry without a path is skipped; one whose
// Spanish or English text is missing, empty or not a string takes the other language's text, and one with
// neither shows its path (its key). Each such problem is logged once per run.
// The longest wording an entry may give, in bytes, in either language; a longer entry is refused (logged,
// and its widget keeps its authored text).
inline constexpr std::size_t kMostTextEntryBytes = 1024;

std::vector<SceneTextEntry> loadSceneTexts(std::string_view sceneName, const std::string& path = "");

// Binds the entries to the widgets of `scene`'s roots. An entry whose object or text widget is missing is
// skipped (logged once per run).
namespace qm {
class Scene;
}
std::vector<MultilanguageText> bindSceneTexts(const qm::Scene& scene,
                                              const std::vector<SceneTextEntry>& entries);
