#pragma once
// The video player's workings, without the engine: an address, prepare, play, stop and looping, with the
// decoding on a worker thread and the frames handed to the main thread.
//
// An address is an https address (downloaded into the cache folder through the downloader, then played from
// there) or, when local files are allowed, the path of a file on this machine. Preparing runs on a worker:
// the download, every check of VideoDecoder::open, and the first frame decoded. The worker then decodes a few
// frames ahead; `update`, called once a frame on the main thread with the clock, shows each frame when its
// time comes (skipping those whose time has passed) and restarts the clip at its end when looping.
//
// Nothing here waits: not for the network, not for the decoder, not for the worker to end. A clip that fails
// at any point turns the player to Failed with a reason, logged once ("video: not prepared (REASON)" or
// "video: stopped playing (REASON)"), and the game goes on. Main thread only, apart from the worker.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/image/image.h"
#include "platform/video/video_fetch.h"
#include "platform/video/video_file.h"

namespace qm::video {

// Whether this build plays video files at all: false in the browser build, which has no decoder.
bool videoFilesPlay();

class VideoPlayback {
  public:
    enum class State : std::uint8_t {
        Idle,       // nothing prepared (also after Stop)
        Preparing,  // the worker is downloading, checking or decoding the first frame
        Prepared,   // ready to play
        Playing,
        Finished,  // played to the end without looping; the last frame stays shown
        Failed,    // see failureReason()
    };

    VideoPlayback();
    ~VideoPlayback();
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    // A new address stops whatever the old one was doing.
    void setUrl(const std::string& address);
    const std::string& url() const { return url_; }
    // Local paths are refused unless allowed (addresses from downloaded data must never name a local file).
    void setLocalFilesAllowed(bool allowed) { localFilesAllowed_ = allowed; }
    // The downloader and cache folder of this player (the defaults of video_fetch.h otherwise).
    void setFetcher(VideoFetcher fetcher) { fetcher_ = std::move(fetcher); }
    void setCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }

    // Starts preparing the address (again, after a stop, an end or a failure). Nothing happens while it is
    // already preparing or prepared.
    void Prepare();
    // True from the first decoded frame until Stop, a new address or a failure (as of the last update: what
    // the worker did is taken up there).
    bool isPrepared() const {
        return state_ == State::Prepared || state_ == State::Playing || state_ == State::Finished;
    }
    // Plays from the first frame (again, after Finished). Before the clip is prepared this prepares it, and
    // it plays once ready. Nothing happens while it plays.
    void Play();
    // Stops playing and forgets the prepared clip: the worker is told to end, the frame is dropped, and the
    // next Play or Prepare starts over.
    void Stop();
    bool isPlaying() const { return state_ == State::Playing; }
    void setLooping(bool looping);
    bool isLooping() const { return looping_; }

    // Main thread, once a frame: takes up what the worker did, and while playing shows the frame due at
    // `nowSec` (any clock in seconds that only goes forward; the first update after Play is the start).
    void update(double nowSec);

    State state() const { return state_; }
    const std::string& failureReason() const { return reason_; }
    // The clip's description, once prepared.
    const VideoInfo& info() const { return info_; }

    // The frame shown (null before the first one); a new one bears a new serial.
    const std::shared_ptr<const Image>& currentFrame() const { return frame_; }
    std::uint64_t frameSerial() const { return serial_; }
    // Since the last Prepare: frames taken from the worker (shown or skipped as late), and times the clip
    // started over by looping.
    long framesDelivered() const { return delivered_; }
    long framesSkipped() const { return skipped_; }
    int loopsCompleted() const { return loops_; }
    // Seconds into the clip of the frame shown.
    double frameTime() const { return frameTime_; }

    struct Session;  // shared with the worker

  private:
    void fail(const std::string& reason, bool whilePlaying);
    void startWorker();
    void dropSession();

    std::string url_;
    bool localFilesAllowed_ = false;
    bool looping_ = false;
    VideoFetcher fetcher_;
    std::string cacheFolder_;

    State state_ = State::Idle;
    std::string reason_;
    VideoInfo info_;
    std::shared_ptr<Session> session_;
    bool playWhenPrepared_ = false;
    bool clockPending_ = false;  // the next update starts the clock
    double clockStart_ = 0;
    double passLength_ = 0;  // the length of one pass through the clip, known at its end
    double lastFrameTime_ = 0;
    bool nextPassQueued_ = false;  // Finished, with the worker already back at the first frame

    std::shared_ptr<const Image> frame_;
    std::uint64_t serial_ = 0;
    double frameTime_ = 0;
    long delivered_ = 0;
    long skipped_ = 0;
    int loops_ = 0;
};

// What an address names: an https address to download, a local file, or nothing the player takes (with the
// reason).
struct VideoAddress {
    enum class Kind : std::uint8_t { Remote, LocalFile, Refused };
    Kind kind = Kind::Refused;
    std::string reason;
};
VideoAddress classifyVideoAddress(const std::string& address, bool localFilesAllowed);

// Tells every video worker still running to end and waits at most `limit` for them (quitting). Returns how
// many were still running at the limit; those are left to end by themselves.
int stopVideoWorkers(std::chrono::milliseconds limit);
// Video workers not yet ended (tests).
int runningVideoWorkers();

// Prepares and plays `playback` to its end as fast as the decoder goes, with a clock of its own (tools and
// tests; loops are not followed). False when it failed or did not end within `limitSec` of real time.
bool playToEnd(VideoPlayback& playback, double limitSec);

}  // namespace qm::video
