#include "platform/services/app_services.h"

#include <SDL.h>

#include <cctype>

#include "platform/log/log.h"

namespace qm {

std::string DesktopAppServices::dataFolder() {
    if (folder_.empty()) {
        char* path = SDL_GetPrefPath("Quillmoor", "Quillmoor");
        if (path) {
            folder_ = path;
            SDL_free(path);
            while (!folder_.empty() && (folder_.back() == '/' || folder_.back() == '\\')) folder_.pop_back();
        } else {
            debuglog::write(std::string("data folder unavailable: ") + SDL_GetError() +
                            "; using the working folder");
            folder_ = ".";
        }
    }
    return folder_;
}

std::string DesktopAppServices::systemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string language;
    if (locales && locales[0].language) language = locales[0].language;
    SDL_free(locales);
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

}  // namespace qm
