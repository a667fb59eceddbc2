#pragma once
// A font: a TrueType file, by name. The text renderer opens one font object per file and pixel size in use.
#include <memory>
#include <string>
#include <vector>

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

// The body face: a rounded, readable sans (Quicksand) for paragraphs and small labels.
FontRef defaultFont();
// The display face: a bubbly rounded face (Cherry Bomb) for titles, captions and numbers.
FontRef boldFont();
// The first of `choices` whose regular face is installed; else `fallback`, with one log line naming `role`.
FontRef firstInstalledFont(const std::vector<Font>& choices, Font fallback, const char* role);
// DejaVu Sans, which every installation has: the fallback of both faces above when their packages are missing
// (logged once each).
FontRef dejaVuFont();

}  // namespace qm
