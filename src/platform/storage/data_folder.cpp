/*
 * Turns the process's environment into a checked, existing folder path, or into a result that says
 * why there is none. FolderEnvironment::current() gathers the inputs, xdgDataBase() picks a base
 * from them without touching the disk, and useDataFolder() normalises, creates and verifies the
 * final path. Refusals are built by refused(), which leaves `path` empty so that usable() is
 * false.
 */
#include "platform/storage/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace qm::storage {
namespace {

// Unset, empty and relative values all count as not given, so xdgDataBase() moves on to its next
// candidate.
bool absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

DataFolder refused(const std::string& path, const std::string& why, int error) {
    DataFolder f;
    f.problem = "the data folder " + (path.empty() ? std::string("(none)") : path) + " cannot be used: " + why;
    f.error = error;
    return f;
}

// mkdir -p, each new folder private to the user.
int makeFolders(const std::string& path) {
    // Starting past the leading slash avoids an empty first part: "/a/b" makes "/a", then "/a/b".
    std::size_t at = 1;
    for (;;) {
        const std::size_t slash = path.find('/', at);
        const std::string part = path.substr(0, slash);
        // A plain file under this name gives EEXIST too; the S_ISDIR check in useDataFolder()
        // catches that for the last part.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
        at = slash + 1;
    }
}

}  // namespace

FolderEnvironment FolderEnvironment::current() {
    FolderEnvironment env;
    if (const char* v = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = v;
    if (const char* v = std::getenv("HOME")) env.home = v;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null. pw_dir points into `buffer`, so it is
    // copied before that goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        env.passwdHome = found->pw_dir;
    return env;
}

std::string xdgDataBase(const FolderEnvironment& env) {
    if (absolute(env.xdgDataHome)) return *env.xdgDataHome;
    if (absolute(env.home)) return *env.home + "/.local/share";
    if (absolute(env.passwdHome)) return *env.passwdHome + "/.local/share";
    return "";
}

DataFolder useDataFolder(const std::string& requested) {
    if (requested.empty() || requested.front() != '/') return refused(requested, "not an absolute path", 0);
    // An XDG_DATA_HOME of "/data/" arrives as "/data//Quillmoor/Quillmoor" and loses the doubled
    // slash here.
    std::string path = std::filesystem::path(requested).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Longer than the system takes: refused here rather than cut short by a later call.
    if (path.size() >= PATH_MAX) return refused(path.substr(0, 64) + "...", std::strerror(ENAMETOOLONG), ENAMETOOLONG);
    if (const int e = makeFolders(path)) return refused(path, std::strerror(e), e);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return refused(path, std::strerror(errno), errno);
    if (!S_ISDIR(st.st_mode)) return refused(path, std::strerror(ENOTDIR), ENOTDIR);
    DataFolder f;
    f.path = path;
    return f;
}

DataFolder chooseDataFolder(const FolderEnvironment& env) {
    const std::string base = xdgDataBase(env);
    if (base.empty())
        return refused("", "neither XDG_DATA_HOME nor HOME is an absolute path, and the user has no home folder",
                       0);
    return useDataFolder(base + "/Quillmoor/Quillmoor");
}

}  // namespace qm::storage
