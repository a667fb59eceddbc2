// The main menu's line about saving: when the progress is not being kept (no data folder, a folder that
// cannot be written, something in the way of a save file, a full disk, another disk error) or the saved
// progress could not be read and a new game began, the menu says so in one line under the title, the
// first time it opens after the problem arose. Each kind of problem is told once per run; the log keeps
// the detail. Another copy of the game holding the save has its own notice.
#include <array>
#include <utility>

#include "content/scenes/menu_parts.h"
#include "core/save/estado_juego.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;

namespace {

// One child of the line per problem, named after it: its wording lives in texts.json under that path.
constexpr std::array<std::pair<SaveProblem, const char*>, 6> kLines{{
    {SaveProblem::NoDataFolder, "NoDataFolder"},
    {SaveProblem::ReadOnly, "ReadOnly"},
    {SaveProblem::InTheWay, "InTheWay"},
    {SaveProblem::DiskFull, "DiskFull"},
    {SaveProblem::DamagedFilesKept, "DamagedFilesKept"},
    {SaveProblem::WriteFailed, "WriteFailed"},
}};

constexpr const char* kEnglish[] = {
    "Your progress will not be saved: no folder could be found or made for it.",
    "Your progress is not being saved: its folder cannot be written to.",
    "Your progress is not being saved: a folder stands where a save file should be.",
    "Your progress is not being saved: the disk is full.",
    "Your saved progress could not be read, so a new game has begun. The old files were kept.",
    "Your progress is not being saved: the disk reported an error.",
};

class SaveProblemLine : public qm::Behaviour<SaveProblemLine> {
  public:
    Handle<GameObject> line;

    void start() override {
        EstadoJuego* state = EstadoJuego::estadoJuego.get();
        const SaveProblem problem = state ? state->takeSaveProblemToSay() : SaveProblem::None;
        GameObject* l = line.get();
        if (!l || problem == SaveProblem::None) return;
        for (const auto& [kind, name] : kLines)
            if (GameObject* child = l->find(name)) child->setActive(kind == problem);
        l->setActive(true);
    }
};

}  // namespace

void buildSaveProblemLine(MainSceneParts& p) {
    GameObject& line = kit::panel(p.e, p.ui,
                                  {.name = "SaveProblem",
                                   .place = kit::centred({0.5f, 1.0f}, {1260, 136}, {0, -514}),
                                   .color = {1.0f, 0.93f, 0.8f, 0.95f},
                                   .taps = kit::Taps::PassThrough});
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        qm::UiText& t = paragraph(p.e, line, kLines[i].second, kit::centred({0.5f, 0.5f}, {1200, 110}),
                                  kEnglish[i], 32);
        t.gameObject().setActive(false);
    }
    line.setActive(false);
    auto& shower = p.e.createObject("SaveProblemLine").addComponent<SaveProblemLine>();
    shower.line = Handle<GameObject>(&line);
}

}  // namespace scenes
