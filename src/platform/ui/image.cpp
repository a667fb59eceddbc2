/*
 * Draws one image widget in output pixels. The local rectangle is first shrunk to the sprite's
 * shape if asked, then scaled around the pivot and mapped through the viewport. From there one of
 * four paths runs: a plain fill without a picture, a partial copy for Filled, a rotated copy, or
 * the renderer's general texture draw, which also handles flips and slices.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/image/image.h"
#include "platform/object/game_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"

namespace qm {

void UiImage::drawInCanvas(Renderer& renderer, float groupAlpha) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    // Leaves out the CanvasGroups because groupAlpha already carries their product from the canvas
    // walk.
    Color shown = ownDisplayedColor();
    shown.a *= groupAlpha;
    if (shown.a <= 0.0f) return;
    const Letterbox& viewport = renderer.viewport();
    SDL_Renderer* sdl = renderer.sdl();
    Rect r = rt->rect();
    const Sprite* picture = sprite.get();
    const bool hasPicture = picture && picture->image && !picture->image->empty();
    // Positive sizes are required since both are used as divisors. Shrinking happens before the
    // fill is computed, so fillAmount measures the fitted picture, not the full rectangle.
    if (hasPicture && preserveAspect && type != Type::Sliced && r.w > 0 && r.h > 0) {
        // The sprite's own shape: its picture may be drawn at fewer pixels (rounded) than its size.
        const bool sized = picture->widthPx > 0 && picture->heightPx > 0;
        const float aspect =
            sized ? static_cast<float>(picture->widthPx) / static_cast<float>(picture->heightPx)
                  : static_cast<float>(picture->image->width()) / picture->image->height();
        // Too wide: keep the height and centre sideways. A 200 × 100 rectangle with a square
        // sprite gives w = 100 and moves x by 50.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    const Transform& t = gameObject().transform();
    const Vec2 scale = t.lossyScale();
    // Canvas y points up while output y points down, and SDL turns clockwise for positive angles,
    // so the sign is reversed.
    const double angle = -t.rotationDeg();
    // The unrotated rectangle in output pixels (top-left first), around the pivot's point.
    const Vec2 pivotCanvas = t.position();
    const Vec2 lo = viewport.canvasToOutput(pivotCanvas + Vec2{r.x * scale.x, (r.y + r.h) * scale.y});
    const Vec2 hi = viewport.canvasToOutput(pivotCanvas + Vec2{(r.x + r.w) * scale.x, r.y * scale.y});
    // A negative scale swaps the corners; min and fabs keep the size positive, and the mirroring
    // is passed on separately as flip flags in the last draw.
    SDL_FRect dst{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    if (dst.w <= 0 || dst.h <= 0) return;
    ++renderer.stats().images;
    if (!hasPicture) {
        // An opaque fill needs no blending with what lies beneath.
        SDL_SetRenderDrawBlendMode(sdl, shown.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, Renderer::colorByte(shown.r), Renderer::colorByte(shown.g),
                               Renderer::colorByte(shown.b), Renderer::colorByte(shown.a));
        renderer.fillRect(dst);
        return;
    }
    TextureCache& textures = renderer.textures();
    // A full Filled image skips this branch and is drawn whole by the paths below.
    if (type == Type::Filled && fillAmount < 1.0f) {
        // The drawn part of a one-to-one texture of the whole rectangle.
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
        SDL_Texture* tex = textures.sized(picture->image, w, h);
        const bool sized = tex != nullptr;
        // Without a texture of the exact size, the picture's own texture is used; tw and th then
        // follow its dimensions, so the same fraction is cut from either.
        if (!tex) tex = textures.base(picture->image);
        if (!tex || f <= 0) return;
        const int tw = sized ? w : picture->image->width(), th = sized ? h : picture->image->height();
        SDL_Rect src{0, 0, tw, th};
        SDL_FRect d = dst;
        switch (fillOrigin) {
            case FillOrigin::Left:
                src.w = static_cast<int>(std::lround(tw * f));
                d.w = dst.w * f;
                break;
            // Source and destination are cut from the same side, so the picture is revealed rather
            // than squeezed. With tw and dst.w both 200 and f = 0.25, src covers 150 to 200 and d
            // starts 150 pixels in.
            case FillOrigin::Right:
                src.w = static_cast<int>(std::lround(tw * f));
                src.x = tw - src.w;
                d.x = dst.x + dst.w * (1 - f);
                d.w = dst.w * f;
                break;
            case FillOrigin::Bottom:
                src.h = static_cast<int>(std::lround(th * f));
                // Output y grows downwards, so the bottom part begins after the hidden 1 - f.
                src.y = th - src.h;
                d.y = dst.y + dst.h * (1 - f);
                d.h = dst.h * f;
                break;
            case FillOrigin::Top:
                src.h = static_cast<int>(std::lround(th * f));
                d.h = dst.h * f;
                break;
        }
        // A small fraction can round to no source pixels: 200 × 0.001 gives 0.
        if (src.w <= 0 || src.h <= 0) return;
        Renderer::modulate(tex, shown);
        renderer.copy(tex, &src, d);
        return;
    }
    const bool sliced = type == Type::Sliced && picture->sliceBorderPx > 0;
    // A sprite pixel is one canvas unit in the interface, so borders scale with the output. The border is
    // given in the sprite's pixels; its picture may be drawn smaller, and the renderer wants the picture's.
    const float pictureScale = picture->heightPx > 0 ? static_cast<float>(picture->image->height()) /
                                                           static_cast<float>(picture->heightPx)
                                                     : 1.0f;
    // Dividing by pictureScale undoes the reduction of the border passed below. A 20 pixel border
    // on a sprite 100 high with a picture 50 high becomes 10 picture pixels; at viewport scale 1.5
    // borderScale is 3, giving 30 output pixels, the same as 20 × 1.5.
    const float borderScale = viewport.scale * std::fabs(scale.x) / pictureScale;
    if (!Renderer::nearlyZero(angle)) {
        const Vec2 pivotPx = viewport.canvasToOutput(pivotCanvas);
        // SDL measures the rotation centre from the top-left of dst; passing the pivot keeps the
        // image turning about its Transform's position instead of its middle.
        const SDL_FPoint centre{pivotPx.x - dst.x, pivotPx.y - dst.y};
        SDL_Texture* tex = textures.base(picture->image);
        if (!tex) return;
        Renderer::modulate(tex, shown);
        renderer.copyEx(tex, nullptr, dst, angle, &centre, SDL_FLIP_NONE);
        return;
    }
    renderer.drawTexture(picture->image, dst, shown, 0, scale.x < 0, scale.y < 0,
                         sliced ? picture->sliceBorderPx * pictureScale : 0, borderScale);
}

}  // namespace qm
