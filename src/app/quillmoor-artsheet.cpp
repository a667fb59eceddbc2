// quillmoor-artsheet --out DIR [--only NAME]...
// Draws every item of the art book at its recommended size into DIR/NAME.png, lays them all out on one
// contact sheet DIR/art_sheet.png and a mock-up of the game scene in each world (DIR/mockup_worldN.png, on
// full runs), and writes every synthesised sound as DIR/NAME.wav. For looking at and listening to the game's
// own art and sound outside the game.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tool_args.h"
#include "content/art/art_book.h"
#include "content/sound/sound_book.h"
#include "platform/audio/pcm_clip.h"
#include "platform/image/canvas.h"
#include "platform/image/image.h"

namespace {

// A mock-up of the game scene from the art book alone: how the pieces sit together on one screen.
qm::Image gameMockup(int world) {
    // The background is asked for by height alone, 1080. The positions below are measured from x =
    // 960, so they suit a picture 1920 wide.
    qm::Image screen = qm::drawArt("Background" + std::to_string(world), 1080);
    // Takes the centre of a piece, not its corner. Later calls paint over earlier ones, so the
    // order of the calls below is the stacking order.
    auto put = [&screen](const std::string& name, int heightPx, int cx, int cy) {
        const qm::Image img = qm::drawArt(name, heightPx);
        screen.compositeOver(img, cx - img.width() / 2, cy - img.height() / 2);
    };
    put("BoardPanel", 760, 960, 610);
    const char* kinds[] = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                           "Orange", "Box",    "Cookie", "Ice",  "IceCracked"};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            // Steps of 7 across and 3 up, modulo the ten names in `kinds`, keep neighbouring tiles
            // different. World 1, column 2, row 1 gives 14 + 3 + 1 = 18, so index 8, "Ice".
            const int k = (col * 7 + row * 3 + world) % 10;
            // Row 0 is the bottom one: tile centres run from y = 840 up to 300, and from x = 690
            // to 1230.
            put(kinds[k], 170, 960 - 270 + col * 180, 930 - 90 - row * 180);
        }
    }
    put("Spider", 170, 960 + 270, 330);
    put("Cobweb1", 170, 960 + 270, 250);
    put("TimeBarFrame", 96, 960, 120);
    const qm::Image fill = qm::drawArt("TimeBarFill", 96);
    // An image two thirds as wide keeps only the left part of the fill. It is then placed by the
    // full fill's width, so the bar's left end stays put: a 300-wide fill leaves 200 pixels
    // starting at x = 810.
    qm::Image partial(fill.width() * 2 / 3, fill.height());
    partial.compositeOver(fill, 0, 0);
    screen.compositeOver(partial, 960 - fill.width() / 2, 120 - fill.height() / 2);
    put("StarFull", 80, 960 - 384 + 760 * 0.029, 120);
    // A fraction along a 768-wide span centred on 960: 576 + 316.4 becomes 892 when converted to
    // int.
    put("StarFull", 80, 960 - 384 + 768 * 0.412, 120);
    put("StarEmpty", 80, 960 - 384 + 768 * 0.791, 120);
    put("RoundButtonBlue", 128, 110, 110);
    put("IconPause", 72, 110, 104);
    put("Character" + std::to_string(world), 360, 250, 760);
    put("ColorBomb", 130, 1640, 500);
    put("CrossBomb", 130, 1640, 660);
    put("MagicTouch", 130, 1800, 500);
    put("FreezeTouch", 130, 1800, 660);
    return screen;
}

const char kUsage[] = "usage: quillmoor-artsheet --out DIR [--only NAME]...\n";

// Returns the exit status for bad arguments, so main can return the call directly.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return toolargs::printHelp(kUsage);
    std::string out;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails these tests and ends in the usage
        // message.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only.push_back(argv[++i]);
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    // One filter serves both pictures and sounds; names must match exactly.
    auto wanted = [&](const std::string& name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };

    // Contact sheet: square cells on a soft two-tone backdrop so that light and dark art both read.
    const int cell = 180, pad = 10, columns = 12;
    // These pointers are used after the loop, so the catalogue's entries must outlive it.
    std::vector<const qm::ArtInfo*> items;
    for (const qm::ArtInfo& info : qm::artCatalogue()) {
        if (wanted(info.name)) items.push_back(&info);
    }
    // Rounds up: 25 items give (25 + 11) / 12 = 3 rows.
    const int rows = static_cast<int>((items.size() + columns - 1) / columns);
    // At least one row keeps the canvas from having no height when `--only` names just a sound.
    qm::draw::Canvas sheet(columns * cell, std::max(1, rows) * cell, 1.0f);
    sheet.flood(qm::draw::Paint::custom([](qm::draw::Vec2 p) {
        const int cx = static_cast<int>(p.x) / cell, cy = static_cast<int>(p.y) / cell;
        return ((cx + cy) % 2 == 0) ? qm::draw::Color::hex(0x6E7FA8) : qm::draw::Color::hex(0x8494BA);
    }));
    qm::Image sheetImage = sheet.toImage();

    // A failed save clears this without stopping the run, so the remaining files are still
    // attempted and the exit status is 1.
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < items.size(); ++i) {
        const qm::ArtInfo& info = *items[i];
        const qm::Image full = qm::drawArt(info.name, info.recommendedHeightPx);
        ok &= qm::savePng(full, out + "/" + info.name + ".png");
        const int inner = cell - 2 * pad;
        // Fits the longer side into the 160-pixel inner square: aspect 2 gives height 80, while
        // tall art takes the full 160.
        const int h = info.aspect >= 1 ? std::max(1, static_cast<int>(inner / info.aspect)) : inner;
        const qm::Image thumb = qm::drawArt(info.name, h);
        // Centres the thumbnail in its cell: item 14 falls in column 2, row 1, so one 160 wide
        // starts at x = 370.
        const int x = static_cast<int>(i % columns) * cell + (cell - thumb.width()) / 2;
        const int y = static_cast<int>(i / columns) * cell + (cell - thumb.height()) / 2;
        sheetImage.compositeOver(thumb, x, y);
    }
    if (!items.empty()) ok &= qm::savePng(sheetImage, out + "/art_sheet.png");
    if (only.empty()) {
        for (int world = 1; world <= 4; ++world) {
            ok &= qm::savePng(gameMockup(world), out + "/mockup_world" + std::to_string(world) + ".png");
        }
    }
    // Taken before the sounds, so the time covers drawing and saving the pictures, sheet and
    // mock-ups only.
    const double artSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int clips = 0;
    for (const std::string& name : qm::clipNames()) {
        if (!wanted(name)) continue;
        const qm::PcmClip clip = qm::makeClip(name);
        ok &= qm::saveWav(clip, out + "/" + name + ".wav");
        ++clips;
    }
    std::printf("%zu pictures and %d sounds written to %s (art %.2f s)\n", items.size(), clips, out.c_str(),
                artSec);
    return ok ? 0 : 1;
}
