#pragma once
// quillmoor-promo clip: a promotion clip for trying the banner against a local promotion server.
//
//   quillmoor-promo clip OUT.mp4 [--art NAME] [--seconds N]
//
// Encodes the art book's picture NAME (default "PromoTetravex") at 640 × 360, gliding across a dark frame
// and back, for N seconds (default 4, at most 60) at 30 frames a second, H.264 in MP4. Prints one line.
// Exit status: 0 written; 1 failed; 2 wrong usage.
#include <charconv>
#include <cstdio>
#include <string>

#include "content/art/art_book.h"
#include "content/kit/art_clip.h"

namespace promotool {

inline int clipUsage() {
    std::fputs("usage: quillmoor-promo clip OUT.mp4 [--art NAME] [--seconds N]\n", stderr);
    return 2;
}

// The arguments after "clip".
inline int runClip(int argc, char** argv) {
    if (argc < 1) return clipUsage();
    const std::string out = argv[0];
    std::string art = "PromoTetravex";
    int seconds = 4;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--art") {
            art = value;
        } else if (flag == "--seconds") {
            const auto r = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (r.ec != std::errc() || seconds < 1 || seconds > 60) return clipUsage();
        } else {
            return clipUsage();
        }
    }
    if (argc % 2 == 0) return clipUsage();
    if (!qm::findArt(art)) {
        std::fprintf(stderr, "quillmoor-promo clip: no art named %s\n", art.c_str());
        return 1;
    }
    kit::ArtClip clip;
    clip.subject = art;
    clip.seconds = seconds;
    const qm::video::ClipResult result = kit::encodeArtClip(out, clip);
    if (!result.ok) {
        std::fprintf(stderr, "quillmoor-promo clip: %s\n", result.reason.c_str());
        return 1;
    }
    std::printf("{\"clip\":\"%s\",\"encoder\":\"%s\",\"frames\":%d}\n", out.c_str(), result.encoder.c_str(),
                result.framesWritten);
    return 0;
}

}  // namespace promotool
