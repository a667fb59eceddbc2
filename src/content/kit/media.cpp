/*
 * Hands out pictures and sounds by name, keeping what it makes in caches that last as long as the
 * program. A PictureAsk is a request as data: askFor carries one out through the maker its kind
 * names, and picturesInUse turns the pictures still held back into such requests. Use is judged by
 * reference count, so any copy of a sprite reference keeps its entry from being released.
 */
#include "content/kit/media.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "content/art/art_book.h"
#include "content/sound/sound_book.h"
#include "content/sprites/sprite_library.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/async_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/memory/heap_policy.h"

namespace kit {

namespace {
// Keyed by name, height and the scale the picture is drawn at (which follows the window).
std::map<std::tuple<std::string, int, float>, qm::SpriteRef, std::less<>>& uiSprites() {
    static std::map<std::tuple<std::string, int, float>, qm::SpriteRef, std::less<>> cache;
    return cache;
}
std::map<std::tuple<std::string, float, int, float>, qm::SpriteRef, std::less<>>& worldSprites() {
    static std::map<std::tuple<std::string, float, int, float>, qm::SpriteRef, std::less<>> cache;
    return cache;
}
}  // namespace

size_t releaseUnusedPictures() {
    size_t released = 0;
    const auto prune = [&released](auto& cache) {
        // A count of 1 is the cache's own reference; a picture held by one widget counts 2 and
        // stays.
        released += std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
    };
    prune(uiSprites());
    prune(worldSprites());
    // Full-screen pictures are freed on the art workers' heaps, which keep the room; give it back to the
    // system so that a scene change lowers the game's memory and not only its use of it.
    if (released > 0) qm::returnFreeHeapRoom();
    return released;
}

qm::SpriteRef uiSprite(std::string_view artName, int heightPx) {
    auto& cache = uiSprites();
    // With the scale in the key, a resized window gets a newly made picture, while the entry for
    // the old scale stays until it is unused and pruned.
    const auto key = std::make_tuple(std::string(artName), heightPx, qm::artPixelScale());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    qm::SpriteRef s = qm::makeArtSprite(artName, heightPx, 100.0f, true);
    // A failed make is not stored, so the next call for that name tries again.
    if (s) cache[key] = s;
    return s;
}

qm::SpriteRef worldSprite(std::string_view artName, float unitsHigh, int heightPx) {
    auto& cache = worldSprites();
    const auto key = std::make_tuple(std::string(artName), unitsHigh, heightPx, qm::artPixelScale());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const qm::ArtInfo* info = qm::findArt(artName);
    // The key keeps the height as asked, so 0 and the recommended height given outright are two
    // entries for the same picture.
    const int h = heightPx > 0 ? heightPx : (info ? info->recommendedHeightPx : 128);
    // The third argument is pixels per world unit: 256 pixels over 2 units gives 128. The floor of
    // 0.01 keeps a zero height from dividing by zero.
    qm::SpriteRef s =
        qm::makeArtSprite(artName, h, static_cast<float>(h) / std::max(unitsHigh, 0.01f), false);
    if (s) cache[key] = s;
    return s;
}

qm::SpriteRef askFor(const PictureAsk& ask) {
    switch (ask.kind) {
        case PictureAsk::Kind::Interface:
            return uiSprite(ask.art, ask.heightPx);
        case PictureAsk::Kind::World:
            return worldSprite(ask.art, ask.unitsHigh, ask.heightPx);
        case PictureAsk::Kind::Game:
            return ask.heightPx > 0 ? qm::gameSprite(ask.art, ask.heightPx) : qm::gameSprite(ask.art);
    }
    return nullptr;
}

std::vector<PictureAsk> picturesInUse() {
    std::vector<PictureAsk> out;
    // The scale is left out of the request, so asking again uses the scale in force at that time.
    // Entries that differ in scale alone give equal requests.
    for (const auto& [key, sprite] : uiSprites())
        if (sprite.use_count() > 1)
            out.push_back({PictureAsk::Kind::Interface, std::get<0>(key), std::get<1>(key), 1.0f});
    // World keys hold the units before the pixel height, so the two are swapped back here.
    for (const auto& [key, sprite] : worldSprites())
        if (sprite.use_count() > 1)
            out.push_back({PictureAsk::Kind::World, std::get<0>(key), std::get<2>(key), std::get<1>(key)});
    for (const auto& [art, heightPx] : qm::gameSpritesInUse())
        out.push_back({PictureAsk::Kind::Game, art, heightPx, 1.0f});
    return out;
}

qm::AudioClipRef soundClip(std::string_view name) {
    static std::map<std::string, qm::AudioClipRef, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The worker's function captures its own copy of this string, because the caller's view may be
    // gone by the time the clip is made.
    std::string n(name);
    // Music takes a while to make and is made on a worker; short effects are made at once, so the first tap
    // is heard. Headless runs make neither.
    qm::AudioClipRef clip = (qm::isMusicClip(name) || !qm::mediaWanted())
                                ? qm::makeClipAsync(n, [n] { return qm::makeClip(n); })
                                : qm::makeAudioClip(n, qm::makeClip(n));
    cache[n] = clip;
    return clip;
}

SoundManager& soundManagerObject(qm::Engine& e) {
    qm::GameObject& o = e.createObject("SoundManager");
    auto& sfx = o.addComponent<qm::AudioSource>();
    auto& music = o.addComponent<qm::AudioSource>();
    music.loop = true;
    auto& sm = o.addComponent<SoundManager>();
    sm.sourceSfx = qm::Handle<qm::AudioSource>(&sfx);
    sm.sourceMusic = qm::Handle<qm::AudioSource>(&music);
    sm.audioMenuButton = soundClip("menuButton");
    sm.bgmInGame = soundClip("musicGame");
    sm.bgmInMain = soundClip("musicMenu");
    return sm;
}

}  // namespace kit
