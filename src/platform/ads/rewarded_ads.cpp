/*
 * Stands between a network that may answer from another thread and listeners that are called on
 * the main one. The report functions append to a queue under a mutex, and deliverPending() takes
 * the queue over as a batch and hands it out with the lock released. showsOpen_ links requests to
 * answers: show() raises it, and a finish is passed on only while it is above zero, lowering it by
 * one.
 */
#include "platform/ads/rewarded_ads.h"

#include <algorithm>

#include "platform/log/log.h"

namespace qm {

std::string_view showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "unknown";
}

void RewardedAds::initialize(const std::string& gameId, bool testMode) {
    onInitialize(gameId, testMode);
}

void RewardedAds::addListener(RewardedAdsListener* listener) {
    // Null and repeated registrations are ignored, so one removal is enough.
    if (listener && !hasListener(listener)) listeners_.push_back(listener);
}

void RewardedAds::removeListener(RewardedAdsListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool RewardedAds::hasListener(const RewardedAdsListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

bool RewardedAds::isReady(const std::string& placementId) {
    return onIsReady(placementId);
}

void RewardedAds::show(const std::string& placementId) {
    // Counts a show that fails at once too; its queued finish lowers the count again at delivery.
    ++showsOpen_;
    onShow(placementId);
}

void RewardedAds::queue(Callback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(callback));
}

void RewardedAds::reportReady(const std::string& placementId) {
    queue({Callback::Kind::Ready, placementId});
}

void RewardedAds::reportError(const std::string& message) {
    queue({Callback::Kind::Error, message});
}

void RewardedAds::reportStart(const std::string& placementId) {
    queue({Callback::Kind::Start, placementId});
}

void RewardedAds::reportFinish(const std::string& placementId, ShowResult result) {
    queue({Callback::Kind::Finish, placementId, result});
}

void RewardedAds::deliverPending() {
    // Runs before the lock is taken because the network's reports lock the same non-recursive
    // mutex. What it reports here still goes out in this call.
    onFrame();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queued_.empty()) return;
        // Swapping keeps the lock short. A listener that calls show() while the batch is handed
        // out adds to queued_, not to the list being walked, so the answer waits for the next
        // call.
        batch_.swap(queued_);
    }
    for (const Callback& c : batch_) {
        if (c.kind == Callback::Kind::Finish) {
            // With one show open and two finishes in the batch, the first brings the count to 0
            // and the second is dropped.
            if (showsOpen_ <= 0) {
                debuglog::write("ads: a finish with no video showing was dropped (" +
                                std::string(showResultName(c.result)) + ")");
                continue;
            }
            // Lowered before the listeners run, so one that asks for showsOpen() no longer sees
            // this show.
            --showsOpen_;
        }
        // A listener may remove itself or another one, or add one, while it is called: each callback goes to
        // the listeners registered when it is handed out, less those removed since.
        const std::vector<RewardedAdsListener*> listeners = listeners_;
        for (RewardedAdsListener* l : listeners) {
            if (!hasListener(l)) continue;
            switch (c.kind) {
                case Callback::Kind::Ready:
                    l->onAdsReady(c.text);
                    break;
                case Callback::Kind::Error:
                    l->onAdsError(c.text);
                    break;
                case Callback::Kind::Start:
                    l->onAdsStart(c.text);
                    break;
                case Callback::Kind::Finish:
                    l->onAdsFinish(c.text, c.result);
                    break;
            }
        }
    }
    // Leaves an empty vector for the next swap; otherwise these callbacks would go back into
    // queued_ and be delivered again.
    batch_.clear();
}

void NoRewardedAds::onInitialize(const std::string& /*gameId*/, bool /*testMode*/) {
    // Repeated initialization logs a single line.
    if (logged_) return;
    logged_ = true;
    debuglog::write("ads: no advertising network in this run; no video is ever ready");
}

void NoRewardedAds::onShow(const std::string& placementId) {
    reportFinish(placementId, ShowResult::Failed);
}

}  // namespace qm
