#pragma once
// The authored catalogue in a running engine: the tile templates made once per engine, the catalogue file
// read once per run, and the catalogue holder filled from them.
#include <string>

#include "content/levels/level_catalogue.h"

namespace qm {
class Engine;
}
namespace board {
struct TileTemplates;
}
class LevelController;

namespace levels {

// The tile templates of this engine, made on first use and kept while the engine lives.
const board::TileTemplates& engineTileTemplates(qm::Engine& engine);
// What catalogue names resolve to in this engine: the tile templates, and the spider goal's template.
TemplateSource engineTemplateSource(qm::Engine& engine);

// The shipped catalogue (data/levels.json), read and checked once per run.
const CatalogueLoad& shippedCatalogue();
// For main() at start-up: true when the shipped catalogue is good; otherwise false with the message to stop
// with (it names the level and the field).
bool catalogueReady(std::string& message);

// Fills an empty holder with the shipped catalogue's levels. False, with the message, when the file is bad.
bool fillCatalogue(qm::Engine& engine, LevelController& holder, std::string& error);

// The live catalogue holder; when there is none, a new one on an object of its own that survives scene loads,
// filled with the shipped catalogue. Null, with the message, when the file is bad.
LevelController* ensureCatalogue(qm::Engine& engine, std::string& error);

}  // namespace levels
