#pragma once
// SceneAudio: a scene's music and its buttons' click, through the sound manager. At its first frame it starts
// the menu music (main menu, level map) or the game music (game scene); music already playing that clip goes
// on without starting over, so moving between the two menu scenes, or retrying and going on to the next
// level, keeps one tune running. Buttons bind `click` before their own action. Mute is the sound manager's:
// a muted source plays on silently.
#include "platform/object/component.h"

class SceneAudio : public qm::Behaviour<SceneAudio> {
  public:
    enum class Tune { Menu, Game };

    Tune tune = Tune::Menu;
    float musicVolume = 0.1f;
    float clickVolume = 0.5f;

    // The menu button sound.
    void click();

    void start() override;
};
