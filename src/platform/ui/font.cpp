#include "platform/ui/font.h"

namespace qm {
namespace {
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
}

FontRef defaultFont() {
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

FontRef boldFont() {
    static const FontRef font = [] {
        auto f = std::make_shared<Font>();
        f->name = "DejaVu Sans Bold";
        f->path = std::string(kDejaVu) + "DejaVuSans-Bold.ttf";
        f->boldPath = f->path;
        f->italicPath = std::string(kDejaVu) + "DejaVuSans-BoldOblique.ttf";
        f->boldItalicPath = f->italicPath;
        return f;
    }();
    return font;
}

}  // namespace qm
