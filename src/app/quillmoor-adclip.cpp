// quillmoor-adclip OUT
// Encodes the game's own rewarded video (the Lights Off reel drawn by content/ads/ad_reel) into OUT. The
// build runs it to put the clip in the build's data folder, so the desktop ad network has a video offline.
#include <cstdio>
#include <filesystem>

#include "app/tool_args.h"
#include "content/ads/ad_reel.h"

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return toolargs::printHelp("usage: quillmoor-adclip OUT\n");
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmoor-adclip OUT\n");
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path out(argv[1]);
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    const qm::video::ClipResult r = ads::writeReel(out.string());
    if (!r.ok) {
        std::fprintf(stderr, "quillmoor-adclip: %s\n", r.reason.c_str());
        return 1;
    }
    std::printf("%s: %d frames (%s)\n", out.string().c_str(), r.framesWritten, r.encoder.c_str());
    return 0;
}
