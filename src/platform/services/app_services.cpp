/*
 * Settles where the game may save and which language the device prefers. The desktop service picks
 * its folder once, on the first question about it or when one is named, and keeps folder and
 * problem from the same choice. A headless run prepares its folder in the constructor, keeps a
 * failure as text, and deletes in the destructor only a temporary folder.
 */
#include "platform/services/app_services.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/log/log.h"
#include "platform/storage/data_folder.h"

namespace qm {
namespace {

// Stops at one character so the root stays a path: "/a//" becomes "/a", but "/" is kept.
void dropTrailingSeparators(std::string& path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
}

}  // namespace

void DesktopAppServices::choose() {
    if (chosen_) return;
    chosen_ = true;
    const storage::DataFolder f = storage::chooseDataFolder(storage::FolderEnvironment::current());
    folder_ = f.path;
    problem_ = f.problem;
    if (!f.usable()) debuglog::write(problem_ + "; nothing will be saved");
}

bool DesktopAppServices::useFolder(const std::string& path) {
    // Set before the outcome is known, so a later choose() keeps this result, even a failed one.
    chosen_ = true;
    // A folder named on the command line may be relative to where the game was started.
    std::error_code ec;
    const std::string full = path.empty() ? path : std::filesystem::absolute(path, ec).string();
    const storage::DataFolder f = storage::useDataFolder(full);
    folder_ = f.path;
    problem_ = f.problem;
    if (!f.usable()) debuglog::write(problem_ + "; nothing will be saved");
    return f.usable();
}

std::string DesktopAppServices::dataFolder() {
    choose();
    return folder_;
}

std::string DesktopAppServices::dataFolderProblem() {
    choose();
    return problem_;
}

std::string DesktopAppServices::systemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string language;
    if (locales && locales[0].language) language = locales[0].language;
    SDL_free(locales);
    // The cast matters: tolower is undefined for negative char values.
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

FixedAppServices::FixedAppServices(std::string folder, std::string language)
    : folder_(std::move(folder)), language_(std::move(language)) {
    dropTrailingSeparators(folder_);
}

HeadlessDataFolder::HeadlessDataFolder(const std::string& requested, const std::string& tool) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder;
    if (requested.empty()) {
        // Counts within the process, so two objects alive together get different folders, ending
        // in -0 and -1.
        static std::atomic<int> runs{0};
        folder = fs::temp_directory_path(ec) /
                 (tool + "-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
        temporary_ = true;
        if (!ec) fs::remove_all(folder, ec);  // a leftover of an earlier process with the same id
    } else {
        folder = fs::absolute(requested, ec);
    }
    if (!ec) fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        error_ = "the data folder " + folder.string() + " cannot be used: " + ec.message();
        // Keeps the destructor from deleting anything after a failure; path_ stays empty.
        temporary_ = false;
        return;
    }
    // Normalising "/t/x/../a/" gives "/t/a/", so the separator is dropped afterwards.
    path_ = folder.lexically_normal().string();
    dropTrailingSeparators(path_);
}

HeadlessDataFolder::~HeadlessDataFolder() {
    if (!temporary_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace qm
