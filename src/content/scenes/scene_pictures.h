#pragma once
// The pictures each scene shows as it opens, named without building it, so that a scene change can have the
// art workers draw them while the last scene fades out: the new scene then finds them ready in the caches
// and is revealed as soon as it is loaded. What a scene asks for later (a panel's art when it first shows,
// the map's far pages) is left out; tests check that a build asks for nothing else.
#include <string_view>
#include <vector>

#include "content/kit/media.h"

namespace qm {
class Engine;
}

namespace scenes {

// The pictures `scene` opens with, for the game as it stands (the level map opens on the world of the first
// level not yet won; a level shows its world's backdrop and character). Empty for a scene without a list.
std::vector<kit::PictureAsk> scenePictures(std::string_view scene);

// Starts drawing the pictures of `scene` and holds them until that scene has been loaded (its build and its
// first frames take them from the caches). Registered as each scene's preparation (Engine::prepareScene).
void drawPicturesAhead(std::string_view scene);
// After a scene load, before the pictures nothing uses are let go: the scene just loaded keeps the pictures
// drawn ahead for it while it lasts (some it shows only once its first frame has run, or as the player
// moves to them); those kept for the scene before go.
void keepPicturesDrawnAheadForTheScene();

}  // namespace scenes
