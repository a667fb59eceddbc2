#pragma once
// Text with SDL_ttf: one font object per face and pixel size in use, and one cached set of textures per
// label, made again only when what it shows changes (text, size, style, colour, font, alignment, box or
// output scale). Each renderer has one (`renderer.cache<TextRenderer>()`); labels draw through it.
//
// Labels are laid out in output pixels at the letterbox scale: font size × scale, so text is sharp at any
// window size. A transform scale on the label (a panel popping in) draws the cached textures scaled instead
// of making new ones. Without SDL_ttf or without the font file, text is logged once and not drawn; everything
// else goes on.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/object/object_registry.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

typedef struct _TTF_Font TTF_Font;

namespace qm {

struct TtfApi;

class FontCache {
  public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool available() const { return ttfReady_; }
    // SDL_ttf's functions, while available.
    const TtfApi* ttf() const { return ttf_; }
    // The font object of `font` in that style at `pixelSize`, opened on first use; null (logged once per
    // file) when it cannot be opened.
    TTF_Font* get(const Font& font, bool bold, bool italic, int pixelSize, int outlinePx = 0);
    size_t openCount() const { return fonts_.size(); }

  private:
    const TtfApi* ttf_ = nullptr;
    bool ttfReady_ = false;
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> failed_;
};

// One laid-out piece of a label: a run of one style on one line.
struct TextPiece {
    std::string text;
    TTF_Font* font = nullptr;
    Color color{};
    float x = 0, y = 0;  // top-left, output pixels from the box's top-left
    int w = 0, h = 0;
    // The face the run was laid out in (for drawing its outline in the same face).
    bool bold = false, italic = false;
    int pixelSize = 0;
};

// Texts longer than this (in bytes) are cut, with an ellipsis, before they are laid out.
inline constexpr std::size_t kMostTextBytes = 4096;

// Lays out rich text in a box of `boxW` × `boxH` output pixels (the label's rectangle at `scale`).
std::vector<TextPiece> layoutText(FontCache& fonts, const UiText& label, Color baseColor, float boxW,
                                  float boxH, float scale);

class TextRenderer : public RenderCache {
  public:
    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer() override;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws the label into the output-pixel box (top-left x, y; size w × h of the unscaled rectangle;
    // `drawScale` the transform scale to draw at), colour from the label's displayed colour, through `out`.
    void draw(Renderer& out, const UiText& label, Color displayed, float x, float y, float w, float h,
              Vec2 drawScale, float outputScale);
    void beginFrame() override;
    bool changedThisFrame() const override { return rendersThisFrame_ > 0; }
    // Drops labels not drawn in this frame (removed or hidden widgets); reports the labels made in it.
    void endFrame(RenderStats& stats) override;

    FontCache& fonts() { return fonts_; }
    // Labels made (laid out and rendered) in the current frame, and in total.
    int rendersThisFrame() const { return rendersThisFrame_; }
    long rendersTotal() const { return rendersTotal_; }
    size_t cachedLabels() const { return labels_.size(); }

  private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        int style = 0, alignment = 0, hOverflow = 0, vOverflow = 0;
        bool rich = true;
        float lineSpacing = 1;
        int boxW = 0, boxH = 0;
        uint32_t rgb = 0;
        float scale = 1;
        int outlinePx = 0;
        uint32_t outlineRgb = 0;
        bool operator==(const Key&) const = default;
    };
    struct Label {
        Key key;
        std::vector<std::pair<TextPiece, SDL_Texture*>> pieces;
        std::vector<SDL_Texture*> outlines;  // one per piece when the label has an outline
        bool used = false;
        bool made = false;
    };
    void release(Label& l);
    // The widest texture the renderer can make, in pixels; a run wider than this is cut to fit.
    int mostTextureWidth();

    SDL_Renderer* renderer_;
    FontCache fonts_;
    std::unordered_map<uint64_t, Label> labels_;  // by the label component's id
    int rendersThisFrame_ = 0;
    long rendersTotal_ = 0;
    int mostTextureWidth_ = 0;
};

}  // namespace qm
