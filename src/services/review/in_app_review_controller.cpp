/*
 * Runs one review attempt as routines spread over frames. start() checks the level and looks up
 * the service, the first routine waits for the review information, and the second spends it on the
 * launch. They share _reviewManager and _playReviewInfo, so the launch goes ahead only when both
 * are set.
 */
#include "services/review/in_app_review_controller.h"

#include <memory>

#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/routine/routine.h"
#include "platform/services/analytics.h"

bool InAppReviewController::LaunchReviewCondition() const {
    const LevelController* levels = LevelController::levelController.get();
    return levels && levels->actualLevel && levels->actualLevel->numLevel > 4;
}

void InAppReviewController::start() {
    if (!LaunchReviewCondition()) {
        _playReviewInfo.reset();
        return;
    }
    const qm::ReviewServiceLink* link = engine().context().find<qm::ReviewServiceLink>();
    // A null service does not stop here; the request routine turns it into the same logged failure
    // as a refused start.
    _reviewManager = link ? link->service : nullptr;
    startRoutine(RequestReviewInfoObject());
}

void InAppReviewController::reportError(qm::ReviewErrorCode code) {
    engine().analytics().event("Error- InAppReview", {{"Mensaje: ", qm::reviewErrorName(code)}});
}

qm::Routine InAppReviewController::RequestReviewInfoObject() {
    qm::ReviewRequestStart started;
    if (_reviewManager) {
        started = _reviewManager->requestReviewFlow();
    } else {
        started.failure = "there is no review service on this device";
    }
    if (!started.failure.empty()) {
        qm::debuglog::write(
            "Error solicitando la review - no existe el objeto - ERROR CONTROLADO PARA EL EDITOR: " +
            started.failure);
        _playReviewInfo.reset();
        co_return;
    }
    // Held by the routine itself, so the operation stays alive through every frame it waits.
    const std::shared_ptr<qm::ReviewInfoRequest> request = started.operation;
    if (!request) co_return;
    while (!request->done) co_await qm::nextFrame();
    if (request->error != qm::ReviewErrorCode::NoError) {
        reportError(request->error);
        _playReviewInfo.reset();
        co_return;
    }
    _playReviewInfo = request->info;
    // A request can succeed and still bring no information; the attempt then ends with no launch
    // and no event.
    if (!_playReviewInfo) co_return;
    co_await LaunchReviewFlow();
}

qm::Routine InAppReviewController::LaunchReviewFlow() {
    if (!_reviewManager || !_playReviewInfo) co_return;
    const std::shared_ptr<qm::ReviewLaunch> launch = _reviewManager->launchReviewFlow(*_playReviewInfo);
    while (launch && !launch->done) co_await qm::nextFrame();
    // Cleared before the error is looked at, so a success, an error and a null launch all leave
    // nothing to reuse.
    _playReviewInfo.reset();
    if (launch && launch->error != qm::ReviewErrorCode::NoError) reportError(launch->error);
}
