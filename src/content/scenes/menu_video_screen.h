#pragma once
// The main menu's video screens playing their clips. Each screen shows its still (a card with the play
// glyph) until its clip plays; the clip is made once from the art book, in the background, into the data
// folder's "clips" folder, and played from there as a local file, looping, on the screen's surface. A clip
// that cannot be made or played leaves the still showing: the menu never waits for it.
#include <string>

#include "content/kit/art_clip.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class GameObject;
class VideoPlayer;
}  // namespace qm

namespace scenes {

class MenuVideoScreen : public qm::Behaviour<MenuVideoScreen> {
  public:
    kit::ArtClip clip;
    std::string fileName;                  // in "<data folder>/clips"
    qm::Handle<qm::VideoPlayer> player;    // on the screen itself (it plays while the screen is shown)
    qm::Handle<qm::GameObject> surface;    // shown while the clip plays, over the still
    qm::Handle<qm::GameObject> playGlyph;  // hidden while the clip plays

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Where the clip is kept, and whether it is there to play.
    std::string clipPath() const;

  private:
    void showClip(bool shown);
    bool asked_ = false;   // the clip was handed to the player since the last enable
    bool gaveUp_ = false;  // it failed: the still stays until the menu opens again
};

// Adds the video surface, its player and the component to a screen built with its still and play glyph
// (`sizeUnits` as the still's). The surface sits on the screen's sorting layer just over the still.
void addMenuVideo(qm::Engine& e, qm::GameObject& screen, qm::Vec2 sizeUnits, kit::ArtClip clip,
                  std::string fileName);

}  // namespace scenes
