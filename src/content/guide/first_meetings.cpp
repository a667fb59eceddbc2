/*
 * Shows a guide card the first time the player starts certain levels, and remembers which cards
 * were seen. A fixed table ties each key to a level and a card index, and that index picks both
 * the card in the guide panel and its entry in the topic list. The memory loads its keys from a
 * text file and rewrites it when a new key is met; replayAs cuts it off from the file. At start
 * the card is handled before the topics, so a card just shown already opens its topic.
 */
#include "content/guide/first_meetings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "content/guide/guide_cards.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "menus/user_guide_controller.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/services/app_services.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"

namespace guide {

// The table is static and constant, so pointers handed out by firstMeetingAt stay valid. Keys are
// also the lines of the saved file: renaming one makes its saved line unknown, and its card shows
// again.
const std::vector<FirstMeeting>& firstMeetings() {
    static const std::vector<FirstMeeting> kMeetings = {
        {"Boxes", 1, 9, kFirstMeetingCard},
        {"Cookies", 1, 12, kFirstMeetingCard + 1},
        {"Ice", 1, 16, kFirstMeetingCard + 2},
    };
    return kMeetings;
}

// World 1, level 12 gives the Cookies entry; a level without a meeting gives null.
const FirstMeeting* firstMeetingAt(int world, int level) {
    for (const FirstMeeting& m : firstMeetings())
        if (m.world == world && m.level == level) return &m;
    return nullptr;
}

namespace {

bool isMeetingKey(std::string_view key) {
    return std::any_of(firstMeetings().begin(), firstMeetings().end(),
                       [key](const FirstMeeting& m) { return m.key == key; });
}

}  // namespace

FirstMeetingMemory::FirstMeetingMemory(std::string folder) {
    // With no folder the path stays empty, and meetings are remembered in memory only.
    if (folder.empty()) return;
    path_ = folder + "/" + kFirstMeetingsFile;
    std::ifstream in(path_);
    std::string line;
    // Only the keys it knows: a damaged or foreign line is left out (that card shows again).
    while (std::getline(in, line)) {
        // Drops the carriage return left by a file with Windows line ends, which would keep the
        // key from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (isMeetingKey(line)) met_.insert(line);
    }
}

bool FirstMeetingMemory::met(std::string_view key) const {
    return all_ || met_.find(key) != met_.end();
}

void FirstMeetingMemory::meet(std::string_view key) {
    // The order of these tests matters: the key is inserted before the path is checked, so it
    // counts as met even when nothing can be saved. A key already held stops here and causes no
    // second write.
    if (!isMeetingKey(key) || !met_.insert(std::string(key)).second || path_.empty()) return;
    // Written whole beside, then put in place: a cut write leaves the old list.
    const std::string temp = path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& k : met_) out << k << '\n';
        // A failed write returns before the rename, so the old list stays in place; the key
        // remains met for this run.
        if (!out.flush()) {
            qm::debuglog::write("guide: the first meetings could not be written to " + temp);
            return;
        }
    }
    std::error_code ec;
    // The stream's block has ended, so the file is closed before it is moved. The error code form
    // reports failure without throwing.
    std::filesystem::rename(temp, path_, ec);
    if (ec) qm::debuglog::write("guide: " + path_ + " could not be written (" + ec.message() + ")");
}

std::vector<std::string> FirstMeetingMemory::metKeys() const {
    // In this mode the set is empty, so the keys come from the table.
    if (all_) {
        std::vector<std::string> keys;
        for (const FirstMeeting& m : firstMeetings()) keys.emplace_back(m.key);
        return keys;
    }
    return {met_.begin(), met_.end()};
}

// No value means everything was met, while an empty list means nothing was. Clearing the path
// keeps later calls to meet from overwriting the player's file.
void FirstMeetingMemory::replayAs(const std::optional<std::vector<std::string>>& keys) {
    path_.clear();
    met_.clear();
    all_ = !keys;
    if (keys)
        for (const std::string& k : *keys)
            if (isMeetingKey(k)) met_.insert(k);
}

namespace {

struct MemorySlot {
    std::optional<FirstMeetingMemory> memory;
};

}  // namespace

FirstMeetingMemory& firstMeetingMemory(qm::Engine& engine) {
    MemorySlot& slot = engine.context().emplace<MemorySlot>();
    if (!slot.memory) {
        qm::AppServices& app = engine.app();
        // A problem with the data folder leads to an empty folder name, and so to a memory that is
        // not saved.
        slot.memory.emplace(app.dataFolderProblem().empty() ? app.dataFolder() : std::string());
    }
    return *slot.memory;
}

void FirstMeetingCards::start() {
    LevelController* lc = LevelController::levelController.get();
    const Level* current = lc ? lc->actualLevel : nullptr;
    FirstMeetingMemory& memory = firstMeetingMemory(engine());
    qm::GameObject* panel = panelGuide.get();
    if (const FirstMeeting* m = current ? firstMeetingAt(current->numWorld, current->numLevel) : nullptr;
        m && panel && !memory.met(m->key) && !panel->activeSelf()) {
        // The card is made active before the panel opens. If there is no guide controller to open
        // it, the card is hidden again and the key is not marked, so it can show at a later start.
        if (qm::GameObject* card = panel->child(static_cast<size_t>(m->card))) {
            card->setActive(true);
            if (auto* ug = engine().findObjectOfType<UserGuideController>()) {
                ug->ActivaPanelGuide(true);
                shownCard = m->card;
                memory.meet(m->key);
            } else {
                card->setActive(false);
            }
        }
    }
    // A first meeting's topic opens once its card was seen, or once its level is behind the player (a save
    // from before the cards).
    qm::GameObject* list = topics.get();
    if (!list) return;
    for (const FirstMeeting& m : firstMeetings()) {
        qm::GameObject* topic = list->child(static_cast<size_t>(m.card));
        if (!topic) continue;
        const Level* level = lc ? findLevel(lc->levels, m.world, m.level) : nullptr;
        // Either condition is enough: with Ice unmet, its topic still opens if level 16 of world 1
        // is completed.
        const bool open = memory.met(m.key) || (level && isCompleted(*level));
        if (auto* button = topic->getComponent<qm::Button>()) button->setInteractable(open);
        if (qm::GameObject* lock = topic->child(2)) lock->setActive(!open);
    }
}

}  // namespace guide
