#pragma once
// The tile templates: one per tile kind, named by the kind ("Red", "Yellow", "Green", "Blue", "Purple",
// "Orange", "Box", "Cookie", "Ice"), made once per engine and kept in its template store for the whole run
// (level records and goals point at them). Each is a tile as the spawner copies it:
//   the tile body   tag "Untagged", a kinematic rigid body, a solid box, the kind's sprite, `TileController`
//                   with the kind set
//   "BaseCheck"     child trigger at the bottom, tag "BaseCheck", `TileBaseController` (ice settings for
//   "Ice") "TopCheck"      child trigger at the top, tag "TopCheck"
// A tile is one world unit wide and high. The templates hang under a holder scaled like the spawner, so a
// template measures the same rendered width on its own as its copies do on the board (one world unit, 296 in
// the spawner's units); copies keep their local scale of 296 under the spawner.
#include <string>
#include <string_view>
#include <vector>

#include "content/levels/level_catalogue.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace board {

struct TileTemplates {
    // The holder in the template store; every tile template is one of its children.
    qm::Handle<qm::GameObject> holder;
    // The templates in the order of the kind words ("Red" ... "Ice").
    std::vector<std::pair<std::string, qm::Handle<qm::GameObject>>> byKind;
    // The ice crack effect, a particle burst that removes itself when it has played.
    qm::Handle<qm::GameObject> iceCrackEffect;

    // The template of a kind, or null.
    qm::GameObject* find(std::string_view kind) const;
    // What the level catalogue needs to build its levels against these templates.
    levels::TemplateSource source() const;
};

// The kind names, in the order of the burst table.
const std::vector<std::string>& tileKinds();

// Makes the templates in the engine's template store. Call once per engine and keep the result.
TileTemplates makeTileTemplates(qm::Engine& engine);

}  // namespace board
