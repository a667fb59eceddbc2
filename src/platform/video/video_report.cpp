/*
 * Runs one clip through a VideoPlayback without a scene and writes the outcome as JSON. The clip
 * is first prepared by polling, then handed to playToEnd, and both stages share one time limit. A
 * failure in either leaves its reason in the report, which reportLine prints beside whatever was
 * learned before it.
 */
#include "platform/video/video_report.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/video/video_playback.h"

namespace qm::video {

VideoReport reportVideo(const std::string& address, VideoFetcher fetch, const std::string& cacheFolder,
                        double limitSec) {
    VideoReport report;
    report.address = address;
    VideoPlayback player;
    player.setLocalFilesAllowed(true);
    player.setFetcher(std::move(fetch));
    player.setCacheFolder(cacheFolder);
    player.setUrl(address);
    player.Prepare();
    const auto start = std::chrono::steady_clock::now();
    while (player.state() == VideoPlayback::State::Preparing) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() > limitSec) {
            report.reason = "not prepared in time";
            return report;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // What the worker did is taken up only in update, so without this call the state would
        // stay Preparing until the limit. The clock value does not matter before Play.
        player.update(0);
    }
    if (!player.isPrepared()) {
        report.reason = player.failureReason();
        return report;
    }
    report.prepared = true;
    report.info = player.info();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Playing gets what preparing left over: with a limit of 120 and 5 seconds spent, 115 remain.
    if (!playToEnd(player, limitSec - spent.count()))
        report.reason = player.state() == VideoPlayback::State::Failed ? player.failureReason()
                                                                       : "not played to the end in time";
    report.frames = player.framesDelivered();
    return report;
}

std::string reportLine(const VideoReport& r) {
    nlohmann::ordered_json j;
    j["video"] = r.address;
    j["prepared"] = r.prepared;
    if (r.prepared) {
        j["container"] = r.info.container;
        j["codec"] = r.info.codec;
        j["width"] = r.info.width;
        j["height"] = r.info.height;
        j["durationSec"] = std::round(r.info.durationSec * 1000) / 1000;
        j["frameRate"] = std::round(r.info.frameRate * 1000) / 1000;
        j["frames"] = r.frames;
    }
    if (!r.reason.empty()) j["reason"] = r.reason;
    // An address or reason may hold bytes that are not valid UTF-8; the default handler would
    // throw on them, this one puts a replacement character in their place.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qm::video
