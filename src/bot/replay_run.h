#pragma once
// The bot's replay runs: recorded levels played again headless, one after the other in one process and one
// engine (so each after the first plays in an engine that has played other levels), printing the state hash
// at every checkpoint and at the end as JSON lines:
//   {"replay":"FILE","level":"W-L","tick":N,"hash":"<16 hex>"}
//   {"replay":"FILE","level":"W-L","end":true,"tick":N,"hash":"<16 hex>","recorded":"same"|"differs"|"none"
//    [,"differsAt":N][,"leftAt":N]}
// "recorded" compares with the hashes the recording holds. With `rehash` the file's hashes are replaced by
// the ones just played (how golden replays are brought up to date after a deliberate change of play).
#include <functional>
#include <string>
#include <vector>

namespace bot {

// 0: every file played and matching what it recorded (or holding nothing to compare, or rehashed);
// 1: a file refused (the reason goes to `error`, naming the file); 3: a replay differed from its recording.
int runReplays(const std::vector<std::string>& files, bool rehash,
               const std::function<void(const std::string&)>& out,
               const std::function<void(const std::string&)>& error);

}  // namespace bot
