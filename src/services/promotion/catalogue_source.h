#pragma once
// The catalogue the banner shows: downloaded afresh from the promotion server on every request, with the
// packaged copy standing in when the download or its reading fails. The download and every check run on a
// worker; the main thread polls, frame by frame, inside the routine that waits for the catalogue:
//
//   fetch = promo::CatalogueFetch::start(setup);          // when the banner is enabled
//   while (!fetch->done()) co_await qm::nextFrame();       // the loading bar keeps running meanwhile
//   promo::CatalogueOutcome outcome = fetch->take();       // writes the outcome's log lines
//   ... outcome.catalogue ...
//   fetch.reset();                                         // or when the banner is disabled: cancels
//
// Outcomes: the server's copy, when the transfer completed with status 200, a JSON content type, and a body
// that reads as a catalogue; otherwise the packaged copy, with the first log message for a network failure
// (no host set, no connection, TLS, a timeout, a cut or over-long body) and the second for a body that is not
// a catalogue (an error status or page, another content type, bad JSON, the wrong shape, too deep).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_get.h"
#include "services/promotion/catalogue_reader.h"
#include "services/promotion/promotion_records.h"

namespace promo {

enum class CatalogueSource { Server, Packaged };

struct CatalogueOutcome {
    GamesPromotion catalogue;
    CatalogueSource source = CatalogueSource::Packaged;
    // Why the packaged copy serves: "network", "status", "content-type", or the reader's code ("empty",
    // "size", "depth", "json", "structure"), "no-entry" for a well-formed copy that leaves this game nothing
    // to show; "cancelled" for a fetch stopped before its end (then the
    // catalogue is empty and nothing is logged). "" when the server's copy serves.
    std::string reason;
    std::string detail;                // the client's failure text or the reader's message
    std::vector<std::string> dropped;  // entries dropped or fields cleared in the copy that serves
    std::vector<std::string> logLines;
    // The transfer, for tools and tests.
    int curlCode = 0;
    long httpStatus = 0;
    double seconds = 0.0;
};

// The packaged copy's text ("" and a log line when it cannot be read).
std::string loadPackagedCatalogue(const std::string& path);

// The outcome of a finished transfer: which copy serves, read and checked, and the lines to log.
CatalogueOutcome judgeDownload(const qm::HttpResponse& response, const CatalogueChecks& checks,
                               std::string_view packagedText);

// The two log lines of a copy that could not be used.
std::string requestFailureLine(std::string_view failureText);
std::string readingFailureLine(std::string_view message);

struct CatalogueFetchSetup {
    std::string address;       // the catalogue's address (see catalogueAddress()); empty: no download
    qm::HttpGetOptions http;   // production limits; tests shorten them and name their CA
    CatalogueChecks checks;    // see catalogueChecks()
    std::string packagedPath;  // see packagedCataloguePath()
};

// The game's setup: the catalogue on this build's promotion host, the host lists and packaged copy, with
// `isPicture` naming the game's pictures (the art book's names).
CatalogueFetchSetup gameCatalogueSetup(std::function<bool(std::string_view)> isPicture);

class CatalogueFetch {
  public:
    // Starts the download on a worker (the packaged copy is read here, small and local). With no address the
    // outcome is ready at once: a network failure, "no promotion server is set".
    static std::unique_ptr<CatalogueFetch> start(CatalogueFetchSetup setup);

    // A fetch that is already over with `outcome` (tests of what shows a catalogue).
    static std::unique_ptr<CatalogueFetch> finished(CatalogueOutcome outcome);

    // Destroying a fetch that has not finished cancels it (waiting at most a second).
    ~CatalogueFetch() = default;

    bool done() const;
    // The outcome, once done; writes its log lines. Call once.
    CatalogueOutcome take();
    void cancel();

  private:
    CatalogueFetch() = default;
    std::shared_ptr<CatalogueOutcome> outcome_;  // filled by the worker before the request reports done
    std::unique_ptr<qm::HttpGet> get_;
};

}  // namespace promo
