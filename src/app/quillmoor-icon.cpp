// quillmoor-icon SIZE FILE.png
// Draws the game's desktop icon, SIZE pixels square, from the art book: a round blue face holding three
// tiles of one row, as the player clears them, under a star. Run at build time for the installed icons.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/tool_args.h"
#include "content/art/art_book.h"
#include "platform/image/image.h"

namespace {
const char kUsage[] = "usage: quillmoor-icon SIZE FILE.png (SIZE 16 to 4096)\n";
}  // namespace

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return toolargs::printHelp(kUsage);
    int size = 0;
    if (argc == 3) {
        const std::string_view text = argv[1];
        std::from_chars(text.data(), text.data() + text.size(), size);
    }
    if (argc != 3 || size < 16 || size > 4096) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    qm::Image icon(size, size);
    const auto put = [&icon](const qm::Image& img, int cx, int cy) {
        icon.compositeOver(img, cx - img.width() / 2, cy - img.height() / 2);
    };
    put(qm::drawArt("RoundButtonBlue", size), size / 2, size / 2);
    const int tile = size * 22 / 100;
    for (int i = 0; i < 3; ++i)
        put(qm::drawArt("Red", tile), size / 2 + (i - 1) * (tile + size / 40), size * 60 / 100);
    put(qm::drawArt("StarFull", size * 30 / 100), size / 2, size * 31 / 100);
    if (!qm::savePng(icon, argv[2])) {
        std::fprintf(stderr, "quillmoor-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
