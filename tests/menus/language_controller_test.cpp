// The language rule: the saved language picks the English or the Spanish wording of every listed widget.
#include "menus/language_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/scenes/scenes.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/multilanguage_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

// The small "Menu" scene built here has three text widgets but hands only two to the controller;
// "Unlisted" is the control that shows whether a widget outside the list gets touched.
class LanguageTest : public qmtest::EngineTest {
  protected:
    // Both references are static and outlive the fixture, so they are cleared here to keep the
    // next test from finding an instance left by this one.
    ~LanguageTest() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
    }
    void openScene(const std::string& deviceLanguage) {
        // Set before the scene loads, so the language is already in place when EstadoJuego and the
        // controller start.
        app->setLanguage(deviceLanguage);
        loadScene("Menu", [this](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
            qm::GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<qm::RectTransform>();
            canvas.addComponent<qm::UiCanvas>();
            for (const char* name : {"Play", "Exit", "Unlisted"}) {
                qm::GameObject& o = e.createObject(name, &canvas);
                o.addComponent<qm::RectTransform>();
                o.addComponent<qm::UiText>().text = std::string("authored ") + name;
            }
            auto& lc = e.createObject("Language").addComponent<LanguageController>();
            // Each entry is the widget, then the Spanish and the English wording. "Play" has to
            // stay first: a test below reaches it as entry 0.
            lc.multilanguageTexts = {
                {qm::Handle<qm::UiText>(canvas.find("Play")->getComponent<qm::UiText>()), "Jugar", "Play"},
                {qm::Handle<qm::UiText>(canvas.find("Exit")->getComponent<qm::UiText>()), "¿Salir?\nSí o no",
                 "Leave?\nYes or no"},
            };
            controller = &lc;
        });
    }
    // Nothing is checked for null on the way, so the "Menu" scene must be open and the name must
    // be one of its three widgets.
    std::string text(const char* name) {
        return engine->findByName("Canvas")->find(name)->getComponent<qm::UiText>()->text;
    }
    LanguageController* controller = nullptr;
};

TEST_F(LanguageTest, SavedLanguageChoosesTheWordingOfListedWidgetsOnly) {
    struct Case {
        const char* device;
        const char* play;
        const char* exit;
    };
    // The device languages beyond "en" and "es" pin down the fallback: "de" ends up with the
    // English wording, "eu" with the Spanish one.
    const Case cases[] = {
        {"en", "Play", "Leave?\nYes or no"},
        {"de", "Play", "Leave?\nYes or no"},
        {"es", "Jugar", "¿Salir?\nSí o no"},
        {"eu", "Jugar", "¿Salir?\nSí o no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Dropped before each case, so that the state made for one device language is not still
        // referenced when the next scene opens.
        EstadoJuego::estadoJuego.reset();
        openScene(c.device);
        // Before the scene's first frame the authored texts are shown; the controller acts at its start.
        EXPECT_EQ(text("Play"), "authored Play");
        driver->frame();
        EXPECT_EQ(text("Play"), c.play);
        EXPECT_EQ(text("Exit"), c.exit);
        EXPECT_EQ(text("Unlisted"), "authored Unlisted");
    }
}

TEST_F(LanguageTest, AnyOtherLanguageValueLeavesTheWidgetsAsAuthored) {
    openScene("en");
    driver->frame();
    // The first frame has already written "Play" here. Putting the authored text back gives a
    // value neither language would write, so finding it unchanged proves that value 2 wrote
    // nothing.
    controller->multilanguageTexts[0].textComponent->text = "authored Play";
    controller->applyLanguage(2);
    EXPECT_EQ(text("Play"), "authored Play");
    controller->applyLanguage(0);
    EXPECT_EQ(text("Play"), "Jugar");
}

TEST_F(LanguageTest, SceneTableBindsByPathAndReportsWhatItCannot) {
    const auto path = folder.path() / "texts.json";
    // Of the three entries, the one without a path is dropped at load, leaving 2, and the one
    // whose widget does not exist is dropped at binding, leaving 1.
    std::ofstream(path) << R"({"Menu": [ {"path": "Canvas/Play", "es": "Jugar", "en": "Play"},
                                        {"path": "Canvas/Missing", "es": "x", "en": "y"},
                                        {"es": "sin clave", "en": "no key"} ]})";
    openScene("en");
    const auto entries = loadSceneTexts("Menu", path.string());
    ASSERT_EQ(entries.size(), 2u);
    // The entry number in the message counts from zero, so "entry 2" is the third one.
    EXPECT_EQ(logCount("texts: entry 2 of 'Menu' needs string fields path, es and en; skipped"), 1);
    const auto bound = bindSceneTexts(engine->activeScene(), entries);
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].spanish, "Jugar");
    EXPECT_EQ(logCount("texts: no text widget at 'Canvas/Missing' in scene 'Menu'"), 1);
    // A file that does not exist gives an empty list.
    EXPECT_TRUE(loadSceneTexts("Menu", (folder.path() / "none.json").string()).empty());

    // Opening the scene again reports nothing new.
    bindSceneTexts(engine->activeScene(), loadSceneTexts("Menu", path.string()));
    EXPECT_EQ(logCount("texts: entry 2 of 'Menu' needs string fields path, es and en; skipped"), 1);
    EXPECT_EQ(logCount("texts: no text widget at 'Canvas/Missing' in scene 'Menu'"), 1);
}

// An entry longer than any wording of the game is refused at load, in either language, and logged once.
TEST_F(LanguageTest, AnOverLongEntryIsRefusedAtLoad) {
    const auto path = folder.path() / "long.json";
    // The two lengths sit on either side of the limit: exactly the limit is accepted, one byte
    // more is refused. The parentheses matter, as braces would make a string from a list of
    // characters.
    const std::string longest(kMostTextEntryBytes, 'a'), over(kMostTextEntryBytes + 1, 'a');
    // nlohmann::json turns a braced list into an object only when every element is a pair starting
    // with a string. So each entry becomes an object, and the list of three entries an array.
    nlohmann::json doc = {{"Menu",
                           {{{"path", "Canvas/Fits"}, {"es", longest}, {"en", "x"}},
                            {{"path", "Canvas/LongEs"}, {"es", over}, {"en", "x"}},
                            {{"path", "Canvas/LongEn"}, {"es", "x"}, {"en", std::string(300000, 'W')}}}}};
    std::ofstream(path) << doc.dump();
    for (int run = 0; run < 2; ++run) {
        const auto entries = loadSceneTexts("Menu", path.string());
        // One over-long language drops the whole entry, even though its other wording is a valid
        // "x".
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].path, "Canvas/Fits");
    }
    for (const char* p : {"Canvas/LongEs", "Canvas/LongEn"})
        EXPECT_EQ(
            logCount(std::string("texts: '") + p +
                     "' of 'Menu' is longer than 1024 bytes; refused, the widget keeps its authored text"),
            1);
}

// A language an entry lacks (missing, empty, not a string) shows the other one; with neither, the key shows.
// Either way the player never sees a blank, and the problem is logged once however often the scene opens.
TEST_F(LanguageTest, AnEntryMissingALanguageShowsTheOtherOrItsKey) {
    const auto path = folder.path() / "damaged.json";
    // The entries cover a missing key, an empty string, a number with a null, and an array in
    // place of text.
    std::ofstream(path) << R"({"Menu": [ {"path": "Canvas/A", "es": "Jugar"},
                                        {"path": "Canvas/B", "es": "", "en": "Play"},
                                        {"path": "Canvas/C", "es": 3, "en": null},
                                        {"path": "Canvas/D", "es": "Salir", "en": ["Leave"]} ]})";
    struct Case {
        const char* path;
        const char* spanish;
        const char* english;
        const char* log;
    };
    // Kept in the same order as the entries in the JSON above, since the two are compared by
    // index.
    const Case cases[] = {
        {"Canvas/A", "Jugar", "Jugar", "'Canvas/A' of 'Menu' has no English text; it shows the Spanish one"},
        {"Canvas/B", "Play", "Play", "'Canvas/B' of 'Menu' has no Spanish text; it shows the English one"},
        {"Canvas/C", "Canvas/C", "Canvas/C",
         "'Canvas/C' of 'Menu' has no Spanish and no English text; it shows its key"},
        {"Canvas/D", "Salir", "Salir", "'Canvas/D' of 'Menu' has no English text; it shows the Spanish one"},
    };
    // The expected count is 1 in both runs: the first shows that the message is logged, the second
    // that loading again does not repeat it.
    for (int run = 0; run < 2; ++run) {
        const auto entries = loadSceneTexts("Menu", path.string());
        // Must stop the test on a mismatch, because the loop below uses the entry index to read
        // the table of cases.
        ASSERT_EQ(entries.size(), std::size(cases));
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(cases[i].path);
            EXPECT_EQ(entries[i].path, cases[i].path);
            EXPECT_EQ(entries[i].spanish, cases[i].spanish);
            EXPECT_EQ(entries[i].english, cases[i].english);
            EXPECT_EQ(logCount(std::string("texts: ") + cases[i].log), 1) << "run " << run;
        }
    }
}

TEST_F(LanguageTest, EveryMainMenuTextOfTheTableHasItsWidget) {
    engine->registerScene("MainScene", scenes::buildMainScene);
    engine->loadSceneNow("MainScene");
    const auto entries = loadSceneTexts("MainScene");
    // Without this an empty table would pass, as the comparison below would be 0 with 0.
    ASSERT_FALSE(entries.empty());
    // Binding leaves out an entry whose widget is not found, so equal sizes mean that every path
    // in the table leads to a text widget.
    EXPECT_EQ(bindSceneTexts(engine->activeScene(), entries).size(), entries.size());
}

}  // namespace
