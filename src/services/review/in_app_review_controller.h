#pragma once
// Invites the player to rate the game once they have got some way into it: when its scene opens with a
// current level of number 5 or more (any world), it asks the platform's review flow for its review
// information and, when that comes back, launches the flow. Failures end the attempt quietly: a review
// service that is not there is logged, an error code from either operation goes to analytics ("Error-
// InAppReview"). Nothing is retried and nothing is kept between openings of the scene.
//
// The review manager is the engine's review service (ReviewServiceLink in its context); the main menu
// carries this component.
#include <optional>

#include "platform/object/component.h"
#include "platform/services/review_service.h"

namespace qm {
class Routine;
}

class InAppReviewController : public qm::Behaviour<InAppReviewController> {
  public:
    // The platform's review manager: set when the condition holds (null when there is no service).
    qm::ReviewService* _reviewManager = nullptr;
    // The review information the request returned, needed to launch; cleared after each use or failure.
    std::optional<qm::ReviewInfo> _playReviewInfo;

    // True when the current level's number is above 4, whatever its world (false with no current level).
    bool LaunchReviewCondition() const;

    qm::Routine RequestReviewInfoObject();
    qm::Routine LaunchReviewFlow();

    void start() override;

  private:
    void reportError(qm::ReviewErrorCode code);
};
