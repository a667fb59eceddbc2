// The level map: saved progress copied into the catalogue at each load of "LevelSelection", the level buttons
// dressed as locked, next to play or completed, and the two info panels filled when a level is tapped.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/scenes/level_selection_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "platform/anim/animation.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using qm::GameObject;

namespace {

// A new sprite is allocated on each call, so two sprites compare equal only when they are the same
// object. That is how the tests tell the authored, red and green pictures apart.
qm::SpriteRef makeSprite(const char* name) {
    auto s = std::make_shared<qm::Sprite>();
    s->name = name;
    s->widthPx = s->heightPx = 64;
    return s;
}

// The order is fixed, world by world and level by level, both numbered from 1. Level w-n therefore
// sits at index (w - 1) * 30 + n - 1, for example 2-5 at index 34. The tests that erase or look up
// a level by position depend on this. No status is set here, so each level starts as not won.
std::vector<Level> catalogue(int worlds) {
    std::vector<Level> levels;
    for (int w = 1; w <= worlds; ++w) {
        for (int n = 1; n <= kLevelsPerWorld; ++n) {
            Level l;
            l.numWorld = w;
            l.numLevel = n;
            levels.push_back(l);
        }
    }
    return levels;
}

// The world containers of a map and the level numbers of their buttons, in hierarchy order.
struct MapWorld {
    // The digits after the first five characters give the world number: "World7" is world 7, while
    // "Worldx" has none.
    std::string name;
    // Values may go past the catalogue, such as 31. A negative value makes a button whose name
    // holds no number.
    std::vector<int> buttons;
};

// The numbers run from 30 down to 1, so a map that followed the hierarchy would take level 30 for
// the first one.
std::vector<int> oneToThirty() {
    // Authored out of order: the map sorts by the numbers in the names.
    std::vector<int> n;
    for (int i = kLevelsPerWorld; i >= 1; --i) n.push_back(i);
    return n;
}

// Set by Probe::start and read back by the test after the frame. It lives outside the component
// because the scene builder creates the probe and the test keeps no pointer to it.
qm::SpriteRef probeSeen;
// A component of the map scene that looks at the first button at its own first frame.
struct Probe : qm::Behaviour<Probe> {
    // Runs in the first frame after the load, so it sees the sprite the button has by then: still
    // the authored one if the dressing came later. The scene must hold World1/Page/LevelButton1
    // with an image, as nothing here checks for null.
    void start() override {
        probeSeen =
            engine().findByName("World1")->find("Page/LevelButton1")->getComponent<qm::UiImage>()->sprite;
    }
};

// The fixture keeps one font and gives it to the controller. The goal labels are then expected to
// carry that same object, not just a font of the same name.
qm::FontRef makeFont() {
    auto f = std::make_shared<qm::Font>();
    f->name = "SuperMario";
    return f;
}

// Only the name is filled in, because the tests look at nothing but the name that currentState()
// reports.
qm::AnimationClip clip(std::string name) {
    qm::AnimationClip c;
    c.name = std::move(name);
    return c;
}

// Holds the two long-lived components, the catalogue holder and the saved state, while the tests
// load map after map. A test fills controller->levels and state->levels first and calls openMap
// afterwards, since the load is what copies the progress and dresses the buttons. Changes made
// after the load do not show until the next one.
class LevelMapTest : public qmtest::EngineTest {
  protected:
    LevelMapTest() {
        // The colours all differ from one another, so a swapped or overwritten entry shows up when
        // whole colour blocks are compared. disabledColor is left at its default, as it is the one
        // entry that locking a button replaces.
        authoredColors.normalColor = {0.9f, 0.8f, 0.7f, 1};
        authoredColors.highlightedColor = {0.1f, 0.2f, 0.3f, 1};
        authoredColors.pressedColor = {0.4f, 0.4f, 0.4f, 1};
        authoredColors.selectedColor = {0.5f, 0.6f, 0.7f, 1};
        authoredColors.colorMultiplier = 1.5f;
        authoredColors.fadeDuration = 0.3f;
        // The run's single instances, as the main menu leaves them.
        loadScene("Boot", [this](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
            auto& lc = e.createObject("LevelController").addComponent<LevelController>();
            // The nested conditional below picks the member itself, not a copy, so a single
            // assignment fills prefabStar1, prefabStar2 or prefabStar3 according to s. The
            // template names come back later as the names of the star displays in the info panel.
            for (int s = 1; s <= 3; ++s) {
                GameObject& t = e.createTemplate("Stars" + std::to_string(s));
                t.addComponent<qm::RectTransform>();
                t.addComponent<qm::UiImage>();
                (s == 1   ? lc.prefabStar1
                 : s == 2 ? lc.prefabStar2
                          : lc.prefabStar3) = qm::Handle<GameObject>(t);
            }
            lc.spriteGreen = green;
            lc.spriteRed = red;
            lc.superMario = font;
        });
        driver->frame();  // the saved state loads (first run: no file)
        // Plain pointers are enough here: both components outlive the scene loads that the tests
        // make, so the same two instances serve the whole test.
        controller = LevelController::levelController.get();
        state = EstadoJuego::estadoJuego.get();
    }
    // The handles are static and would carry over into the next test. Since a second instance
    // removes itself when one is already registered, the next fixture must find them empty.
    ~LevelMapTest() override {
        EstadoJuego::estadoJuego.reset();
        LevelController::levelController.reset();
    }

    // Loads a map scene with these world containers; each container is tagged "World".
    void openMap(std::vector<MapWorld> worlds, const std::string& sceneName = "LevelSelection") {
        // The builder captures the worlds by value, so it does not depend on the parameter still
        // being alive when it runs.
        loadScene(sceneName, [this, worlds](qm::Engine& e, qm::Scene&) {
            GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<qm::RectTransform>();
            canvas.addComponent<qm::UiCanvas>();
            for (const MapWorld& authored : worlds) {
                GameObject& world = e.createObject(authored.name, &canvas);
                world.tag = "World";
                world.addComponent<qm::RectTransform>();
                GameObject& page = e.createObject("Page", &world);  // buttons may sit deeper in the container
                page.addComponent<qm::RectTransform>();
                for (int n : authored.buttons) levelButton(e, page, n);
            }
        });
    }
    // Builds one of three kinds of button. A negative n gives a name without a number, a multiple
    // of 30 gives a final level with a knight and no star markers, and any other number gives the
    // four markers. Thus 31 and 40 look like regular levels although the catalogue has none for
    // them.
    void levelButton(qm::Engine& e, GameObject& parent, int n) {
        GameObject& o = e.createObject(
            n < 0 ? "LevelButtonX" : scenes::levelmap::kLevelButton + std::to_string(n), &parent);
        o.addComponent<qm::RectTransform>();
        o.addComponent<qm::UiImage>().sprite = authored;
        o.addComponent<qm::Button>().colors = authoredColors;
        // The test for n > 0 matters for zero, whose remainder is 0 as well and which would
        // otherwise count as a final level.
        if (n > 0 && n % kLevelsPerWorld == 0) {
            GameObject& knight = e.createObject("Knight", &o);
            knight.addComponent<qm::RectTransform>();
            auto& anim = knight.addComponent<qm::Animation>();
            // Each knight can play all four states, so a test that reads "KnightFree3" shows that
            // the world number chose the state, not that it was the only one there.
            for (int w = 1; w <= 4; ++w) anim.addState(clip("KnightFree" + std::to_string(w)));
            return;
        }
        // The markers are created in star order, after the button's own image, which puts the
        // marker for s stars at image s + 1: three stars at image 4. Changing the order would make
        // the wrong marker light up.
        for (int s = 0; s <= 3; ++s) {
            GameObject& marker = e.createObject("Marker" + std::to_string(s), &o);
            marker.addComponent<qm::RectTransform>();
            marker.addComponent<qm::UiImage>();
            // All markers start hidden, so one that is active later was switched on by the
            // dressing.
            marker.setActive(false);
        }
    }

    // Gives null both when the world is absent and when it has no such button, which lets
    // expectButton report a missing button instead of crashing.
    GameObject* buttonObject(const std::string& world, int n) {
        GameObject* w = engine->findByName(world);
        return w ? w->find("Page/LevelButton" + std::to_string(n)) : nullptr;
    }
    // Only for buttons known to be on the open map, as the result is dereferenced without a check.
    // The reference belongs to the current scene and must not be kept across openMap.
    qm::Button& button(int w, int n) {
        return *buttonObject("World" + std::to_string(w), n)->getComponent<qm::Button>();
    }

    // Red is the next level to play and Green a won one. Locked and Authored share the same
    // picture; they differ in that a locked button does not respond and has a white disabled
    // colour, while an authored one was never touched.
    enum class Look { Locked, Red, Green, Authored };
    // How a button was dressed, and which star marker it shows (0 to 3 stars; -1: none). The markers are
    // the button's images after its background: the zero-star marker is image 1.
    void expectButton(int w, int n, Look look, int marker = -1) {
        SCOPED_TRACE("button " + std::to_string(w) + "-" + std::to_string(n));
        GameObject* o = buttonObject("World" + std::to_string(w), n);
        // A failed ASSERT leaves only this helper. The calling test goes on with its next button,
        // so one missing button does not hide the others.
        ASSERT_NE(o, nullptr);
        auto& b = *o->getComponent<qm::Button>();
        const qm::SpriteRef& background = o->getComponent<qm::UiImage>()->sprite;
        switch (look) {
            case Look::Locked: {
                EXPECT_FALSE(b.interactable());
                // Starts from the authored block and changes one entry, so the comparison also
                // catches a dressing that resets the other colours or the fade.
                qm::ColorBlock expected = authoredColors;
                expected.disabledColor = qm::Color::white();
                EXPECT_EQ(b.colors, expected) << "only the disabled colour changes";
                EXPECT_EQ(background, authored);
                break;
            }
            case Look::Red:
            case Look::Green:
                EXPECT_TRUE(b.interactable());
                EXPECT_EQ(b.colors, authoredColors);
                EXPECT_EQ(background, look == Look::Red ? red : green);
                break;
            case Look::Authored:
                EXPECT_TRUE(b.interactable());
                EXPECT_EQ(b.colors, authoredColors);
                EXPECT_EQ(background, authored);
                break;
        }
        // With marker at -1 no s matches, so every marker found must be hidden. Final levels have
        // no markers at all; find gives null for them and the loop checks nothing.
        for (int s = 0; s <= 3; ++s) {
            if (GameObject* m = o->find("Marker" + std::to_string(s))) {
                EXPECT_EQ(m->activeSelf(), s == marker) << "marker " << s;
            }
        }
    }
    // Writes to the catalogue directly and not to the saved state. The level must exist, and
    // state->levels should be empty so that the next load copies nothing over the value. The map
    // shows the change only once it is opened again.
    void setStatus(int w, int n, int status) { findLevel(controller->levels, w, n)->setStatus(status); }
    // Works for the final level's button only, since no other has a knight. An empty string means
    // that no state was ever played.
    std::string knightState(int w) {
        return buttonObject("World" + std::to_string(w), 30)
            ->find("Knight")
            ->getComponent<qm::Animation>()
            ->currentState();
    }

    // These members are initialised before the fixture's constructor body runs, which is why that
    // body can already hand green, red and font to the controller.
    qm::SpriteRef authored = makeSprite("authored");
    qm::SpriteRef green = makeSprite("green");
    qm::SpriteRef red = makeSprite("red");
    qm::FontRef font = makeFont();
    qm::ColorBlock authoredColors;
    // Neither pointer owns its component; the engine's objects do.
    LevelController* controller = nullptr;
    EstadoJuego* state = nullptr;
};

// --- dressing the map

TEST_F(LevelMapTest, FirstRunOnlyTheFirstLevelIsPlayableAndEveryOtherKeepsItsAuthoredLook) {
    // No status is set and nothing is stored, as on a first run. World2 is authored ahead of
    // World1, so 1-1 can only come out as the playable level if the worlds are sorted by number as
    // well as the buttons.
    controller->levels = catalogue(2);
    openMap({{"World2", oneToThirty()}, {"World1", oneToThirty()}});
    expectButton(1, 1, Look::Red);
    // World 1 is checked from level 2 because 1-1 is the playable one; world 2 is checked from
    // level 1.
    for (int w = 1; w <= 2; ++w)
        for (int n = w == 1 ? 2 : 1; n <= 30; ++n) expectButton(w, n, Look::Locked);
    // Drawn disabled, a locked button shows white × its multiplier: its authored look.
    const qm::Color tint = button(1, 2).stateTint();
    // White is 1 in each channel and the authored multiplier is 1.5, so the tint is 1.5. The
    // multiplier applies to alpha too, and the result is not clamped to 1.
    EXPECT_FLOAT_EQ(tint.r, 1.5f);
    EXPECT_FLOAT_EQ(tint.a, 1.5f);
}

// A level with a status of 0 or more is green. One without is red if the level before it was won,
// or if it is the very first; otherwise it is locked. The previous level of 2-1 is 1-30. With 2-5
// won and nothing else in world 2, 2-5 is green, 2-6 red and 2-1 locked.
TEST_F(LevelMapTest, StoredProgressDressesEachButtonByItsOwnAndThePreviousStatus) {
    struct Case {
        const char* what;
        // Takes the place of what a save file would have loaded: world, level and status, where 0
        // is a win without stars.
        std::vector<LevelStatus> stored;
        std::vector<std::tuple<int, int, Look, int>> expect;  // world, level, look, stars of the marker shown
    };
    // Levels 1-1 to 1-29 are won with one star each and 1-30 has no entry, which makes 1-30 the
    // next to play and keeps world 2 shut.
    std::vector<LevelStatus> world1Done;
    for (int n = 1; n <= 29; ++n) world1Done.emplace_back(1, n, 1);
    std::vector<LevelStatus> world1Final = world1Done;
    world1Final.emplace_back(1, 30, 3);
    std::vector<LevelStatus> starsButNoFinal = world1Done;
    starsButNoFinal.emplace_back(2, 5, 3);  // won elsewhere: does not open world 2

    // Final levels are listed with marker -1 even when won, because their buttons carry a knight
    // instead of star markers.
    const Case cases[] = {
        {"two-star win",
         {{1, 1, 2}},
         {{1, 1, Look::Green, 2}, {1, 2, Look::Red, -1}, {1, 3, Look::Locked, -1}, {2, 1, Look::Locked, -1}}},
        {"zero-star win", {{1, 1, 0}}, {{1, 1, Look::Green, 0}, {1, 2, Look::Red, -1}}},
        {"three stars, with an entry the catalogue lacks",
         {{9, 9, 3}, {1, 1, 3}},
         {{1, 1, Look::Green, 3}, {1, 2, Look::Red, -1}}},
        {"world 1 short of its final level",
         world1Done,
         {{1, 29, Look::Green, 1}, {1, 30, Look::Red, -1}, {2, 1, Look::Locked, -1}}},
        {"stars elsewhere do not open world 2",
         starsButNoFinal,
         {{1, 30, Look::Red, -1}, {2, 1, Look::Locked, -1}, {2, 5, Look::Green, 3}, {2, 6, Look::Red, -1}}},
        {"final level won",
         world1Final,
         {{1, 30, Look::Green, -1}, {2, 1, Look::Red, -1}, {2, 2, Look::Locked, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh catalogue for each case, so that statuses copied in by the case before cannot
        // carry over. Both lists must be in place before openMap loads the scene.
        controller->levels = catalogue(2);
        state->levels = c.stored;
        openMap({{"World1", oneToThirty()}, {"World2", oneToThirty()}});
        for (const auto& [w, n, look, marker] : c.expect) expectButton(w, n, look, marker);
    }
    // The last case won the final level of world 1: its knight is freed on the map.
    EXPECT_EQ(knightState(1), "KnightFree1");
    // 2-30 is not won in the last case, so its knight has played nothing. These checks read the
    // map that the loop left open, which ties them to the order of the cases.
    EXPECT_EQ(knightState(2), "");
}

TEST_F(LevelMapTest, FinalLevelsShowNoMarkerAndFreeTheirKnightInWorldsOneToThreeOnly) {
    controller->levels = catalogue(4);
    // Wins are written straight into the catalogue, and the saved list is emptied below so that
    // the load has nothing to copy over them.
    for (Level& l : controller->levels) l.setStatus(3);
    state->levels.clear();
    // Each world shows only its final level. The dressing goes by the catalogue, so a map may
    // leave out worlds and buttons.
    openMap({{"World3", {30}}, {"World4", {30}}});
    expectButton(3, 30, Look::Green, -1);
    expectButton(4, 30, Look::Green, -1);
    EXPECT_EQ(knightState(3), "KnightFree3");
    EXPECT_EQ(knightState(4), "") << "world 4's knight is freed in the info panel only";
}

TEST_F(LevelMapTest, ButtonsAndWorldsWithoutACatalogueLevelAreLeftAsAuthoredAndLoggedOnce) {
    controller->levels = catalogue(2);
    // With the whole of world 1 won, 2-1 has to come out as the next to play, which makes it the
    // witness that the extra buttons are passed over.
    for (int n = 1; n <= 30; ++n) setStatus(1, n, 3);
    state->levels.clear();
    std::vector<int> world1 = oneToThirty();
    // World 1 exists but ends at 30, so here only the button lacks a level, not the container.
    world1.push_back(31);
    world1.push_back(-1);  // a name without a number
    // "World7" has a number that the catalogue lacks and "Worldx" has no number at all. Both
    // containers are left alone, but the second logs two lines: one for the unreadable number and
    // one for the missing levels.
    openMap({{"World7", {1, 2}}, {"World1", world1}, {"World2", {1, 2}}, {"Worldx", {1}}});
    expectButton(7, 1, Look::Authored);
    expectButton(1, 31, Look::Authored);
    // Skipped buttons do not count as the previous level: 2-1 follows 1-30.
    expectButton(2, 1, Look::Red);
    // Its previous level, 2-1, is not won yet.
    expectButton(2, 2, Look::Locked);
    EXPECT_EQ(
        logCount(
            "level map: no catalogue levels for world container 'World7'; its buttons are left as authored"),
        1);
    EXPECT_EQ(logCount("level map: no catalogue level 1-31 for button 'LevelButton31'; left as authored"), 1);
    // The prefix "LevelButton" is 11 characters long and "World" is 5, the lengths quoted in the
    // two messages about missing numbers.
    EXPECT_EQ(logCount("no number after the first 11 characters of 'LevelButtonX'"), 1);
    EXPECT_EQ(logCount("no number after the first 5 characters of 'Worldx'"), 1);
    EXPECT_EQ(
        logCount(
            "level map: no catalogue levels for world container 'Worldx'; its buttons are left as authored"),
        1);
}

TEST_F(LevelMapTest, OnlyTheLevelMapSceneIsDressedBeforeItsComponentsStartAndOnlyOnce) {
    controller->levels = catalogue(1);
    state->levels = {{1, 1, 2}};
    // The scene is registered by hand so that the test can look at it between the load and the
    // first frame, and can add a probe and a second catalogue holder.
    engine->registerScene("LevelSelection", [this](qm::Engine& e, qm::Scene&) {
        GameObject& world = e.createObject("World1");
        world.tag = "World";
        GameObject& page = e.createObject("Page", &world);
        levelButton(e, page, 1);
        // Has no catalogue level, so each pass of dressing logs one line for it. The count of 1
        // further down proves that there was a single pass.
        levelButton(e, page, 40);
        e.createObject("Probe").addComponent<Probe>();
        // The scene holds its own catalogue holder too: it removes itself and dresses nothing.
        e.createObject("LevelController").addComponent<LevelController>();
    });
    engine->loadSceneNow("LevelSelection");
    // No frame has run since the load, so the two stars can only have been copied in by the load
    // itself.
    EXPECT_EQ(findLevel(controller->levels, 1, 1)->status(), 2) << "progress copied in at the load";
    driver->frame();
    // The probe's start already found the won picture, so the dressing came before the first
    // frame's start calls.
    EXPECT_EQ(probeSeen, green);
    EXPECT_EQ(LevelController::levelController.get(), controller);
    EXPECT_EQ(logCount("level map: no catalogue level 1-40 for button 'LevelButton40'; left as authored"), 1);
    // The second holder's catalogue is empty. Had it dressed the map as well, it would have found
    // no levels for World1 and logged this line.
    EXPECT_EQ(
        logCount(
            "level map: no catalogue levels for world container 'World1'; its buttons are left as authored"),
        0);

    // Another scene with the same objects is left alone; so is the map while the holder is disabled.
    openMap({{"World1", {1, 2}}}, "MainScene");
    expectButton(1, 1, Look::Authored);
    controller->setEnabled(false);
    openMap({{"World1", {1, 2}}});
    expectButton(1, 1, Look::Authored);
    controller->setEnabled(true);
    openMap({{"World1", {1, 2}}});
    // Once enabled again, the same controller dresses the next load with the stored two stars.
    expectButton(1, 1, Look::Green, 2);
}

// --- the info panels

class InfoPanelTest : public LevelMapTest {
  protected:
    // The base fixture is complete by now, so controller and state are set. The catalogue is
    // filled before openMap, and the panels are added after it because they hang under the canvas
    // that openMap creates. The order of the widget calls fixes the child indices that the panels
    // are addressed by.
    InfoPanelTest() {
        controller->levels = catalogue(2);
        state->levels.clear();
        tileA = &engine->createTemplate("TileA");
        // A goal's picture in the panel is the sprite of its tile's renderer, so each tile gets a
        // sprite of its own to be recognised by.
        tileA->addComponent<qm::SpriteRenderer>().sprite = spriteA;
        tileB = &engine->createTemplate("TileB");
        tileB->addComponent<qm::SpriteRenderer>().sprite = spriteB;
        openMap({{"World1", {1, 2, 3, 30}}, {"World2", {30}}});
        GameObject& canvas = *engine->findByName("Canvas");
        // The regular panel: a caption, then six authored children under child 1, the title among them.
        info = &widget("PanelInfo", canvas);
        widget("Caption", *info).addComponent<qm::UiText>().text = "Info";
        GameObject& content = widget("Content", *info);
        // The title keeps its first word and gets the level's number after it: "Level 0" becomes
        // "Level 2". The final panel's "Final" has no number yet and becomes "Final 30".
        widget("Title", content).addComponent<qm::UiText>().text = "Level 0";
        widget("Goals", content).addComponent<qm::GridLayout>();
        for (const char* name : {"Back", "Play", "Close", "Frame"})
            widget(name, content).addComponent<qm::UiImage>();
        // Both panels start hidden, so an active panel means that a tap opened it.
        info->setActive(false);
        // The final panel: under child 0 the title, a hint, the play button at 2, the count, and the four
        // world characters at 5 to 8.
        finalPanel = &widget("PanelFinal", canvas);
        GameObject& body = widget("Body", *finalPanel);
        widget("Title", body).addComponent<qm::UiText>().text = "Final";
        widget("Hint", body).addComponent<qm::UiText>().text = "Stars needed";
        GameObject& play = widget("Play", body);
        play.addComponent<qm::UiImage>();
        play.addComponent<qm::Button>();
        widget("Count", body).addComponent<qm::UiText>().text = "0/0";
        widget("Close", body).addComponent<qm::UiImage>();
        for (int w = 1; w <= 4; ++w) {
            auto& anim = widget("Character" + std::to_string(w), body).addComponent<qm::Animation>();
            // Unlike the knights on the map, each character has only the state of its own world.
            anim.addState(clip("KnightFree" + std::to_string(w)));
        }
        finalPanel->setActive(false);
    }
    GameObject& widget(const std::string& name, GameObject& parent) {
        GameObject& o = engine->createObject(name, &parent);
        o.addComponent<qm::RectTransform>();
        return o;
    }
    // Child 0 is the caption and child 1 the content, so the order in which the constructor adds
    // them matters.
    GameObject& content() { return *info->child(1); }
    GameObject& goals() { return *content().find("Goals"); }
    // The path must lead to an object with a text; neither step is checked.
    const std::string& text(GameObject& panel, const char* path) {
        return panel.find(path)->getComponent<qm::UiText>()->text;
    }
    // What the close button does: the goal entries and the star display go, the panel hides.
    void closeInfo() {
        // The loop counts up through the list it is clearing, so it needs destroyed children to
        // stay in the list until the frame below.
        for (size_t i = 0; i < goals().childCount(); ++i) engine->destroy(goals().child(i));
        // Six children are authored, so a seventh at index 6 is the star display. Levels with no
        // stars have none, hence the check.
        if (content().childCount() > 6) engine->destroy(content().child(6));
        info->setActive(false);
        driver->frame();
    }
    qm::Button& finalPlay() { return *finalPanel->find("Body/Play")->getComponent<qm::Button>(); }
    qm::UiText& finalCount() { return *finalPanel->find("Body/Count")->getComponent<qm::UiText>(); }
    GameObject* character(int w) { return finalPanel->find("Body/Character" + std::to_string(w)); }
    // Statuses that add up to `total` stars, none on the final levels.
    void giveStars(int total) {
        // Everything goes back to not won first, so the total does not depend on an earlier call.
        // Two worlds have 58 regular levels, enough for 174 stars; the largest total asked for is
        // 130.
        for (Level& l : controller->levels) l.setStatus(-1);
        for (Level& l : controller->levels) {
            if (total <= 0 || isFinalLevel(l)) continue;
            // Levels are filled with three stars in catalogue order and the last one gets the
            // rest. For 59 stars, 19 levels get 3, the twentieth gets 2, and those after it stay
            // not won.
            l.setStatus(std::min(3, total));
            total -= l.status();
        }
    }

    qm::SpriteRef spriteA = makeSprite("a");
    qm::SpriteRef spriteB = makeSprite("b");
    GameObject* tileA = nullptr;
    GameObject* tileB = nullptr;
    GameObject* info = nullptr;
    GameObject* finalPanel = nullptr;
};

TEST_F(InfoPanelTest, RegularPanelShowsTheLevelsStarsTitleAndGoals) {
    // A win without stars and a level not won both show no star display, leaving the six authored
    // children.
    const struct {
        int status;
        const char* starDisplay;  // null: none
    } cases[] = {{3, "Stars3"}, {2, "Stars2"}, {1, "Stars1"}, {0, nullptr}, {-1, nullptr}};
    // Points into the catalogue's own storage, so the vector must not grow or shrink during the
    // test. actualLevel is compared with this address.
    Level& level = *findLevel(controller->levels, 1, 2);
    // Each goal is an amount and a tile template. The amount ends up as the label under the
    // picture: "12" and "5".
    level.goals = {{12, qm::Handle<GameObject>(tileA)}, {5, qm::Handle<GameObject>(tileB)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        level.setStatus(c.status);
        controller->OpenInfoLevelButton(button(1, 2), *info);
        EXPECT_EQ(controller->actualLevel, &level);
        EXPECT_TRUE(info->activeSelf());
        if (c.starDisplay) {
            ASSERT_EQ(content().childCount(), 7u);
            EXPECT_EQ(content().child(6)->name, c.starDisplay);
        } else {
            EXPECT_EQ(content().childCount(), 6u);
        }
        EXPECT_EQ(text(content(), "Title"), "Level 2") << "the authored first word is kept";
        EXPECT_EQ(text(*info, "Caption"), "Info");

        // One picture per goal, in the order of the goals, each with its label as the only child.
        ASSERT_EQ(goals().childCount(), 2u);
        const qm::SpriteRef pictures[] = {spriteA, spriteB};
        const char* counts[] = {"12", "5"};
        for (size_t i = 0; i < 2; ++i) {
            GameObject& picture = *goals().child(i);
            EXPECT_EQ(picture.name, "Goal Game Object - Image");
            EXPECT_EQ(picture.getComponent<qm::UiImage>()->sprite, pictures[i]);
            ASSERT_EQ(picture.childCount(), 1u);
            GameObject& label = *picture.child(0);
            EXPECT_EQ(label.name, "Goal Game Object - Text");
            const auto& t = *label.getComponent<qm::UiText>();
            EXPECT_EQ(t.text, counts[i]);
            EXPECT_EQ(t.font, font);
            EXPECT_EQ(t.fontSize, 80);
            EXPECT_EQ(t.fontStyle, qm::FontStyle::Normal);
            EXPECT_EQ(t.alignment, qm::TextAnchor::MiddleCenter);
            EXPECT_EQ(t.color, qm::Color::white());
            EXPECT_EQ(t.horizontalOverflow, qm::UiText::HorizontalOverflow::Overflow);
            EXPECT_EQ(t.verticalOverflow, qm::UiText::VerticalOverflow::Overflow);
            const auto& rt = *label.getComponent<qm::RectTransform>();
            EXPECT_EQ(rt.sizeDelta, qm::Vec2(150, 80));
            EXPECT_EQ(rt.anchoredPosition, qm::Vec2(0, -110));
        }
        // Clears what this case added, so that the counts in the next one come from its own
        // opening alone.
        closeInfo();
    }
    // Another level's panel shows only its own number and goals.
    controller->OpenInfoLevelButton(button(1, 3), *info);
    EXPECT_EQ(text(content(), "Title"), "Level 3");
    // 1-3 was given no goals, so anything found here would be left over from 1-2.
    EXPECT_EQ(goals().childCount(), 0u);
    EXPECT_EQ(controller->actualLevel, findLevel(controller->levels, 1, 3));
}

TEST_F(InfoPanelTest, FinalPanelCountsTheStarsAgainstTheWorldsThresholdOnEveryOpening) {
    // Colour channels run from 0 to 1, so the 0 to 255 values are divided by 255.
    const qm::Color yellow{255.0f / 255.0f, 234.0f / 255.0f, 2.0f / 255.0f, 1.0f};
    const qm::Color pureRed{1, 0, 0, 1};
    // The stars of the whole catalogue count, not just those of the panel's world. Reaching the
    // threshold exactly is enough: 59 of 60 keeps the play button off, 60 of 60 turns it on, and
    // 75 is shown as it is.
    const struct {
        int world, stars;
        const char* count;
        bool enough;
    } cases[] = {
        {1, 59, "59/60", false},    {1, 60, "60/60", true}, {1, 75, "75/60", true},
        {2, 100, "100/130", false},  // right after world 1's panel had the button enabled
        {2, 130, "130/130", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        giveStars(c.stars);
        // Checks the helper before the panel relies on it, and shows that levels not won, stored
        // as -1, take nothing off the total.
        ASSERT_EQ(totalStars(controller->levels), c.stars);
        controller->OpenInfoFinalLevelButton(button(c.world, 30), *finalPanel, character(c.world));
        EXPECT_EQ(controller->actualLevel, findLevel(controller->levels, c.world, 30));
        EXPECT_TRUE(finalPanel->activeSelf());
        EXPECT_EQ(text(*finalPanel, "Body/Title"), "Final 30");
        EXPECT_EQ(finalCount().text, c.count);
        EXPECT_EQ(finalCount().color, c.enough ? yellow : pureRed);
        EXPECT_EQ(finalPlay().interactable(), c.enough);
        EXPECT_EQ(character(c.world)->getComponent<qm::Animation>()->currentState(), "")
            << "a final level not yet won frees no knight";
        finalPanel->setActive(false);
    }
    // Asked of the class itself, so it works for worlds that this two-world catalogue lacks. A
    // world past the fourth gets 0.
    EXPECT_EQ(LevelController::FinalLevelThreshold(3), 220);
    EXPECT_EQ(LevelController::FinalLevelThreshold(4), 340);
    EXPECT_EQ(LevelController::FinalLevelThreshold(5), 0);
}

TEST_F(InfoPanelTest, AWonFinalLevelFreesTheGivenCharacterOnly) {
    // The status is read when the panel opens, so it can be set after the map was loaded.
    setStatus(2, 30, 3);
    controller->OpenInfoFinalLevelButton(button(2, 30), *finalPanel, character(2));
    EXPECT_EQ(character(2)->getComponent<qm::Animation>()->currentState(), "KnightFree2");
    // Only the character passed in is played; the panel does not look for the others.
    EXPECT_EQ(character(1)->getComponent<qm::Animation>()->currentState(), "");
    // Without a character (a world with none) the panel still opens.
    finalPanel->setActive(false);
    controller->OpenInfoFinalLevelButton(button(1, 30), *finalPanel, nullptr);
    EXPECT_TRUE(finalPanel->activeSelf());
}

TEST_F(InfoPanelTest, AButtonWithoutACatalogueLevelOpensNothing) {
    // 1-2 sits at index 1. Its button was dressed while the level still existed and now has
    // nothing to refer to.
    controller->levels.erase(controller->levels.begin() + 1);  // 1-2 gone
    Level* before = controller->actualLevel;
    controller->OpenInfoLevelButton(button(1, 2), *info);
    EXPECT_FALSE(info->activeSelf());
    // A tap that finds no level leaves the earlier selection alone.
    EXPECT_EQ(controller->actualLevel, before);
    // The map was loaded with the full catalogue, so this single line comes from the tap.
    EXPECT_EQ(logCount("level map: no catalogue level 1-2 for button 'LevelButton2'"), 1);
    // A button outside any world container.
    GameObject& stray = engine->createObject("LevelButton5");
    auto& strayButton = stray.addComponent<qm::Button>();
    // The button's name has a valid number, but the world comes from the container around it, so
    // without one no level can be found.
    controller->OpenInfoFinalLevelButton(strayButton, *finalPanel, nullptr);
    EXPECT_FALSE(finalPanel->activeSelf());
    EXPECT_EQ(logCount("level map: button 'LevelButton5' is in no world container"), 1);
}

}  // namespace
