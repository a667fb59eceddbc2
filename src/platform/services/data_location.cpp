#include "platform/services/data_location.h"

#include <SDL.h>

#include <filesystem>

namespace qm {

namespace {

// The installed data folder, when this program runs from an installation that has one; "" otherwise.
std::string installedDataFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    const std::filesystem::path folder = std::filesystem::path(base) / QM_INSTALLED_DATA_FROM_BIN;
    SDL_free(base);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(folder / "levels.json", ec)) return {};
    return std::filesystem::weakly_canonical(folder, ec).string();
}

}  // namespace

std::string gameDataFolder(const std::string& buildTreeFolder) {
    static const std::string installed = installedDataFolder();
    return installed.empty() ? buildTreeFolder : installed;
}

}  // namespace qm
