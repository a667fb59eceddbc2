#pragma once
// The desktop's review service. There is no store's review flow on a desktop: DesktopReviewService shows the
// game's own small rating dialog (through a qm::ReviewPrompt the main menu provides) and, when the player
// chooses to rate, opens the game's review page in the browser. Without a review page the service is not
// there: asking fails at once. It lets the dialog appear at most once every 30 days, remembered in a small
// file of its own in the data folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/address_opener.h"
#include "platform/services/review_service.h"

namespace review {

// The most often the desktop dialog may appear.
constexpr std::int64_t kReviewPromptIntervalSec = 30LL * 24 * 60 * 60;

class DesktopReviewService : public qm::ReviewService {
  public:
    // `address`: the review page (empty: there is no review service). `stampPath`: the file that remembers
    // when the dialog last appeared. `now`: seconds since the epoch (the system clock when not given).
    DesktopReviewService(qm::CheckedAddress address, std::string stampPath, qm::AddressOpener& opener,
                         std::function<std::int64_t()> now = {});

    // The dialog to show; with none (the default) the flow ends without a dialog.
    void setPrompt(qm::ReviewPrompt* prompt) override { prompt_ = prompt; }
    qm::ReviewPrompt* prompt() const override { return prompt_; }

    qm::ReviewRequestStart requestReviewFlow() override;
    std::shared_ptr<qm::ReviewLaunch> launchReviewFlow(const qm::ReviewInfo& info) override;

    // When the dialog last appeared, from the stamp file; unset when it never did (or the file is
    // unreadable).
    std::optional<std::int64_t> lastShown() const;

  private:
    bool shownRecently() const;

    qm::CheckedAddress address_;
    std::string stampPath_;
    qm::AddressOpener& opener_;
    std::function<std::int64_t()> now_;
    qm::ReviewPrompt* prompt_ = nullptr;
    std::uint64_t nextTicket_ = 1;
    std::uint64_t openTicket_ = 0;  // the ticket of the last request, until it is launched
};

}  // namespace review
