#pragma once
// Turns the whole game's sound down (and back up) without touching any source's own volume or mute: the
// level is applied to the mixer's master volume, so the music and effects keep running and come back where
// they are. Used while a full-screen video covers the game. Main thread.
namespace qm {

// 1: full volume; 0.25: a quarter. Values are clamped to [0, 1].
void setAudioDuck(float level);
float audioDuck();

}  // namespace qm
