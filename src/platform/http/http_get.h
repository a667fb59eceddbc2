#pragma once
// One HTTPS GET on a worker thread of its own, polled from the main thread frame by frame.
//
//   auto get = qm::HttpGet::start("https://host/file.json");
//   while (!get->done()) co_await qm::nextFrame();       // inside a routine: frames go on meanwhile
//   const qm::HttpResponse& r = get->response();
//
// Only https is spoken, redirects are never followed (a 3xx is a response like any other), the peer's
// certificate and name are always verified (the system's trusted store; tests and tools may name a CA file),
// and every attempt is bounded: connect (DNS, TCP and the TLS handshake), total time, a low-speed floor and a
// body cap enforced while the bytes arrive. The defaults are the game's production values.
//
// Threads: start, done, response, cancel and the destructor are main-thread calls. The transfer and the
// optional digest run on the worker. Destroying a request cancels it and waits at most one second for the
// worker (in practice a few milliseconds: cancelling wakes the worker at once); a worker that is still busy
// then is left to finish on its own, holding only its own state.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qm {

struct HttpLimits {
    long connectTimeoutMs = 5000;  // DNS, TCP and the TLS handshake
    long totalTimeoutMs = 20000;   // the whole transfer
    long lowSpeedBytesPerSec = 512;
    long lowSpeedTimeSec = 10;              // slower than the floor for this long: abandoned
    std::size_t maxBodyBytes = 256 * 1024;  // more is abandoned as it arrives, whatever the headers say
};

struct HttpGetOptions {
    HttpLimits limits;
    // Tests and tools only: trust this CA file and nothing else. Empty: the system's trusted store.
    std::string caFile;
    // Tests only: fixed name resolutions, "name:port:address" (to present a wrong name to a real server).
    std::vector<std::string> resolve;
    // Tests only: connect elsewhere than the address says, "host:port:connect-host:connect-port" (to reach
    // a server on an ephemeral port through an address on the default one).
    std::vector<std::string> connectTo;
};

struct HttpResponse {
    // The transfer did not complete: no connection, a TLS failure, a timeout, a cut or over-long body, a
    // cancellation. The status and body are then not to be judged. An HTTP error status is not such a
    // failure.
    bool networkFailure = true;
    bool cancelled = false;
    int curlCode = 0;         // libcurl's result code (0 when the transfer completed)
    std::string failureText;  // why the transfer failed, for the log
    long status = 0;          // the HTTP status of the last response seen (0: none)
    std::string contentType;  // as the server sent it ("" when absent)
    std::string body;         // at most the body cap
    double seconds = 0.0;     // from the start of the transfer to its end
};

class HttpGet {
  public:
    // Runs on the worker after the transfer, before `done` turns true: reading or checking the body off the
    // main thread. It may change the response. It must not touch main-thread state.
    using Digest = std::function<void(HttpResponse&)>;

    // Starts the GET at once on a new worker thread.
    static std::unique_ptr<HttpGet> start(std::string url, HttpGetOptions options = {}, Digest digest = {});

    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // The transfer (and the digest) has ended; never blocks.
    bool done() const;
    // The outcome; only once done() is true.
    const HttpResponse& response() const;
    HttpResponse& response();
    // Asks the worker to stop: the transfer ends as cancelled, usually within milliseconds. done() tells
    // when it has.
    void cancel();

    struct State;

  private:
    explicit HttpGet(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;  // shared with the worker, which may outlive this object
    std::thread worker_;
};

// The same GET, limits and checks, run on the calling thread until it ends: for code that already runs on a
// worker of its own (the video player's downloader). It returns within about a tenth of a second after
// `cancelled` (when given) turns true, with `cancelled` set in the response. Safe to call from any thread,
// several at once.
HttpResponse httpGetOnThisThread(const std::string& url, const HttpGetOptions& options,
                                 const std::atomic<bool>* cancelled = nullptr);

// Loads libcurl and sets it up for the whole program now, rather than on the first address check or request
// (which do it themselves, once, under a lock: curl_api.h). Any thread; safe to call more than once.
void httpGlobalInit();

}  // namespace qm
