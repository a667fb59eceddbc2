#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/image/image.h"
#include "platform/log/log.h"
#include "platform/render/async_sprite.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/step_blend.h"

namespace qm {

uint8_t Renderer::colorByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), textures_(sdl) {}

Renderer::~Renderer() {
    if (dot_) SDL_DestroyTexture(dot_);
}

void Renderer::render(Engine& engine) {
    if (drawFrame(engine)) present();
    logFrameCountsIfDue();
}

void Renderer::present() {
    if (presentAfterDrawing) SDL_RenderPresent(sdl_);
}

void Renderer::logFrameCountsIfDue() {
    if (frameCountsEverySec <= 0) return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    CountsLogged& last = countsLogged_;
    if (last.atSec < 0) last.atSec = now;
    if (now - last.atSec < frameCountsEverySec) return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "frames: %ld drawn (%ld asked), %ld skipped, %ld redraws asked in %.2f s",
                  framesDrawn_ - last.drawn, framesDrawnAsked_ - last.drawnAsked,
                  framesSkipped_ - last.skipped, redrawsAsked_ - last.asked, now - last.atSec);
    debuglog::write(line);
    last = {now, framesDrawn_, framesSkipped_, redrawsAsked_, framesDrawnAsked_};
}

SDL_Texture* Renderer::dotTexture() {
    if (dot_) return dot_;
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

bool Renderer::drawFrame(Engine& engine) {
    const auto t0 = std::chrono::steady_clock::now();
    stats_ = {};
    if (outputShown && !outputShown()) {
        redrawAsked_ = true;  // whatever the output showed is gone or stale by the time it shows again
        ++framesSkipped_;
        return false;
    }
    attachReadySprites();
    textures_.beginFrame();
    for (auto& [key, c] : caches_) c->beginFrame();

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_, &outW, &outH);
    viewport_ = letterbox(outW, outH);
    Camera* camera = Camera::main();
    const Color bg = camera ? camera->background : Color{0.1f, 0.12f, 0.18f, 1};
    const std::vector<CanvasLayer*> layers = CanvasLayer::enabledLayers();
    for (CanvasLayer* l : layers) l->prepareLayer();
    if (blend) blend->apply(blendAlpha);  // after the layout, which must never see a blended place

    bool draw = true;
    if (skipUnchangedFrames) {
        // The frame's fingerprint: its output, its background, then every draw call it would make.
        fingerprint_ = 0xcbf29ce484222325ULL;
        addToFingerprint(outW);
        addToFingerprint(outH);
        addToFingerprint(viewport_);
        addToFingerprint(bg);
        recording_ = true;
        drawScene(layers, camera);
        recording_ = false;
        bool changed =
            redrawAsked_ || fingerprint_ != lastFingerprint_ || textures_.texturesMadeThisFrame() > 0;
        for (auto& [key, c] : caches_) changed = changed || c->changedThisFrame();
        lastFingerprint_ = fingerprint_;
        draw = changed;
        stats_ = {};  // the counts are the drawing pass's
    }
    if (draw) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        const SDL_Rect view{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
        SDL_RenderSetClipRect(sdl_, &view);
        SDL_SetRenderDrawColor(sdl_, colorByte(bg.r), colorByte(bg.g), colorByte(bg.b), 255);
        SDL_RenderFillRect(sdl_, &view);
        drawScene(layers, camera);
        SDL_RenderSetClipRect(sdl_, nullptr);
        if (redrawAsked_) ++framesDrawnAsked_;
        redrawAsked_ = false;
        ++framesDrawn_;
    } else {
        ++framesSkipped_;
    }
    if (blend) blend->restore();
    for (auto& [key, c] : caches_) c->endFrame(stats_);
    stats_.texturesMade += textures_.texturesMadeThisFrame();  // and those the caches made (video frames)
    stats_.drawn = draw;
    (void)engine;
    stats_.drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return draw;
}

void Renderer::drawScene(const std::vector<CanvasLayer*>& layers, Camera* camera) {
    for (CanvasLayer* l : layers)
        if (l->layerOrder() < 0) l->drawLayer(*this);
    if (camera) drawWorld(*camera, false);
    for (CanvasLayer* l : layers)
        if (l->layerOrder() >= 0 && l->layerOrder() < SortingLayers::kCanvasOverEverything)
            l->drawLayer(*this);
    if (camera) drawWorld(*camera, true);
    for (CanvasLayer* l : layers)
        if (l->layerOrder() >= SortingLayers::kCanvasOverEverything) l->drawLayer(*this);
}

namespace {
struct TextureLook {
    const SDL_Texture* texture;
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
};
TextureLook lookOf(SDL_Texture* t) {
    TextureLook k{t, 255, 255, 255, 255, SDL_BLENDMODE_NONE};
    SDL_GetTextureColorMod(t, &k.r, &k.g, &k.b);
    SDL_GetTextureAlphaMod(t, &k.a);
    SDL_GetTextureBlendMode(t, &k.blend);
    return k;
}
constexpr SDL_Rect kWhole{-1, -1, -1, -1};
}  // namespace

void Renderer::copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    if (!recording_) {
        SDL_RenderCopyF(sdl_, texture, src, &dst);
        return;
    }
    addToFingerprint(1);
    addToFingerprint(lookOf(texture));
    addToFingerprint(src ? *src : kWhole);
    addToFingerprint(dst);
}

void Renderer::copyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angleDeg,
                      const SDL_FPoint* centre, SDL_RendererFlip flip) {
    if (!recording_) {
        // Turned by other than a right angle, a picture is sampled smoothly: the nearest pixel gives stepped
        // edges (the prize wheel's icons). Square turns and plain copies keep exact pixels.
        const bool smooth = std::fmod(std::fabs(angleDeg), 90.0) > 1e-3;
        SDL_ScaleMode was = SDL_ScaleModeNearest;
        if (smooth) {
            SDL_GetTextureScaleMode(texture, &was);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        SDL_RenderCopyExF(sdl_, texture, src, &dst, angleDeg, centre, flip);
        if (smooth) SDL_SetTextureScaleMode(texture, was);
        return;
    }
    addToFingerprint(2);
    addToFingerprint(lookOf(texture));
    addToFingerprint(src ? *src : kWhole);
    addToFingerprint(dst);
    addToFingerprint(angleDeg);
    addToFingerprint(centre ? *centre : SDL_FPoint{-1e9f, -1e9f});
    addToFingerprint(flip);
}

void Renderer::fillRect(const SDL_FRect& rect) {
    if (!recording_) {
        SDL_RenderFillRectF(sdl_, &rect);
        return;
    }
    Uint8 c[4] = {0, 0, 0, 0};
    SDL_GetRenderDrawColor(sdl_, &c[0], &c[1], &c[2], &c[3]);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(sdl_, &blend);
    addToFingerprint(3);
    addToFingerprint(c);
    addToFingerprint(blend);
    addToFingerprint(rect);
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
            const SDL_FRect r{static_cast<float>(std::lround(dst.x)), static_cast<float>(std::lround(dst.y)),
                              static_cast<float>(w), static_cast<float>(h)};
            copy(tex, nullptr, r);
        } else {
            copyEx(tex, nullptr, dst, angleDeg, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    SDL_Texture* base = textures_.base(image);
    if (!base) return;
    modulate(base, color);
    if (borderPx <= 0) {
        copyEx(base, nullptr, dst, angleDeg, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Nine pieces straight from the base picture, while the size is still changing.
    const float sb = std::min({borderPx, image->width() / 2.0f, image->height() / 2.0f});
    const float db = std::min({sb * borderScale, dst.w / 2, dst.h / 2});
    const float sx[4] = {0, sb, image->width() - sb, static_cast<float>(image->width())};
    const float sy[4] = {0, sb, image->height() - sb, static_cast<float>(image->height())};
    // The pieces' edges on whole pixels, shared by neighbours: each piece's place and size rounded on its own
    // would leave a seam of one pixel between pieces in some frames of a size animation.
    const float dx[4] = {std::round(dst.x), std::round(dst.x + db), std::round(dst.x + dst.w - db),
                         std::round(dst.x + dst.w)};
    const float dy[4] = {std::round(dst.y), std::round(dst.y + db), std::round(dst.y + dst.h - db),
                         std::round(dst.y + dst.h)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{static_cast<int>(sx[i]), static_cast<int>(sy[j]),
                               static_cast<int>(sx[i + 1] - sx[i]), static_cast<int>(sy[j + 1] - sy[j])};
            const SDL_FRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w > 0 && src.h > 0 && d.w > 0 && d.h > 0) copy(base, &src, d);
        }
}

void Renderer::drawWorld(Camera& camera, bool overInterface) {
    std::vector<WorldItem>& items = worldItems_;
    if (overInterface) {
        drawWorldItems(camera, overInterfaceFrom_, items.size());
        return;
    }
    items.clear();
    items.reserve(Drawable::worldDrawables().size());
    for (const Drawable* d : Drawable::worldDrawables()) {
        if (!d->visibleInWorld(camera) || CanvasLayer::of(d->gameObject())) continue;
        items.push_back({d->worldSortKey(), d});
    }
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.key.layer != b.key.layer) return a.key.layer < b.key.layer;
        if (a.key.order != b.key.order) return a.key.order < b.key.order;
        return a.key.kindOrder < b.key.kindOrder;
    });
    overInterfaceFrom_ = static_cast<size_t>(
        std::find_if(items.begin(), items.end(),
                     [](const WorldItem& it) { return it.key.layer >= SortingLayers::kOverInterface; }) -
        items.begin());
    drawWorldItems(camera, 0, overInterfaceFrom_);
}

void Renderer::drawWorldItems(Camera& camera, size_t from, size_t to) {
    for (size_t i = from; i < to && i < worldItems_.size(); ++i)
        worldItems_[i].drawable->drawInWorld(*this, camera);
}

}  // namespace qm
