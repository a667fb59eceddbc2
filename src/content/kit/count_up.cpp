/*
 * Shows a number held by a hidden source label as an animated count on this object's own label.
 * Each frame it polls the source text, restarts the run when the number changes and eases towards
 * it.
 */
#include "content/kit/count_up.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace kit {

namespace {
// The whole string has to parse: "1,200", "+5", an empty string or a number too large for long
// returns false.
bool wholeNumber(const std::string& s, long& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

void CountUp::update() {
    qm::UiText* src = source.get();
    auto* label = getComponent<qm::UiText>();
    if (!src || !label) return;
    // The source keeps its colour for us and stays unseen.
    label->color = {src->color.r, src->color.g, src->color.b, 1.0f};
    if (src->color.a != 0.0f) src->color.a = 0.0f;

    long value = 0;
    if (!wholeNumber(src->text, value)) {
        if (label->text != src->text) label->text = src->text;
        // After plain text, the next number counts up from 0 again.
        started_ = false;
        return;
    }
    if (!started_ || value != target_) {
        // A change in mid-run continues from the value on show, so the count does not jump.
        from_ = started_ ? shown_ : 0.0f;  // the first number counts up from 0
        target_ = value;
        clock_ = 0.0f;
        started_ = true;
    }
    clock_ += engine().time().unscaledDeltaTime;
    const float t = durationSec > 0.0f ? std::min(1.0f, clock_ / durationSec) : 1.0f;
    // Cubic ease-out: halfway through, 0 to 200 already shows 175.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    shown_ = from_ + (static_cast<float>(target_) - from_) * eased;
    // The last step prints the integer itself, as a float cannot hold every large long exactly.
    const std::string text = std::to_string(t >= 1.0f ? target_ : std::lround(shown_));
    if (label->text != text) label->text = text;
}

}  // namespace kit
