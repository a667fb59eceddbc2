/*
 * Turns labels into textures and draws them again for as long as nothing that shapes their pixels
 * changes. TextRenderer::draw compares a key of the label's properties with the kept one; on a
 * mismatch it has layoutText split the markup into positioned pieces, using fonts opened through
 * FontCache, and renders one texture per piece. Opacity, position and draw scale stay out of the
 * key and are applied at draw time, so fading or moving a label costs no new render. A frame runs
 * as beginFrame, the draws, then endFrame, which frees the labels not drawn since the last
 * endFrame.
 */
#include "platform/ui/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ttf_api.h"

namespace qm {
namespace {

// Clamps before scaling, so colours outside 0..1 saturate instead of wrapping round in the cast:
// 0.5 gives 128, 1.7 gives 255.
uint8_t to8(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The file of a style and the style SDL_ttf must add when the family has no face for it.
std::pair<std::string, int> faceFor(const Font& font, bool bold, bool italic) {
    auto pick = [](const std::string& a, const std::string& fallback) { return a.empty() ? fallback : a; };
    // Prefers faces drawn by a designer and synthesises as little as possible: with only a bold
    // face, bold italic is that face slanted; with neither, the regular file gets both styles
    // added.
    if (bold && italic) {
        if (!font.boldItalicPath.empty()) return {font.boldItalicPath, TTF_STYLE_NORMAL};
        if (!font.boldPath.empty()) return {font.boldPath, TTF_STYLE_ITALIC};
        if (!font.italicPath.empty()) return {font.italicPath, TTF_STYLE_BOLD};
        return {font.path, TTF_STYLE_BOLD | TTF_STYLE_ITALIC};
    }
    if (bold)
        return font.boldPath.empty() ? std::pair{font.path, TTF_STYLE_BOLD} : std::pair{font.boldPath, 0};
    if (italic)
        return font.italicPath.empty() ? std::pair{font.path, TTF_STYLE_ITALIC}
                                       : std::pair{pick(font.italicPath, font.path), 0};
    return {font.path, TTF_STYLE_NORMAL};
}

// Width in pixels at the font's own size. Empty text and a failed measurement both count as 0.
int textWidth(const TtfApi& ttf, TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || ttf.TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The longest start of `text` that ends on a whole UTF-8 character and is at most `bytes` long.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
    // This return also keeps text[bytes] below in range. Continuation bytes have the form
    // 10xxxxxx, so the loop steps back to the start of a character: cutting a two-byte letter
    // after its first byte gives 0 bytes, not half a letter.
    if (bytes >= text.size()) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

constexpr const char* kEllipsis = "\u2026";

// `text` cut to the longest start that, followed by an ellipsis, is at most `maxW` pixels wide.
std::string cutToWidth(const TtfApi& ttf, TTF_Font* f, const std::string& text, int maxW) {
    // Invariant: the answer lies in lo..hi. A count of 0 is accepted without a test, so if not
    // even the ellipsis fits, the result is the ellipsis alone.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {  // the largest byte count whose cut fits
        // Rounds up so that lo = mid always makes progress: with lo 4 and hi 5, mid is 5; rounding
        // down would give 4 again and loop for ever.
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (textWidth(ttf, f, utf8Prefix(text, mid) + kEllipsis) <= maxW) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // lo counts bytes and may fall inside a character, so the cut goes through utf8Prefix again,
    // exactly as it was measured.
    return utf8Prefix(text, lo) + kEllipsis;
}

}  // namespace

// --- fonts

FontCache::FontCache() {
    std::string unavailable;
    const TtfApi* ttf = ttfApi(unavailable);
    if (!ttf) return;  // the load said why, once
    if (ttf->TTF_Init() == 0) {
        ttf_ = ttf;
        ttfReady_ = true;  // SDL_ttf counts its users: this cache holds one until it goes
    } else {
        // ttfReady_ is left unset here, so get() returns null from now on and the program runs on
        // without text.
        debuglog::write(std::string("text: SDL_ttf could not start, text will not be drawn: ") +
                        SDL_GetError());
    }
}

FontCache::~FontCache() {
    if (!ttfReady_) return;
    // Fonts must be closed before TTF_Quit, which may shut the library down under them. Every
    // pointer that get() handed out ends here.
    for (auto& [k, f] : fonts_)
        if (f) ttf_->TTF_CloseFont(f);
    ttf_->TTF_Quit();
}

// Returns an open font that the cache owns; callers must not close it or keep it longer than the
// cache. Null means there is nothing to draw with, and callers have to check for it.
TTF_Font* FontCache::get(const Font& font, bool bold, bool italic, int pixelSize, int outlinePx) {
    if (!ttfReady_ || pixelSize <= 0) return nullptr;
    auto [path, synth] = faceFor(font, bold, italic);
    // Style and outline are state of the font object itself, so each combination needs its own
    // object. Changing them on a shared one would alter the text of other labels using it.
    const auto key = std::make_tuple(path, pixelSize, synth, outlinePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // A failure is remembered by path alone: once a file fails to open, no further size or style
    // of it is tried, which keeps the log to one line per file instead of one per frame.
    if (failed_.count(path)) return nullptr;
    TTF_Font* f = ttf_->TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        debuglog::write("text: cannot open font '" + path +
                        "', its labels will not be drawn: " + SDL_GetError());
        failed_[path] = true;
        return nullptr;
    }
    ttf_->TTF_SetFontStyle(f, synth);
    ttf_->TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePx > 0) ttf_->TTF_SetFontOutline(f, outlinePx);
    fonts_[key] = f;
    return f;
}

// --- layout

std::vector<TextPiece> layoutText(FontCache& fonts, const UiText& label, Color baseColor, float boxW,
                                  float boxH, float scale) {
    // Positions in the result are relative to the box's upper-left corner, y down, in the pixels
    // of the scaled fonts; boxW and boxH must be in those pixels too.
    std::vector<TextPiece> out;
    const Font& font = label.font ? *label.font : *defaultFont();
    const bool bold = label.fontStyle == FontStyle::Bold || label.fontStyle == FontStyle::BoldItalic;
    const bool italic = label.fontStyle == FontStyle::Italic || label.fontStyle == FontStyle::BoldItalic;
    // No label of the game holds this much; a longer text (a damaged file, a runaway string) is cut before
    // it is laid out, which would otherwise take time in proportion to its square.
    const bool tooLong = label.text.size() > kMostTextBytes;
    const auto lines =
        parseRichText(tooLong ? utf8Prefix(label.text, kMostTextBytes) + kEllipsis : label.text,
                      label.fontSize, bold, italic, label.richText);
    const bool wrap = label.horizontalOverflow == UiText::HorizontalOverflow::Wrap;

    struct Piece {
        std::string text;
        TTF_Font* font;
        Color color;
        int w;
        bool bold, italic;
        int px;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, height = 0;
    };
    std::vector<Line> laid;
    // Rounded to whole pixels and at least 1, since get() refuses 0: size 40 at scale 1.5 opens
    // the font at 60.
    const int basePx = std::max(1, static_cast<int>(std::lround(label.fontSize * scale)));
    // The base font gives every line its minimum height, so without it nothing is laid out, even
    // if some run has a font that opens.
    TTF_Font* baseFont = fonts.get(font, bold, italic, basePx);
    if (!baseFont) return out;
    const TtfApi& ttf = *fonts.ttf();

    auto finishLine = [&](Line& l) {
        // Trailing spaces of a wrapped line take no room.
        while (!l.pieces.empty()) {
            // Works from the end: a piece of spaces only is dropped and the one before it is
            // looked at; the first piece with a visible character is trimmed and measured again.
            // Right and centre alignment would otherwise be off by the width of the spaces.
            Piece& p = l.pieces.back();
            const size_t keep = p.text.find_last_not_of(' ');
            if (keep == std::string::npos) {
                l.pieces.pop_back();
                continue;
            }
            if (keep + 1 < p.text.size()) {
                p.text.erase(keep + 1);
                p.w = textWidth(ttf, p.font, p.text);
            }
            break;
        }
        l.width = 0;
        for (const auto& p : l.pieces) l.width += p.w;
        // Moves the line out, so a caller that goes on filling it must assign a fresh Line first.
        // A line with no pieces is pushed as well, which keeps blank lines in the text.
        laid.push_back(std::move(l));
    };

    for (const TextLine& line : lines) {
        Line cur;
        auto measureLine = [&](Line& l, TTF_Font* f) {
            l.ascent = std::max(l.ascent, ttf.TTF_FontAscent(f));
            l.height = std::max(l.height, ttf.TTF_FontLineSkip(f));
        };
        // Starts each line at the base font's metrics: an empty line gets a full height, and a
        // line of small text does not shrink. Larger runs raise it further on.
        measureLine(cur, baseFont);
        for (const TextRun& run : line.runs) {
            const int px = std::max(1, static_cast<int>(std::lround(run.size * scale)));
            TTF_Font* f = fonts.get(font, run.bold, run.italic, px);
            // A run whose font does not open is left out; the rest of the line closes up.
            if (!f) continue;
            const Color c = run.hasColor ? Color{run.color.r, run.color.g, run.color.b, 1} : baseColor;
            // Words keep their following space, so wrapping breaks after it.
            size_t i = 0;
            while (i < run.text.size()) {
                size_t j = run.text.find(' ', i);
                j = (j == std::string::npos) ? run.text.size() : j + 1;
                const std::string word = run.text.substr(i, j - i);
                i = j;
                const int ww = textWidth(ttf, f, word);
                int lineW = 0;
                for (const auto& p : cur.pieces) lineW += p.w;
                const std::string trimmed = word.substr(0, word.find_last_not_of(' ') + 1);
                // The word is measured without its trailing space, so one that just fits is not
                // pushed down by that space. A line with no pieces takes any word, so a word wider
                // than the box stands on a line of its own and sticks out. The half pixel allows
                // for fractional box sizes.
                if (wrap && !cur.pieces.empty() && lineW + textWidth(ttf, f, trimmed) > boxW + 0.5f) {
                    finishLine(cur);
                    cur = Line{};
                    measureLine(cur, baseFont);
                }
                measureLine(cur, f);
                // Neighbouring words in the same font and colour join into one piece, hence one
                // texture. The joined text is measured as a whole because kerning can make it
                // differ from the sum of its words.
                if (!cur.pieces.empty() && cur.pieces.back().font == f && cur.pieces.back().color == c) {
                    cur.pieces.back().text += word;
                    cur.pieces.back().w = textWidth(ttf, f, cur.pieces.back().text);
                } else {
                    cur.pieces.push_back({word, f, c, ww, run.bold, run.italic, px});
                }
            }
        }
        finishLine(cur);
    }

    // Vertical placement: every line's height scaled by the line spacing; truncation keeps whole lines that
    // fit (always the first).
    float total = 0;
    size_t shown = 0;
    for (size_t k = 0; k < laid.size(); ++k) {
        // The first line counts in full, later ones times the spacing. Three lines of 50 at
        // spacing 1.2 in a box of 120 add up to 50, 110, 170, so two are shown.
        const float h = laid[k].height * (k == 0 ? 1.0f : label.lineSpacing);
        if (label.verticalOverflow == UiText::VerticalOverflow::Truncate && k > 0 && total + h > boxH + 0.5f)
            break;
        total += h;
        shown = k + 1;
    }
    const int align = static_cast<int>(label.alignment);
    // Relies on the order of TextAnchor, three columns by three rows: MiddleRight is 5, so 5 % 3 =
    // 2 is right and 5 / 3 = 1 is middle. Reordering the enum breaks this.
    const int hAlign = align % 3, vAlign = align / 3;
    // With overflowing text y can be negative: a block of 160 at the bottom of a box of 100 starts
    // at -60 and sticks out at the top.
    float y = vAlign == 0 ? 0.0f : vAlign == 1 ? (boxH - total) * 0.5f : boxH - total;
    for (size_t k = 0; k < shown; ++k) {
        const Line& l = laid[k];
        // Adds only the extra spacing before the line, its height following after it, to match the
        // sum above: with height 50 and spacing 1.2 the second line starts at 60 and ends at 110.
        if (k > 0) y += l.height * (label.lineSpacing - 1.0f);
        float x = hAlign == 0 ? 0.0f : hAlign == 1 ? (boxW - l.width) * 0.5f : boxW - l.width;
        for (const Piece& p : l.pieces) {
            TextPiece tp;
            tp.text = p.text;
            tp.font = p.font;
            tp.color = p.color;
            // Only the stored position is rounded; x itself keeps its fraction, so rounding does
            // not build up along the line.
            tp.x = std::round(x);
            // Runs of different sizes share the line's baseline.
            tp.y = std::round(y + static_cast<float>(l.ascent - ttf.TTF_FontAscent(p.font)));
            tp.w = p.w;
            tp.h = ttf.TTF_FontHeight(p.font);
            tp.bold = p.bold;
            tp.italic = p.italic;
            tp.pixelSize = p.px;
            out.push_back(std::move(tp));
            x += p.w;
        }
        y += l.height;
    }
    return out;
}

// --- labels

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

int TextRenderer::mostTextureWidth() {
    // 0 means not asked yet; the renderer is queried once and the answer kept.
    if (mostTextureWidth_ == 0) {
        SDL_RendererInfo info{};
        // Renderers that name no limit still have one in practice.
        mostTextureWidth_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0
                                ? info.max_texture_width
                                : 16384;
    }
    return mostTextureWidth_;
}

TextRenderer::~TextRenderer() {
    for (auto& [k, l] : labels_) release(l);
}

// Frees the textures but leaves the entry and its key, so draw can refill the same entry. Clearing
// the lists keeps a second call from destroying a texture twice.
void TextRenderer::release(Label& l) {
    for (auto& [p, t] : l.pieces)
        if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : l.outlines)
        if (t) SDL_DestroyTexture(t);
    l.pieces.clear();
    l.outlines.clear();
}

void TextRenderer::draw(Renderer& out, const UiText& label, Color displayed, float x, float y, float w,
                        float h, Vec2 drawScale, float outputScale) {
    // A label that leaves here is not marked as used, so one faded out completely loses its
    // textures at endFrame and is rendered anew when it shows again.
    if (!fonts_.available() || label.text.empty() || displayed.a <= 0.0f) return;
    const ObjectId id = label.id();
    // Index and generation together name the object, so a new object that reuses an index does not
    // pick up the old one's textures.
    const uint64_t slot = (uint64_t{id.index} << 32) | id.generation;
    // Whatever changes the rendered pixels must be in this key, or the label keeps showing its old
    // texture. The displayed alpha and the outline's alpha are left out on purpose of reuse, as
    // they are applied at draw time. The box is rounded to whole pixels, so tiny layout shifts
    // cause no render, and any outline width above 0 gives at least 1 pixel.
    Key key{label.text,
            label.font.get(),
            label.fontSize,
            static_cast<int>(label.fontStyle),
            static_cast<int>(label.alignment),
            static_cast<int>(label.horizontalOverflow),
            static_cast<int>(label.verticalOverflow),
            label.richText,
            label.lineSpacing,
            static_cast<int>(std::lround(w)),
            static_cast<int>(std::lround(h)),
            (uint32_t{to8(displayed.r)} << 16) | (uint32_t{to8(displayed.g)} << 8) | to8(displayed.b),
            outputScale,
            label.outlineWidth > 0.0f
                ? std::max(1, static_cast<int>(std::lround(label.outlineWidth * outputScale)))
                : 0,
            (uint32_t{to8(label.outlineColor.r)} << 16) | (uint32_t{to8(label.outlineColor.g)} << 8) |
                to8(label.outlineColor.b)};
    Label& l = labels_[slot];
    l.used = true;
    if (!(l.key == key) || !l.made) {
        // Set before rendering and whatever its outcome, so a label that yields no texture is not
        // tried again each frame, only once its key changes.
        l.made = true;
        release(l);
        l.key = key;
        ++rendersThisFrame_;
        ++rendersTotal_;
        // Rendered opaque; the label's alpha comes in through the texture's alpha mod below.
        const Color base{displayed.r, displayed.g, displayed.b, 1};
        const int most = mostTextureWidth();
        bool cut = label.text.size() > kMostTextBytes;
        // Takes the rounded box from the key, so the layout depends on the same values that decide
        // whether to render again.
        for (TextPiece& p : layoutText(fonts_, label, base, static_cast<float>(key.boxW),
                                       static_cast<float>(key.boxH), outputScale)) {
            // Wider than a texture can be: drawn as far as it can be, with an ellipsis, instead of not at
            // all.
            if (p.w > most) {
                p.text = cutToWidth(*fonts_.ttf(), p.font, p.text, most);
                p.w = textWidth(*fonts_.ttf(), p.font, p.text);
                cut = true;
            }
            const SDL_Color c{to8(p.color.r), to8(p.color.g), to8(p.color.b), 255};
            SDL_Texture* tex = nullptr;
            if (SDL_Surface* s = fonts_.ttf()->TTF_RenderUTF8_Blended(p.font, p.text.c_str(), c)) {
                tex = SDL_CreateTextureFromSurface(renderer_, s);
                if (tex) {
                    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                    // The surface's real size replaces the measured one, so the texture is drawn
                    // without stretching.
                    p.w = s->w;
                    p.h = s->h;
                }
                SDL_FreeSurface(s);
            }
            // The outline: the same run in the outline's face, drawn under it and larger by the outline on
            // every side.
            if (key.outlinePx > 0) {
                SDL_Texture* outline = nullptr;
                const Font& face = label.font ? *label.font : *defaultFont();
                if (TTF_Font* of = fonts_.get(face, p.bold, p.italic, p.pixelSize, key.outlinePx)) {
                    const SDL_Color oc{to8(label.outlineColor.r), to8(label.outlineColor.g),
                                       to8(label.outlineColor.b), 255};
                    if (SDL_Surface* s = fonts_.ttf()->TTF_RenderUTF8_Blended(of, p.text.c_str(), oc)) {
                        outline = SDL_CreateTextureFromSurface(renderer_, s);
                        if (outline) SDL_SetTextureBlendMode(outline, SDL_BLENDMODE_BLEND);
                        SDL_FreeSurface(s);
                    }
                }
                // Pushed even when null: outlines[i] must belong to pieces[i], as the draw loop
                // pairs them by index.
                l.outlines.push_back(outline);
            }
            // Comes last because it moves p, whose text the outline still needed. A piece without
            // a texture is kept for the same pairing.
            l.pieces.emplace_back(std::move(p), tex);
        }
        // Sits inside the re-render branch, so the log gets a line per render of the cut label,
        // not per frame.
        if (cut) {
            const std::string start = utf8Prefix(label.text, 40);
            debuglog::write("text: a text of " + std::to_string(label.text.size()) +
                            " bytes is too long to draw whole; cut with an ellipsis (\"" + start + "...\")");
        }
    }
    const uint8_t alpha = to8(displayed.a);
    const uint8_t outlineAlpha = to8(displayed.a * label.outlineColor.a);
    // All outlines go down before any letters, so the outline of one piece cannot cover the
    // letters of its neighbour. Without an outline the list is empty.
    for (size_t i = 0; i < l.outlines.size() && i < l.pieces.size(); ++i) {
        SDL_Texture* tex = l.outlines[i];
        if (!tex || outlineAlpha == 0) continue;
        const TextPiece& p = l.pieces[i].first;
        int w = 0, h = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        SDL_SetTextureAlphaMod(tex, outlineAlpha);
        const float o = static_cast<float>(key.outlinePx);
        // Shifts the larger texture up and left by the outline width so the letters line up: a
        // piece at x 10 with an outline of 2 starts at 8. The offset is scaled along with the
        // rest.
        SDL_FRect dst{x + (p.x - o) * drawScale.x, y + (p.y - o) * drawScale.y, w * drawScale.x,
                      h * drawScale.y};
        out.copy(tex, nullptr, dst);
    }
    for (auto& [p, tex] : l.pieces) {
        if (!tex) continue;
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_FRect dst{x + p.x * drawScale.x, y + p.y * drawScale.y, p.w * drawScale.x, p.h * drawScale.y};
        // At scale 1, whole-pixel positions map the texture one to one and keep the letters sharp.
        // Scaled text is resampled anyway and keeps its fraction.
        if (drawScale.x == 1.0f && drawScale.y == 1.0f) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        out.copy(tex, nullptr, dst);
    }
}

void TextRenderer::beginFrame() {
    rendersThisFrame_ = 0;
}

void TextRenderer::endFrame(RenderStats& stats) {
    stats.labelRenders = rendersThisFrame_;
    // Labels drawn since the last call lose their mark and stay; the others are released before
    // being erased, as the entry's raw texture pointers are freed by release(). A label skipped
    // for a single frame is therefore rendered again.
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (!it->second.used) {
            release(it->second);
            it = labels_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace qm
