/*
 * Accepts a name only when it fits the key form and the caller's predicate confirms it; the form
 * is tested first, and an empty predicate means no.
 */
#include "platform/http/resource_name.h"

#include <algorithm>

namespace qm {

bool isResourceNameForm(std::string_view name) {
    if (name.empty() || name.size() > kMaxResourceNameBytes) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool isPackagedResourceName(std::string_view name, const std::function<bool(std::string_view)>& isPackaged) {
    return isResourceNameForm(name) && isPackaged && isPackaged(name);
}

}  // namespace qm
