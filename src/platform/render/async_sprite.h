#pragma once
// Sprites whose pictures are drawn on worker threads, so a scene can be built and shown before its art is
// ready. The sprite exists at once with its name, size and pivot (layout and hit tests work); its picture is
// attached on the main thread, at the start of a later frame (the renderer does this), once drawn. Until then
// the renderer skips it.
#include <functional>
#include <memory>

#include "platform/image/image.h"
#include "platform/render/sprite.h"

namespace qm {

// `shape` gives everything but the picture; `draw` runs on a worker thread and must be thread-safe.
SpriteRef makeSpriteAsync(Sprite shape, std::function<Image()> draw);
// Attaches the pictures finished so far (main thread only). Returns how many were attached.
int attachReadySprites();
// Waits for every picture still being drawn and attaches it (tools, tests).
void waitForAllSprites();
size_t pendingSprites();

}  // namespace qm
