#pragma once
// The platform's in-app review flow: a review manager with two asynchronous operations, asking for the review
// information and then launching the flow with it. Whoever asks waits for each operation to be done; what the
// player does in the flow is never reported back. The desktop's own service, with the game's rating dialog
// and its rules, is services/review/desktop_review_service.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {

// 0 means no error; the others are reported by name.
enum class ReviewErrorCode : int {
    NoError = 0,
    InvalidRequest = 1,  // launching with review information this service did not hand out
    InternalError = 2,   // the service could not remember that it showed its dialog
};
const char* reviewErrorName(ReviewErrorCode code);

// What launching the flow needs: handed out by the request, good for one launch.
struct ReviewInfo {
    std::uint64_t ticket = 0;
    bool mayShow = false;  // false: the flow ends at once without a dialog (shown too recently)
};

// An operation in progress: `done` turns true once, with `error` set; completed on the main thread.
struct ReviewInfoRequest {
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> info;
};
struct ReviewLaunch {
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

// The start of a request: `failure` set when asking failed at once (no review service); otherwise the
// operation, which may be null when the service hands none back.
struct ReviewRequestStart {
    std::shared_ptr<ReviewInfoRequest> operation;
    std::string failure;
};

class ReviewPrompt;

class ReviewService {
  public:
    virtual ~ReviewService() = default;
    virtual ReviewRequestStart requestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewLaunch> launchReviewFlow(const ReviewInfo& info) = 0;
    // The dialog a service of the game's own shows (null: none); services with a dialog of their own ignore
    // it.
    virtual void setPrompt(ReviewPrompt* /*prompt*/) {}
    virtual ReviewPrompt* prompt() const { return nullptr; }
};

// The review service of an engine, kept in its context slots by whoever makes the service (the game's main,
// a test). Null: there is no review service at all.
struct ReviewServiceLink {
    ReviewServiceLink() = default;
    explicit ReviewServiceLink(ReviewService* s) : service(s) {}
    ReviewService* service = nullptr;
};

// The dialog a desktop review flow shows. `show` opens it; the dialog calls `chosen` once, with true when the
// player chose to rate the game and false when the dialog was closed otherwise.
class ReviewPrompt {
  public:
    virtual ~ReviewPrompt() = default;
    virtual void show(std::function<void(bool rate)> chosen) = 0;
};

}  // namespace qm
