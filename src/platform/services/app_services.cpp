/*
 * Supplies the data folder and language, from SDL on the desktop or from fixed values, and manages
 * the folder of a headless run. That folder is prepared in the constructor, and ok() has to be
 * checked before path() is used.
 */
#include "platform/services/app_services.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/log/log.h"

namespace qm {
namespace {

// Stops at one character so that the root "/" survives, while "/a//" becomes "/a".
void dropTrailingSeparators(std::string& path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
}

}  // namespace

std::string DesktopAppServices::dataFolder() {
    // The result is kept, including the fallback, so SDL is asked only once per object.
    if (folder_.empty()) {
        char* path = SDL_GetPrefPath("Quillmoor", "Quillmoor");
        if (path) {
            folder_ = path;
            SDL_free(path);
            while (!folder_.empty() && (folder_.back() == '/' || folder_.back() == '\\')) folder_.pop_back();
        } else {
            debuglog::write(std::string("data folder unavailable: ") + SDL_GetError() +
                            "; using the working folder");
            folder_.assign(1, '.');  // (assigning a literal trips a false -Wrestrict in gcc 12)
        }
    }
    return folder_;
}

std::string DesktopAppServices::systemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string language;
    // SDL lists locales in order of preference; only the language part of the first is used,
    // without its country.
    if (locales && locales[0].language) language = locales[0].language;
    SDL_free(locales);
    // The cast to unsigned char is needed because tolower is undefined for negative values.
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
        // Counts runs within the process, so two objects with the same tool name and process id
        // still get different folders.
        static std::atomic<int> runs{0};
        folder = fs::temp_directory_path(ec) /
                 (tool + "-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
        temporary_ = true;
        if (!ec) fs::remove_all(folder, ec);  // a leftover of an earlier process with the same id
    } else {
        folder = fs::absolute(requested, ec);
    }
    // An existing folder is not an error here, which lets a requested folder be used again with
    // its contents.
    if (!ec) fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        error_ = "the data folder " + folder.string() + " cannot be used: " + ec.message();
        // Clearing the flag makes the destructor leave the disk alone after a failure; path_ stays
        // empty.
        temporary_ = false;
        return;
    }
    // Resolves dot segments by text alone: "/a/./b/../c/" becomes "/a/c/", and the last separator
    // is then dropped.
    path_ = folder.lexically_normal().string();
    dropTrailingSeparators(path_);
}

HeadlessDataFolder::~HeadlessDataFolder() {
    if (!temporary_) return;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do; the result is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace qm
