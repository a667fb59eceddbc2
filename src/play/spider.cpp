/*
 * Runs a spider's life over one column of the board, from its descent to the return of the column.
 * Spawn() sets a start point and a target height, and update() lowers the spider, hanging web
 * pieces behind it. Enough taps post msg::SpiderDead and set the dead flag, which makes update()
 * climb back unseen and take the web in. At the start height PutAway() resets the state and hands
 * the column back to the controller.
 */
#include "play/spider.h"

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/sound/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"
#include "play/spiders_controller.h"

namespace {

float distance(qm::Vec2 a, qm::Vec2 b) {
    return (a - b).length();
}

}  // namespace

void Spider::sprite(bool shown) {
    if (auto* r = getComponent<qm::SpriteRenderer>()) r->setEnabled(shown);
}

void Spider::Spawn(int column) {
    spawnColumn = column;
    const std::vector<float>* heights = targetYPositions.get();
    // The upper bound is exclusive, so k runs from 0 to 4; a list that is not exactly five long
    // gives target height 0.
    const int k = engine().random().range(0, 5);
    targetY = heights && heights->size() == 5 ? (*heights)[static_cast<size_t>(k)] : 0.0f;
    // Centre of the column: with a tileWidth of 200, column 2 lies at OFFSET_POSITION + 100 + 400.
    startPosition = {tileWidth * 0.5f + OFFSET_POSITION + tileWidth * static_cast<float>(column),
                     tileWidth * 0.5f + kStartAbove};
    transform().localPosition = startPosition;
    sprite(true);
    gameObject().setActive(true);
}

void Spider::update() {
    qm::Vec2& p = transform().localPosition;
    const float step = kSpeed * engine().time().deltaTime;
    if (!dead) {
        if (p.y > targetY) {
            p.y -= step;
            CheckSpawnTelarana();
        }
        return;
    }
    if (p.y < startPosition.y) {
        p.y += step;
        CheckUnspawnTelarana();
        return;
    }
    PutAway();
}

// Spawn() resets neither taps, dead nor the web count, so the next life relies on this having run.
void Spider::PutAway() {
    // At a normal frame rate every piece is gone by now; after a long frame some may lag behind the climb,
    // and a piece left shown would stay over a column no spider holds.
    while (actualIndexTelarana > 0) {
        qm::GameObject* web = telaranas.get();
        qm::GameObject* piece = web ? web->child(static_cast<size_t>(actualIndexTelarana - 1)) : nullptr;
        if (piece) piece->setActive(false);
        // Counts down even when the piece is missing, otherwise the loop would not end.
        --actualIndexTelarana;
    }
    dead = false;
    taps = 0;
    gameObject().setActive(false);
    if (SpidersController* c = controller.get()) c->FreeColumn(spawnColumn);
}

void Spider::CheckSpawnTelarana() {
    qm::GameObject* web = telaranas.get();
    if (!web) return;
    const qm::Vec2 p = transform().localPosition;
    // actualIndexTelarana is both the number of pieces shown and the index of the next. With a
    // tileWidth of 200, piece 0 appears beyond 200 and piece 1 beyond 400, at most one per frame.
    if (distance(startPosition, p) <= tileWidth * static_cast<float>(actualIndexTelarana + 1)) return;
    qm::GameObject* piece = web->child(static_cast<size_t>(actualIndexTelarana));
    if (!piece) return;  // the holder has no more pieces: the web simply stops growing
    actualTelarana = qm::Handle<qm::GameObject>(piece);
    piece->transform().localPosition = p;
    piece->setActive(true);
    ++actualIndexTelarana;
}

void Spider::CheckUnspawnTelarana() {
    qm::GameObject* web = telaranas.get();
    if (!web || actualIndexTelarana <= 0) return;
    const qm::Vec2 p = transform().localPosition;
    // Mirrors the descent: with two pieces shown and a tileWidth of 200, piece 1 goes once the
    // distance falls below 400.
    if (distance(startPosition, p) >= tileWidth * static_cast<float>(actualIndexTelarana)) return;
    qm::GameObject* piece = web->child(static_cast<size_t>(actualIndexTelarana - 1));
    if (piece) {
        actualTelarana = qm::Handle<qm::GameObject>(piece);
        if (qm::GameObject* effect = efectoTelarana.get())
            effects_.play(engine(), effect, piece->transform().position(),
                          effect->transform().localRotationDeg, gameObject().parent());
        piece->setActive(false);
    }
    --actualIndexTelarana;
}

void Spider::PrewarmEffects() {
    const qm::GameObject* web = telaranas.get();
    const size_t pieces = web ? web->childCount() : 0;
    effects_.prewarm(engine(), efectoTelarana.get(), pieces, gameObject().parent());
    effects_.prewarm(engine(), efectoToque.get(), kTapsToKill);
    effects_.prewarm(engine(), efectoMataArana.get(), 1, &gameObject());
}

void Spider::onPointerDown(const qm::PointerEvent&) {
    Tap();
}

void Spider::Tap() {
    if (dead) return;
    if (qm::GameObject* effect = efectoToque.get())
        effects_.play(engine(), effect, transform().position(), effect->transform().localRotationDeg);
    ++taps;
    if (taps >= kTapsToKill) {
        // Posted before Dead() switches the sprite off; the dead check above keeps it to one post
        // per life.
        Bus().PostNotification(this, msg::SpiderDead, qm::Handle<qm::GameObject>(&gameObject()));
        Dead();
    }
}

void Spider::Dead() {
    dead = true;
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(deadAranaSfx, 0.3f);
    if (qm::GameObject* effect = efectoMataArana.get())
        effects_.play(engine(), effect, transform().position(), effect->transform().localRotationDeg,
                      &gameObject());
    // Only the renderer goes off: the object stays active so that update() can run the climb.
    sprite(false);
}
