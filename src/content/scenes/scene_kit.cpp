/*
 * Builds scene objects in code: sprites and sounds come from caches that live for the whole run,
 * and small builders attach rects, images, labels and controls to new objects. The larger builders
 * are made of the smaller ones: a button is a widget with a face image, a Button component and a
 * child for its caption or icon, and the time bar nests a fill inside an inset area. Children are
 * drawn within their parent's rect, so each parent is made first.
 */
#include "content/scenes/scene_kit.h"

#include <map>
#include <mutex>

#include "content/art/art_book.h"
#include "content/sound/sound_book.h"
#include "content/sprites/sprite_library.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/async_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/render/async_sprite.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace scenes {

qm::SpriteRef uiSprite(std::string_view artName, int heightPx) {
    // The height is kept in the key as it was asked for, so 0 and the same art's recommended
    // height given outright are two entries.
    static std::map<std::pair<std::string, int>, qm::SpriteRef, std::less<>> cache;
    const auto key = std::make_pair(std::string(artName), heightPx);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    qm::SpriteRef s = qm::makeArtSprite(artName, heightPx, 100.0f, true);
    // A null sprite is not stored, so an unknown name is looked up again on each call.
    if (s) cache[key] = s;
    return s;
}

qm::SpriteRef worldSprite(std::string_view artName, float unitsHigh, int heightPx) {
    static std::map<std::tuple<std::string, float, int>, qm::SpriteRef, std::less<>> cache;
    const auto key = std::make_tuple(std::string(artName), unitsHigh, heightPx);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const qm::ArtInfo* info = qm::findArt(artName);
    // A positive height wins, then the art's recommended one; 128 serves a name the art book does
    // not know.
    const int h = heightPx > 0 ? heightPx : (info ? info->recommendedHeightPx : 128);
    // The third argument is pixels per world unit: 256 pixels for 2 units gives 128. The floor of
    // 0.01 keeps a zero or negative `unitsHigh` from dividing by zero or turning the scale
    // negative.
    qm::SpriteRef s =
        qm::makeArtSprite(artName, h, static_cast<float>(h) / std::max(unitsHigh, 0.01f), false);
    if (s) cache[key] = s;
    return s;
}

qm::AudioClipRef soundClip(std::string_view name) {
    static std::map<std::string, qm::AudioClipRef, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string n(name);
    // Music takes a while to make and is made on a worker; short effects are made at once, so the first tap
    // is heard. Headless runs make neither.
    qm::AudioClipRef clip = (qm::isMusicClip(name) || !qm::mediaWanted())
                                ? qm::makeClipAsync(n, [n] { return qm::makeClip(n); })
                                : qm::makeAudioClip(n, qm::makeClip(n));
    // Stored whatever came back, unlike the sprites above, so a name is made once per run and
    // later callers share the clip.
    cache[n] = clip;
    return clip;
}

qm::GameObject& canvas(qm::Engine& e, std::string name, int sortingOrder) {
    qm::GameObject& o = e.createObject(std::move(name));
    o.addComponent<qm::RectTransform>().stretchToParent();
    o.addComponent<qm::UiCanvas>().sortingOrder = sortingOrder;
    return o;
}

qm::GameObject& widget(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor,
                       qm::Vec2 size, qm::Vec2 pos) {
    qm::GameObject& o = e.createObject(std::move(name), &parent);
    o.addComponent<qm::RectTransform>().place(anchor, size, pos);
    return o;
}

qm::GameObject& stretched(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 offsetMin,
                          qm::Vec2 offsetMax) {
    qm::GameObject& o = e.createObject(std::move(name), &parent);
    auto& rt = o.addComponent<qm::RectTransform>();
    rt.stretchToParent();
    // Offsets are measured from the parent's corners: a positive minimum and a negative maximum
    // both move the edges inwards.
    rt.setOffsetMin(offsetMin);
    rt.setOffsetMax(offsetMax);
    return o;
}

qm::UiImage& image(qm::GameObject& o, std::string_view artName, qm::UiImage::Type type, bool raycastTarget) {
    auto& img = o.addComponent<qm::UiImage>();
    img.sprite = uiSprite(artName);
    img.type = type;
    // A simple picture keeps its proportions inside the rect; a sliced one has to fill the rect,
    // its borders taking care of the corners.
    img.preserveAspect = type == qm::UiImage::Type::Simple;
    img.raycastTarget = raycastTarget;
    return img;
}

qm::UiImage& plain(qm::GameObject& o, qm::Color color, bool raycastTarget) {
    auto& img = o.addComponent<qm::UiImage>();
    img.color = color;
    img.raycastTarget = raycastTarget;
    return img;
}

qm::UiText& label(qm::GameObject& o, std::string text, int size, qm::TextAnchor align, qm::Color color,
                  bool bold) {
    auto& t = o.addComponent<qm::UiText>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    // Weight is chosen by font. With both overflows on, a long text runs past its box instead of
    // wrapping or being cut.
    t.font = bold ? qm::boldFont() : qm::defaultFont();
    t.horizontalOverflow = qm::UiText::HorizontalOverflow::Overflow;
    t.verticalOverflow = qm::UiText::VerticalOverflow::Overflow;
    return t;
}

qm::Button& captionButton(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor,
                          qm::Vec2 pos, qm::Vec2 size, std::string_view face, std::string caption) {
    qm::GameObject& o = widget(e, std::move(name), parent, anchor, size, pos);
    image(o, face, qm::UiImage::Type::Sliced, true);
    auto& b = o.addComponent<qm::Button>();
    // The caption's box sits slightly high: on a face 100 tall it leaves 14 below and 6 above,
    // which puts its centre 4 units over the middle.
    qm::GameObject& text = stretched(e, "Text", o, {20, 14}, {-20, -6});
    // The font follows the button's height, rounded down: 110 tall gives 46.
    label(text, std::move(caption), static_cast<int>(size.y * 0.42f));
    return b;
}

qm::Button& iconButton(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor, qm::Vec2 pos,
                       float size, std::string_view face, std::string_view icon) {
    qm::GameObject& o = widget(e, std::move(name), parent, anchor, {size, size}, pos);
    image(o, face, qm::UiImage::Type::Simple, true);
    auto& b = o.addComponent<qm::Button>();
    // For a size of 100 the icon is 60 square and raised by 3. It is no raycast target, so taps
    // are left to the face.
    qm::GameObject& glyph = widget(e, "Icon", o, {0.5f, 0.5f}, {size * 0.6f, size * 0.6f}, {0, size * 0.03f});
    image(glyph, icon);
    return b;
}

qm::Slider& timeBar(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor, qm::Vec2 pos,
                    qm::Vec2 size) {
    qm::GameObject& bar = widget(e, std::move(name), parent, anchor, size, pos);
    image(bar, "TimeBarFrame", qm::UiImage::Type::Sliced);
    // The margin scales with the height: a bar 50 tall has 8 on each side, leaving a fill area 34
    // high.
    const float inset = size.y * 0.16f;
    qm::GameObject& area = stretched(e, "Fill Area", bar, {inset, inset}, {-inset, -inset});
    qm::GameObject& fill = stretched(e, "Fill", area);
    image(fill, "TimeBarFill", qm::UiImage::Type::Sliced);
    auto& slider = bar.addComponent<qm::Slider>();
    // The slider works on the fill's own rect, so the area around it keeps the margin at any
    // value.
    slider.fillRect = qm::Handle<qm::RectTransform>(fill.getComponent<qm::RectTransform>());
    slider.interactable = false;
    // Fractions of the bar's width, so the stars keep their places at any size: 0.412 of a bar 500
    // wide is 206 from its left edge.
    const float marks[3] = {0.029f, 0.412f, 0.791f};
    for (int i = 0; i < 3; ++i) {
        qm::GameObject& star =
            widget(e, "Star" + std::to_string(i + 1), bar, {marks[i], 0.5f}, {size.y, size.y});
        // widget() puts the pivot at the anchor, which would set the first star almost wholly to
        // the right of its mark; a middle pivot centres each star on it.
        star.getComponent<qm::RectTransform>()->pivot = {0.5f, 0.5f};
        image(star, "StarFull");
    }
    slider.setValue(1.0f);
    return slider;
}

SoundManager& soundManagerObject(qm::Engine& e) {
    qm::GameObject& o = e.createObject("SoundManager");
    auto& sfx = o.addComponent<qm::AudioSource>();
    // Effects and music have a source each, so looping applies to the music alone.
    auto& music = o.addComponent<qm::AudioSource>();
    music.loop = true;
    auto& sm = o.addComponent<SoundManager>();
    sm.sourceSfx = qm::Handle<qm::AudioSource>(&sfx);
    sm.sourceMusic = qm::Handle<qm::AudioSource>(&music);
    // The clips come through the cache, so building this object again in another scene makes no
    // new ones.
    sm.audioMenuButton = soundClip("menuButton");
    sm.bgmInGame = soundClip("musicGame");
    sm.bgmInMain = soundClip("musicMenu");
    return sm;
}

}  // namespace scenes
