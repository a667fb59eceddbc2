/*
 * Fetches one https address under time and size limits, on a worker thread in the native build and
 * through the browser's fetch in the browser build. The request object and whatever runs the
 * transfer share one State, so either may go first. The worker gets the function table, runs the
 * transfer loop, fills in the response, calls the digest and sets `finished` last; until then the
 * response belongs to the worker. Cancelling travels the other way, as a flag plus a wake-up for a
 * worker that is waiting. The blocking variant runs the same steps on the caller's thread.
 */
#include "platform/http/http_get.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/http/curl_api.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstdio>
#endif

namespace qm {

// `finished` is what hands the response over: everything in `response` is written before it turns
// true, so the main thread reads it afterwards without taking the mutex. The mutex guards only
// `multi` and the wait in the destructor.
struct HttpGet::State {
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::condition_variable finishedSignal;
    const CurlApi* api = nullptr;  // set by the worker before `multi`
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

// Returning fewer bytes than were offered makes libcurl fail the transfer, which is how the cap
// ends it. With a cap of 1000 and 900 bytes kept, a chunk of 100 is still accepted and one of 101
// is refused whole.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<HttpGet::State*>(user);
    const size_t n = size * count;
    // Enforced here as the bytes arrive: libcurl's own size limit only acts when the length is announced.
    if (state->response.body.size() + n > state->cap) return 0;
    state->response.body.append(data, n);
    return n;
}

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, the code work()
// looks for when it sets `cancelled`.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* state = static_cast<HttpGet::State*>(user);
    return state->cancelWanted() ? 1 : 0;
}

// Prefers the detailed text libcurl left in the error buffer; when that is empty, it falls back to
// the general text for the code.
std::string textOf(const CurlApi& c, CURLcode code, const char* detail) {
    std::string text = detail[0] != '\0' ? std::string(detail) : std::string(c.curl_easy_strerror(code));
    return text + " (curl " + std::to_string(static_cast<int>(code)) + ")";
}

// Runs one transfer to its end on the calling thread and fills in status, content type and failure
// text; work() sets the remaining result fields. The multi interface is used for a single handle
// because its poll can be woken from another thread.
CURLcode transfer(HttpGet::State& state, const std::string& url, const HttpGetOptions& options) {
    const CurlApi& c = *state.api;
    CURL* easy = c.curl_easy_init();
    if (!easy) return CURLE_FAILED_INIT;
    // libcurl keeps a pointer to this buffer and to both lists below, so they have to outlive the
    // easy handle's use of them.
    char detail[CURL_ERROR_SIZE] = {};
    curl_slist* resolve = nullptr;
    for (const std::string& entry : options.resolve) resolve = c.curl_slist_append(resolve, entry.c_str());
    curl_slist* connectTo = nullptr;
    for (const std::string& entry : options.connectTo)
        connectTo = c.curl_slist_append(connectTo, entry.c_str());
    const HttpLimits& limits = options.limits;

    c.curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    c.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    c.curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // curl_easy_setopt is variadic, so the compiler does not convert its arguments: numeric
    // options need a real long (hence 0L, 1L) or, for the _LARGE ones, a curl_off_t. A plain int
    // here would be undefined behaviour.
    c.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    c.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    c.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    c.curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options.caFile.empty()) {
        c.curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
        c.curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);  // that file only, not the system folder besides
    }
    if (resolve) c.curl_easy_setopt(easy, CURLOPT_RESOLVE, resolve);
    if (connectTo) c.curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    c.curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    c.curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    c.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSec);
    c.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedTimeSec);
    c.curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    // No compressed bodies: the cap then counts exactly what is kept.
    c.curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Without this, libcurl may use signals for its timeouts, which does not work in a program
    // with several threads.
    c.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    c.curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmoor");
    c.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    c.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    c.curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    // The progress callback is off by default; without this line onProgress would not be called.
    c.curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    c.curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    c.curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);

    CURLcode result = CURLE_OK;
    CURLM* multi = c.curl_multi_init();
    if (!multi || c.curl_multi_add_handle(multi, easy) != CURLM_OK) {
        result = CURLE_OUT_OF_MEMORY;
    } else {
        {
            // Published under the lock, so cancel() finds either null or a live handle. If it
            // finds null, its flag is already set, and the loop below reads that flag before its
            // first poll.
            std::lock_guard lock(state.mutex);
            state.multi = multi;
        }
        int running = 1;
        bool ended = false;
        while (!ended) {
            if (c.curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // perform reports only errors of the multi handle itself; how the transfer ended comes
            // as a queued message.
            int queued = 0;
            while (CURLMsg* message = c.curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    ended = true;
                }
            }
            if (ended || running == 0) break;
            // The progress callback stops a transfer that is moving; one waiting on a silent peer is stopped
            // here, as soon as the wake-up from cancel() ends the poll.
            if (state.cancelWanted()) {
                // The same code the progress callback produces, so work() reports both kinds of
                // cancellation alike.
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            c.curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        {
            // Cleared under the lock before the handle is destroyed further down: cancel() holds
            // the same lock while it wakes the handle, so it cannot touch one already gone.
            std::lock_guard lock(state.mutex);
            state.multi = nullptr;
        }
        c.curl_multi_remove_handle(multi, easy);
    }

    HttpResponse& r = state.response;
    long status = 0;
    c.curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    // The string belongs to the easy handle, so it is copied into the response before the clean-up
    // below.
    char* type = nullptr;
    if (c.curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    if (result != CURLE_OK) r.failureText = textOf(c, result, detail);

    if (multi) c.curl_multi_cleanup(multi);
    c.curl_easy_cleanup(easy);
    c.curl_slist_free_all(resolve);
    c.curl_slist_free_all(connectTo);
    return result;
}

// The parameters are taken by value because a detached worker may run on after the HttpGet and its
// caller's variables are gone.
void work(std::shared_ptr<HttpGet::State> state, std::string url, HttpGetOptions options,
          HttpGet::Digest digest) {
    const auto begin = std::chrono::steady_clock::now();
    std::string unavailable;
    state->api = curlApi(unavailable);  // loads and sets libcurl up on the first request
    const CURLcode code = state->api ? transfer(*state, url, options) : CURLE_FAILED_INIT;
    HttpResponse& r = state->response;
    if (!state->api) r.failureText = unavailable;
    r.curlCode = static_cast<int>(code);
    r.networkFailure = code != CURLE_OK;
    // Both conditions are needed: a cancel that arrives after the transfer has completed leaves a
    // normal response.
    r.cancelled = code == CURLE_ABORTED_BY_CALLBACK && state->cancelWanted();
    // A partial body is dropped before the digest runs, so the digest does not see cut-off data as
    // if it were whole.
    if (r.networkFailure) r.body.clear();
    // Includes loading libcurl when this is the first request, but not the digest, which runs
    // afterwards.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (digest) digest(r);
    {
        // Stored under the mutex so that the destructor cannot check the flag, miss the signal and
        // then sleep out its whole second.
        std::lock_guard lock(state->mutex);
        state->finished.store(true);
    }
    state->finishedSignal.notify_all();
}

#ifdef __EMSCRIPTEN__
// The browser build's GET: the browser's own fetch (through Emscripten's), on the main thread, with the same
// response shape and the same digest (the checks on what came back) once the body is in. The browser decides
// on certificates; redirects are its own too. The body cap is held as bytes arrive.
struct BrowserFetch {
    // Keeps the state alive when the HttpGet is destroyed while the browser is still fetching.
    std::shared_ptr<HttpGet::State> state;
    HttpGet::Digest digest;
    std::chrono::steady_clock::time_point begin;
    bool overCap = false;
};

// Both end callbacks arrive here. It takes everything it needs from `fetch` before closing it and
// deletes the job last, since `state` and `r` are reached through the job.
void finishFetch(emscripten_fetch_t* fetch, bool completed, const char* why) {
    auto* job = static_cast<BrowserFetch*>(fetch->userData);
    HttpGet::State& state = *job->state;
    HttpResponse& r = state.response;
    r.status = fetch->status;
    const bool cancelled = state.cancelWanted();
    r.networkFailure = !completed || cancelled || job->overCap || fetch->status == 0;
    r.cancelled = cancelled;
    if (!r.networkFailure) {
        r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        char type[256] = {};
        if (emscripten_fetch_get_response_headers_length(fetch) > 0) {
            std::string headers(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
            emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
            const std::size_t at = headers.find("content-type:");
            if (at != std::string::npos) {
                // 13 is the length of "content-type:". For "content-type: text/html" at position
                // 0, the value starts at 14 and runs to the line end at 23.
                const std::size_t from = headers.find_first_not_of(' ', at + 13);
                const std::size_t to = headers.find_first_of("\r\n", from);
                const std::string value = headers.substr(from, to - from);
                std::snprintf(type, sizeof type, "%s", value.c_str());
            }
        }
        r.contentType = type;
    } else {
        r.body.clear();
        r.failureText = job->overCap ? "the body is larger than the cap"
                        : cancelled  ? "cancelled"
                                     : std::string(why) + " (the browser's fetch)";
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - job->begin).count();
    if (job->digest) job->digest(r);
    state.finished.store(true);
    emscripten_fetch_close(fetch);
    delete job;
}

void fetchSucceeded(emscripten_fetch_t* fetch) {
    finishFetch(fetch, true, "");
}
void fetchFailed(emscripten_fetch_t* fetch) {
    // Emscripten also calls the error callback for HTTP statuses such as 404. A non-zero status
    // means the server answered, so it counts as a completed response, as in the native build.
    finishFetch(fetch, fetch->status != 0, "no response");
}
// Only marks the job; finishFetch then drops the body and reports the failure.
void fetchProgress(emscripten_fetch_t* fetch) {
    auto* job = static_cast<BrowserFetch*>(fetch->userData);
    if (fetch->totalBytes > job->state->cap || fetch->dataOffset + fetch->numBytes > job->state->cap)
        job->overCap = true;
}

void startBrowserFetch(const std::shared_ptr<HttpGet::State>& state, std::string url,
                       const HttpGetOptions& options, HttpGet::Digest digest) {
    auto* job = new BrowserFetch{state, std::move(digest), std::chrono::steady_clock::now()};
    // `networkFailure` starts out true, so the refusal needs only its text. The digest still runs
    // and the request is already done when start() returns.
    if (url.rfind("https://", 0) != 0) {
        HttpResponse& r = state->response;
        r.failureText = "only https is spoken";
        if (job->digest) job->digest(r);
        state->finished.store(true);
        delete job;
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.limits.totalTimeoutMs);
    attr.onsuccess = fetchSucceeded;
    attr.onerror = fetchFailed;
    attr.onprogress = fetchProgress;
    attr.userData = job;
    // From here the job belongs to the callbacks; finishFetch deletes it.
    emscripten_fetch(&attr, url.c_str());
}
#endif

}  // namespace

void httpGlobalInit() {
    std::string unavailable;
    curlApi(unavailable);  // a failure is logged once and met again by every request
}

HttpResponse httpGetOnThisThread(const std::string& url, const HttpGetOptions& options,
                                 const std::atomic<bool>* cancelled) {
    auto state = std::make_shared<HttpGet::State>();
    state->cap = options.limits.maxBodyBytes;
    // Nothing wakes the poll for this flag; it is noticed when the poll next returns, after at
    // most kPollMs.
    state->outsideCancel = cancelled;
    work(state, url, options, {});
    return std::move(state->response);
}

HttpGet::HttpGet(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<HttpGet> HttpGet::start(std::string url, HttpGetOptions options, Digest digest) {
    auto state = std::make_shared<State>();
    state->cap = options.limits.maxBodyBytes;
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<HttpGet> get(new HttpGet(state));
#ifdef __EMSCRIPTEN__
    startBrowserFetch(state, std::move(url), options, std::move(digest));
#else
    get->worker_ = std::thread(work, state, std::move(url), std::move(options), std::move(digest));
#endif
    return get;
}

HttpGet::~HttpGet() {
    cancel();
#ifdef __EMSCRIPTEN__
    return;  // no worker: the browser's fetch holds its own share of the state
#endif
    std::unique_lock lock(state_->mutex);
    // A std::thread that is still joinable when destroyed ends the program, so the worker is
    // either joined or detached below.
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
    // The flag has to be set before `multi` is looked at: a worker that has not published its
    // handle yet gets no wake-up and must find the flag by itself.
    state_->cancelRequested.store(true);
    std::lock_guard lock(state_->mutex);
    if (state_->multi) state_->api->curl_multi_wakeup(state_->multi);
}

}  // namespace qm
