/*
 * Gets the promotion catalogue from the server and falls back to the packaged copy when the
 * download cannot be used. CatalogueFetch::start() reads the packaged text first and hands it,
 * with the checks, to the request's callback, where judgeDownload() picks the source and fills one
 * shared outcome. The owner polls done() and then calls take() once, which writes the collected
 * log lines and hands the outcome over. Judging itself logs nothing; it only gathers lines.
 */
#include "services/promotion/catalogue_source.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/log/log.h"
#include "services/promotion/promotion_settings.h"

namespace promo {
namespace {

constexpr std::string_view kRequestFailure = "Se ha producido el siguiente error al intentar la solicitud: ";
constexpr std::string_view kReadingFailure = "Se ha producido el siguiente error al serializar el fichero: ";
// Appended straight after the failure text, hence the leading separator.
constexpr std::string_view kFallback = " - Recuperando objeto json por defecto.";

// Compares the first 16 characters without regard to ASCII case, so "Application/JSON;
// charset=utf-8" passes. Leading spaces are not skipped.
bool isJsonType(std::string_view type) {
    constexpr std::string_view kJson = "application/json";
    if (type.size() < kJson.size()) return false;
    for (std::size_t i = 0; i < kJson.size(); ++i) {
        char c = type[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kJson[i]) return false;
    }
    // "application/json" alone or with parameters, not "application/jsonp".
    return type.size() == kJson.size() || type[kJson.size()] == ';' || type[kJson.size()] == ' ';
}

// The packaged copy serves: read it with the same checks, and note what was wrong with the download.
void usePackaged(CatalogueOutcome& outcome, const CatalogueChecks& checks, std::string_view packagedText) {
    // The source is Packaged even if the copy turns out unusable; the catalogue is then left
    // unfilled and a log line says why. The ownGame rule is not applied to this copy, since there
    // is nothing further to fall back on.
    outcome.source = CatalogueSource::Packaged;
    CatalogueReading packaged = readCatalogue(packagedText, checks);
    if (!packaged.ok) {
        outcome.logLines.push_back("cross-promotion: the packaged catalogue is unusable (" + packaged.reason +
                                   ": " + packaged.message + ")");
        return;
    }
    outcome.catalogue = std::move(packaged.catalogue);
    outcome.dropped = std::move(packaged.dropped);
}

// One line per kind of note, with its count: downloaded text never reaches the log.
void noteDrops(CatalogueOutcome& outcome) {
    // Notes are grouped by what follows the first ": ", which leaves out the entry's identifier:
    // "game 'a': store page (host)" and "game 'b': store page (host)" become one line with the
    // count 2.
    std::map<std::string, int> kinds;
    for (const std::string& note : outcome.dropped) {
        const std::size_t colon = note.find(": ");
        ++kinds[colon == std::string::npos ? note : note.substr(colon + 2)];
    }
    for (const auto& [kind, count] : kinds)
        outcome.logLines.push_back("cross-promotion: " + std::to_string(count) +
                                   " catalogue entries dropped or " + "cleared: " + kind);
}

}  // namespace

std::string requestFailureLine(std::string_view failureText) {
    return std::string(kRequestFailure) + std::string(failureText) + std::string(kFallback);
}

std::string readingFailureLine(std::string_view message) {
    return std::string(kReadingFailure) + std::string(message) + std::string(kFallback);
}

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened is logged and
// gives an empty string, so the caller carries on and the reader judges that text.
std::string loadPackagedCatalogue(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) qm::debuglog::write("cross-promotion: the packaged catalogue could not be read: " + path);
    return text.str();
}

// Tests run from the outside in: cancellation, network, status, content type, then the body, so a
// body is parsed only if it came with status 200 and a JSON type. The first test that fails sets
// reason and detail.
CatalogueOutcome judgeDownload(const qm::HttpResponse& response, const CatalogueChecks& checks,
                               std::string_view packagedText) {
    CatalogueOutcome outcome;
    outcome.curlCode = response.curlCode;
    outcome.httpStatus = response.status;
    outcome.seconds = response.seconds;
    // A cancelled request gets no fallback and no log line; the outcome holds only the reason and
    // the transfer's figures.
    if (response.cancelled) {
        outcome.reason = "cancelled";
        outcome.detail = response.failureText;
        return outcome;
    }
    if (response.networkFailure) {
        outcome.reason = "network";
        outcome.detail = response.failureText;
        outcome.logLines.push_back(requestFailureLine(outcome.detail));
        usePackaged(outcome, checks, packagedText);
    } else if (response.status != 200) {
        outcome.reason = "status";
        outcome.detail = "HTTP status " + std::to_string(response.status);
    } else if (!isJsonType(response.contentType)) {
        outcome.reason = "content-type";
        // The header is the server's text and ends up in the log, so no more than 64 characters of
        // it are kept.
        outcome.detail = "content type \"" + response.contentType.substr(0, 64) + "\" is not JSON";
    } else {
        CatalogueReading reading = readCatalogue(response.body, checks);
        // Null has three causes here: the reading failed, no own game is set, or the group is
        // missing. That is why the next test asks for the first two again before it calls the
        // group missing.
        const GamePromotion* own = reading.ok && !checks.ownGame.empty()
                                       ? findGroup(reading.catalogue, checks.ownGame)
                                       : nullptr;
        if (reading.ok && !checks.ownGame.empty() && (!own || own->games.empty())) {
            // Well formed, but nothing in it for this game: as useless as a failed download.
            outcome.reason = "no-entry";
            outcome.detail = !own ? "the catalogue has no group for this game"
                                  : "this game's group holds no usable game (" +
                                        std::to_string(reading.dropped.size()) + " entries dropped or cleared)";
        } else if (reading.ok) {
            outcome.source = CatalogueSource::Server;
            outcome.catalogue = std::move(reading.catalogue);
            // Moved only on acceptance: after a refusal, the drops counted below are those of the
            // packaged copy.
            outcome.dropped = std::move(reading.dropped);
        } else {
            outcome.reason = reading.reason;
            outcome.detail = reading.message;
        }
    }
    // Covers the refusals that came with a response. A network failure has already logged its own
    // line and loaded the copy above, and must not do so twice.
    if (!response.networkFailure && outcome.source == CatalogueSource::Packaged) {
        outcome.logLines.push_back(readingFailureLine(outcome.detail));
        usePackaged(outcome, checks, packagedText);
    }
    noteDrops(outcome);
    return outcome;
}

CatalogueFetchSetup gameCatalogueSetup(std::function<bool(std::string_view)> isPicture) {
    CatalogueFetchSetup setup;
    setup.address = catalogueAddress(promotionSettings().host);
    setup.checks = catalogueChecks(std::move(isPicture));
    setup.packagedPath = packagedCataloguePath();
    return setup;
}

std::unique_ptr<CatalogueFetch> CatalogueFetch::start(CatalogueFetchSetup setup) {
    std::unique_ptr<CatalogueFetch> fetch(new CatalogueFetch());
    fetch->outcome_ = std::make_shared<CatalogueOutcome>();
    std::string packaged = loadPackagedCatalogue(setup.packagedPath);
    // Without a server there is no request: get_ stays null, so done() is true as soon as this
    // returns.
    if (setup.address.empty()) {
        qm::HttpResponse none;
        none.failureText = "no promotion server is set";
        *fetch->outcome_ = judgeDownload(none, setup.checks, packaged);
        return fetch;
    }
    // The callback shares ownership of the outcome, so it has a valid place to write even if the
    // fetch object is destroyed first. The packaged text and the checks move into it, so judging
    // needs nothing from this object.
    fetch->get_ = qm::HttpGet::start(
        std::move(setup.address), std::move(setup.http),
        [outcome = fetch->outcome_, checks = std::move(setup.checks), packaged = std::move(packaged)](
            qm::HttpResponse& response) { *outcome = judgeDownload(response, checks, packaged); });
    return fetch;
}

// Wraps an outcome that is already known; with no request behind it, done() is true at once and
// cancel() does nothing.
std::unique_ptr<CatalogueFetch> CatalogueFetch::finished(CatalogueOutcome outcome) {
    std::unique_ptr<CatalogueFetch> fetch(new CatalogueFetch());
    fetch->outcome_ = std::make_shared<CatalogueOutcome>(std::move(outcome));
    return fetch;
}

bool CatalogueFetch::done() const {
    return !get_ || get_->done();
}

// Call it once, and only after done(): before that the callback may still be writing the outcome,
// and afterwards its contents have been moved out.
CatalogueOutcome CatalogueFetch::take() {
    CatalogueOutcome outcome = std::move(*outcome_);
    for (const std::string& line : outcome.logLines) qm::debuglog::write(line);
    return outcome;
}

void CatalogueFetch::cancel() {
    if (get_) get_->cancel();
}

}  // namespace promo
