#pragma once
// Names of packaged resources (pictures) that came from downloaded data. Such a name is only ever a key: it
// is looked up among the names the game packages, and whatever the lookup gives is used; it is never joined
// onto a folder path, so no "../", absolute path, drive letter, device name or case trick can reach a file.
#include <functional>
#include <string_view>

namespace qm {

constexpr std::size_t kMaxResourceNameBytes = 64;

// Whether a name has the form of a key: 1 to 64 of A-Z, a-z, 0-9 and "_" (the packaged names are CamelCase).
bool isResourceNameForm(std::string_view name);

// The form above and a key the game packages (`isPackaged` answers for the packaged set; it must be
// thread-safe when the check runs on a worker).
bool isPackagedResourceName(std::string_view name, const std::function<bool(std::string_view)>& isPackaged);

}  // namespace qm
