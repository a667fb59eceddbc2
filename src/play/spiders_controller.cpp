/*
 * Runs a level's spiders. start() copies the level's settings, measures a column, fills the stop
 * heights that both spiders share and starts an endless routine that makes spawn attempts at the
 * level's interval. posibleColumns holds the columns free for a descent: an attempt takes one out
 * and FreeColumn puts it back. When the level ends, the routine is stopped and the spiders still
 * out are killed.
 */
#include "play/spiders_controller.h"

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/utils/utils.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"
#include "play/spider.h"

namespace {

// Gives 0 for a missing template or renderer, which makes tileWidth and all five stop heights 0.
float renderedWidth(const qm::GameObject* tileTemplate) {
    if (!tileTemplate) return 0.0f;
    const auto* r = tileTemplate->getComponent<qm::SpriteRenderer>();
    return r ? r->bounds().w : 0.0f;
}

}  // namespace

void SpidersController::declareHandlers(qm::HandlerTable::Builder<SpidersController>& t) {
    t.on(msg::nivelTerminado, &SpidersController::nivelTerminado);
}

void SpidersController::start() {
    Bus().AddObservers(this);
    LevelController* catalogue = LevelController::levelController.get();
    const Level* level = catalogue ? catalogue->actualLevel : nullptr;
    spiderProb = level ? static_cast<float>(level->spiderProb) : 0.0f;
    // The object lasts until the end of the frame, so for a level without spiders the rest of
    // start() still runs; only a missing level returns early.
    if (spiderProb == 0.0f) engine().destroy(&gameObject());
    if (!level) return;

    spiderTimeInterval = level->spiderTimeInterval;
    multiSpider = level->multiSpider;
    numColumns = static_cast<float>(level->numColumns);
    posibleColumns.clear();
    for (int c = 0; c < level->numColumns; ++c) posibleColumns.push_back(c);

    // Any count other than three is measured and scaled as a four-column level.
    if (level->numColumns == 3) {
        tileWidth = renderedWidth(prefabTile3C.get()) * SCALE_FACTOR;
    } else {
        tileWidth = renderedWidth(prefabTile4C.get()) * SCALE_FACTOR;
        reduceSize();
    }

    // Refilled in place because the spiders hold this same vector. Heights go down by one column
    // width from half a width above the origin: a width of 200 gives 100, -100, -300, -500 and
    // -700.
    targetYPositions->clear();
    for (int k = 0; k < 5; ++k)
        targetYPositions->push_back(tileWidth * 0.5f - tileWidth * static_cast<float>(k));
    for (Spider* s : {spider1.get(), spider2.get()}) {
        if (!s) continue;
        s->tileWidth = tileWidth;
        s->targetYPositions = targetYPositions;
        s->PrewarmEffects();
    }
    startRoutine(CheckSpawnSpiders());
}

void SpidersController::reduceSize() {
    Spider* a = spider1.get();
    Spider* b = spider2.get();
    for (Spider* s : {a, b})
        if (s) s->transform().localScale = {kSpiderScale4C, kSpiderScale4C};
    qm::GameObject* webA = a ? a->telaranas.get() : nullptr;
    qm::GameObject* webB = b ? b->telaranas.get() : nullptr;
    if (!webA) return;
    for (size_t i = 0; i < webA->childCount(); ++i) {
        webA->child(i)->transform().localScale = {kCobwebScale4C, kCobwebScale4C};
        if (webB && webB->child(i)) webB->child(i)->transform().localScale = {kCobwebScale4C, kCobwebScale4C};
    }
}

qm::Routine SpidersController::CheckSpawnSpiders() {
    for (;;) {
        co_await qm::waitSeconds(spiderTimeInterval);
        if (Spider* s = spider1.get()) CheckSpawnSpider(*s);
        // The second wait adds to the first, so with two spiders each gets one attempt per two
        // intervals: at an interval of 5, the first tries at 5, 15 and 25 seconds, the second at
        // 10 and 20.
        if (multiSpider) {
            co_await qm::waitSeconds(spiderTimeInterval);
            if (Spider* s = spider2.get()) CheckSpawnSpider(*s);
        }
    }
}

void SpidersController::CheckSpawnSpider(Spider& spider) {
    // An active spider still holds a column; spawning it again would take a second one out of the
    // list.
    if (spider.gameObject().activeSelf()) return;
    if (!Utils::ProbabilityCheck(spiderProb)) return;
    // With two spiders and at least three columns a column is always free; an empty list is only ever a
    // misbuilt scene, and a descent is then skipped rather than picked from nothing.
    if (posibleColumns.empty()) return;
    const int index = engine().random().range(0, static_cast<int>(posibleColumns.size()));
    const int column = posibleColumns[static_cast<size_t>(index)];
    // Removed before the descent so the other spider cannot draw it: from {0, 1, 2}, index 1 picks
    // column 1 and leaves {0, 2}.
    posibleColumns.erase(posibleColumns.begin() + index);
    spider.Spawn(column);
}

void SpidersController::FreeColumn(int column) {
    // Order does not matter, as the draw is random, but duplicates are not checked: call this once
    // per descent.
    posibleColumns.push_back(column);
}

void SpidersController::nivelTerminado() {
    // Stopped first, so that no new spider comes down after the ones out have been killed.
    stopAllRoutines();
    DeadSpiders();
}

void SpidersController::DeadSpiders() {
    for (Spider* s : {spider1.get(), spider2.get()})
        if (s && s->gameObject().activeSelf() && !s->dead) s->Dead();
}
