#pragma once
// Locked things answer a tap. A LockedAnswer sits on a button that may be locked (not interactable): a press
// and release on it while it is locked wobbles it, plays the refusal sound and shows one short line saying
// what opens it ("Win level 1-7 first") in the scene's LockedLine for a moment. An open button is left alone.
// Both move on real time, so they answer over a stopped game clock too.
//
// The lines are worded in the player's language: `line` fills a template (a text widget the scene's
// language table words, kept hidden) whose "{}" it replaces, so the code never holds the wording.
#include <functional>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class UiText;
struct PointerEvent;
}  // namespace qm

namespace kit {

// The plate that shows a locked thing's line (in its first text), hidden again kShownSec after it was last
// asked to show one.
class LockedLine : public qm::Behaviour<LockedLine> {
  public:
    static constexpr float kShownSec = 2.5f;
    void show(const std::string& line);
    void update() override;

  private:
    double hideAt_ = 0.0;
};

class LockedAnswer : public qm::Behaviour<LockedAnswer> {
  public:
    static constexpr float kWobbleSec = 0.45f;
    static constexpr float kWobbleDeg = 9.0f;

    qm::Handle<LockedLine> lockedLine;
    // The template: its text with "{}" replaced by what `fill` gives (none: the template as it stands).
    qm::Handle<qm::UiText> wording;
    std::function<std::string()> fill;
    qm::AudioClipRef sound;

    // What the line reads now.
    std::string line() const;
    // The answer itself (a tap on the locked button does this).
    void answer();
    bool wobbling() const { return wobbleLeft_ > 0.0f; }

    void onPointerDown(const qm::PointerEvent& event) override;
    void onPointerUp(const qm::PointerEvent& event) override;
    void update() override;
    void onDisable() override;

  private:
    bool locked() const;
    bool pressed_ = false;
    float wobbleLeft_ = 0.0f;
};

}  // namespace kit
