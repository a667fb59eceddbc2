// The prize wheel of the main menu as the game builds it, on the real physics world: drags through the
// pointer input as a player makes them, the ticket spent, the spin and its stop, the marker's trigger reading
// the segment that the wheel's final angle puts under it, the prizes paid, the free re-spins, and input that
// tries to get more than one spin out of a ticket.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/main_ctrl.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "rewards/prize_wheel_ctrl.h"
#include "rewards/spin_wheel_ctrl.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;
using qm::Vec2;

constexpr float kPi = 3.14159265f;

struct Stocks {
    int colour = 0, cross = 0, magic = 0;
    bool operator==(const Stocks&) const = default;
};

class PrizeWheel : public qmtest::EngineTest {
  protected:
    PrizeWheel() : physics(*engine) {
        scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
        state().guideCompleted = true;
    }
    ~PrizeWheel() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }

    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    SpinWheelCtrl& spin() { return *engine->findObjectOfType<SpinWheelCtrl>(); }
    PrizeWheelCtrl& marker() { return *engine->findObjectOfType<PrizeWheelCtrl>(); }
    GameObject& body() { return *spin().cuerpoRuleta; }
    Stocks stocks() { return {state().bombasDeColor, state().bombasEnCruz, state().toquesMagicos}; }
    GameObject* shown(const char* name) { return engine->findByName(name); }

    // The menu with the wheel's window open and `tickets` held.
    void open(int tickets) {
        state().spinTickets = tickets;
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
        GameObject* button = shown(scenes::mainmenu::kButtonRuleta);
        ASSERT_NE(button, nullptr);
        driver->tapObject(*button);
        driver->frames(3);
        ASSERT_NE(shown(scenes::mainmenu::kPanelRuleta), nullptr);
    }

    Vec2 centre() { return body().transform().position(); }
    float rotation() { return body().transform().rotationDeg(); }
    Vec2 onCircle(float deg, float radius = 230.0f) {
        return centre() + Vec2{std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)} * radius;
    }

    // A player's drag: pressed on the top handle, the pointer goes round the centre by `degPerFrame` for
    // `frames` frames, then lets go there.
    void drag(float degPerFrame, int frames = 12, float startDeg = 90.0f) {
        float a = startDeg;
        driver->pointerDown(onCircle(a));
        driver->frame();
        for (int i = 0; i < frames; ++i) {
            a += degPerFrame;
            driver->pointerDrag(onCircle(a));
            driver->frame();
        }
        driver->pointerUp(onCircle(a));
        driver->frame();
    }

    // Frames until the wheel has stopped turning (false if it never does).
    bool untilStopped() {
        for (int i = 0; i < 60 * 20 && spin().spinning(); ++i) driver->frame();
        return !spin().spinning();
    }

    // What the wheel's final angle puts under the marker (the top of the wheel): the tag of the segment, or
    // of the axle's spoke between two segments; empty where a segment's box and a spoke both reach the
    // marker's line (a sliver of 0.2° at each boundary), where either may be read.
    std::string tagByAngle() {
        const float r = rotation();
        const float k = std::round(r / 45.0f);
        const float fromMiddle = std::fabs(r - 45.0f * k);
        if (fromMiddle > 20.85f && fromMiddle < 21.25f) return "";
        if (fromMiddle >= 21.25f) return "EjeRuleta";
        const int i = ((static_cast<int>(k) % 8) + 8) % 8;
        return engine->findByName(("Segment" + std::to_string(i + 1)).c_str())->tag;
    }

    // After a stop: the second that passes before the marker settles (it reads its tag in that frame, and a
    // re-spin starts in it), and a check that it read what the angle says. Returns the tag it settled.
    std::string settle() {
        const std::string expected = tagByAngle();
        const float at = rotation();
        for (int i = 0; i < 120 && !spin().spinning() && spin().busy(); ++i) driver->frame();
        EXPECT_FALSE(spin().busy() && !spin().spinning()) << "the stop was never settled";
        if (!expected.empty()) {
            EXPECT_EQ(marker().prizeTag, expected) << "at " << at << "°";
        }
        return marker().prizeTag;
    }

    // Spins until a prize is paid (free re-spins included); returns the prize's tag.
    std::string untilPrize() {
        for (int stop = 0; stop < 30; ++stop) {
            if (!untilStopped()) return "(never stopped)";
            const std::string tag = settle();
            if (PrizeWheelCtrl::prizeFor(tag)) return tag;
        }
        return "(no prize in 30 stops)";
    }

    void closePrize() {
        GameObject* ok = shown(scenes::mainmenu::kPrizeCloseButton);
        ASSERT_NE(ok, nullptr);
        driver->tapObject(*ok);
        driver->frames(70);  // the handles come back a second after the settling
    }

    qm::PhysicsWorld physics;
};

TEST_F(PrizeWheel, ADragSpendsOneTicketAndPaysTheSegmentThatRestsUnderTheMarker) {
    open(1);
    ASSERT_TRUE(spin().handlesEnabled());
    // While held the wheel turns with the pointer, by as much as the pointer goes round.
    const float before = rotation();
    driver->pointerDown(onCircle(90));
    driver->frame();
    driver->pointerDrag(onCircle(100));
    driver->frame();
    driver->pointerDrag(onCircle(130));
    driver->frame();
    EXPECT_NEAR(rotation() - before, 40.0f, 0.05f) << "no jump at the press: the grab keeps its angle";
    driver->pointerUp(onCircle(140));
    driver->frame();

    EXPECT_EQ(state().spinTickets, 0);
    EXPECT_EQ(engine->findObjectOfType<MainCtrl>()->spinTicketsText->text, "0") << "checkSpinTickets";
    EXPECT_FALSE(spin().handlesEnabled());
    EXPECT_TRUE(spin().spinning());
    const float released = rotation();
    driver->frames(5);
    EXPECT_GT(rotation() - released, 5 * SpinWheelCtrl::kMinSpeed * 0.9f) << "spins on the way it was turned";

    const Stocks start = stocks();
    const std::string prize = untilPrize();
    const PrizeWheelCtrl::Prize* paid = PrizeWheelCtrl::prizeFor(prize);
    ASSERT_NE(paid, nullptr) << prize;
    EXPECT_EQ(stocks(), (Stocks{start.colour + paid->colourBombs, start.cross + paid->crossBombs,
                                start.magic + paid->magicTouches}));
    GameObject* panel = marker().panelPrize.get();
    ASSERT_TRUE(panel->activeSelf());
    for (size_t i = 2; i <= 7; ++i) EXPECT_EQ(panel->child(i)->activeSelf(), i == paid->picture) << i;
    EXPECT_EQ(state().spinTickets, 0) << "re-spins are free";

    // Saved: a fresh load of the file has the prize and the spent ticket.
    state().Cargar();
    EXPECT_EQ(stocks(), (Stocks{start.colour + paid->colourBombs, start.cross + paid->crossBombs,
                                start.magic + paid->magicTouches}));
    EXPECT_EQ(state().spinTickets, 0);

    closePrize();
    for (size_t i = 2; i <= 7; ++i) EXPECT_FALSE(panel->child(i)->activeSelf());
    EXPECT_FALSE(spin().handlesEnabled()) << "no ticket left";
}

TEST_F(PrizeWheel, TheSpinGoesTheWayThePointerTurnedAndOnlyForwardSpinsAreCounted) {
    struct Case {
        float degPerFrame;
        bool forward;
    };
    for (const Case& c : {Case{6.0f, true}, Case{-6.0f, false}}) {
        SCOPED_TRACE(c.degPerFrame);
        open(1);
        analytics.events.clear();
        drag(c.degPerFrame);
        const float released = rotation();
        driver->frame();
        const float turned = std::remainder(rotation() - released, 360.0f);
        EXPECT_EQ(turned > 0, c.forward) << turned;
        ASSERT_TRUE(untilStopped());
        driver->frames(2);
        EXPECT_EQ(analytics.count("Spin the Wheel"), c.forward ? 1 : 0);
        EXPECT_EQ(logCount("RuletaParada"), 1);
        qm::debuglog::startCapture();
    }
}

TEST_F(PrizeWheel, ASpinSlowsEvenlyToRestOverItsSteps) {
    // 125 steps at the slowest speed, each a little slower than the one before, the last nearly at rest.
    EXPECT_EQ(SpinWheelCtrl::spinSteps(15.0f), 125);
    EXPECT_EQ(SpinWheelCtrl::spinSteps(20.0f), 150);
    float previous = SpinWheelCtrl::spinStep(15.0f, 0);
    EXPECT_FLOAT_EQ(previous, 15.0f);
    for (int k = 1; k < 125; ++k) {
        const float step = SpinWheelCtrl::spinStep(15.0f, k);
        EXPECT_NEAR(previous - step, 15.0f / 125, 1e-4f) << k;
        previous = step;
    }
    EXPECT_LT(previous, 0.2f);
    EXPECT_EQ(SpinWheelCtrl::spinStep(15.0f, 125), 0.0f);

    // On the wheel: the steps made are those of the speed drawn at the last held frame.
    open(1);
    const int before = spin().turningSteps();
    drag(6.0f);
    const float speed = spin().spinSpeed;
    EXPECT_GE(speed, SpinWheelCtrl::kMinSpeed);
    EXPECT_LE(speed, SpinWheelCtrl::kMaxSpeed);
    ASSERT_TRUE(untilStopped());
    EXPECT_EQ(spin().turningSteps() - before, SpinWheelCtrl::spinSteps(speed));
}

TEST_F(PrizeWheel, NoTicketNoSpinUntilOneArrives) {
    open(0);
    EXPECT_FALSE(spin().handlesEnabled());
    ASSERT_NE(shown("HintNoTickets"), nullptr);
    EXPECT_EQ(shown("HintSpin"), nullptr);
    const float before = rotation();
    drag(8.0f);
    driver->frames(10);
    EXPECT_FLOAT_EQ(rotation(), before) << "nothing follows nor spins";
    EXPECT_EQ(state().spinTickets, 0);
    EXPECT_FALSE(spin().spinning());

    // A finished ticket video adds one: the handles take the next drag at once.
    engine->findObjectOfType<MainCtrl>()->gotSpinTicket();
    EXPECT_TRUE(spin().handlesEnabled());
    driver->frame();
    EXPECT_NE(shown("HintSpin"), nullptr);
    drag(8.0f);
    EXPECT_TRUE(spin().spinning());
    EXPECT_EQ(state().spinTickets, 0);
}

TEST_F(PrizeWheel, EveryPrizeTheAxleAndTheTryAgainSegmentsTurnUpOverManySeededSpins) {
    constexpr int kSpins = 60;
    engine->random().seed(7);
    open(kSpins);
    std::map<std::string, int> stops;
    Stocks expected = stocks();
    int ticketsSpent = 0;
    for (int s = 0; s < kSpins; ++s) {
        // Drags of different speeds and ways.
        drag(s % 2 ? 4.0f + static_cast<float>(s % 5) : -3.0f - static_cast<float>(s % 7), 8 + s % 6);
        ++ticketsSpent;
        ASSERT_EQ(state().spinTickets, kSpins - ticketsSpent);
        for (int stop = 0; stop < 30; ++stop) {
            ASSERT_TRUE(untilStopped());
            const std::string tag = settle();
            ++stops[tag];
            if (const PrizeWheelCtrl::Prize* p = PrizeWheelCtrl::prizeFor(tag)) {
                expected.colour += p->colourBombs;
                expected.cross += p->crossBombs;
                expected.magic += p->magicTouches;
                break;
            }
            // No prize: a free re-spin at once, forward.
            EXPECT_TRUE(spin().spinning()) << tag;
            EXPECT_EQ(state().spinTickets, kSpins - ticketsSpent);
        }
        ASSERT_EQ(stocks(), expected) << "spin " << s;
        closePrize();
    }
    for (const PrizeWheelCtrl::Prize& p : PrizeWheelCtrl::kPrizes)
        EXPECT_GT(stops[std::string(p.tag)], 0) << p.tag;
    EXPECT_GT(stops["EjeRuleta"], 0);
    EXPECT_GT(stops["NoPrize"], 0);
    EXPECT_EQ(logCount("¡Vaya has caido en el eje de la ruleta, vuelta automática!"), stops["EjeRuleta"]);
    EXPECT_EQ(logCount("NoPrizeNinguno de los casos registrados, buscar errores"), stops["NoPrize"]);
    EXPECT_EQ(state().spinTickets, 0);
}

TEST_F(PrizeWheel, InputThatTriesForMoreGetsOneSpinPerTicketAndOnePrizePerSpin) {
    open(3);
    // A bare tap on a handle turns nothing and spends nothing.
    driver->pointerDown(onCircle(90));
    driver->pointerUp(onCircle(90));
    driver->frame();
    EXPECT_EQ(state().spinTickets, 3);
    EXPECT_FALSE(spin().spinning());

    // Two releases in one frame, and a second press and release queued behind them: one spin.
    driver->pointerDown(onCircle(90));
    driver->frame();
    driver->pointerDrag(onCircle(100));
    driver->frame();
    driver->pointerUp(onCircle(105));
    driver->pointerUp(onCircle(105));
    driver->pointerDown(onCircle(90));
    driver->pointerDrag(onCircle(120));
    driver->pointerUp(onCircle(130));
    driver->frame();
    EXPECT_EQ(state().spinTickets, 2);
    EXPECT_TRUE(spin().spinning());

    // Drags and taps while it spins, with a second finger too: nothing held, nothing spent, no change of
    // course.
    for (int i = 0; i < 3; ++i) {
        driver->pointerDown(onCircle(90), i);
        driver->frame();
        EXPECT_FALSE(spin().holding());
        driver->pointerDrag(onCircle(20), i);
        driver->frame();
        driver->pointerUp(onCircle(10), i);
        driver->frame();
    }
    EXPECT_EQ(state().spinTickets, 2);
    const Stocks start = stocks();
    const std::string first = untilPrize();
    ASSERT_NE(PrizeWheelCtrl::prizeFor(first), nullptr) << first;
    const Stocks paid = stocks();
    EXPECT_NE(paid, start);

    // During the prize panel the wheel is out of reach, and nothing is paid again.
    ASSERT_NE(shown(scenes::mainmenu::kPanelPrize), nullptr);
    drag(8.0f);
    driver->frames(200);
    EXPECT_EQ(state().spinTickets, 2);
    EXPECT_FALSE(spin().spinning());
    EXPECT_EQ(stocks(), paid);
    closePrize();
    EXPECT_TRUE(spin().handlesEnabled());

    // A pointer that leaves the window while it holds the wheel, and lets go out there: one spin.
    driver->pointerDown(onCircle(90));
    driver->frame();
    driver->pointerDrag(onCircle(120, 700));
    driver->frame();
    driver->pointerDrag({-300, 1400});
    driver->frame();
    driver->pointerUp({-320, 1500});
    driver->frame();
    EXPECT_EQ(state().spinTickets, 1);
    EXPECT_TRUE(spin().spinning());
    // The window may not be closed while the wheel turns.
    GameObject* close = shown(scenes::mainmenu::kWheelCloseButton);
    ASSERT_NE(close, nullptr);
    driver->tapObject(*close);
    EXPECT_NE(shown(scenes::mainmenu::kPanelRuleta), nullptr);
    ASSERT_NE(PrizeWheelCtrl::prizeFor(untilPrize()), nullptr);
    closePrize();
    driver->tapObject(*close);
    EXPECT_EQ(shown(scenes::mainmenu::kPanelRuleta), nullptr) << "at rest it closes";
}

}  // namespace
