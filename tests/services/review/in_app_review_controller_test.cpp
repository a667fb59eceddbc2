// The review prompt's controller over a scripted review service: when it asks, what it launches, and how
// each failure ends the attempt.
#include "services/review/in_app_review_controller.h"

#include <gtest/gtest.h>

#include "core/level/level_controller.h"
#include "support/engine_fixture.h"

namespace {

// Answers requests and launches as the test says, after `delayFrames` frames (0: at once).
class ScriptedReviewService : public qm::ReviewService {
  public:
    std::string failure;       // fail at once with this text
    bool noOperation = false;  // hand back no operation
    qm::ReviewErrorCode requestError = qm::ReviewErrorCode::NoError;
    qm::ReviewErrorCode launchError = qm::ReviewErrorCode::NoError;
    bool noInfo = false;  // complete the request without information
    // Counts attempts, including those that are refused or get no operation.
    int requests = 0;
    std::vector<std::uint64_t> launchedTickets;
    // Shared with the caller, so a test can complete the very operation the controller is waiting
    // on.
    std::shared_ptr<qm::ReviewInfoRequest> pendingRequest;
    std::shared_ptr<qm::ReviewLaunch> pendingLaunch;
    // When true, an operation is already done when it is handed back. When false it stays pending
    // until the test calls completeRequest() or completeLaunch().
    bool completeAtOnce = true;

    // A failure text takes precedence over noOperation, which returns neither an operation nor a
    // text.
    qm::ReviewRequestStart requestReviewFlow() override {
        ++requests;
        if (!failure.empty()) return {nullptr, failure};
        if (noOperation) return {};
        pendingRequest = std::make_shared<qm::ReviewInfoRequest>();
        if (completeAtOnce) completeRequest();
        return {pendingRequest, {}};
    }
    // Needs a pending request. `done` is set last, so whoever sees it finds the error and the
    // information in place; an error leaves the information unset.
    void completeRequest() {
        pendingRequest->error = requestError;
        if (requestError == qm::ReviewErrorCode::NoError && !noInfo)
            pendingRequest->info = qm::ReviewInfo{77, true};
        pendingRequest->done = true;
    }
    std::shared_ptr<qm::ReviewLaunch> launchReviewFlow(const qm::ReviewInfo& info) override {
        // Recording the ticket shows that the launch received the information from the request: 77
        // is the ticket completeRequest() hands out.
        launchedTickets.push_back(info.ticket);
        pendingLaunch = std::make_shared<qm::ReviewLaunch>();
        if (completeAtOnce) completeLaunch();
        return pendingLaunch;
    }
    void completeLaunch() {
        pendingLaunch->error = launchError;
        pendingLaunch->done = true;
    }
};

// Gives the controller what it looks up: a LevelController with two worlds of 30 levels, and the
// scripted service linked into the engine's context.
class ReviewControllerTest : public qmtest::EngineTest {
  protected:
    ReviewControllerTest() {
        levels = &engine->createObject("LevelController").addComponent<LevelController>();
        // The 60 levels fit into the reserved 64, so the vector does not move its elements while
        // it is filled. actualLevel later points into it, so levels must not be added after
        // open().
        levels->levels.reserve(64);
        for (int w = 1; w <= 2; ++w)
            for (int n = 1; n <= 30; ++n) {
                Level l;
                l.numWorld = w;
                l.numLevel = n;
                levels->levels.push_back(l);
            }
        engine->context().emplace<qm::ReviewServiceLink>(&service);
    }
    // The reference is static and outlives the fixture, so it is reset here, before the base class
    // is destroyed, and the next test does not find this one's object.
    ~ReviewControllerTest() override { LevelController::levelController.reset(); }

    // Opens a scene carrying the controller with the given current level (0: none) and runs a few frames.
    InAppReviewController& open(int world, int level) {
        // Starting from null means that a pair matching no level, such as 0 and 0, leaves no
        // current level.
        levels->actualLevel = nullptr;
        for (Level& l : levels->levels)
            if (l.numWorld == world && l.numLevel == level) levels->actualLevel = &l;
        // The counter gives each opening its own scene name, so a test can open the controller
        // several times.
        loadScene("Menu" + std::to_string(++openings), [this](qm::Engine& e, qm::Scene&) {
            controller = &e.createObject("Review").addComponent<InAppReviewController>();
        });
        // With completeAtOnce left on, request and launch both finish within these frames, so
        // tests can check the outcome right after open().
        driver->frames(3);
        return *controller;
    }
    int errorEvents() const { return analytics.count("Error- InAppReview"); }

    static constexpr const char* kMissing =
        "Error solicitando la review - no existe el objeto - ERROR CONTROLADO PARA EL EDITOR: ";

    ScriptedReviewService service;
    LevelController* levels = nullptr;
    InAppReviewController* controller = nullptr;
    int openings = 0;
};

TEST_F(ReviewControllerTest, AsksFromTheFifthLevelOfAnyWorld) {
    struct Case {
        int world, level;
        bool asks;
    };
    // The level number within its world decides, not the progress overall: level 4 of world 2 is
    // the 34th level and still does not ask. Without a current level the condition is false.
    for (const Case c : {Case{1, 4, false}, Case{2, 4, false}, Case{1, 1, false}, Case{0, 0, false},
                         Case{1, 5, true}, Case{2, 5, true}, Case{2, 30, true}}) {
        // The service lives through the whole loop, so its records must be cleared or earlier
        // cases would be counted again.
        service.requests = 0;
        service.launchedTickets.clear();
        InAppReviewController& r = open(c.world, c.level);
        EXPECT_EQ(r.LaunchReviewCondition(), c.asks) << c.world << "-" << c.level;
        EXPECT_EQ(service.requests, c.asks ? 1 : 0) << c.world << "-" << c.level;
        // A successful request is launched with the information it returned, which is then cleared.
        EXPECT_EQ(service.launchedTickets,
                  c.asks ? std::vector<std::uint64_t>{77} : std::vector<std::uint64_t>{})
            << c.world << "-" << c.level;
        EXPECT_FALSE(r._playReviewInfo.has_value());
    }
    EXPECT_EQ(errorEvents(), 0);
}

TEST_F(ReviewControllerTest, WaitsForEachOperationFrameByFrame) {
    // With nothing completed at once, the controller must stay waiting through the frames of
    // open(): one request and no launch yet.
    service.completeAtOnce = false;
    InAppReviewController& r = open(1, 5);
    EXPECT_EQ(service.requests, 1);
    EXPECT_TRUE(service.launchedTickets.empty());
    service.completeRequest();
    driver->frames(2);
    ASSERT_EQ(service.launchedTickets.size(), 1u);
    EXPECT_TRUE(r._playReviewInfo.has_value());  // kept while the flow runs
    service.completeLaunch();
    driver->frames(2);
    EXPECT_FALSE(r._playReviewInfo.has_value());
    EXPECT_EQ(errorEvents(), 0);
}

TEST_F(ReviewControllerTest, ARequestErrorIsOneEventAndNoLaunch) {
    service.completeAtOnce = false;
    service.requestError = qm::ReviewErrorCode::InternalError;
    InAppReviewController& r = open(1, 5);
    service.completeRequest();
    // More frames than the controller needs, so an error reported again on a later frame would
    // show as a second event.
    driver->frames(5);
    EXPECT_TRUE(service.launchedTickets.empty());
    ASSERT_EQ(errorEvents(), 1);
    EXPECT_EQ(analytics.events.back().params, (qm::AnalyticsParams{{"Mensaje: ", "InternalError"}}));
    EXPECT_FALSE(r._playReviewInfo.has_value());
}

TEST_F(ReviewControllerTest, ALaunchErrorIsOneEvent) {
    // The request succeeds here and only the launch fails, so the event must carry the launch's
    // error name.
    service.launchError = qm::ReviewErrorCode::InvalidRequest;
    open(1, 6);
    ASSERT_EQ(errorEvents(), 1);
    EXPECT_EQ(analytics.events.back().params, (qm::AnalyticsParams{{"Mensaje: ", "InvalidRequest"}}));
}

TEST_F(ReviewControllerTest, AMissingServiceIsLoggedNotReported) {
    service.failure = "no review page";
    open(1, 5);
    EXPECT_EQ(logCount(std::string(kMissing) + "no review page"), 1);
    EXPECT_TRUE(service.launchedTickets.empty());

    // No service at all in the engine: the same message, with the reason.
    engine->context().replace<qm::ReviewServiceLink>();
    open(1, 5);
    EXPECT_EQ(logCount(std::string(kMissing) + "there is no review service on this device"), 1);
    // Neither case sends an analytics event: a service that cannot be reached is only written to
    // the log.
    EXPECT_EQ(errorEvents(), 0);
}

TEST_F(ReviewControllerTest, NoOperationOrNoInformationEndsQuietly) {
    // The first opening gets a null operation with no failure text. The second gets a request that
    // finishes without error but has no information, so there is nothing to launch.
    service.noOperation = true;
    open(1, 5);
    service.noOperation = false;
    service.noInfo = true;
    open(1, 5);
    EXPECT_EQ(service.requests, 2);
    EXPECT_TRUE(service.launchedTickets.empty());
    EXPECT_EQ(errorEvents(), 0);
}

}  // namespace
