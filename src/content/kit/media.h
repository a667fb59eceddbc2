#pragma once
// The pictures and sounds scenes are built with: sprites of art items for the interface and the world, clips
// of the sound book, and the sound manager's object that plays them. Sprites exist at once and get their
// picture when a worker has drawn it (a scene shows before all its art is ready).
#include <cstddef>
#include <string>
#include <vector>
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
// A picture as the scenes ask for it: through uiSprite, worldSprite or the game's own sprites
// (qm::gameSprite), with that call's arguments (0: the item's recommended height).
struct PictureAsk {
    enum class Kind { Interface, World, Game };
    Kind kind = Kind::Interface;
    std::string art;
    int heightPx = 0;
    float unitsHigh = 1.0f;  // World only
    bool operator==(const PictureAsk&) const = default;
};
// The sprite that ask gives (the same cached sprite a scene's build gets for it); its picture is drawn from
// now on. Null for an unknown name.
qm::SpriteRef askFor(const PictureAsk& ask);
// Every cached sprite something besides the caches holds (the scenes alive use it), as the ask that made it
// (heights as asked, so 0 stays 0 only where it was asked so).
std::vector<PictureAsk> picturesInUse();
// Lets go of the cached sprites nothing else holds any more (those of a scene that has gone), so their
// pictures and textures are freed; a later scene that wants one again has it drawn again. Returns how many.
size_t releaseUnusedPictures();
// A sound of the sound book; the music loops are made in the background. Cached per name.
qm::AudioClipRef soundClip(std::string_view name);

// The sound manager's object: a root "SoundManager" with its two sources and clips wired.
SoundManager& soundManagerObject(qm::Engine& e);

}  // namespace kit
