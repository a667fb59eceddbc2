#pragma once
// A rewarded-video advertising network, as the game sees it: initialise it once with the game's identifier,
// register listeners, ask whether a placement is ready, show it, and hear back through four callbacks.
//
//   initialize(gameId, testMode)     main thread; a second call with the same settings is harmless
//   addListener / removeListener     main thread; a listener is held once however often it is added
//   isReady(placement)               main thread
//   show(placement)                  main thread; every show is answered by exactly one "finished"
//
// Callbacks (RewardedAdsListener) always reach the listeners on the main thread, inside the engine's frame
// (the engine frame hook of engine_ads.h calls deliverPending), whatever thread the network answers from: a
// network reports through the protected report* calls, which only queue. Delivery keeps the promise of one
// "finished" per show: a "finished" with no show open (a network answering twice, or answering a show it
// never had) is dropped and logged, so a reward can never be paid twice for one video. A late answer is
// delivered to the listeners registered when it arrives.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class ShowResult : std::uint8_t { Failed, Skipped, Finished };
std::string_view showResultName(ShowResult result);  // "failed", "skipped", "finished"

class RewardedAdsListener {
  public:
    virtual ~RewardedAdsListener() = default;
    virtual void onAdsReady(const std::string& placementId) = 0;
    virtual void onAdsError(const std::string& message) = 0;
    virtual void onAdsStart(const std::string& placementId) = 0;
    virtual void onAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class RewardedAds {
  public:
    RewardedAds() = default;
    virtual ~RewardedAds() = default;
    RewardedAds(const RewardedAds&) = delete;
    RewardedAds& operator=(const RewardedAds&) = delete;

    void initialize(const std::string& gameId, bool testMode);
    void addListener(RewardedAdsListener* listener);
    void removeListener(RewardedAdsListener* listener);
    bool isReady(const std::string& placementId);
    void show(const std::string& placementId);

    // Main thread, once a frame: lets the network do its frame's work, then hands every queued callback to
    // the listeners registered at that moment.
    void deliverPending();

    std::size_t listenerCount() const { return listeners_.size(); }
    bool hasListener(const RewardedAdsListener* listener) const;
    // Shows asked for whose "finished" has not been delivered yet.
    int showsOpen() const { return showsOpen_; }

  protected:
    // What each network does. onShow must lead to exactly one reportFinish (a show it cannot begin reports
    // Failed).
    virtual void onInitialize(const std::string& gameId, bool testMode) = 0;
    virtual bool onIsReady(const std::string& placementId) = 0;
    virtual void onShow(const std::string& placementId) = 0;
    // Main thread, at the start of deliverPending.
    virtual void onFrame() {}

    // Any thread.
    void reportReady(const std::string& placementId);
    void reportError(const std::string& message);
    void reportStart(const std::string& placementId);
    void reportFinish(const std::string& placementId, ShowResult result);

  private:
    struct Callback {
        enum class Kind : std::uint8_t { Ready, Error, Start, Finish } kind;
        std::string text;
        ShowResult result = ShowResult::Failed;
    };
    void queue(Callback callback);

    std::vector<RewardedAdsListener*> listeners_;
    int showsOpen_ = 0;
    std::mutex mutex_;
    std::vector<Callback> queued_;  // under mutex_
    std::vector<Callback> batch_;   // main thread
};

// The network of a run that has none (tests and tools that do not plug one in): initialising logs that
// there is none, and no placement is ever ready.
class NoRewardedAds : public RewardedAds {
  protected:
    void onInitialize(const std::string& gameId, bool testMode) override;
    bool onIsReady(const std::string&) override { return false; }
    void onShow(const std::string& placementId) override;

  private:
    bool logged_ = false;
};

}  // namespace qm
