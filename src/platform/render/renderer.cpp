#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/image/image.h"
#include "platform/render/async_sprite.h"
#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace qm {
namespace {

uint8_t to8(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void modulate(SDL_Texture* t, Color c) {
    TextureCache::modulate(t, c.r, c.g, c.b, c.a);
}

bool nearlyZero(double a) {
    return std::fabs(a) < 0.01;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), textures_(sdl), text_(sdl) {}

Renderer::~Renderer() {
    if (dot_) SDL_DestroyTexture(dot_);
}

void Renderer::render(Engine& engine) {
    drawFrame(engine);
    if (presentAfterDrawing) SDL_RenderPresent(sdl_);
}

SDL_Texture* Renderer::dotTexture() {
    if (dot_) return dot_;
    // A soft round dot, for effects without a sprite.
    const int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            img.set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255))});
        }
    dot_ = TextureCache::makeTexture(sdl_, img);
    return dot_;
}

void Renderer::drawFrame(Engine& engine) {
    const auto t0 = std::chrono::steady_clock::now();
    stats_ = {};
    attachReadySprites();
    textures_.beginFrame();
    text_.beginFrame();

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_, &outW, &outH);
    viewport_ = letterbox(outW, outH);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    const SDL_Rect view{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
    SDL_RenderSetClipRect(sdl_, &view);

    Camera* camera = Camera::main();
    const Color bg = camera ? camera->background : Color{0.1f, 0.12f, 0.18f, 1};
    SDL_SetRenderDrawColor(sdl_, to8(bg.r), to8(bg.g), to8(bg.b), 255);
    SDL_RenderFillRect(sdl_, &view);

    const std::vector<UiCanvas*> canvases = UiCanvas::enabledCanvases();
    for (UiCanvas* c : canvases) c->layout();
    for (UiCanvas* c : canvases)
        if (c->sortingOrder < 0) drawCanvasTree(c->gameObject(), 1.0f);
    if (camera) drawWorld(*camera, false);
    for (UiCanvas* c : canvases)
        if (c->sortingOrder >= 0) drawCanvasTree(c->gameObject(), 1.0f);
    if (camera) drawWorld(*camera, true);

    SDL_RenderSetClipRect(sdl_, nullptr);
    text_.endFrame();
    stats_.labelRenders = text_.rendersThisFrame();
    stats_.texturesMade = textures_.texturesMadeThisFrame();
    (void)engine;
    stats_.drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Renderer::drawTexture(const std::shared_ptr<const Image>& image, SDL_FRect dst, Color color,
                           double angleDeg, bool flipX, bool flipY, float borderPx, float borderScale) {
    if (!image || dst.w <= 0 || dst.h <= 0 || color.a <= 0) return;
    const bool rotated = !nearlyZero(angleDeg);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    SDL_Texture* tex = w > 0 && h > 0 ? textures_.sized(image, w, h, borderPx, borderScale) : nullptr;
    if (tex) {
        modulate(tex, color);
        if (!rotated && flip == 0) {
            const SDL_Rect r{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w,
                             h};
            SDL_RenderCopy(sdl_, tex, nullptr, &r);
        } else {
            SDL_RenderCopyExF(sdl_, tex, nullptr, &dst, angleDeg, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    SDL_Texture* base = textures_.base(image);
    if (!base) return;
    modulate(base, color);
    if (borderPx <= 0) {
        SDL_RenderCopyExF(sdl_, base, nullptr, &dst, angleDeg, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Nine pieces straight from the base picture, while the size is still changing.
    const float sb = std::min({borderPx, image->width() / 2.0f, image->height() / 2.0f});
    const float db = std::min({sb * borderScale, dst.w / 2, dst.h / 2});
    const float sx[4] = {0, sb, image->width() - sb, static_cast<float>(image->width())};
    const float sy[4] = {0, sb, image->height() - sb, static_cast<float>(image->height())};
    const float dx[4] = {dst.x, dst.x + db, dst.x + dst.w - db, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + db, dst.y + dst.h - db, dst.y + dst.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{static_cast<int>(sx[i]), static_cast<int>(sy[j]),
                               static_cast<int>(sx[i + 1] - sx[i]), static_cast<int>(sy[j + 1] - sy[j])};
            const SDL_FRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w > 0 && src.h > 0 && d.w > 0 && d.h > 0) SDL_RenderCopyF(sdl_, base, &src, &d);
        }
}

void Renderer::drawWorld(Camera& camera, bool overInterface) {
    std::vector<WorldItem>& items = worldItems_;
    if (overInterface) {
        drawWorldItems(camera, overInterfaceFrom_, items.size());
        return;
    }
    items.clear();
    items.reserve(SpriteRenderer::enabledRenderers().size() + 8);
    const float halfW = camera.viewWidth() * 0.5f, halfH = camera.viewHeight() * 0.5f;
    const Vec2 centre = camera.gameObject().transform().position();
    for (const SpriteRenderer* s : SpriteRenderer::enabledRenderers()) {
        if (!s->sprite || !s->sprite->image || s->color.a <= 0) continue;
        const Rect b = s->bounds();
        const float reach = std::max(b.w, b.h);  // rotation can swing the box this far
        if (b.x - reach > centre.x + halfW || b.x + b.w + reach < centre.x - halfW ||
            b.y - reach > centre.y + halfH || b.y + b.h + reach < centre.y - halfH)
            continue;
        if (UiCanvas::of(s->gameObject())) continue;
        items.push_back({s->sortingLayer, s->sortingOrder, s, nullptr});
    }
    for (const ParticleBurst* p : ParticleBurst::enabledEffects())
        if (!p->particles().empty() && !UiCanvas::of(p->gameObject()))
            items.push_back({p->sortingLayer, p->sortingOrder, nullptr, p});
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    overInterfaceFrom_ = static_cast<size_t>(
        std::find_if(items.begin(), items.end(),
                     [](const WorldItem& it) { return it.layer >= SortingLayers::kOverInterface; }) -
        items.begin());
    drawWorldItems(camera, 0, overInterfaceFrom_);
}

void Renderer::drawWorldItems(Camera& camera, size_t from, size_t to) {
    for (size_t i = from; i < to && i < worldItems_.size(); ++i) {
        const WorldItem& it = worldItems_[i];
        if (it.effect) {
            drawParticles(*it.effect, &camera, 1.0f);
            continue;
        }
        const SpriteRenderer& s = *it.sprite;
        const Transform& t = s.gameObject().transform();
        const Vec2 scale = t.lossyScale();
        const Vec2 size = s.sprite->sizeUnits();
        const float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);
        const Vec2 pos = t.position();
        // The unrotated box in output pixels; rotation turns it around the pivot.
        const Vec2 lo = viewport_.canvasToOutput(
            camera.worldToCanvas({pos.x - w * s.sprite->pivot.x, pos.y + h * (1 - s.sprite->pivot.y)}));
        const Vec2 hi = viewport_.canvasToOutput(
            camera.worldToCanvas({pos.x + w * (1 - s.sprite->pivot.x), pos.y - h * s.sprite->pivot.y}));
        SDL_FRect dst{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        const bool fx = s.flipX != (scale.x < 0), fy = s.flipY != (scale.y < 0);
        const double angle = -t.rotationDeg();
        if (!nearlyZero(angle)) {
            // SDL turns around the box's centre; move the box so that the pivot stays put.
            const Vec2 pivotPx{dst.x + dst.w * s.sprite->pivot.x, dst.y + dst.h * (1 - s.sprite->pivot.y)};
            const Vec2 centrePx{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
            const float rad = static_cast<float>(angle * M_PI / 180.0);
            const Vec2 off = centrePx - pivotPx;
            const Vec2 turned{off.x * std::cos(rad) - off.y * std::sin(rad),
                              off.x * std::sin(rad) + off.y * std::cos(rad)};
            dst.x += turned.x - off.x;
            dst.y += turned.y - off.y;
        }
        drawTexture(s.sprite->image, dst, s.color, angle, fx, fy, 0, 1);
        ++stats_.sprites;
    }
}

void Renderer::drawParticles(const ParticleBurst& effect, const Camera* camera, float groupAlpha) {
    SDL_Texture* tex = nullptr;
    if (effect.sprite && effect.sprite->image) tex = textures_.base(effect.sprite->image);
    if (!tex) tex = dotTexture();
    if (!tex) return;
    const bool inCanvas = camera == nullptr;
    const float unitPx = inCanvas ? viewport_.scale : viewport_.scale * camera->canvasPerWorld();
    for (const Particle& p : effect.particles()) {
        Color c = effect.colorOf(p);
        c.a *= groupAlpha;
        if (c.a <= 0.004f) continue;
        const float sizePx = effect.sizeOf(p) * unitPx;
        if (sizePx < 0.5f) continue;
        const Vec2 at = viewport_.canvasToOutput(inCanvas ? p.position : camera->worldToCanvas(p.position));
        const SDL_FRect dst{at.x - sizePx * 0.5f, at.y - sizePx * 0.5f, sizePx, sizePx};
        modulate(tex, c);
        SDL_RenderCopyF(sdl_, tex, nullptr, &dst);
        ++stats_.particles;
    }
}

void Renderer::drawCanvasTree(GameObject& o, float groupAlpha) {
    if (!o.activeSelf() || o.isPendingDestroy()) return;
    if (const auto* g = o.getComponent<CanvasGroup>(); g && g->enabled()) {
        groupAlpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (groupAlpha <= 0.0f) return;
    }
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* img = dynamic_cast<const UiImage*>(c.get())) {
            drawImage(*img, groupAlpha);
        } else if (const auto* txt = dynamic_cast<const UiText*>(c.get())) {
            drawText(*txt, groupAlpha);
        } else if (const auto* fx = dynamic_cast<const ParticleBurst*>(c.get())) {
            drawParticles(*fx, nullptr, groupAlpha);
        }
    }
    for (const auto& child : o.children()) drawCanvasTree(*child, groupAlpha);
}

void Renderer::drawImage(const UiImage& image, float groupAlpha) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    Color color = image.ownDisplayedColor();
    color.a *= groupAlpha;
    if (color.a <= 0.0f) return;
    Rect r = rt->rect();
    const Sprite* sprite = image.sprite.get();
    const bool hasPicture = sprite && sprite->image && !sprite->image->empty();
    if (hasPicture && image.preserveAspect && image.type != UiImage::Type::Sliced && r.w > 0 && r.h > 0) {
        const float aspect = static_cast<float>(sprite->image->width()) / sprite->image->height();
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
    const Transform& t = image.gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const double angle = -t.rotationDeg();
    // The unrotated rectangle in output pixels (top-left first), around the pivot's point.
    const Vec2 pivotCanvas = t.position();
    const Vec2 lo = viewport_.canvasToOutput(pivotCanvas + Vec2{r.x * scale.x, (r.y + r.h) * scale.y});
    const Vec2 hi = viewport_.canvasToOutput(pivotCanvas + Vec2{(r.x + r.w) * scale.x, r.y * scale.y});
    SDL_FRect dst{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    if (dst.w <= 0 || dst.h <= 0) return;
    ++stats_.images;
    if (!hasPicture) {
        SDL_SetRenderDrawBlendMode(sdl_, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, to8(color.r), to8(color.g), to8(color.b), to8(color.a));
        SDL_RenderFillRectF(sdl_, &dst);
        return;
    }
    if (image.type == UiImage::Type::Filled && image.fillAmount < 1.0f) {
        // The drawn part of a one-to-one texture of the whole rectangle.
        const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
        const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
        SDL_Texture* tex = textures_.sized(sprite->image, w, h);
        const bool sized = tex != nullptr;
        if (!tex) tex = textures_.base(sprite->image);
        if (!tex || f <= 0) return;
        const int tw = sized ? w : sprite->image->width(), th = sized ? h : sprite->image->height();
        SDL_Rect src{0, 0, tw, th};
        SDL_FRect d = dst;
        switch (image.fillOrigin) {
            case UiImage::FillOrigin::Left:
                src.w = static_cast<int>(std::lround(tw * f));
                d.w = dst.w * f;
                break;
            case UiImage::FillOrigin::Right:
                src.w = static_cast<int>(std::lround(tw * f));
                src.x = tw - src.w;
                d.x = dst.x + dst.w * (1 - f);
                d.w = dst.w * f;
                break;
            case UiImage::FillOrigin::Bottom:
                src.h = static_cast<int>(std::lround(th * f));
                src.y = th - src.h;
                d.y = dst.y + dst.h * (1 - f);
                d.h = dst.h * f;
                break;
            case UiImage::FillOrigin::Top:
                src.h = static_cast<int>(std::lround(th * f));
                d.h = dst.h * f;
                break;
        }
        if (src.w <= 0 || src.h <= 0) return;
        modulate(tex, color);
        SDL_RenderCopyF(sdl_, tex, &src, &d);
        return;
    }
    const bool sliced = image.type == UiImage::Type::Sliced && sprite->sliceBorderPx > 0;
    // A sprite pixel is one canvas unit in the interface, so borders scale with the output.
    const float borderScale = viewport_.scale * std::fabs(scale.x);
    if (!nearlyZero(angle)) {
        const Vec2 pivotPx = viewport_.canvasToOutput(pivotCanvas);
        const SDL_FPoint centre{pivotPx.x - dst.x, pivotPx.y - dst.y};
        SDL_Texture* tex = textures_.base(sprite->image);
        if (!tex) return;
        modulate(tex, color);
        SDL_RenderCopyExF(sdl_, tex, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
        return;
    }
    drawTexture(sprite->image, dst, color, 0, scale.x < 0, scale.y < 0, sliced ? sprite->sliceBorderPx : 0,
                borderScale);
}

void Renderer::drawText(const UiText& text, float groupAlpha) {
    const RectTransform* rt = text.gameObject().getComponent<RectTransform>();
    if (!rt || text.text.empty()) return;
    Color color = text.ownDisplayedColor();
    color.a *= groupAlpha;
    if (color.a <= 0.0f) return;
    const Rect r = rt->rect();
    const Transform& t = text.gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const Vec2 topLeft = viewport_.canvasToOutput(t.position() + Vec2{r.x * scale.x, (r.y + r.h) * scale.y});
    text_.draw(text, color, topLeft.x, topLeft.y, r.w * viewport_.scale, r.h * viewport_.scale,
               {std::fabs(scale.x), std::fabs(scale.y)}, viewport_.scale);
    ++stats_.labels;
}

}  // namespace qm
