/*
 * Gives the player visible and audible cues about the level in play by watching the game
 * controller from outside: it compares this frame's state with what it kept from the last one, and
 * a difference starts a short timer. The timers count down to zero and drive sine curves that end
 * at the resting pose. buildLevelFeedback makes the objects and fills the handles, start records
 * the resting positions, and update then runs the watchers in turn. The chain is followed first,
 * so that a shake or hop it sets off begins in the same frame.
 */
#include "content/game_scene/level_feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/board/board_layout.h"
#include "content/game_scene/scene_assets.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "core/level/level_controller.h"
#include "core/sound/sound_manager.h"
#include "core/utils/show.h"
#include "platform/anim/motion_preference.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "play/game_board.h"
#include "play/game_controller.h"

namespace gamescene {

namespace {

constexpr float kPi = 3.14159265f;
// Each of these three is both the starting value of a timer and the divisor that turns the time
// left into a 0 to 1 phase, so none may be zero.
constexpr float kShakeSec = 0.5f;
constexpr float kBumpSec = 0.25f;
constexpr float kHopSec = 0.45f;
// The last seconds, when the bar's number turns red and the mascot fidgets.
constexpr float kHurrySec = 5.0f;

const qm::Color kGlowColor{1.0f, 0.86f, 0.35f, 0.95f};
const qm::Color kSecondsColor{1.0f, 1.0f, 1.0f, 1.0f};
const qm::Color kHurryColor{1.0f, 0.36f, 0.3f, 1.0f};

qm::RectTransform* rectOf(const qm::Handle<qm::GameObject>& h) {
    qm::GameObject* o = h.get();
    return o ? o->getComponent<qm::RectTransform>() : nullptr;
}

}  // namespace

// Rounds up, so 2.3 s left shows 3 and the 0 appears only when time is up. The small subtraction
// keeps a float error such as 3.00005 from showing 4. The negated test also sends NaN to 0.
int LevelFeedback::shownSeconds(float timeRemaining) {
    if (!(timeRemaining > 0.0f)) return 0;
    return static_cast<int>(std::ceil(timeRemaining - 1e-4f));
}

// A restart is a chain replaced by one tile that was not in it: {a, b} to {c} counts. {a, b} to
// {a} is only a step back, and {a, b} to {} is a chain that ended, so neither counts.
bool LevelFeedback::chainRestarted(const std::vector<qm::ObjectId>& before,
                                   const std::vector<qm::ObjectId>& now) {
    if (before.empty() || now.size() != 1) return false;
    return std::find(before.begin(), before.end(), now.front()) == before.end();
}

void LevelFeedback::start() {
    // Room for a level's worth, so that play allocates nothing frame by frame.
    chain_.reserve(8);
    chainNow_.reserve(8);
    falls_.reserve(64);
    fallsNow_.reserve(64);
    squashes_.reserve(64);
    // The animations write home plus an offset, never adding to the current position, so they
    // cannot drift. The handles must therefore be set before this runs.
    if (qm::RectTransform* rt = rectOf(chainMarker)) markerHome_ = rt->anchoredPosition;
    if (qm::RectTransform* rt = rectOf(mascot)) mascotHome_ = rt->anchoredPosition;
    tintPanels();
}

void LevelFeedback::tintPanels() {
    // The side panels take a light shade of the world's palette: the meadow's cream, the dusk's lavender, the
    // snow's ice blue, the lava's peach.
    constexpr qm::Color kShades[] = {{1.0f, 1.0f, 1.0f, 0.96f},
                                     {0.93f, 0.89f, 1.0f, 0.96f},
                                     {0.88f, 0.95f, 1.0f, 0.96f},
                                     {1.0f, 0.9f, 0.84f, 0.96f}};
    const LevelController* lc = LevelController::levelController.get();
    const int world = lc && lc->actualLevel ? lc->actualLevel->numWorld : 1;
    // Clamping keeps the index inside the four shades: world 6 takes the last one, and with no
    // level loaded the first is used.
    const qm::Color shade = kShades[std::clamp(world, 1, 4) - 1];
    GameController* gc = controller.get();
    const qm::GameObject* panels[] = {gc->goalsGrid ? gc->goalsGrid->parent() : nullptr,
                                      gc->levelActualIndicator.get(), chainMarker.get()};
    for (const qm::GameObject* panel : panels)
        if (auto* image = panel ? panel->getComponent<qm::UiImage>() : nullptr) image->color = shade;
}

void LevelFeedback::update() {
    GameController* gc = controller.get();
    // The helpers called below use the controller without testing it, and rely on this return.
    if (!gc) return;
    const float dt = engine().time().deltaTime;

    if (qm::UiText* t = secondsText.get()) {
        const int s = shownSeconds(gc->timeRemaining);
        // The text is rebuilt only when the whole second changes; the colour is set every frame,
        // because it also depends on whether the level has started.
        if (s != lastSeconds_) {
            lastSeconds_ = s;
            t->text = std::to_string(s);
        }
        t->color = gc->timeRemaining < kHurrySec && gc->isGameStarted ? kHurryColor : kSecondsColor;
    }

    followChain();
    // The marker, goals and slots run on unscaled time, so their cues finish even when game time
    // is slowed or stopped; the squashes and the mascot follow game time.
    animateMarker(engine().time().unscaledDeltaTime);
    watchGoals(engine().time().unscaledDeltaTime);
    bounceMarkerSlots(engine().time().unscaledDeltaTime);
    squashLandings(dt);
    animateMascot(dt);
}

// Compares the live tiles of the current chain with last frame's ids, then lays a glow on the
// tiles still in the chain.
void LevelFeedback::followChain() {
    GameController* gc = controller.get();
    std::vector<qm::ObjectId>& now = chainNow_;
    now.clear();
    for (const auto& h : gc->tappedTiles)
        if (h.get()) now.push_back(h.id());

    if (chainRestarted(chain_, now) && !gc->gameOver) {
        // Reduced motion drops only the shake; the mark and the sound still tell of the restart.
        if (!qm::motionReduced()) shake_ = kShakeSec;
        restartMarkLeft_ = kRestartMarkSec;
        if (qm::GameObject* mark = restartMark.get()) mark->setActive(true);
        show::playSfx(errorSfx, 0.35f);
    }
    // A match empties the chain: the mascot hops.
    if (chain_.size() >= 2 && now.empty()) hop_ = kHopSec;
    // Must come after both comparisons, which need the old chain. Swapping keeps both buffers'
    // capacity for reuse.
    chain_.swap(now);

    const float pulse = 1.0f + 0.06f * std::sin(static_cast<float>(engine().time().time) * 7.0f);
    for (int i = 0; i < kGlows; ++i) {
        qm::GameObject* glow = glows[i].get();
        if (!glow) continue;
        // Glow i follows tile i of the chain. Glows beyond its end, or whose tile is gone or
        // inactive, are switched off.
        qm::GameObject* tile =
            i < static_cast<int>(gc->tappedTiles.size()) ? gc->tappedTiles[i].get() : nullptr;
        const auto* sprite = tile ? tile->getComponent<qm::SpriteRenderer>() : nullptr;
        if (!sprite || !tile->activeInHierarchy()) {
            if (glow->activeSelf()) glow->setActive(false);
            continue;
        }
        const qm::Rect b = sprite->bounds();
        glow->transform().localPosition = b.center();
        const float side = std::max(b.w, b.h) * 1.45f * pulse;
        glow->transform().localScale = {side, side};
        if (!glow->activeSelf()) glow->setActive(true);
    }
}

void LevelFeedback::animateMarker(float dt) {
    if (restartMarkLeft_ > 0.0f) {
        restartMarkLeft_ = std::max(0.0f, restartMarkLeft_ - dt);
        // The clamp yields exactly 0, so this is met once per showing: the next frame fails the
        // outer test.
        if (restartMarkLeft_ == 0.0f)
            if (qm::GameObject* mark = restartMark.get()) mark->setActive(false);
    }
    qm::RectTransform* rt = rectOf(chainMarker);
    if (!rt) return;
    if (shake_ <= 0.0f) {
        rt->anchoredPosition = markerHome_;
        return;
    }
    shake_ = std::max(0.0f, shake_ - dt);
    // The swing shrinks with the time left: at 0.25 s k is 0.5 and the marker moves at most 15
    // units to either side. At zero it is back home.
    const float k = shake_ / kShakeSec;  // fades out
    rt->anchoredPosition = markerHome_ + qm::Vec2{std::sin(shake_ * 60.0f) * 30.0f * k, 0.0f};
}

void LevelFeedback::watchGoals(float dt) {
    GameController* gc = controller.get();
    // The goal pictures may not exist yet on the first frames, so they are looked for until the
    // list fills, and then taken up once.
    if (!goalsFound_ && !gc->goalImages.empty()) {
        goalsFound_ = true;
        for (const auto& h : gc->goalImages) {
            qm::UiImage* picture = h.get();
            if (!picture) continue;
            GoalLook look;
            look.count =
                qm::Handle<qm::UiText>(picture->gameObject().getComponentInChildren<qm::UiText>(true));
            qm::GameObject& tick = kit::widget(engine(), picture->gameObject(), "GoalMet",
                                               kit::centred({0.5f, 0.0f}, {110.0f, 110.0f}, {0.0f, -62.0f}));
            kit::image(tick, "IconTick", {.color = {0.45f, 0.95f, 0.4f, 1.0f}});
            tick.setActive(false);
            look.tick = qm::Handle<qm::GameObject>(&tick);
            goals_.push_back(look);
        }
    }
    for (GoalLook& g : goals_) {
        qm::UiText* count = g.count.get();
        if (!count) continue;
        const int value = GameController::readCounter(*count);
        // Only a drop from an earlier reading of zero or more bumps the count, so a negative last
        // sets off nothing.
        if (g.last >= 0 && value < g.last) g.bump = kBumpSec;
        g.last = value;
        const bool met = value <= 0;
        // The count is hidden through its alpha rather than emptied, since its text is read again
        // as the goal's value on the next frame.
        if (qm::GameObject* tick = g.tick.get(); tick && tick->activeSelf() != met) tick->setActive(met);
        // The count stays the controller's ("0"), only unseen once the tick shows.
        count->color.a = met ? 0.0f : 1.0f;
        g.bump = std::max(0.0f, g.bump - dt);
        // Half a sine wave: scale 1 at the start, 1.35 with 0.125 s left, and 1 again at the end.
        const float s = 1.0f + 0.35f * std::sin(kPi * g.bump / kBumpSec);
        count->transform().localScale = {s, s};
    }
}

void LevelFeedback::bounceMarkerSlots(float dt) {
    GameController* gc = controller.get();
    const auto& images = gc->imagesActualTappedTilesMarker;
    if (slots_.size() != images.size()) {
        slots_.assign(images.size(), SlotLook{});
        // The first slot's picture at the moment the slots are taken up stands for an empty slot.
        // It is compared by address only.
        emptySlot_ = !images.empty() && images.front() ? images.front()->sprite.get() : nullptr;
    }
    for (size_t i = 0; i < images.size(); ++i) {
        qm::UiImage* img = images[i].get();
        if (!img) continue;
        SlotLook& s = slots_[i];
        const void* now = img->sprite.get();
        // A slot bounces when it takes a new picture, not when it goes back to the empty one or is
        // seen for the first time.
        if (s.shown && now != s.shown && now != emptySlot_) s.bounce = kBumpSec;
        s.shown = now;
        if (s.bounce <= 0.0f) continue;
        s.bounce = std::max(0.0f, s.bounce - dt);
        const float k = 1.0f + 0.3f * std::sin(kPi * s.bounce / kBumpSec);
        img->transform().localScale = {k, k};
    }
}

// Finds landings from the change in vertical speed between two frames, as no collision event is
// used. A tile at -4 last frame and -0.1 now has landed (the limits are -1.5 and -0.3); one going
// from -4 to -1 is still falling. A tile with no earlier record cannot land.
void LevelFeedback::squashLandings(float dt) {
    constexpr float kSquashSec = 0.16f;
    constexpr float kFallingSpeed = -1.5f;  // world units a second
    std::vector<Fall>& now = fallsNow_;
    now.clear();
    for (const auto& h : GameBoard::tilesInBoard) {
        const qm::GameObject* tile = h.get();
        const auto* body = tile ? tile->getComponent<qm::RigidBody>() : nullptr;
        if (!body) continue;
        const float vy = body->velocity().y;
        const auto before =
            std::find_if(falls_.begin(), falls_.end(), [&](const Fall& f) { return f.tile == h.id(); });
        if (before != falls_.end() && before->speed < kFallingSpeed && vy > kFallingSpeed * 0.2f)
            squashes_.push_back({h, kSquashSec});
        now.push_back({h.id(), vy});
    }
    falls_.swap(now);
    for (Squash& s : squashes_) {
        s.left = std::max(0.0f, s.left - dt);
        qm::GameObject* tile = s.tile.get();
        auto* sprite = tile ? tile->getComponent<qm::SpriteRenderer>() : nullptr;
        if (!sprite) continue;
        // Halfway through, k is 1 and the tile is drawn 1.12 wide and 0.88 tall. An inactive tile
        // gets k = 0, so it does not keep a squashed shape.
        const float k = tile->activeInHierarchy() ? std::sin(kPi * s.left / kSquashSec) : 0.0f;
        sprite->drawScale = {1.0f + 0.12f * k, 1.0f - 0.12f * k};
    }
    // Removal waits until after the loop, whose last pass at zero time left puts the draw scale
    // back to 1.
    std::erase_if(squashes_, [](const Squash& s) { return s.left <= 0.0f; });
}

void LevelFeedback::animateMascot(float dt) {
    qm::RectTransform* rt = rectOf(mascot);
    GameController* gc = controller.get();
    if (!rt) return;
    mascotClock_ += dt;
    hop_ = std::max(0.0f, hop_ - dt);
    float y = 6.0f * std::sin(mascotClock_ * 2.2f);  // breathing
    float x = 0.0f;
    float tilt = 0.0f;
    // The phase runs from 0 to 1 as the timer empties, so the hop rises 46 units at its middle and
    // lands where it began. It adds to the breathing and to the winning bounce.
    if (hop_ > 0.0f) y += 46.0f * std::sin(kPi * (1.0f - hop_ / kHopSec));
    if (gc->result() == 1) {  // won: bounces for joy
        y += 40.0f * std::fabs(std::sin(mascotClock_ * 6.0f));
    } else if (gc->isGameStarted && !gc->gameOver && gc->timeRemaining < kHurrySec) {
        x = 7.0f * std::sin(mascotClock_ * 30.0f);  // fidgets
        tilt = 4.0f * std::sin(mascotClock_ * 15.0f);
    }
    rt->anchoredPosition = mascotHome_ + qm::Vec2{x, y};
    // Written every frame, so the tilt returns to 0 as soon as the fidgeting stops.
    rt->transform().localRotationDeg = tilt;
}

void buildLevelFeedback(qm::Engine& e, GameController& gc, qm::GameObject& chainMarkerFrame,
                        qm::GameObject& mascot) {
    qm::GameObject& o = e.createObject("LevelFeedback");
    auto& fb = o.addComponent<LevelFeedback>();
    fb.controller = qm::Handle<GameController>(&gc);
    fb.chainMarker = qm::Handle<qm::GameObject>(&chainMarkerFrame);
    fb.mascot = qm::Handle<qm::GameObject>(&mascot);
    fb.errorSfx = sceneClip("wrong");
    // A child of the chain marker, so it shakes along with it. It stays hidden until a chain
    // restarts.
    qm::GameObject& mark =
        kit::widget(e, chainMarkerFrame, "RestartMark", kit::centred({1.0f, 1.0f}, {96.0f, 96.0f}, {-10.0f, -10.0f}));
    kit::image(mark, "RoundButtonRed");
    kit::image(kit::widget(e, mark, "Cross", kit::centred({0.5f, 0.5f}, {60.0f, 60.0f})), "IconClose");
    mark.setActive(false);
    fb.restartMark = qm::Handle<qm::GameObject>(&mark);
    if (qm::Slider* bar = gc.timeSlider.get()) {
        // Left blank here; update writes the first number.
        qm::UiText& seconds =
            kit::text(e, bar->gameObject(),
                      {.name = "SecondsLeft",
                       .place = kit::centred({0.0f, 0.5f}, {140.0f, 110.0f}, {-82.0f, 0.0f}),
                       .label = {.text = "", .size = 68, .color = kSecondsColor, .outline = 5.0f}});
        fb.secondsText = qm::Handle<qm::UiText>(&seconds);
    }
    // The glows: world sprites just under the tiles, one per tile a chain can hold.
    const qm::SpriteRef glowSprite = kit::worldSprite("ParticleGlow", 1.0f);
    for (int i = 0; i < LevelFeedback::kGlows; ++i) {
        qm::GameObject& glow = e.createObject("ChainGlow", &o);
        auto& sr = glow.addComponent<qm::SpriteRenderer>();
        sr.sprite = glowSprite;
        sr.color = kGlowColor;
        sr.sortingLayer = board::kTileLayer;
        // Within the tiles' own layer, a lower order draws the glow behind them.
        sr.sortingOrder = -1;
        glow.setActive(false);
        fb.glows[i] = qm::Handle<qm::GameObject>(&glow);
    }
}

}  // namespace gamescene
