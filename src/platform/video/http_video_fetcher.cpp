/*
 * Turns an address and a byte cap into a VideoDownload with one blocking GET. The returned
 * function keeps its own host policy and client options, has the address checked, fetches it, then
 * sorts the response into a status and a short reason. Refused addresses and non-200 answers leave
 * the status at its default, Failed.
 */
#include "platform/video/http_video_fetcher.h"

#include <algorithm>

#include "platform/video/video_limits.h"

namespace qm::video {
namespace {

// libcurl's codes for a body stopped at the cap: by the write callback (23), or by an announced length (63).
constexpr int kCurlWriteError = 23;
constexpr int kCurlFileSizeExceeded = 63;

}  // namespace

HttpGetOptions videoHttpOptions() {
    HttpGetOptions options;
    options.limits.maxBodyBytes = kMaxVideoBytes;
    options.limits.totalTimeoutMs = 120000;
    return options;
}

VideoFetcher httpVideoFetcher(AddressPolicy hosts, HttpGetOptions options) {
    return [hosts = std::move(hosts), options = std::move(options)](
               const std::string& address, std::size_t maxBytes,
               const std::atomic<bool>& cancelled) -> VideoDownload {
        VideoDownload download;
        const AddressCheck check = checkAddress(address, hosts);
        if (!check.ok()) {
            download.reason = std::string("address (") + addressFaultName(check.fault) + ")";
            return download;
        }
        HttpGetOptions mine = options;
        // The smaller cap wins, so a caller cannot raise the one set in the options.
        mine.limits.maxBodyBytes = std::min(mine.limits.maxBodyBytes, maxBytes);
        HttpResponse response = httpGetOnThisThread(check.address.str(), mine, &cancelled);
        // Tested first, so a body that arrived whole just as the flag was raised still counts as
        // cancelled.
        if (response.cancelled || cancelled.load()) {
            download.status = VideoDownload::Status::Cancelled;
            download.reason = "cancelled";
        } else if (response.networkFailure) {
            // A write error means the cap only under status 200; with another status it stays a
            // network failure.
            const bool tooLarge = response.curlCode == kCurlFileSizeExceeded ||
                                  (response.curlCode == kCurlWriteError && response.status == 200);
            download.status = tooLarge ? VideoDownload::Status::TooLarge : VideoDownload::Status::Failed;
            download.reason =
                tooLarge ? "too large" : "network (curl " + std::to_string(response.curlCode) + ")";
        } else if (response.status != 200) {
            download.reason = "status " + std::to_string(response.status);
        } else {
            download.status = VideoDownload::Status::Ok;
            download.bytes.assign(response.body.begin(), response.body.end());
        }
        return download;
    };
}

}  // namespace qm::video
