#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace qm {

std::string analyticsJsonLine(std::string_view name, const AnalyticsParams& params) {
    nlohmann::json j;
    j["event"] = std::string(name);
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [k, v] : params) p[k] = v;
    j["params"] = std::move(p);
    // Replacement keeps a line valid JSON even when a parameter carries bytes that are not UTF-8.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LogAnalytics::event(std::string_view name, const AnalyticsParams& params) {
    debuglog::write("analytics: " + analyticsJsonLine(name, params));
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) debuglog::write("analytics: cannot open " + path_ + "; events go to the log only");
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::event(std::string_view name, const AnalyticsParams& params) {
    std::string line = analyticsJsonLine(name, params);
    debuglog::write("analytics: " + line);
    if (file_) {
        std::fprintf(file_, "%s\n", line.c_str());
        std::fflush(file_);
    }
}

}  // namespace qm
