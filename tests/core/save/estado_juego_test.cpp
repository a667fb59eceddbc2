/*
 * Runs whole start-ups of the game against real files to check what EstadoJuego loads, keeps and
 * writes. A test opens the main scene, changes the state or the level catalogue, saves with
 * Guardar(), then decodes the file or restarts the engine to see what came back. Progress lives in
 * two places, the statuses in the catalogue and the list in EstadoJuego, and several tests check
 * that loading and saving carry it between them. Both objects are reached through static pointers,
 * so a scene must be open before state() or levels() is used.
 */
#include "core/save/estado_juego.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/level/level_controller.h"
#include "core/save/save_codec.h"
#include "support/engine_fixture.h"

namespace {

// Levels lie world by world, 30 to a world, so world w, level n is at index (w - 1) * 30 + (n -
// 1): index 31 is world 2, level 2. The tests rely on this when they index levels(). Statuses keep
// Level's default, which the tests expect to read as -1.
std::vector<Level> catalogue(int worlds) {
    std::vector<Level> out;
    for (int w = 1; w <= worlds; ++w) {
        for (int n = 1; n <= 30; ++n) {
            Level l;
            l.numWorld = w;
            l.numLevel = n;
            out.push_back(l);
        }
    }
    return out;
}

class EstadoJuegoTest : public qmtest::EngineTest {
  protected:
    // A fresh run of the app on the same device: a new engine, the same data folder and language.
    void restart() {
        // The driver was built on the engine, so it goes first. Resetting the engine before
        // make_unique ends the old one before the new one is constructed; assignment alone would
        // have both alive for a moment. References taken from state() or levels() must not be used
        // after this.
        driver.reset();
        engine.reset();
        engine = std::make_unique<qm::Engine>(qm::EngineServices{&analytics, app.get()});
        driver = std::make_unique<qm::HeadlessDriver>(*engine);
    }
    // The main scene: the catalogue holder (filled, as the game does at start-up) and the saved state.
    void openMainScene(int worlds = 4, bool withCatalogue = true) {
        // Captured by value because the scene function outlives this call: a test that loads
        // MainScene again runs it a second time.
        engine->registerScene("MainScene", [worlds, withCatalogue](qm::Engine& e, qm::Scene&) {
            if (withCatalogue) {
                e.createObject("LevelController").addComponent<LevelController>().levels = catalogue(worlds);
            }
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
        });
        engine->loadSceneNow("MainScene");
        driver->frame();
    }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    std::vector<Level>& levels() { return LevelController::levelController->levels; }
    std::string savePath() const { return folder.str() + "/datos.dat"; }
    SavedRecord fileRecord() const {
        std::ifstream in(savePath(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        const SaveDecodeResult d = decodeSave(bytes);
        // EXPECT rather than ASSERT, which can only return from a void function. A refused file is
        // noted as a failure and d.record is still returned.
        EXPECT_TRUE(d.ok()) << describeSaveError(d.error);
        return d.record;
    }
    void writeFile(const SavedRecord& r) const {
        const auto bytes = encodeSave(r);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the test opens the scene.
        std::ofstream(savePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(EstadoJuegoTest, AFirstRunHasTheFirstRunValues) {
    openMainScene();
    ASSERT_NE(EstadoJuego::estadoJuego.get(), nullptr);
    const EstadoJuego& s = state();
    EXPECT_EQ(s.spinTickets, 1);
    EXPECT_EQ(s.bombasDeColor + s.bombasEnCruz + s.toquesMagicos + s.toquesHelados + s.adCoins, 0);
    EXPECT_FALSE(s.muteMusic);
    EXPECT_FALSE(s.muteSfx);
    EXPECT_TRUE(s.levels.empty());
    EXPECT_FALSE(s.guideCompleted);
    EXPECT_EQ(s.gamesPlayed, 0);
    EXPECT_EQ(s.nextPromo, 0);
    EXPECT_EQ(s.languageDetected, 1);
    EXPECT_EQ(s.rutaArchivo, savePath());
    EXPECT_EQ(engine->time().targetFrameRate, 60);
    EXPECT_FALSE(std::filesystem::exists(savePath())) << "loading never writes";
    EXPECT_EQ(analytics.events.size(), 0u);
}

TEST_F(EstadoJuegoTest, SpanishCatalanAndBasqueGetTheSpanishTexts) {
    // Only the part before '-' or '_' counts, in either case of letters: "CA_es" is ca and gives
    // 0. That part must match as a whole, so "eus" and "e" give 1, as does an empty code.
    const std::pair<const char*, int> cases[] = {{"es", 0},    {"ca", 0}, {"eu", 0},  {"es-MX", 0},
                                                 {"CA_es", 0}, {"en", 1}, {"fr", 1},  {"gl", 1},
                                                 {"pt", 1},    {"", 1},   {"eus", 1}, {"e", 1}};
    for (auto [code, expected] : cases) EXPECT_EQ(EstadoJuego::languageFor(code), expected) << code;

    // Chosen again at every start, from the device.
    app->setLanguage("ca");
    openMainScene();
    EXPECT_EQ(state().languageDetected, 0);
    restart();
    app->setLanguage("de");
    openMainScene();
    EXPECT_EQ(state().languageDetected, 1);
}

TEST_F(EstadoJuegoTest, WhatIsSavedComesBackAtTheNextStartAndRunValuesDoNot) {
    openMainScene();
    EstadoJuego& s = state();
    s.muteMusic = true;
    s.spinTickets = 4;
    s.bombasDeColor = 2;
    s.toquesHelados = 3;
    s.adCoins = 90;
    s.nextPromo = 5;
    s.guideCompleted = true;
    s.gamesPlayed = 11;
    // This and the next two values belong to the run. They are set away from their defaults before
    // saving, so finding the defaults after the restart shows that they were not restored.
    s.worldCompleted = 1;
    s.ticketPrize = true;
    s.notFirstTime = true;
    // Set in the catalogue, not in s.levels: Guardar() has to collect them. Status 0 on the second
    // level must come back as 0 and not as the -1 of an untouched level.
    levels()[0].setStatus(3);
    levels()[1].setStatus(0);
    s.Guardar();
    s.adCoins = 500;  // changed after the last save: lost at quit

    restart();
    openMainScene();
    const EstadoJuego& t = state();
    EXPECT_TRUE(t.muteMusic);
    EXPECT_EQ(t.spinTickets, 4);
    EXPECT_EQ(t.bombasDeColor, 2);
    EXPECT_EQ(t.toquesHelados, 3);
    EXPECT_EQ(t.adCoins, 90);
    EXPECT_EQ(t.nextPromo, 5);
    EXPECT_TRUE(t.guideCompleted);
    EXPECT_EQ(t.gamesPlayed, 11);
    EXPECT_EQ(t.worldCompleted, 0);
    EXPECT_FALSE(t.ticketPrize);
    EXPECT_FALSE(t.notFirstTime);
    ASSERT_EQ(t.levels.size(), 120u);
    EXPECT_EQ(t.levels[0], LevelStatus(1, 1, 3));
    EXPECT_EQ(t.levels[1], LevelStatus(1, 2, 0));
    EXPECT_EQ(t.levels[2], LevelStatus(1, 3, -1));
}

TEST_F(EstadoJuegoTest, EverySaveStoresOneEntryPerCatalogueLevelInOrder) {
    openMainScene(2);
    levels()[31].setStatus(2);
    state().Guardar();
    const SavedRecord r = fileRecord();
    ASSERT_EQ(r.levels->size(), 60u);
    for (std::size_t i = 0; i < 60; ++i) {
        const SavedLevel expected{static_cast<int>(i / 30 + 1), static_cast<int>(i % 30 + 1),
                                  i == 31 ? 2 : -1};
        EXPECT_EQ((*r.levels)[i], expected) << i;
    }
    std::ifstream in(savePath(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // fileRecord() shows only the values, so the raw bytes are compared too. Encoding 60 entries
    // without options gives the layout of 60 appends, capacity 64; a file with another capacity
    // would hold the same values but fail here.
    EXPECT_EQ(bytes, encodeSave(r)) << "the layout of a list built by appending";
}

// The progress on disk is in the catalogue right after loading: a save before the level map was ever
// shown keeps it.
TEST_F(EstadoJuegoTest, LoadedProgressReachesTheCatalogueBeforeTheFirstSave) {
    SavedRecord stored;
    stored.levels->push_back(SavedLevel{1, 1, 3});
    stored.levels->push_back(SavedLevel{1, 2, 1});
    stored.levels->push_back(SavedLevel{9, 9, 2});  // no such level: skipped
    writeFile(stored);
    openMainScene();
    EXPECT_EQ(levels()[0].status(), 3);
    EXPECT_EQ(levels()[1].status(), 1);
    EXPECT_EQ(levels()[2].status(), -1);
    state().Guardar();
    const SavedRecord r = fileRecord();
    EXPECT_EQ((*r.levels)[0], (SavedLevel{1, 1, 3}));
    EXPECT_EQ((*r.levels)[1], (SavedLevel{1, 2, 1}));
}

TEST_F(EstadoJuegoTest, ProgressSurvivesASaveWhenTheCatalogueIsFilledAfterLoading) {
    SavedRecord stored;
    stored.levels->push_back(SavedLevel{1, 5, 2});
    writeFile(stored);
    openMainScene(4, /*withCatalogue=*/false);
    state().Guardar();  // no catalogue at all: the stored list is kept
    EXPECT_EQ(fileRecord().levels, stored.levels);
    engine->createObject("LevelController").addComponent<LevelController>();
    driver->frame();
    // These fresh levels arrive after loading and stand at -1, and no frame runs before the save.
    // Guardar() itself must therefore bring the stored status into the catalogue before collecting
    // from it, or the 2 of world 1, level 5 would be overwritten.
    levels() = catalogue(1);
    state().Guardar();
    EXPECT_EQ(levels()[4].status(), 2);
    EXPECT_EQ((*fileRecord().levels)[4], (SavedLevel{1, 5, 2}));
}

TEST_F(EstadoJuegoTest, ASecondInstanceRemovesItselfAndTheFirstStaysInCharge) {
    openMainScene();
    EstadoJuego* first = EstadoJuego::estadoJuego.get();
    // Never saved, so a second load from disk would replace the 33 and show up below.
    first->adCoins = 33;
    engine->loadSceneNow("MainScene");
    driver->frame();
    EXPECT_EQ(EstadoJuego::estadoJuego.get(), first);
    EXPECT_EQ(state().adCoins, 33) << "not loaded again";
    std::vector<EstadoJuego*> all;
    engine->findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(EstadoJuegoTest, ResetDeletesTheSaveAndLoadsTheFirstRunValues) {
    openMainScene();
    state().adCoins = 70;
    state().Guardar();
    state().Guardar();  // a backup exists too
    state().Reset();
    EXPECT_EQ(state().adCoins, 0);
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    EXPECT_FALSE(std::filesystem::exists(folder.str() + "/datos.bak"));
    // Also unsaved: with the file already gone, Reset() must leave the values in memory alone
    // instead of loading the first-run ones.
    state().adCoins = 5;
    state().Reset();  // no file: nothing changes
    EXPECT_EQ(state().adCoins, 5);
    restart();
    openMainScene();
    EXPECT_EQ(state().adCoins, 0);
}

TEST_F(EstadoJuegoTest, ADamagedSaveIsReportedKeptAsideAndReplacedByTheFirstRunValues) {
    std::ofstream(savePath(), std::ios::binary) << "not a save at all";
    openMainScene();
    EXPECT_EQ(state().spinTickets, 1);
    // ASSERT, because the next line reads events[0].
    ASSERT_EQ(analytics.count("save_damaged"), 1);
    EXPECT_EQ(analytics.events[0].params, (qm::AnalyticsParams{{"file", "main"}, {"reason", "parse-error"}}));
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
        // The name goes on after this prefix, so files are counted by prefix; each match adds 1.
        aside += e.path().filename().string().starts_with("datos.dat.corrupt-");
    }
    EXPECT_EQ(aside, 1);
}

TEST_F(EstadoJuegoTest, ValuesTheGameCannotUseAreMendedWithALogLine) {
    SavedRecord stored;
    stored.adCoins = -40;
    stored.spinTickets = -1;
    // Status 7 is dropped and so is the null entry after it, but the log line counts only the 7.
    // The valid entry behind them must survive.
    stored.levels->push_back(SavedLevel{1, 1, 7});
    stored.levels->push_back(std::nullopt);
    stored.levels->push_back(SavedLevel{1, 2, 2});
    writeFile(stored);
    openMainScene();
    EXPECT_EQ(state().adCoins, 0);
    // Mended to 0, not to the first-run value of 1.
    EXPECT_EQ(state().spinTickets, 0);
    EXPECT_EQ(state().levels, (std::vector<LevelStatus>{LevelStatus(1, 2, 2)}));
    EXPECT_EQ(levels()[0].status(), -1);
    EXPECT_EQ(logCount("save: adCoins was -40; set to 0"), 1);
    EXPECT_EQ(logCount("save: dropped 1 levels entries with an unknown status"), 1);
}

}  // namespace
