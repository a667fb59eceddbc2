// SDL's add-on libraries loaded on first use: without one, what needs it fails the way it always could (no
// sound, no text, no PNG), the log names the reason once, and nothing crashes; with it back, all work again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/audio/mixer_api.h"
#include "platform/audio/mixer_audio.h"
#include "platform/image/image.h"
#include "platform/image/png_codec.h"
#include "platform/log/log.h"
#include "platform/ui/text_renderer.h"
#include "platform/ui/ttf_api.h"

namespace {

namespace fs = std::filesystem;

struct AddOn {
    const char* label;
    std::function<void(std::string)> useLibrary;  // "" goes back to the packaged library
    std::string logPrefix;                        // "audio: SDL_mixer is not available ("
    std::function<bool()> works;                  // one use of what needs the library; true when it worked
};

fs::path scratchPng() {
    return fs::temp_directory_path() / ("qm-add-on-" + std::to_string(::getpid()) + ".png");
}

std::vector<AddOn> addOns() {
    return {
        {"SDL_mixer", qm::useMixerLibraryForTesting, "audio: SDL_mixer is not available (",
         [] {
             qm::MixerAudio audio;
             return audio.open();
         }},
        {"SDL_ttf", qm::useTtfLibraryForTesting, "text: SDL_ttf is not available (",
         [] {
             qm::FontCache fonts;
             return fonts.available();
         }},
        {"SDL_image", qm::usePngCodecLibraryForTesting, "image: SDL_image is not available (",
         [] {
             qm::Image picture(4, 3);
             picture.fill({10, 200, 30, 255});
             const fs::path path = scratchPng();
             const bool written = qm::savePng(picture, path.string());
             const std::optional<qm::Image> back = qm::loadPng(path.string());
             fs::remove(path);
             return written && back && back->width() == 4 && back->at(3, 2).g == 200;
         }},
    };
}

TEST(AddOnLibraries, EachWorksWhenPresentAndFailsOnceLoggedWhenMissing) {
    const struct {
        const char* label;
        const char* library;
        const char* detail;
    } faults[] = {
        {"missing", "libSDL2_addon-not-here.so.0",
         "libSDL2_addon-not-here.so.0: cannot open shared object file"},
        {"a library without its functions", "libz.so.1", "undefined symbol: "},
    };
    for (const AddOn& addOn : addOns()) {
        SCOPED_TRACE(addOn.label);
        ASSERT_TRUE(addOn.works()) << "the packaged library loads and works";
        for (const auto& fault : faults) {
            SCOPED_TRACE(fault.label);
            qm::debuglog::startCapture();
            addOn.useLibrary(fault.library);
            EXPECT_FALSE(addOn.works());
            EXPECT_FALSE(addOn.works());  // asked again: the same refusal, not a second load or log line
            int logged = 0;
            for (const std::string& line : qm::debuglog::captured()) {
                if (line.rfind(addOn.logPrefix, 0) != 0) continue;
                ++logged;
                EXPECT_NE(line.find(fault.detail), std::string::npos) << line;
            }
            EXPECT_EQ(logged, 1);
            qm::debuglog::stopCapture();
        }
        addOn.useLibrary("");
        EXPECT_TRUE(addOn.works()) << "back to the packaged library";
    }
}

}  // namespace
