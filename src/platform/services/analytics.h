#pragma once
// Analytics events: a name with optional string parameters. The desktop sink appends each event as one JSON
// line to a file in the data folder and echoes it to the debug log; tests use RecordingAnalytics.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log/rotating_file.h"

namespace qm {

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void event(std::string_view name, const AnalyticsParams& params = {}) = 0;
};

// Only echoes to the debug log (used until a data folder is known).
class LogAnalytics : public Analytics {
  public:
    void event(std::string_view name, const AnalyticsParams& params = {}) override;
};

// The file is rotated at 1 MiB, keeping one old copy ("<path>.1").
class JsonLinesAnalytics : public Analytics {
  public:
    explicit JsonLinesAnalytics(std::string path, std::size_t rotateAtBytes = kRotateAtBytes);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;
    void event(std::string_view name, const AnalyticsParams& params = {}) override;

  private:
    std::string path_;
    RotatingFile file_;
};

class RecordingAnalytics : public Analytics {
  public:
    struct Event {
        std::string name;
        AnalyticsParams params;
    };
    void event(std::string_view name, const AnalyticsParams& params = {}) override {
        events.push_back({std::string(name), params});
    }
    int count(std::string_view name) const {
        int n = 0;
        for (const auto& e : events) n += (e.name == name);
        return n;
    }
    std::vector<Event> events;
};

// One event as a JSON object: {"event":"name","params":{"k":"v"}}.
std::string analyticsJsonLine(std::string_view name, const AnalyticsParams& params);

}  // namespace qm
