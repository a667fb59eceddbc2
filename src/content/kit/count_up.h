#pragma once
// A counter that counts: the number a controller writes into `source` (which stays the counter's truth, and
// unseen) is shown by this label running up or down to it over a moment, on real time, so a reward or a
// purchase is seen adding up. Text that is not a whole number is shown as it is, at once.
#include "platform/object/component.h"

namespace qm {
class UiText;
}

namespace kit {

class CountUp : public qm::Behaviour<CountUp> {
  public:
    qm::Handle<qm::UiText> source;
    float durationSec = 0.6f;

    void update() override;

  private:
    bool started_ = false;
    float shown_ = 0.0f;
    float from_ = 0.0f;
    long target_ = 0;
    float clock_ = 0.0f;
};

}  // namespace kit
