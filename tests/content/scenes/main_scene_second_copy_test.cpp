// The main menu tells the player once per run when another copy of the game holds the save.
#include <gtest/gtest.h>

#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/storage/file_store.h"
#include "support/engine_fixture.h"

namespace {

// The menu is not opened on construction, so a test can first let a rival store take the save
// lock. The destructor clears the static single instances, which would otherwise carry this run's
// state into the next test.
class SecondCopy : public qmtest::EngineTest {
  protected:
    ~SecondCopy() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    void openMenu() {
        // A test may open the menu twice in one engine, so the scenes are registered on the first
        // call only.
        if (!engine->hasScene(scenes::kMainScene)) scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frames(2);
    }
    bool noticeShown() { return engine->findByName("PanelSecondCopy") != nullptr; }

    qm::storage::PosixFileSystem fs;
};

TEST_F(SecondCopy, ToldOnceWhenAnotherCopyHoldsTheSave) {
    // Works on the test's own folder and stays in scope to the end, so the lock is already taken
    // when the menu first opens.
    qm::storage::SaveStore otherCopy(fs, folder.str());
    ASSERT_TRUE(otherCopy.acquireLock());
    openMenu();
    ASSERT_TRUE(EstadoJuego::estadoJuego->anotherCopyRuns());
    ASSERT_TRUE(noticeShown());
    driver->tapObject(*engine->findByName("SecondCopyOkButton"));
    driver->frames(2);
    EXPECT_FALSE(noticeShown());
    openMenu();  // back on the menu later in the same run
    EXPECT_FALSE(noticeShown());
}

TEST_F(SecondCopy, QuietWhenThisCopyHoldsTheSave) {
    openMenu();
    EXPECT_FALSE(EstadoJuego::estadoJuego->anotherCopyRuns());
    EXPECT_TRUE(EstadoJuego::estadoJuego->canSave());
    EXPECT_FALSE(noticeShown());
}

}  // namespace
