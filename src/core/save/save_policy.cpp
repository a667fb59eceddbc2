/*
 * Mends a loaded record in place and tests whether a record needs mending. makeUsable raises
 * negative numbers to 0, then filters the level list, collecting a log line for each kind of
 * change; isUsable applies the same rules without changing anything. The two must be edited
 * together, or a mended record could still fail the test.
 */
#include "core/save/save_policy.h"

#include <cstdint>

namespace {

bool knownStatus(std::int32_t status) {
    return status >= -1 && status <= 3;
}

}  // namespace

std::vector<std::string> makeUsable(SavedRecord& r) {
    std::vector<std::string> changes;
    // For example, spinTickets of -3 becomes 0 and adds "save: spinTickets was -3; set to 0". Zero
    // and above stay as they are, with no upper limit.
    auto clamp = [&](std::int32_t& value, const char* name) {
        if (value >= 0) return;
        changes.push_back(std::string("save: ") + name + " was " + std::to_string(value) + "; set to 0");
        value = 0;
    };
    clamp(r.spinTickets, "spinTickets");
    clamp(r.bombasDeColor, "bombasDeColor");
    clamp(r.bombasEnCruz, "bombasEnCruz");
    clamp(r.toquesMagicos, "toquesMagicos");
    clamp(r.toquesHelados, "toquesHelados");
    clamp(r.adCoins, "adCoins");
    clamp(r.nextPromo, "nextPromo");
    clamp(r.gamesPlayed, "gamesPlayed");

    if (!r.levels) {
        changes.emplace_back("save: levels was null; starting from an empty list");
        r.levels.emplace();
        return changes;
    }
    std::size_t nulls = 0, unknown = 0;
    // Survivors keep their order. From a null, a status 3 and a status 7, only the second is kept,
    // and each count is 1.
    std::vector<std::optional<SavedLevel>> kept;
    kept.reserve(r.levels->size());
    for (const auto& entry : *r.levels) {
        if (!entry) {
            ++nulls;
        } else if (!knownStatus(entry->status)) {
            ++unknown;
        } else {
            kept.push_back(entry);
        }
    }
    if (nulls) changes.push_back("save: dropped " + std::to_string(nulls) + " null levels entries");
    if (unknown)
        changes.push_back("save: dropped " + std::to_string(unknown) +
                          " levels entries with an unknown status");
    if (nulls || unknown) *r.levels = std::move(kept);
    return changes;
}

bool isUsable(const SavedRecord& r) {
    for (std::int32_t v : {r.spinTickets, r.bombasDeColor, r.bombasEnCruz, r.toquesMagicos, r.toquesHelados,
                           r.adCoins, r.nextPromo, r.gamesPlayed}) {
        if (v < 0) return false;
    }
    if (!r.levels) return false;
    for (const auto& entry : *r.levels) {
        if (!entry || !knownStatus(entry->status)) return false;
    }
    return true;
}
