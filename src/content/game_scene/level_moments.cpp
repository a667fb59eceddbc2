/*
 * Plays out the end panels each time they are enabled. The success panel reads the result once in
 * onEnable, then update raises the shown rank step by step until it reaches that target. Both go
 * through showRank, which leaves at most one rank display active. The game-over panel needs no
 * clock: it picks its line and star display once, when enabled.
 */
#include "content/game_scene/level_moments.h"

#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "play/game_controller.h"

namespace gamescene {

namespace {

void playSfx(const qm::AudioClipRef& clip, float volume) {
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(clip, volume);
}

}  // namespace

void SuccessMoments::onEnable() {
    const GameController* gc = controller.get();
    if (!gc) return;
    target_ = gc->result();
    const LevelController* lc = LevelController::levelController.get();
    const Level* level = lc ? lc->actualLevel : nullptr;
    if (qm::GameObject* freed = knightFreed.get()) {
        const bool knightFree = level && isFinalLevel(*level) && target_ == 3;
        freed->setActive(knightFree);
        // Knight free implies a non-null level, so the dereference is guarded. Winning world 2's
        // final shows child 1 alone.
        for (size_t i = 0; i < freed->childCount(); ++i)
            freed->child(i)->setActive(knightFree && static_cast<int>(i) == level->numWorld - 1);
        if (knightFree) playSfx(fanfareSfx, 0.6f);
    }
    // With nothing to count, equal values keep update idle.
    if (target_ < 2) {
        shown_ = target_;
        return;
    }
    // From one star up: the result display shown by the controller gives way to the first one for now.
    shown_ = 1;
    showRank(1);
    playSfx(starSfx, 0.5f);
    nextAt_ = engine().time().unscaledTime + kStarStepSec;
}

// For a result of 3, rank 1 shows at once, rank 2 after 0.4 s with a chime, and rank 3 about 0.4 s
// later without one.
void SuccessMoments::update() {
    if (shown_ >= target_ || engine().time().unscaledTime < nextAt_) return;
    ++shown_;
    showRank(shown_);
    if (shown_ < target_) playSfx(starSfx, 0.5f);
    nextAt_ = engine().time().unscaledTime + kStarStepSec;
}

void SuccessMoments::showRank(int stars) {
    const GameController* gc = controller.get();
    if (!gc) return;
    const qm::Handle<qm::GameObject>* ranks[] = {&gc->rank1, &gc->rank2, &gc->rank3};
    for (int r = 1; r <= 3; ++r) {
        qm::GameObject* rank = ranks[r - 1]->get();
        // The fanfare is switched on or off before the display is activated, so it is already
        // settled when the display appears.
        if (!rank) continue;
        // Only the result's own display plays the fanfare as it shows; the steps before it chime.
        if (auto* fanfare = rank->getComponent<qm::AudioSource>()) fanfare->setEnabled(r == target_);
        rank->setActive(r == stars);
    }
}

void ShortOfStars::onEnable() {
    const GameController* gc = controller.get();
    // Without a controller, -1 matches no index and all lines and stars are hidden.
    const int had = gc ? gc->starsWhenGoalsMet() : -1;
    for (int n = 0; n < 3; ++n) {
        if (qm::GameObject* line = lines[static_cast<size_t>(n)].get()) line->setActive(n == had);
        if (qm::GameObject* s = stars[static_cast<size_t>(n)].get()) s->setActive(n == had);
    }
}

}  // namespace gamescene
