// The main menu's idle life, on real time: clouds drifting across the sky, the sun's rays turning, the owl
// breathing and blinking now and then, and the Play button gently pulsing to invite the first tap.
#include <cmath>
#include <vector>

#include "content/kit/idle_motion.h"
#include "content/kit/press_squash.h"
#include "content/kit/widgets.h"
#include "content/scenes/menu_parts.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace scenes {

namespace {

using qm::GameObject;
using qm::Handle;

struct Drift {
    Handle<qm::RectTransform> cloud;
    float speed;  // canvas units per second
};

class MenuMotion : public qm::Behaviour<MenuMotion> {
  public:
    std::vector<Drift> clouds;
    Handle<GameObject> sun;
    Handle<qm::RectTransform> mascot;
    Handle<GameObject> blink;
    Handle<kit::PressSquash> play;

    void start() override {
        if (qm::RectTransform* m = mascot.get()) mascotHome_ = m->anchoredPosition;
    }

    void update() override {
        // Gentle motion moves about 20 times a second: the frames between change nothing, so the window skips
        // drawing them (a full redraw and present is what an idle menu costs). Each move is shown at once
        // (a jump), never blended between steps, which would draw the frames between too.
        clock_ += engine().time().unscaledDeltaTime;
        if (!kit::motionBeat(engine(), beat_)) return;
        const float dt = clock_ - shownAt_;
        shownAt_ = clock_;
        for (const Drift& d : clouds) {
            qm::RectTransform* c = d.cloud.get();
            if (!c) continue;
            c->anchoredPosition.x += d.speed * dt;
            // Wraps from past the right edge to before the left one.
            const float half = c->sizeDelta.x * 0.5f;
            if (c->anchoredPosition.x - half > qm::kCanvasWidth) c->anchoredPosition.x = -half;
            c->transform().jump();
        }
        if (GameObject* s = sun.get()) {
            s->transform().localRotationDeg = -clock_ * 6.0f;
            s->transform().jump();
        }
        if (qm::RectTransform* m = mascot.get()) {
            m->anchoredPosition = mascotHome_ + qm::Vec2{0.0f, 10.0f * std::sin(clock_ * 2.0f)};
            m->transform().jump();
        }
        // A blink of 0.14 s every 3.2 s, and a double blink every third time.
        if (GameObject* b = blink.get()) {
            const float t = std::fmod(clock_, 9.6f);
            const bool closed = std::fmod(t, 3.2f) > 3.06f || (t > 9.3f && t < 9.4f);
            if (b->activeSelf() != closed) b->setActive(closed);
        }
        if (kit::PressSquash* p = play.get()) {
            p->rest = 1.0f + 0.035f * std::sin(clock_ * 3.2f);
            const auto* button = p->getComponent<qm::Button>();
            if (!button || button->currentState() != qm::Button::State::Pressed) {
                p->transform().localScale = {p->rest, p->rest};
                p->transform().jump();
            }
        }
    }

  private:
    float clock_ = 0.0f;
    float shownAt_ = 0.0f;  // the clock when the motion was last moved
    long beat_ = -1;
    qm::Vec2 mascotHome_{};
};

}  // namespace

void buildMenuMotion(MainSceneParts& p, GameObject& sky, GameObject& character, qm::Button& playButton) {
    auto& motion = p.e.createObject("MenuMotion").addComponent<MenuMotion>();

    // The sun where the meadow has it (right, high), turning behind the first cloud.
    GameObject& sun = kit::widget(p.e, sky, "Sun", kit::centred({0.831f, 0.82f}, {480.0f, 480.0f}));
    kit::image(sun, "Sun");
    motion.sun = Handle<GameObject>(&sun);
    struct CloudDef {
        float x, y, width, speed;
    };
    constexpr CloudDef kClouds[] = {
        {260.0f, 920.0f, 430.0f, 14.0f}, {820.0f, 800.0f, 270.0f, 22.0f}, {1420.0f, 720.0f, 330.0f, 18.0f}};
    for (const CloudDef& c : kClouds) {
        GameObject& cloud =
            kit::widget(p.e, sky, "Cloud", kit::centred({0.0f, 0.0f}, {c.width, c.width / 1.8f}, {c.x, c.y}));
        kit::image(cloud, "Cloud");
        motion.clouds.push_back(
            {Handle<qm::RectTransform>(cloud.getComponent<qm::RectTransform>()), c.speed});
    }

    motion.mascot = Handle<qm::RectTransform>(character.getComponent<qm::RectTransform>());
    GameObject& lids = kit::widget(p.e, character, "Blink", kit::fill());
    kit::image(lids, "Character1Blink");
    lids.setActive(false);
    motion.blink = Handle<GameObject>(&lids);
    motion.play = Handle<kit::PressSquash>(playButton.getComponent<kit::PressSquash>());
}

}  // namespace scenes
