#include "platform/http/http_get.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qm {

struct HttpGet::State {
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::condition_variable finishedSignal;
    CURLM* multi = nullptr;  // set while the transfer runs, under `mutex`, so cancel can wake the worker
    const std::atomic<bool>* outsideCancel = nullptr;  // a caller's own flag (httpGetOnThisThread)
    bool cancelWanted() const { return cancelRequested.load() || (outsideCancel && outsideCancel->load()); }
    HttpResponse response;
    std::size_t cap = 0;
};

namespace {

// The worker calls perform at least this often, so libcurl's own timers (the low-speed check among them) run
// on time even when no byte arrives.
constexpr int kPollMs = 100;

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<HttpGet::State*>(user);
    const size_t n = size * count;
    // Enforced here as the bytes arrive: libcurl's own size limit only acts when the length is announced.
    if (state->response.body.size() + n > state->cap) return 0;
    state->response.body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* state = static_cast<HttpGet::State*>(user);
    return state->cancelWanted() ? 1 : 0;
}

std::string textOf(CURLcode code, const char* detail) {
    std::string text = detail[0] != '\0' ? std::string(detail) : std::string(curl_easy_strerror(code));
    return text + " (curl " + std::to_string(static_cast<int>(code)) + ")";
}

CURLcode transfer(HttpGet::State& state, const std::string& url, const HttpGetOptions& options) {
    CURL* easy = curl_easy_init();
    if (!easy) return CURLE_FAILED_INIT;
    char detail[CURL_ERROR_SIZE] = {};
    curl_slist* resolve = nullptr;
    for (const std::string& entry : options.resolve) resolve = curl_slist_append(resolve, entry.c_str());
    curl_slist* connectTo = nullptr;
    for (const std::string& entry : options.connectTo)
        connectTo = curl_slist_append(connectTo, entry.c_str());
    const HttpLimits& limits = options.limits;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);  // that file only, not the system folder besides
    }
    if (resolve) curl_easy_setopt(easy, CURLOPT_RESOLVE, resolve);
    if (connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSec);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedTimeSec);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    // No compressed bodies: the cap then counts exactly what is kept.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmoor");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);

    CURLcode result = CURLE_OK;
    CURLM* multi = curl_multi_init();
    if (!multi || curl_multi_add_handle(multi, easy) != CURLM_OK) {
        result = CURLE_OUT_OF_MEMORY;
    } else {
        {
            std::lock_guard lock(state.mutex);
            state.multi = multi;
        }
        int running = 1;
        bool ended = false;
        while (!ended) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    ended = true;
                }
            }
            if (ended || running == 0) break;
            // The progress callback stops a transfer that is moving; one waiting on a silent peer is stopped
            // here, as soon as the wake-up from cancel() ends the poll.
            if (state.cancelWanted()) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        {
            std::lock_guard lock(state.mutex);
            state.multi = nullptr;
        }
        curl_multi_remove_handle(multi, easy);
    }

    HttpResponse& r = state.response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    char* type = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    if (result != CURLE_OK) r.failureText = textOf(result, detail);

    if (multi) curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    curl_slist_free_all(resolve);
    curl_slist_free_all(connectTo);
    return result;
}

void work(std::shared_ptr<HttpGet::State> state, std::string url, HttpGetOptions options,
          HttpGet::Digest digest) {
    const auto begin = std::chrono::steady_clock::now();
    const CURLcode code = transfer(*state, url, options);
    HttpResponse& r = state->response;
    r.curlCode = static_cast<int>(code);
    r.networkFailure = code != CURLE_OK;
    r.cancelled = code == CURLE_ABORTED_BY_CALLBACK && state->cancelWanted();
    if (r.networkFailure) r.body.clear();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (digest) digest(r);
    {
        std::lock_guard lock(state->mutex);
        state->finished.store(true);
    }
    state->finishedSignal.notify_all();
}

}  // namespace

void httpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse httpGetOnThisThread(const std::string& url, const HttpGetOptions& options,
                                 const std::atomic<bool>* cancelled) {
    httpGlobalInit();
    auto state = std::make_shared<HttpGet::State>();
    state->cap = options.limits.maxBodyBytes;
    state->outsideCancel = cancelled;
    work(state, url, options, {});
    return std::move(state->response);
}

HttpGet::HttpGet(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<HttpGet> HttpGet::start(std::string url, HttpGetOptions options, Digest digest) {
    httpGlobalInit();
    auto state = std::make_shared<State>();
    state->cap = options.limits.maxBodyBytes;
    std::unique_ptr<HttpGet> get(new HttpGet(state));
    get->worker_ = std::thread(work, state, std::move(url), std::move(options), std::move(digest));
    return get;
}

HttpGet::~HttpGet() {
    cancel();
    std::unique_lock lock(state_->mutex);
    const bool ended = state_->finishedSignal.wait_for(lock, std::chrono::seconds(1),
                                                       [this] { return state_->finished.load(); });
    lock.unlock();
    if (ended)
        worker_.join();
    else
        worker_.detach();  // it owns a share of its state and ends on its own
}

bool HttpGet::done() const {
    return state_->finished.load();
}

const HttpResponse& HttpGet::response() const {
    return state_->response;
}

HttpResponse& HttpGet::response() {
    return state_->response;
}

void HttpGet::cancel() {
    state_->cancelRequested.store(true);
    std::lock_guard lock(state_->mutex);
    if (state_->multi) curl_multi_wakeup(state_->multi);
}

}  // namespace qm
