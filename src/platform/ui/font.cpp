/*
 * Picks the font files that interface text uses. Each face is a shared Font built on first call
 * and kept for the life of the program, so the file checks run once per face. The body and display
 * faces go through firstInstalledFont, which falls back to copies of the DejaVu record.
 */
#include "platform/ui/font.h"

#include <filesystem>

#include "platform/log/log.h"

namespace qm {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Takes the error_code overload, so an unreadable or missing path counts as not installed instead
// of throwing.
bool installed(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontRef firstInstalledFont(const std::vector<Font>& choices, Font fallback, const char* role) {
    // Order is preference, and only the regular path is tested; the bold and italic paths are
    // passed on unchecked.
    for (const Font& f : choices)
        if (installed(f.path)) return std::make_shared<Font>(f);
    debuglog::write(std::string("text: no ") + role + " face installed (" +
                    (choices.empty() ? std::string("none listed") : choices.front().name) + "), using " +
                    fallback.name);
    // The fallback is returned without a file check, so the result is never null.
    return std::make_shared<Font>(std::move(fallback));
}

FontRef dejaVuFont() {
    static const FontRef font = [] {
        auto f = std::make_shared<Font>();
        f->name = "DejaVu Sans";
        f->path = std::string(kDejaVu) + "DejaVuSans.ttf";
        f->boldPath = std::string(kDejaVu) + "DejaVuSans-Bold.ttf";
        f->italicPath = std::string(kDejaVu) + "DejaVuSans-Oblique.ttf";
        f->boldItalicPath = std::string(kDejaVu) + "DejaVuSans-BoldOblique.ttf";
        return f;
    }();
    return font;
}

FontRef defaultFont() {
    // Quicksand: rounded strokes that stay readable in long lines; its bold face for emphasis.
    static const FontRef font = [] {
        constexpr const char* q = "/usr/share/fonts/truetype/quicksand/";
        Font quicksand;
        quicksand.name = "Quicksand";
        quicksand.path = std::string(q) + "Quicksand-Bold.ttf";
        quicksand.boldPath = quicksand.path;
        return firstInstalledFont({quicksand}, *dejaVuFont(), "body");
    }();
    return font;
}

FontRef boldFont() {
    // Cherry Bomb: a bubbly display face for titles, captions and numbers. It has one weight, which also
    // serves as its bold.
    static const FontRef font = [] {
        const std::string cherry = "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf";
        Font display;
        display.name = "Cherry Bomb";
        display.path = cherry;
        display.boldPath = cherry;
        // Works on a copy because the DejaVu record is shared. Moving the bold files into the
        // regular slots makes unstyled display text come out bold too.
        Font fallback = *dejaVuFont();
        fallback.name = "DejaVu Sans Bold";
        fallback.path = fallback.boldPath;
        fallback.italicPath = fallback.boldItalicPath;
        return firstInstalledFont({display}, std::move(fallback), "display");
    }();
    return font;
}

}  // namespace qm
