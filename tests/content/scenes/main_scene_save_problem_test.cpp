// The main menu says once, in the player's language, why the progress is not being kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/save/save_codec.h"
#include "core/sound/sound_manager.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Opens the main menu over a data folder in a chosen state and reads which save problem line it
// shows. A test picks folder and language with useApp, drops the save state so that the next menu
// load builds it anew against them, then calls openMenu and shownLine. Saves made between two menu
// loads can add a reason, which appears on the next load and is gone on the one after.
class SaveProblemLine : public qmtest::EngineTest {
  protected:
    // The single instances are static, so without these resets they would carry over into the next
    // test.
    ~SaveProblemLine() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    void useApp(std::string folderPath, std::string language) {
        app = std::make_unique<qm::FixedAppServices>(std::move(folderPath), std::move(language));
        engine->setServices({&analytics, app.get()});
    }
    // Scenes are registered on the first call only, since one test opens the menu several times on
    // the same engine.
    void openMenu() {
        if (!engine->hasScene(scenes::kMainScene)) scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frames(2);
    }
    // The line shown, "" when none is.
    std::string shownLine() {
        // The result joins the active child's name and its text, as in "NoDataFolder: Your
        // progress...", so a test can check the reason apart from the wording. "?" means the line
        // is visible but no active child has a text.
        qm::GameObject* line = engine->findByName("SaveProblem");
        if (!line || !line->activeInHierarchy()) return "";
        for (std::size_t i = 0; i < line->childCount(); ++i) {
            qm::GameObject* child = line->child(i);
            if (child->activeSelf())
                if (auto* t = child->getComponent<qm::UiText>()) return child->name + ": " + t->text;
        }
        return "?";
    }
};

TEST_F(SaveProblemLine, WithoutADataFolderTheMenuSaysProgressWillNotBeSavedAndNothingIsWritten) {
    for (const char* language : {"en", "es"}) {
        SCOPED_TRACE(language);
        useApp("", language);
        EstadoJuego::estadoJuego.reset();
        openMenu();
        EXPECT_EQ(shownLine(), std::string(language) == "en"
                                   ? "NoDataFolder: Your progress will not be saved: no folder could be found "
                                     "or made for it."
                                   : "NoDataFolder: Tu progreso no se guardará: no se ha encontrado ni creado "
                                     "ninguna carpeta para guardarlo.");
        EstadoJuego::estadoJuego->Guardar();
        openMenu();
        EXPECT_EQ(shownLine(), "") << "said once";
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

TEST_F(SaveProblemLine, EachReasonIsSaidOnceOnTheNextMenu) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> setUp;
        bool failsAtStart;  // said on the first menu, before any save
        const char* line;
    };
    const Case cases[] = {
        {"both save files damaged",
         [](const fs::path& f) {
             std::ofstream(f / "datos.dat") << "damaged";
             std::ofstream(f / "datos.bak") << "damaged";
         },
         true, "DamagedFilesKept"},
        {"a folder named datos.lock", [](const fs::path& f) { fs::create_directory(f / "datos.lock"); }, true,
         "InTheWay"},
        {"a folder named datos.dat.tmp", [](const fs::path& f) { fs::create_directory(f / "datos.dat.tmp"); },
         false, "InTheWay"},
        {"a folder named datos.bak",
         [](const fs::path& f) {
             // A valid default save lets the start succeed and gives the later save an existing
             // datos.dat to back up.
             const std::vector<std::uint8_t> bytes = encodeSave(SavedRecord{});
             std::ofstream(f / "datos.dat", std::ios::binary)
                 .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
             fs::create_directory(f / "datos.bak");  // the backup a save makes has nowhere to go
         },
         false, "InTheWay"},
        {"nothing wrong", [](const fs::path&) {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's files out of the next.
        qmtest::TempFolder data;
        c.setUp(data.path());
        useApp(data.str(), "en");
        EstadoJuego::estadoJuego.reset();
        openMenu();
        const std::string first = shownLine();
        if (!c.failsAtStart) {
            EXPECT_EQ(first, "");
            // Two saves in a row still have to give a single line on the next menu.
            EstadoJuego::estadoJuego->Guardar();
            EstadoJuego::estadoJuego->Guardar();
            openMenu();
        }
        const std::string said = c.failsAtStart ? first : shownLine();
        // Only the part before the colon is compared: "InTheWay: ..." gives "InTheWay". With
        // nothing shown, find returns npos and substr keeps the empty string, which matches the
        // last case.
        EXPECT_EQ(said.substr(0, said.find(':')), c.line) << said;
        EstadoJuego::estadoJuego->Guardar();
        openMenu();
        EXPECT_EQ(shownLine(), "") << "said once";
    }
}

}  // namespace
