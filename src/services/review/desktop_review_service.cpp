#include "services/review/desktop_review_service.h"

#include <charconv>
#include <ctime>
#include <string_view>

#include "platform/log/log.h"
#include "platform/storage/file_store.h"

namespace review {

using qm::AddressOpener;
using qm::CheckedAddress;
using qm::ReviewErrorCode;
using qm::ReviewInfo;
using qm::ReviewInfoRequest;
using qm::ReviewLaunch;
using qm::ReviewRequestStart;

DesktopReviewService::DesktopReviewService(CheckedAddress address, std::string stampPath,
                                           AddressOpener& opener, std::function<std::int64_t()> now)
    : address_(std::move(address)), stampPath_(std::move(stampPath)), opener_(opener), now_(std::move(now)) {
    if (!now_) now_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

std::optional<std::int64_t> DesktopReviewService::lastShown() const {
    qm::storage::PosixFileSystem fs;
    const qm::storage::ReadResult read = qm::storage::readWholeFile(fs, stampPath_, 64);
    if (read.status != qm::storage::ReadStatus::Ok) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return seconds;
}

// A stamp later than now (the clock was set back) does not hold the dialog back: a wrong clock must not
// silence it for years.
bool DesktopReviewService::shownRecently() const {
    const std::optional<std::int64_t> last = lastShown();
    if (!last) return false;
    const std::int64_t now = now_();
    return *last <= now && now - *last < kReviewPromptIntervalSec;
}

ReviewRequestStart DesktopReviewService::requestReviewFlow() {
    if (address_.empty()) return {nullptr, "no review page is configured for this build"};
    auto request = std::make_shared<ReviewInfoRequest>();
    openTicket_ = nextTicket_++;
    request->info = ReviewInfo{openTicket_, !shownRecently()};
    request->done = true;
    return {request, {}};
}

std::shared_ptr<ReviewLaunch> DesktopReviewService::launchReviewFlow(const ReviewInfo& info) {
    auto launch = std::make_shared<ReviewLaunch>();
    if (info.ticket == 0 || info.ticket != openTicket_) {
        launch->error = ReviewErrorCode::InvalidRequest;
        launch->done = true;
        return launch;
    }
    openTicket_ = 0;
    // The check is made again: another request may have shown the dialog since this one was answered.
    if (!info.mayShow || !prompt_ || shownRecently()) {
        launch->done = true;
        return launch;
    }
    // Remembered before it shows, so that a crash or a quit in the dialog still counts as a showing; when it
    // cannot be remembered the dialog is not shown, or it would come back at every opening of the menu.
    qm::storage::PosixFileSystem fs;
    const std::string stamp = std::to_string(now_()) + "\n";
    const qm::storage::WriteOutcome written = qm::storage::writeFileAtomically(
        fs, stampPath_, {reinterpret_cast<const std::uint8_t*>(stamp.data()), stamp.size()});
    if (!written.ok()) {
        qm::debuglog::write("review: the time of the rating dialog could not be kept (" +
                            qm::storage::describe(written) + ")");
        launch->error = ReviewErrorCode::InternalError;
        launch->done = true;
        return launch;
    }
    std::weak_ptr<ReviewLaunch> pending = launch;
    prompt_->show([this, pending](bool rate) {
        if (rate) opener_.open(address_);
        if (auto l = pending.lock()) l->done = true;
    });
    return launch;
}

}  // namespace review
