#pragma once
// Animation: named states, each a small clip of tweens, played by name ("PauseOff", "GameOverPanelOff",
// "KnightFree1").
//
// A clip is a list of tracks; a track moves one property of this object or of a descendant (found by name
// path,
// "" for the object itself) through keyframes, easing between them. Properties:
//   Position      the Transform's localPosition (for widgets: moves them as a layout editor's drag would)
//   AnchoredPosition  the RectTransform's anchoredPosition
//   Scale         the Transform's localScale
//   Rotation      the Transform's localRotationDeg (x of the value)
//   Alpha         a CanvasGroup's alpha if the target has one, else a widget's colour alpha, else a sprite's
//   Active        the target is shown while x >= 0.5 (stepped, not eased)
// Keyframe values are absolute. A clip may loop; a clip that does not loop holds its last values. When a clip
// ends, `onEnd` may hide this object (a panel that has slid out).
//
// States are played on game time (stopped with the time scale at 0) unless the component says unscaledTime.
// The first update applies the clip's values at time 0 at once, so play() followed by a frame never shows the
// old pose. `defaultState`, when set, plays each time the object is shown.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/object/component.h"

namespace qm {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InBack, OutBounce, Step };
float applyEase(Ease ease, float t);

struct Keyframe {
    float timeSec = 0;
    Vec2 value{};
    Ease ease = Ease::OutQuad;  // the curve from the previous keyframe to this one
};

struct AnimationTrack {
    enum class Property { Position, AnchoredPosition, Scale, Rotation, Alpha, Active };
    std::string path;  // "" : the animated object itself; else a descendant's name path ("Panel/Title")
    Property property = Property::Position;
    std::vector<Keyframe> keys;  // by time

    // The value at a time (held before the first key and after the last).
    Vec2 valueAt(float timeSec) const;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;
    bool loop = false;
    bool deactivateAtEnd = false;

    float lengthSec() const;
    // Builders for the common cases.
    AnimationClip& track(AnimationTrack::Property property, std::vector<Keyframe> keys,
                         std::string path = "");
    AnimationClip& move(Vec2 from, Vec2 to, float durationSec, Ease ease = Ease::OutQuad,
                        std::string path = "");
    AnimationClip& scale(Vec2 from, Vec2 to, float durationSec, Ease ease = Ease::OutBack,
                         std::string path = "");
    AnimationClip& fade(float from, float to, float durationSec, Ease ease = Ease::Linear,
                        std::string path = "");
};

class Animation : public Behaviour<Animation> {
  public:
    std::vector<AnimationClip> states;
    std::string defaultState;
    bool unscaledTime = false;
    float speed = 1.0f;

    AnimationClip& addState(AnimationClip clip);
    const AnimationClip* findState(std::string_view name) const;
    bool hasState(std::string_view name) const { return findState(name) != nullptr; }

    // Starts the named state from its beginning. An unknown name is logged and changes nothing. Playing while
    // the object is hidden is remembered and starts when it is shown.
    void play(std::string_view name);
    void stop();
    bool isPlaying() const { return playing_ >= 0 && !finished_; }
    bool isPlaying(std::string_view name) const;
    const std::string& currentState() const;
    float stateTimeSec() const { return timeSec_; }

    void onEnable() override;
    void update() override;

    // Moves the animation on by `dt` seconds and writes the values (the frame update does this).
    void advance(float dtSec);

  private:
    void apply();
    int playing_ = -1;
    float timeSec_ = 0;
    bool finished_ = false;
    bool applyPending_ = false;
};

}  // namespace qm
