#pragma once
// A scriptable advertising network for tests: the test says which placements are ready and answers each
// show when it likes (at once, late, twice, never, or from another thread), and reads what the game asked.
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/rewarded_ads.h"

namespace qmtest {

class ScriptedAds : public qm::RewardedAds {
  public:
    struct Init {
        std::string gameId;
        bool testMode = false;
    };
    std::vector<Init> inits;
    std::vector<std::string> shows;  // placements asked for, in order
    bool ready = true;               // whether any placement is ready
    // Answer each show at once with this result (unset: the test answers with finish()).
    bool answerAtOnce = false;
    qm::ShowResult atOnceResult = qm::ShowResult::Finished;

    // The network's answers, queued as a network's would be (delivered at the next frame).
    void finish(qm::ShowResult result, const std::string& placement = "rewardedVideo") {
        reportFinish(placement, result);
    }
    void sendReady(const std::string& placement = "rewardedVideo") { reportReady(placement); }
    void sendError(const std::string& message) { reportError(message); }
    void sendStart(const std::string& placement = "rewardedVideo") { reportStart(placement); }
    // The same answer from a thread of its own (joined before returning).
    void finishFromThread(qm::ShowResult result) {
        std::thread t([this, result] { reportFinish("rewardedVideo", result); });
        t.join();
    }

  protected:
    void onInitialize(const std::string& gameId, bool testMode) override {
        inits.push_back({gameId, testMode});
    }
    bool onIsReady(const std::string&) override { return ready; }
    void onShow(const std::string& placement) override {
        shows.push_back(placement);
        if (answerAtOnce) {
            reportStart(placement);
            reportFinish(placement, atOnceResult);
        }
    }
};

}  // namespace qmtest
