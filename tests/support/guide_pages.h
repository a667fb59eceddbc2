#pragma once
// Levels that teach open on a guide page, which holds the level until the player closes it. Fixtures that
// play such levels close it as a player would, with the page's own button.
#include "content/guide/guide_builder.h"
#include "platform/engine/headless_driver.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"

namespace qmtest {

// Taps the open guide page's close button (two frames); does nothing while no page is open.
inline void closeGuidePage(qm::Engine& engine, qm::HeadlessDriver& driver) {
    const guide::GuideParts g = guide::findGuide(engine);
    const qm::GameObject* page = g.panelGuide.get();
    if (page && page->activeInHierarchy() && g.closePage) driver.tapObject(g.closePage->gameObject());
}

}  // namespace qmtest
