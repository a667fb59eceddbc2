#pragma once
// A font: a TrueType file, by name. The text renderer opens one font object per file and pixel size in use.
#include <memory>
#include <string>

namespace qm {

struct Font {
    std::string name;
    std::string path;  // .ttf file; empty means the default font
    // Faces for the styles, when the family has them (a real bold face beats a synthesised one); a style with
    // no face of its own is synthesised from `path`.
    std::string boldPath;
    std::string italicPath;
    std::string boldItalicPath;
};

using FontRef = std::shared_ptr<const Font>;

// The packaged default font (DejaVu Sans, with DejaVu Sans Bold for bold text).
FontRef defaultFont();
// The rounded, heavy face used for counters and titles (DejaVu Sans Bold).
FontRef boldFont();

}  // namespace qm
