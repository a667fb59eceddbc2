/*
 * Checks how progress and counters get from the running game to the save file and back, using real
 * files in the test's data folder. A test either writes a record itself or plays a run and saves
 * it, then opens the main scene, whose first frame loads the file and copies the level results
 * into the catalogue. Saving goes the other way, from the catalogue and the counters to the file.
 * The state and the catalogue are reached through static handles, so after each restart the main
 * scene has to be opened again before either is used.
 */
#include "core/save/estado_juego.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include "core/level/level_controller.h"
#include "core/save/counter.h"
#include "core/save/save_codec.h"
#include "support/engine_fixture.h"

namespace {

// Level w-n sits at index (w - 1) * 30 + n - 1, so index 4 is 1-5 and index 31 is 2-2. Tests
// address levels by these positions. Levels start with status -1, not won.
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

// Only the engine and its driver are replaced between runs. The folder, the app object and the
// recorded analytics stay, so what a later run sees from an earlier one came through the file.
class EstadoJuegoTest : public qmtest::EngineTest {
  protected:
    // A fresh run of the app on the same device: a new engine, the same data folder and language.
    void restart() {
        // The driver was built on the engine, so it goes first. The engine is reset before its
        // successor is made, because a plain assignment would construct the new one while the old
        // one still existed.
        driver.reset();
        engine.reset();
        engine = std::make_unique<qm::Engine>(qm::EngineServices{&analytics, app.get()});
        driver = std::make_unique<qm::HeadlessDriver>(*engine);
    }
    // The main scene: the catalogue holder (filled, as the game does at start-up) and the saved state.
    void openMainScene(int worlds = 4, bool withCatalogue = true) {
        if (withCatalogue) {
            openMainSceneWith(catalogue(worlds));
            return;
        }
        // Leaves out the catalogue holder altogether, so the loaded results have nowhere to go but
        // the state's own list.
        engine->registerScene("MainScene", [](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
        });
        engine->loadSceneNow("MainScene");
        // The load of the file happens in this frame, not when the scene is built.
        driver->frame();
    }
    void openMainSceneWith(std::vector<Level> levels) {
        // The list is captured by value because the builder may run again: one test loads
        // "MainScene" twice. The holder gets its levels before the frame in which the state loads,
        // so the results find a catalogue.
        engine->registerScene("MainScene", [levels](qm::Engine& e, qm::Scene&) {
            e.createObject("LevelController").addComponent<LevelController>().levels = levels;
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
        });
        engine->loadSceneNow("MainScene");
        driver->frame();
    }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    // The reference belongs to the current run and must not be kept across restart().
    std::vector<Level>& levels() { return LevelController::levelController->levels; }
    std::string savePath() const { return folder.str() + "/datos.dat"; }
    // Reads the file itself instead of asking the state, so it shows what a save really wrote. A
    // failed decode marks the test as failed but still returns the record, since EXPECT does not
    // leave the function.
    SavedRecord fileRecord() const {
        std::ifstream in(savePath(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        const SaveDecodeResult d = decodeSave(bytes);
        EXPECT_TRUE(d.ok()) << describeSaveError(d.error);
        return d.record;
    }
    void writeFile(const SavedRecord& r) const {
        const auto bytes = encodeSave(r);
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before a scene loads it. Call this ahead of openMainScene; a running state does
        // not read the file again.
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
    // A missing file is a normal first run and is not reported as damage.
    EXPECT_EQ(analytics.events.size(), 0u);
}

TEST_F(EstadoJuegoTest, SpanishCatalanAndBasqueGetTheSpanishTexts) {
    // Only the part before "-" or "_" counts, in upper or lower case. "es-MX" and "CA_es" match,
    // while "eus" and "e" do not, since the code must be exactly two letters long. Everything
    // else, the empty string included, gets 1.
    const std::pair<const char*, int> cases[] = {{"es", 0},    {"ca", 0}, {"eu", 0},  {"es-MX", 0},
                                                 {"CA_es", 0}, {"en", 1}, {"fr", 1},  {"gl", 1},
                                                 {"pt", 1},    {"", 1},   {"eus", 1}, {"e", 1}};
    for (auto [code, expected] : cases) EXPECT_EQ(EstadoJuego::languageFor(code), expected) << code;

    // Chosen again at every start, from the device.
    app->setLanguage("ca");
    openMainScene();
    EXPECT_EQ(state().languageDetected, 0);
    restart();
    // Set after the restart and before the scene opens, as the language is picked while the state
    // loads.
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
    // This value and the two below it belong to the run only: they are set before the save and
    // must be back at their defaults after the restart.
    s.worldCompleted = 1;
    s.ticketPrize = true;
    s.notFirstTime = true;
    // Results are set in the catalogue, not in the state's list, because Guardar collects them
    // from there.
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
    // Four worlds of 30 levels: levels never won are stored too, with status -1.
    ASSERT_EQ(t.levels.size(), 120u);
    EXPECT_EQ(t.levels[0], LevelStatus(1, 1, 3));
    EXPECT_EQ(t.levels[1], LevelStatus(1, 2, 0));
    EXPECT_EQ(t.levels[2], LevelStatus(1, 3, -1));
}

TEST_F(EstadoJuegoTest, EverySaveStoresOneEntryPerCatalogueLevelInOrder) {
    openMainScene(2);
    // Index 31 is level 2-2: 31 / 30 + 1 = 2 and 31 % 30 + 1 = 2, the same sum the loop below
    // uses.
    levels()[31].setStatus(2);
    state().Guardar();
    const SavedRecord r = fileRecord();
    ASSERT_EQ(r.levels->size(), 60u);
    for (std::size_t i = 0; i < 60; ++i) {
        const SavedLevel expected{static_cast<int>(i / 30 + 1), static_cast<int>(i % 30 + 1),
                                  i == 31 ? 2 : -1};
        EXPECT_EQ((*r.levels)[i], expected) << i;
    }
    // The raw bytes are compared as well, because two files could decode to the same record and
    // still be laid out differently.
    std::ifstream in(savePath(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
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
    // Saves without a level map ever having been opened, so the results must already be in the
    // catalogue at this point or they would be written as -1.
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
    // The catalogue is filled after the state has loaded, so the stored results have not reached
    // it yet. The save that follows must bring them in first, or it would write -1 over 1-5.
    levels() = catalogue(1);
    state().Guardar();
    EXPECT_EQ(levels()[4].status(), 2);
    EXPECT_EQ((*fileRecord().levels)[4], (SavedLevel{1, 5, 2}));
}

// A catalogue that lacks levels (an update gone wrong, a damaged data file) must not cost the player the
// progress it does not show: each is played twice, then the full catalogue finds every result again.
TEST_F(EstadoJuegoTest, ProgressTheCatalogueLacksIsKeptInPlaceAndComesBack) {
    // Neighbouring levels always get different results, so an entry shifted by one place is
    // noticed. For example 3-1 gives 22 % 5 - 1 = 1, 4-1 gives 29 % 5 - 1 = 3 and 1-3 gives 10 % 5
    // - 1 = -1.
    auto statusOf = [](int w, int n) { return (w * 7 + n) % 5 - 1; };  // -1 to 3, about 4 in 5 won
    SavedRecord stored;
    for (const Level& l : catalogue(4)) stored.levels->push_back(SavedLevel{l.numWorld, l.numLevel, statusOf(l.numWorld, l.numLevel)});
    // Takes the list by value and returns the trimmed copy, keeping the levels for which the
    // predicate holds.
    auto only = [](std::vector<Level> all, auto keep) {
        std::erase_if(all, [&](const Level& l) { return !keep(l); });
        return all;
    };
    std::vector<Level> reordered = catalogue(4);
    std::reverse(reordered.begin(), reordered.end());
    struct Case {
        const char* what;
        std::vector<Level> levels;
    };
    const Case cases[] = {
        {"world 1 only", catalogue(1)},
        {"twenty levels a world", only(catalogue(4), [](const Level& l) { return l.numLevel <= 20; })},
        {"reordered", reordered},
        {"world 3 removed", only(catalogue(4), [](const Level& l) { return l.numWorld != 3; })},
        {"a level of world 5 added", [] {
             std::vector<Level> c = catalogue(4);
             c.emplace_back();
             c.back().numWorld = 5;
             c.back().numLevel = 1;
             return c;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(stored);
        // Removes the backup left by the case before, so that each case starts from the stored
        // record alone.
        std::filesystem::remove(folder.path() / "datos.bak");
        // The second run loads what the first one wrote with the incomplete catalogue, so a result
        // lost in that rewrite would be missing here.
        for (int run = 0; run < 2; ++run) {
            restart();
            openMainSceneWith(c.levels);
            state().adCoins += 1;
            state().Guardar();
        }
        // The file: every catalogue level once, in catalogue order, and every stored entry with its result.
        const SavedRecord r = fileRecord();
        std::map<std::pair<int, int>, int> onDisk;
        std::vector<std::pair<int, int>> catalogueOnes;
        for (const auto& e : *r.levels) {
            // emplace reports false when the level is already in the map, which is how a repeated
            // entry is found. The inner loop gathers the catalogue's levels in file order, to be
            // compared with the catalogue's own order afterwards.
            EXPECT_TRUE(onDisk.emplace(std::pair{e->numWorld, e->numLevel}, e->status).second) << "duplicated";
            for (const Level& l : c.levels)
                if (l.numWorld == e->numWorld && l.numLevel == e->numLevel) catalogueOnes.emplace_back(l.numWorld, l.numLevel);
        }
        ASSERT_EQ(catalogueOnes.size(), c.levels.size());
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_EQ(catalogueOnes[i], (std::pair{c.levels[i].numWorld, c.levels[i].numLevel})) << i;
        for (const auto& e : *stored.levels) EXPECT_EQ((onDisk[{e->numWorld, e->numLevel}]), e->status);
        // The kept entries are still where they were: world 3 between worlds 2 and 4.
        if (std::string(c.what) == "world 3 removed") {
            // Worlds 1 and 2 fill indices 0 to 59, so 3-1 is at 60 and 4-1 at 90, although the
            // catalogue went straight from world 2 to world 4. Entries are optional values, hence
            // the second dereference.
            EXPECT_EQ(*(*r.levels)[60], (SavedLevel{3, 1, statusOf(3, 1)}));
            EXPECT_EQ(*(*r.levels)[90], (SavedLevel{4, 1, statusOf(4, 1)}));
        }
        // The whole catalogue back: every result is there again.
        restart();
        openMainScene(4);
        for (const Level& l : levels()) EXPECT_EQ(l.status(), statusOf(l.numWorld, l.numLevel)) << l.numWorld << "-" << l.numLevel;
    }
}

// Counters stop at the largest int instead of wrapping round, and a large valid value loads as it is.
TEST_F(EstadoJuegoTest, CountersSaturateAndALargeLoadedValueIsKept) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Each row holds the start value and the amount added, then the expected result; the last
    // number is not used. kMax - 5 plus 10 would pass the limit by 5 and stays at kMax, while 40 +
    // 20 is a plain 60.
    const std::pair<int, int> sums[][2] = {{{kMax, 1}, {kMax, 0}}, {{kMax - 5, 10}, {kMax, 0}},
                                           {{kMax, kMax}, {kMax, 0}}, {{40, 20}, {60, 0}}};
    for (const auto& c : sums) {
        int counter = c[0].first;
        addToCounter(counter, c[0].second);
        EXPECT_EQ(counter, c[1].first);
    }
    SavedRecord stored;
    stored.adCoins = kMax;
    stored.spinTickets = kMax;
    // One below the limit, to show that a large value is loaded exactly and not pushed up to the
    // maximum.
    stored.gamesPlayed = kMax - 1;
    writeFile(stored);
    openMainScene();
    EXPECT_EQ(state().adCoins, kMax);
    EXPECT_EQ(state().spinTickets, kMax);
    addToCounter(state().adCoins, 10);
    state().Guardar();
    restart();
    openMainScene();
    EXPECT_EQ(state().adCoins, kMax);
    EXPECT_EQ(state().gamesPlayed, kMax - 1);
}

// The app asked to quit (the window closed) keeps the state; so does leaving the window during a level.
TEST_F(EstadoJuegoTest, SavesOnQuitAndWhenTheWindowLosesFocusDuringALevel) {
    openMainScene();
    state().adCoins = 30;
    state().OnApplicationFocus(false);  // on the menu: nothing to keep
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    qm::InputEvent quit;
    quit.kind = qm::InputEvent::Kind::Quit;
    engine->queueInput(quit);
    // The queued event is handled in this frame, and the save has been written by the time it
    // returns. No file existed before it, as checked above.
    driver->frame();
    ASSERT_TRUE(engine->quitRequested());
    EXPECT_EQ(fileRecord().adCoins, 30);

    restart();
    // An empty scene is enough: being in "GameScene" is what counts as playing a level. The state
    // stays alive through the change of scene.
    engine->registerScene("GameScene", [](qm::Engine&, qm::Scene&) {});
    openMainScene();
    engine->loadSceneNow("GameScene");
    state().adCoins = 45;
    state().OnApplicationFocus(true);
    // Gaining focus writes nothing, so the file still has the 30 from the quit.
    EXPECT_EQ(fileRecord().adCoins, 30);
    state().OnApplicationFocus(false);
    EXPECT_EQ(fileRecord().adCoins, 45);
}

TEST_F(EstadoJuegoTest, ASecondInstanceRemovesItselfAndTheFirstStaysInCharge) {
    openMainScene();
    EstadoJuego* first = EstadoJuego::estadoJuego.get();
    first->adCoins = 33;
    // Builds the scene a second time and with it a second state object, while the first is still
    // registered.
    engine->loadSceneNow("MainScene");
    driver->frame();
    EXPECT_EQ(EstadoJuego::estadoJuego.get(), first);
    // The 33 was never saved, so loading again would have replaced it with 0.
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
    state().adCoins = 5;
    state().Reset();  // no file: nothing changes
    EXPECT_EQ(state().adCoins, 5);
    restart();
    openMainScene();
    // The 5 was never saved and its file was gone, so the new run starts from the first-run
    // values.
    EXPECT_EQ(state().adCoins, 0);
}

TEST_F(EstadoJuegoTest, ADamagedSaveIsReportedKeptAsideAndReplacedByTheFirstRunValues) {
    std::ofstream(savePath(), std::ios::binary) << "not a save at all";
    openMainScene();
    EXPECT_EQ(state().spinTickets, 1);
    ASSERT_EQ(analytics.count("save_damaged"), 1);
    EXPECT_EQ(analytics.events[0].params, (qm::AnalyticsParams{{"file", "main"}, {"reason", "parse-error"}}));
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
        // starts_with gives a bool, which adds 1 for each match. Only the start of the name is
        // checked, as the rest of it varies.
        aside += e.path().filename().string().starts_with("datos.dat.corrupt-");
    }
    EXPECT_EQ(aside, 1);
}

TEST_F(EstadoJuegoTest, ValuesTheGameCannotUseAreMendedWithALogLine) {
    SavedRecord stored;
    stored.adCoins = -40;
    stored.spinTickets = -1;
    // 7 is outside the known statuses of -1 to 3, so the whole entry is dropped rather than pulled
    // into range, and 1-1 counts as not won.
    stored.levels->push_back(SavedLevel{1, 1, 7});
    stored.levels->push_back(std::nullopt);
    stored.levels->push_back(SavedLevel{1, 2, 2});
    writeFile(stored);
    openMainScene();
    EXPECT_EQ(state().adCoins, 0);
    // A negative counter becomes 0, not the first-run value, which for tickets would be 1.
    EXPECT_EQ(state().spinTickets, 0);
    EXPECT_EQ(state().levels, (std::vector<LevelStatus>{LevelStatus(1, 2, 2)}));
    EXPECT_EQ(levels()[0].status(), -1);
    EXPECT_EQ(logCount("save: adCoins was -40; set to 0"), 1);
    // The empty entry is dropped as well but is not part of this count, which covers only the
    // entry with status 7.
    EXPECT_EQ(logCount("save: dropped 1 levels entries with an unknown status"), 1);
}

}  // namespace
