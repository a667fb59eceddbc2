/*
 * Keeps one level catalogue alive across scene loads and dresses the level map from it. Each load
 * of the map scene first copies the saved statuses into the catalogue, then walks the buttons in
 * world and level order to set their pictures, stars and locks. The two info-panel methods find a
 * button's level from the numbers in object names, remember it in actualLevel and fill the panel
 * before showing it.
 */
#include "core/level/level_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/level/goal_entry.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/utils/utils.h"
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

constexpr size_t kWorldPrefix = 5;   // "World" + number
constexpr size_t kLevelPrefix = 11;  // LevelButton + number

// The authored caption of a title: its text up to the first blank.
std::string firstWord(const std::string& text) {
    // Text without a blank comes back whole, because find then gives npos.
    return text.substr(0, text.find(' '));
}

std::string levelName(int w, int n) {
    return std::to_string(w) + "-" + std::to_string(n);
}

// Objects ordered by the number after their name's prefix, ascending, as CompareWorldNames and
// CompareLevelNames order them. Each number is read once, so a bad name is logged once.
template <class T, class NameOf>
std::vector<std::pair<int, T*>> sortedByNumber(const std::vector<T*>& items, size_t prefix, NameOf nameOf) {
    std::vector<std::pair<int, T*>> keyed;
    keyed.reserve(items.size());
    for (T* item : items) keyed.emplace_back(Utils::NumberAfterPrefix(nameOf(*item), prefix), item);
    // A stable sort keeps objects with equal numbers in the order they were found.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return keyed;
}

// Plays the clip named after the world, such as "KnightFree2" for world 2. A null holder is
// ignored silently, while a holder without an animation is logged.
void playKnightFree(qm::GameObject* holder, int numWorld) {
    if (!holder) return;
    auto* animation = holder->getComponent<qm::Animation>();
    if (!animation) {
        qm::debuglog::write("level map: '" + holder->name + "' has no animator for its freed knight");
        return;
    }
    animation->play("KnightFree" + std::to_string(numWorld));
}

}  // namespace

// The first instance to wake registers itself and outlives its scene; a later one destroys its
// whole object, not just this component.
void LevelController::awake() {
    if (!levelController) {
        levelController = qm::Handle<LevelController>(this);
        engine().dontDestroyOnLoad(gameObject());
    } else if (levelController.get() != this) {
        engine().destroy(&gameObject());
    }
}

// Needs awake to have run first, since only the registered instance may listen. A listener value
// of 0 means not subscribed, which also stops a second subscription.
void LevelController::onEnable() {
    // A second instance is on its way out: it must not dress the map (its catalogue is empty).
    if (levelController.get() != this || sceneLoadedListener_.value != 0) return;
    // The lambda holds a handle instead of `this`, so a call after the controller is gone does
    // nothing.
    qm::Handle<LevelController> self(this);
    sceneLoadedListener_.value = engine().addSceneLoadedListener([self](qm::Scene& scene) {
        if (LevelController* controller = self.get()) controller->OnSceneLoaded(scene);
    });
}

void LevelController::onDisable() {
    if (sceneLoadedListener_.value == 0) return;
    engine().removeSceneLoadedListener(sceneLoadedListener_.value);
    // Back to 0, so that the next onEnable subscribes again.
    sceneLoadedListener_.value = 0;
}

void LevelController::onDestroy() {
    // Only the registered instance clears the handle; a duplicate being destroyed must leave the
    // survivor's registration alone.
    if (levelController.get() == this) levelController.reset();
}

void LevelController::OnSceneLoaded(qm::Scene& scene) {
    if (scene.name() != "LevelSelection") return;
    // Statuses must come first, because the map's locks and stars are read from them.
    UpdateStatus();
    BuildLevelSelectionScene();
}

// Without a saved state the catalogue stays as it is. Stored records that match no catalogue level
// are skipped, and levels without a record keep their present status.
void LevelController::UpdateStatus() {
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!state) return;
    for (const LevelStatus& stored : state->levels)
        if (Level* level = findLevel(levels, stored.numWorld, stored.numLevel))
            level->setStatus(stored.status);
}

void LevelController::BuildLevelSelectionScene() {
    // The first button of the map counts as following a completed level.
    Level placeholder;
    placeholder.setStatus(0);
    // Carried on from one world to the next, so the first button of world 2 depends on the last
    // matched level of world 1.
    const Level* previous = &placeholder;

    std::vector<qm::GameObject*> found;
    engine().findAllWithTag("World", found);
    const auto worlds = sortedByNumber(found, kWorldPrefix,
                                       [](const qm::GameObject& o) -> const std::string& { return o.name; });

    for (const auto& entry : worlds) {
        const int w = entry.first;  // a plain variable: lambdas below capture it
        qm::GameObject* world = entry.second;
        const bool worldInCatalogue =
            std::any_of(levels.begin(), levels.end(), [w](const Level& l) { return l.numWorld == w; });
        if (!worldInCatalogue) {
            qm::debuglog::write("level map: no catalogue levels for world container '" + world->name +
                                "'; its buttons are left as authored");
            continue;
        }
        std::vector<qm::Button*> foundButtons;
        world->getComponentsInChildren(foundButtons);
        const auto buttons =
            sortedByNumber(foundButtons, kLevelPrefix,
                           [](const qm::Button& b) -> const std::string& { return b.gameObject().name; });

        for (const auto& [n, button] : buttons) {
            Level* level = findLevel(levels, w, n);
            if (!level) {
                qm::debuglog::write("level map: no catalogue level " + levelName(w, n) + " for button '" +
                                    button->gameObject().name + "'; left as authored");
                continue;
            }
            std::vector<qm::UiImage*> images;
            button->gameObject().getComponentsInChildren(images, true);

            // A level is locked only when neither it nor the one before it is completed; a
            // completed level stays open whatever precedes it.
            if (!isCompleted(*previous) && !isCompleted(*level)) {
                // Locked, but drawn as authored: the disabled tint is white.
                button->colors.disabledColor = qm::Color::white();
                button->setInteractable(false);
            } else if (!isCompleted(*level)) {
                if (!images.empty()) images[0]->sprite = spriteRed;
            } else {
                if (!images.empty()) images[0]->sprite = spriteGreen;
                if (!isFinalLevel(*level)) {
                    // Image 0 is the button picture set above, so the star markers start at 1:
                    // status 0 shows image 1 and status 3 shows image 4.
                    const size_t place = static_cast<size_t>(level->status() + 1);
                    if (place < images.size())
                        images[place]->gameObject().setActive(true);
                    else
                        qm::debuglog::write("level map: button '" + button->gameObject().name +
                                            "' has no star marker at place " + std::to_string(place));
                } else if (level->status() == 3 && w != 4) {
                    // A final level has no star marker; with three stars it frees the knight on
                    // the button's first child, except in world 4.
                    playKnightFree(button->gameObject().child(0), w);
                }
            }
            // Buttons skipped for want of a catalogue level never get here, so the next one is
            // judged by the last level that was found.
            previous = level;
        }
    }
}

// Reads the level number from the button's name and the world number from its tagged parent. On
// null the out numbers may be only partly filled in, so callers must check the result before using
// them.
Level* LevelController::levelOfButton(const qm::Button& button, int& numWorld, int& numLevel) {
    const qm::GameObject& object = button.gameObject();
    numLevel = Utils::NumberAfterPrefix(object.name, kLevelPrefix);
    const qm::GameObject* world = Utils::FindParentWithTag(object, "World");
    if (!world) {
        qm::debuglog::write("level map: button '" + object.name + "' is in no world container");
        return nullptr;
    }
    numWorld = Utils::NumberAfterPrefix(world->name, kWorldPrefix);
    Level* level = findLevel(levels, numWorld, numLevel);
    if (!level)
        qm::debuglog::write("level map: no catalogue level " + levelName(numWorld, numLevel) +
                            " for button '" + object.name + "'");
    return level;
}

void LevelController::OpenInfoLevelButton(qm::Button& button, qm::GameObject& panel) {
    int w = 0, n = 0;
    Level* level = levelOfButton(button, w, n);
    // An unknown level leaves the panel as it was and actualLevel unchanged.
    if (!level) return;
    actualLevel = level;

    const qm::Handle<qm::GameObject>* star = nullptr;
    switch (level->status()) {
        case 3:
            star = &prefabStar3;
            break;
        case 2:
            star = &prefabStar2;
            break;
        case 1:
            star = &prefabStar1;
            break;
        // Completed without stars, or not completed at all: no star display is made.
        default:
            break;
    }
    if (star) {
        if (qm::GameObject* holder = panel.child(1))
            engine().instantiate(star->get(), holder);
        else
            qm::debuglog::write("level map: info panel '" + panel.name +
                                "' has no place for the star display");
    }

    std::vector<qm::UiText*> texts;
    panel.getComponentsInChildren(texts, true);
    // Only the caption's first word is kept, so a panel opened again goes from "Level 3" to "Level
    // 7" instead of gathering numbers.
    if (texts.size() > 1) texts[1]->text = firstWord(texts[1]->text) + " " + std::to_string(n);

    if (auto* grid = panel.getComponentInChildren<qm::GridLayout>(true))
        SpawnGoals(level->goals, grid->gameObject());
    panel.setActive(true);
}

// Stars needed to play a world's final level, compared with the total over the whole catalogue
// rather than that world alone. A world not listed needs none.
int LevelController::FinalLevelThreshold(int numWorld) {
    switch (numWorld) {
        case 1:
            return 60;
        case 2:
            return 130;
        case 3:
            return 220;
        case 4:
            return 340;
        default:
            return 0;
    }
}

void LevelController::OpenInfoFinalLevelButton(qm::Button& button, qm::GameObject& panel,
                                               qm::GameObject* character) {
    int w = 0, n = 0;
    Level* level = levelOfButton(button, w, n);
    if (!level) return;
    const int total = totalStars(levels);
    actualLevel = level;
    const int threshold = FinalLevelThreshold(w);

    std::vector<qm::UiText*> texts;
    panel.getComponentsInChildren(texts, true);
    if (!texts.empty()) texts[0]->text = firstWord(texts[0]->text) + " " + std::to_string(n);
    qm::UiText* count = texts.size() > 2 ? texts[2] : nullptr;
    if (count) {
        count->text = std::to_string(total) + "/" + std::to_string(threshold);
        // The colour for enough stars; it is replaced by red below when the total falls short.
        count->color = {255.0f / 255.0f, 234.0f / 255.0f, 2.0f / 255.0f, 1.0f};
    }

    qm::GameObject* holder = panel.child(0);
    // The play button is expected at the third child of the panel's first child; each step is
    // checked, and a missing one is logged.
    qm::Button* play = holder && holder->child(2) ? holder->child(2)->getComponent<qm::Button>() : nullptr;
    if (!play) qm::debuglog::write("level map: final info panel '" + panel.name + "' has no play button");
    // In world 1 a total of 57 reads "57/60" in red with play disabled; exactly 60 is enough.
    const bool enough = total >= threshold;
    if (!enough && count) count->color = {1.0f, 0.0f, 0.0f, 1.0f};
    // Set both ways, so a panel that was disabled earlier is enabled again once the stars suffice.
    if (play) play->setInteractable(enough);

    panel.setActive(true);
    // Unlike on the map, world 4 is not left out here.
    if (level->status() == 3 && character) playKnightFree(character, w);
}

// Makes one entry per goal, in the level's order, under the grid; an empty list adds nothing.
void LevelController::SpawnGoals(std::span<const Goal> goals, qm::GameObject& grid) {
    for (const Goal& goal : goals) makeGoalEntry(engine(), grid, goal, superMario);
}
