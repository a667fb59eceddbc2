#pragma once
// The pictures and sounds scenes are built with: sprites of art items for the interface and the world, clips
// of the sound book, and the sound manager's object that plays them. Sprites exist at once and get their
// picture when a worker has drawn it (a scene shows before all its art is ready).
#include <cstddef>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/render/sprite.h"

namespace qm {
class Engine;
}  // namespace qm
class SoundManager;

namespace kit {

// The interface sprite of an art item (one sprite pixel is one canvas unit), drawn at `heightPx` (0: its
// recommended height), with the nine-slice border the art book gives it. Cached per name and height; null
// (and a log line) for an unknown name.
qm::SpriteRef uiSprite(std::string_view artName, int heightPx = 0);
// A world sprite of an art item: `unitsHigh` world units tall, drawn at `heightPx`.
qm::SpriteRef worldSprite(std::string_view artName, float unitsHigh = 1.0f, int heightPx = 0);
// Lets go of the cached sprites nothing else holds any more (those of a scene that has gone), so their
// pictures and textures are freed; a later scene that wants one again has it drawn again. Returns how many.
size_t releaseUnusedPictures();
// A sound of the sound book; the music loops are made in the background. Cached per name.
qm::AudioClipRef soundClip(std::string_view name);

// The sound manager's object: a root "SoundManager" with its two sources and clips wired.
SoundManager& soundManagerObject(qm::Engine& e);

}  // namespace kit
