#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace qm {

std::string analyticsJsonLine(std::string_view name, const AnalyticsParams& params) {
    nlohmann::json j;
    j["event"] = std::string(name);
    // Starts as an explicit object so that an event without parameters gives {} rather than null.
    nlohmann::json p = nlohmann::json::object();
    // A repeated key keeps its last value: a=1 followed by a=2 is written as {"a":"2"}.
    for (const auto& [k, v] : params) p[k] = v;
    j["params"] = std::move(p);
    // Replacement keeps a line valid JSON even when a parameter carries bytes that are not UTF-8.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LogAnalytics::event(std::string_view name, const AnalyticsParams& params) {
    debuglog::write("analytics: " + analyticsJsonLine(name, params));
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path, std::size_t rotateAtBytes) : path_(std::move(path)) {
    // No path: a run without a data folder, whose events go to the log only.
    if (!path_.empty() && !file_.open(path_, rotateAtBytes))
        debuglog::write("analytics: cannot open " + path_ + "; events go to the log only");
}

JsonLinesAnalytics::~JsonLinesAnalytics() = default;

void JsonLinesAnalytics::event(std::string_view name, const AnalyticsParams& params) {
    std::string line = analyticsJsonLine(name, params);
    debuglog::write("analytics: " + line);
    // Added after the log echo, so only the file receives the line break.
    line += '\n';
    file_.write(line);
}

}  // namespace qm
