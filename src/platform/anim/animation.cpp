/*
 * Plays keyframed clips by writing sampled values into transforms, colours and active flags.
 * play() selects a state by name and rewinds it, update() feeds frame time to advance(), which
 * loops or ends the clip, and apply() samples each track and writes the result to the object its
 * path names. Sampling and clip length both rely on keys being in time order, which track()
 * establishes by sorting.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace qm {

// Maps progress to an eased fraction. Input is clamped to 0..1, and each curve gives 0 at the
// start and 1 at the end, but the two Back curves leave that range in between.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two parabolas that meet at 0.5 when t is 0.5.
            return t < 0.5f ? 2 * t * t : 1.0f - 2 * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
            // Overshoots the target before settling: t = 0.5 already gives about 1.09.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            // Pulls back before moving forward: t = 0.5 gives about -0.09.
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::OutBounce: {
            // n is d squared, so the first arc reaches exactly 1 at t = 1/d. Each later arc is
            // shifted to the middle of its interval and raised, so that it too touches 1 at its
            // ends and dips less each time.
            const float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
        case Ease::Step:
            return t >= 1.0f ? 1.0f : 0.0f;
    }
    return t;
}

// Holds the first value before the first key and the last value after the last one; a track
// without keys gives zero. Of two keys at the same time, the later in order takes over from there,
// which makes a jump.
Vec2 AnimationTrack::valueAt(float timeSec) const {
    if (keys.empty()) return {};
    if (timeSec <= keys.front().timeSec) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        if (timeSec < b.timeSec) {
            const float span = b.timeSec - a.timeSec;
            // The ease belongs to the key being approached. From value 0 at 1 s to 10 at 3 s, a
            // linear ease gives 2.5 at 1.5 s. Active tracks ignore it and hold the earlier value
            // until the next key.
            const float t = span > 0 ? applyEase(property == Property::Active ? Ease::Step : b.ease,
                                                 (timeSec - a.timeSec) / span)
                                     : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

float AnimationClip::lengthSec() const {
    float len = 0;
    for (const auto& t : tracks)
        if (!t.keys.empty()) len = std::max(len, t.keys.back().timeSec);
    return len;
}

AnimationClip& AnimationClip::track(AnimationTrack::Property property, std::vector<Keyframe> keys,
                                    std::string path) {
    // A stable sort keeps keys with equal times in the order given, which decides the direction of
    // a jump.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.timeSec < b.timeSec; });
    tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::move(Vec2 from, Vec2 to, float durationSec, Ease ease, std::string path) {
    // Only the second key's ease has an effect, since valueAt() reads the ease of the key it moves
    // towards.
    return track(AnimationTrack::Property::Position, {{0, from, ease}, {durationSec, to, ease}},
                 std::move(path));
}

AnimationClip& AnimationClip::scale(Vec2 from, Vec2 to, float durationSec, Ease ease, std::string path) {
    return track(AnimationTrack::Property::Scale, {{0, from, ease}, {durationSec, to, ease}},
                 std::move(path));
}

AnimationClip& AnimationClip::fade(float from, float to, float durationSec, Ease ease, std::string path) {
    // Alpha travels in the x component, where apply() reads it.
    return track(AnimationTrack::Property::Alpha, {{0, {from, 0}, ease}, {durationSec, {to, 0}, ease}},
                 std::move(path));
}

AnimationClip& Animation::addState(AnimationClip clip) {
    states.push_back(std::move(clip));
    return states.back();
}

const AnimationClip* Animation::findState(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animation::play(std::string_view name) {
    int index = -1;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) index = static_cast<int>(i);
    // An unknown name leaves the current state playing.
    if (index < 0) {
        debuglog::write("animation state '" + std::string(name) + "' not found on '" + gameObject().name +
                        "'");
        return;
    }
    playing_ = index;
    timeSec_ = 0;
    finished_ = false;
    // On an inactive object the first pose stays pending until onEnable(); on an active one it is
    // written at once, without waiting for the next update. Playing the current state again
    // restarts it.
    applyPending_ = true;
    if (gameObject().activeInHierarchy()) apply();
}

// Writes nothing to the targets, so they keep their last pose.
void Animation::stop() {
    playing_ = -1;
    finished_ = false;
    applyPending_ = false;
}

bool Animation::isPlaying(std::string_view name) const {
    return isPlaying() && currentState() == name;
}

const std::string& Animation::currentState() const {
    static const std::string none;
    return playing_ >= 0 && playing_ < static_cast<int>(states.size())
               ? states[static_cast<size_t>(playing_)].name
               : none;
}

void Animation::onEnable() {
    // The default state restarts at every enable and takes precedence over a pose left pending by
    // play().
    if (!defaultState.empty() && hasState(defaultState)) {
        play(defaultState);
    } else if (applyPending_) {
        apply();
    }
}

void Animation::update() {
    const Time& t = engine().time();
    advance(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animation::advance(float dtSec) {
    if (playing_ < 0 || playing_ >= static_cast<int>(states.size()) || finished_) return;
    const AnimationClip& clip = states[static_cast<size_t>(playing_)];
    timeSec_ += dtSec * speed;
    const float len = clip.lengthSec();
    if (clip.loop && len > 0) {
        // The remainder carries over: in a 2 s loop, 1.9 s plus 0.3 s continues at 0.2 s. A
        // looping clip of zero length takes the other branch, as there is nothing to divide by.
        timeSec_ = std::fmod(timeSec_, len);
    } else if (timeSec_ >= len) {
        // Clamped so that the last apply() lands on the final keys however long the frame was.
        timeSec_ = len;
        finished_ = true;
    }
    apply();
    // Comes after apply(), so the end pose is written before the object is switched off.
    if (finished_ && clip.deactivateAtEnd) gameObject().setActive(false);
}

void Animation::apply() {
    applyPending_ = false;
    if (playing_ < 0 || playing_ >= static_cast<int>(states.size())) return;
    const AnimationClip& clip = states[static_cast<size_t>(playing_)];
    for (const AnimationTrack& track : clip.tracks) {
        // Resolved on each call, so a target that appears later is picked up; a track whose target
        // is missing is skipped without stopping the others.
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().find(track.path);
        if (!target) continue;
        const Vec2 v = track.valueAt(timeSec_);
        Transform& tr = target->transform();
        switch (track.property) {
            case AnimationTrack::Property::Position:
                tr.localPosition = v;
                break;
            case AnimationTrack::Property::AnchoredPosition:
                if (auto* rt = target->getComponent<RectTransform>()) rt->anchoredPosition = v;
                break;
            case AnimationTrack::Property::Scale:
                tr.localScale = v;
                break;
            case AnimationTrack::Property::Rotation:
                tr.localRotationDeg = v.x;
                break;
            case AnimationTrack::Property::Alpha:
                // One component takes the value, the first found in this order: a canvas group,
                // then a graphic, then a sprite.
                if (auto* group = target->getComponent<CanvasGroup>()) {
                    group->alpha = v.x;
                } else if (auto* g = target->getComponent<UiGraphic>()) {
                    g->color.a = v.x;
                } else if (auto* s = target->getComponent<SpriteRenderer>()) {
                    s->color.a = v.x;
                }
                break;
            case AnimationTrack::Property::Active:
                // Values from 0.5 up mean active. setActive() is called only on a change, not on
                // every frame.
                if (target->activeSelf() != (v.x >= 0.5f)) target->setActive(v.x >= 0.5f);
                break;
        }
    }
}

}  // namespace qm
