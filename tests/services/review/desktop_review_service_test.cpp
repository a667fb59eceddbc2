// The desktop review flow: no review page means no service; the dialog appears at most once every 30 days,
// remembered in its own file; rating opens the checked page.
#include "services/review/desktop_review_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/engine_fixture.h"

namespace {

class FakePrompt : public qm::ReviewPrompt {
  public:
    void show(std::function<void(bool)> chosen) override {
        ++shown;
        pending = std::move(chosen);
    }
    void choose(bool rate) { std::exchange(pending, {})(rate); }
    int shown = 0;
    std::function<void(bool)> pending;
};

class DesktopReviewTest : public ::testing::Test {
  protected:
    DesktopReviewTest() { service.setPrompt(&prompt); }

    static qm::CheckedAddress page() {
        return qm::checkAddress("https://play.google.com/store/apps/details?id=quillmoor",
                                {{"play.google.com"}, false})
            .address;
    }
    // One request and its launch.
    std::shared_ptr<qm::ReviewLaunch> ask() {
        const qm::ReviewRequestStart start = service.requestReviewFlow();
        EXPECT_TRUE(start.failure.empty());
        EXPECT_TRUE(start.operation && start.operation->done && start.operation->info);
        return service.launchReviewFlow(*start.operation->info);
    }

    qmtest::TempFolder folder;
    std::string stamp = folder.str() + "/review.stamp";
    std::int64_t now = 1'800'000'000;
    qm::RecordingAddressOpener opener;
    FakePrompt prompt;
    review::DesktopReviewService service{page(), stamp, opener, [this] { return now; }};
};

TEST_F(DesktopReviewTest, WithoutAReviewPageAskingFailsAtOnce) {
    review::DesktopReviewService none({}, stamp, opener);
    none.setPrompt(&prompt);
    const qm::ReviewRequestStart start = none.requestReviewFlow();
    EXPECT_FALSE(start.failure.empty());
    EXPECT_EQ(start.operation, nullptr);
    EXPECT_EQ(prompt.shown, 0);
}

TEST_F(DesktopReviewTest, TheDialogOpensThePageOnlyWhenThePlayerRates) {
    auto launch = ask();
    ASSERT_EQ(prompt.shown, 1);
    EXPECT_FALSE(launch->done);  // the flow lasts as long as the dialog
    prompt.choose(true);
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(launch->error, qm::ReviewErrorCode::NoError);
    EXPECT_EQ(opener.opened, std::vector<std::string>{page().str()});

    now += review::kReviewPromptIntervalSec;
    launch = ask();
    ASSERT_EQ(prompt.shown, 2);
    prompt.choose(false);
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(DesktopReviewTest, AtMostOnceEveryThirtyDays) {
    ask();
    prompt.choose(false);
    EXPECT_EQ(service.lastShown(), now);
    const std::int64_t first = now;
    struct Case {
        std::int64_t at;
        bool shows;
    };
    // A stamp in the future (the clock set back) does not hold the dialog back.
    for (const Case c : {Case{first + 1, false}, Case{first + review::kReviewPromptIntervalSec - 1, false},
                         Case{first + review::kReviewPromptIntervalSec, true}, Case{first - 5, true}}) {
        std::ofstream(stamp, std::ios::trunc) << first << "\n";
        now = c.at;
        const int before = prompt.shown;
        auto launch = ask();
        EXPECT_EQ(prompt.shown - before, c.shows ? 1 : 0) << c.at - first;
        if (c.shows) prompt.choose(false);
        EXPECT_TRUE(launch->done);
        EXPECT_EQ(launch->error, qm::ReviewErrorCode::NoError);
    }
    // A damaged stamp counts as never shown.
    std::ofstream(stamp, std::ios::trunc) << "yesterday";
    EXPECT_EQ(service.lastShown(), std::nullopt);
    ask();
    EXPECT_EQ(prompt.shown, 4);
}

TEST_F(DesktopReviewTest, FailuresOfTheFlow) {
    // Information not handed out by this request, or used twice.
    EXPECT_EQ(service.launchReviewFlow(qm::ReviewInfo{})->error, qm::ReviewErrorCode::InvalidRequest);
    const qm::ReviewInfo info = *service.requestReviewFlow().operation->info;
    service.launchReviewFlow(info);
    prompt.choose(false);
    now += review::kReviewPromptIntervalSec;
    EXPECT_EQ(service.launchReviewFlow(info)->error, qm::ReviewErrorCode::InvalidRequest);

    // A showing that cannot be remembered is not shown.
    review::DesktopReviewService lost(page(), folder.str() + "/missing/review.stamp", opener);
    lost.setPrompt(&prompt);
    const auto launch = lost.launchReviewFlow(*lost.requestReviewFlow().operation->info);
    EXPECT_EQ(launch->error, qm::ReviewErrorCode::InternalError);
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(prompt.shown, 1);

    // No dialog to show: the flow ends at once.
    service.setPrompt(nullptr);
    now += review::kReviewPromptIntervalSec;
    EXPECT_TRUE(ask()->done);
    EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
