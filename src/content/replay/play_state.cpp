/*
 * Reduces a running level to one number, and copies the player's stocks and progress out of the
 * game and back in. stateHash pushes its values through one Fnv accumulator, so the order of the
 * calls is part of the result: moving, adding or dropping a field changes the hash, and the hashes
 * kept in existing recordings no longer match. capturePlayer and applyPlayer mirror each other
 * over PlayerRecord, so a field added to one belongs in the other too. Both skip the part whose
 * single instance is absent.
 */
#include "content/replay/play_state.h"

#include <cstring>
#include <string_view>

#include "content/game_scene/game_scene.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "play/game_controller.h"

namespace replay {

namespace {

// Running FNV-1a hash: each byte is XORed in before the multiply, which wraps modulo 2^64. Numbers
// go in as their bytes in memory, so the result also depends on the machine's byte order.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ULL;
        }
    }
    // Hashes the bit pattern, not the value: 0.0f and -0.0f compare equal yet hash differently.
    void f(float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
    void d(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
    void i(int64_t v) { bytes(&v, sizeof v); }
    // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    void s(std::string_view v) {
        i(static_cast<int64_t>(v.size()));
        bytes(v.data(), v.size());
    }
};

}  // namespace

uint64_t stateHash(qm::Engine& engine) {
    Fnv h;
    int64_t bodies = 0;
    engine.forEachLiveObject([&](qm::GameObject& o) {
        const qm::RigidBody* body = o.getComponent<qm::RigidBody>();
        // Objects without an enabled body add nothing, not even to the count.
        if (!body || !body->enabled()) return;
        ++bodies;
        h.s(o.name);
        const qm::Vec2 p = body->position();
        h.f(p.x);
        h.f(p.y);
        h.f(o.transform().rotationDeg());
        const qm::Vec2 v = body->velocity();
        h.f(v.x);
        h.f(v.y);
        h.f(body->angularVelocityDeg());
        h.i(static_cast<int64_t>(body->bodyType()));
    });
    h.i(bodies);
    if (GameController* gc = gamescene::findParts(engine).controller.get()) {
        h.f(gc->timeRemaining);
        h.i(static_cast<int64_t>(gc->goals.size()));
        for (const Goal& g : gc->goals) h.i(g.numTaps);
        h.i(gc->totalTaps);
        h.i(gc->isGameStarted);
        h.i(gc->gameOver);
        h.i(gc->result());
        h.i(GameController::isGameFinished);
        // Four modes packed into bits 0 to 3: colour bomb and magic touch on together give 1 + 4 =
        // 5.
        h.i(gc->colorBombEnabled() | gc->crossBombEnabled() << 1 | gc->magicTouchEnabled() << 2 |
            gc->freezeTouchEnabled() << 3);
        h.i(static_cast<int64_t>(gc->tappedTiles.size()));
    } else {
        h.s("no level");
    }
    h.f(engine.timeScale());
    h.i(static_cast<int64_t>(engine.random().stateDigest()));
    return h.h;
}

PlayerRecord capturePlayer() {
    PlayerRecord p;
    if (const EstadoJuego* s = EstadoJuego::estadoJuego.get()) {
        p.muteMusic = s->muteMusic;
        p.muteSfx = s->muteSfx;
        p.languageDetected = s->languageDetected;
        p.spinTickets = s->spinTickets;
        p.bombasDeColor = s->bombasDeColor;
        p.bombasEnCruz = s->bombasEnCruz;
        p.toquesMagicos = s->toquesMagicos;
        p.toquesHelados = s->toquesHelados;
        p.adCoins = s->adCoins;
        p.nextPromo = s->nextPromo;
        p.guideCompleted = s->guideCompleted;
        p.gamesPlayed = s->gamesPlayed;
        p.worldCompleted = s->worldCompleted;
        p.ticketPrize = s->ticketPrize;
        p.notFirstTime = s->notFirstTime;
    }
    p.gameFinished = GameController::isGameFinished;
    if (const LevelController* c = LevelController::levelController.get())
        for (const Level& l : c->levels)
            if (l.status() != kStatusNotCompleted) p.levels.push_back({l.numWorld, l.numLevel, l.status()});
    return p;
}

void applyPlayer(const PlayerRecord& p) {
    if (EstadoJuego* s = EstadoJuego::estadoJuego.get()) {
        s->muteMusic = p.muteMusic;
        s->muteSfx = p.muteSfx;
        s->languageDetected = p.languageDetected;
        s->spinTickets = p.spinTickets;
        s->bombasDeColor = p.bombasDeColor;
        s->bombasEnCruz = p.bombasEnCruz;
        s->toquesMagicos = p.toquesMagicos;
        s->toquesHelados = p.toquesHelados;
        s->adCoins = p.adCoins;
        s->nextPromo = p.nextPromo;
        s->guideCompleted = p.guideCompleted;
        s->gamesPlayed = p.gamesPlayed;
        s->worldCompleted = p.worldCompleted;
        s->ticketPrize = p.ticketPrize;
        s->notFirstTime = p.notFirstTime;
    }
    GameController::isGameFinished = p.gameFinished;
    if (LevelController* c = LevelController::levelController.get()) {
        // The record lists only levels whose status is not the not-completed one, so every level
        // is reset first; otherwise one completed since the capture would keep its status. Entries
        // that findLevel does not find are skipped.
        for (Level& l : c->levels) l.setStatus(kStatusNotCompleted);
        for (const auto& e : p.levels)
            if (Level* l = findLevel(c->levels, e.world, e.level)) l->setStatus(e.status);
        if (EstadoJuego* s = EstadoJuego::estadoJuego.get()) s->CreateAndReloadLevelsSatus();
    }
}

}  // namespace replay
