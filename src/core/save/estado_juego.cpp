/*
 * Keeps the single live game state and turns it into a SavedRecord and back, leaving the disk work
 * to SaveFile. awake claims the instance and opens the save files, start loads them, and Guardar
 * then writes on request, on quitting and on losing focus in a level. Progress lives in two
 * places: loading pushes the stored statuses from `levels` into the LevelController catalogue, and
 * saving pulls the catalogue's statuses back.
 */
#include "core/save/estado_juego.h"

#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "core/level/level_controller.h"
#include "core/save/save_file.h"
#include "core/save/save_policy.h"
#include "core/settings/settings.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/storage/file_system.h"

namespace {

qm::storage::FileSystem& fileSystem() {
    static qm::storage::PosixFileSystem fs;
    return fs;
}

}  // namespace

// The save file, the pending flags, the problem bits and the quit listener are left out and start
// at their defaults. A copy therefore owns no SaveFile, and its Cargar, Guardar and Reset return
// at once unless awake makes it the instance. A new saved field must be added to this list too.
EstadoJuego::EstadoJuego(const EstadoJuego& other)
    : Behaviour(other),
      muteMusic(other.muteMusic),
      muteSfx(other.muteSfx),
      languageDetected(other.languageDetected),
      spinTickets(other.spinTickets),
      bombasDeColor(other.bombasDeColor),
      bombasEnCruz(other.bombasEnCruz),
      toquesMagicos(other.toquesMagicos),
      toquesHelados(other.toquesHelados),
      adCoins(other.adCoins),
      levels(other.levels),
      nextPromo(other.nextPromo),
      guideCompleted(other.guideCompleted),
      gamesPlayed(other.gamesPlayed),
      worldCompleted(other.worldCompleted),
      ticketPrize(other.ticketPrize),
      notFirstTime(other.notFirstTime),
      rutaArchivo(other.rutaArchivo) {}

// Defined here, where SaveFile is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
EstadoJuego::EstadoJuego() = default;
EstadoJuego::~EstadoJuego() = default;

void EstadoJuego::awake() {
    // No data folder: nothing is read or written, and the main menu says why.
    const std::string folder = engine().app().dataFolder();
    rutaArchivo = folder.empty() ? std::string() : folder + "/datos.dat";
    if (!estadoJuego) {
        estadoJuego = qm::Handle<EstadoJuego>(this);
        engine().dontDestroyOnLoad(gameObject());
        saveFile_ = std::make_unique<SaveFile>(fileSystem(), folder);
        qm::Engine* e = &engine();
        saveFile_->setDamageReporter([e](std::string_view file, std::string_view reason) {
            e->analytics().event("save_damaged",
                                 {{"file", std::string(file)}, {"reason", std::string(reason)}});
        });
        // Takes the single-writer lock and clears what an interrupted save left behind.
        saveFile_->open();
        // The app quitting (its window closed, the exit button) keeps the state as it is.
        const qm::Handle<EstadoJuego> self(this);
        // The listener holds a handle instead of `this` and tests get() before saving, so a call
        // after the component is gone does nothing.
        quitListener_ = e->addQuitListener([self] {
            if (EstadoJuego* state = self.get()) state->Guardar();
        });
    } else if (estadoJuego.get() != this) {
        engine().destroy(&gameObject());
    }
}

void EstadoJuego::start() {
    if (estadoJuego.get() != this) return;
    Cargar();
    engine().time().targetFrameRate = 60;
}

// A duplicate passes through here too: its listener id is 0 and the handle names another object,
// so removing it leaves the live instance registered.
void EstadoJuego::onDestroy() {
    if (quitListener_) engine().removeQuitListener(quitListener_);
    quitListener_ = 0;
    if (estadoJuego.get() == this) estadoJuego.reset();
}

SaveProblem EstadoJuego::takeSaveProblemToSay() {
    if (!saveFile_) return SaveProblem::None;
    SaveProblem p = saveFile_->problem();
    // SaveFile's own problem comes first; the damage found at load waits, still flagged, until
    // SaveFile reports none.
    if (p == SaveProblem::None && damagedAtLoad_) p = SaveProblem::DamagedFilesKept;
    // One bit per enum value: a value of 3 uses 1u << 3 = 8. The values must stay below 32 to fit
    // the mask.
    const std::uint32_t bit = 1u << static_cast<unsigned>(p);
    if (p == SaveProblem::None || (problemsSaid_ & bit)) return SaveProblem::None;
    problemsSaid_ |= bit;
    if (p == SaveProblem::DamagedFilesKept) damagedAtLoad_ = false;
    return p;
}

void EstadoJuego::OnApplicationFocus(bool hasFocus) {
    if (hasFocus || estadoJuego.get() != this) return;
    if (engine().activeSceneName() == "GameScene") Guardar();
}

bool EstadoJuego::canSave() const {
    return saveFile_ && saveFile_->canSave();
}

bool EstadoJuego::anotherCopyRuns() const {
    return saveFile_ && saveFile_->anotherCopyHoldsTheSave();
}

void EstadoJuego::apply(SavedRecord&& r) {
    // Must come before the copying: the list and each of its entries are dereferenced below
    // without a test, and the values taken are the ones makeUsable leaves in the record.
    for (const std::string& line : makeUsable(r)) qm::debuglog::write(line);
    muteMusic = r.muteMusic;
    muteSfx = r.muteSfx;
    spinTickets = r.spinTickets;
    bombasDeColor = r.bombasDeColor;
    bombasEnCruz = r.bombasEnCruz;
    toquesMagicos = r.toquesMagicos;
    toquesHelados = r.toquesHelados;
    adCoins = r.adCoins;
    levels.clear();
    levels.reserve(r.levels->size());
    for (const auto& entry : *r.levels) levels.emplace_back(entry->numWorld, entry->numLevel, entry->status);
    nextPromo = r.nextPromo;
    guideCompleted = r.guideCompleted;
    gamesPlayed = r.gamesPlayed;
}

void EstadoJuego::Cargar() {
    if (!saveFile_) return;  // only the single instance owns the file
    LoadedSave loaded = saveFile_->load();
    damagedAtLoad_ = loaded.lostProgress;
    apply(std::move(loaded.record));
    autodetectLanguage();
    // Raised before the match, which lowers it only if the catalogue has levels; otherwise Guardar
    // tries again.
    progressPending_ = true;
    matchIntoCatalogue();
}

void EstadoJuego::matchIntoCatalogue() {
    LevelController* catalogue = LevelController::levelController.get();
    if (!catalogue || catalogue->levels.empty()) return;
    for (const LevelStatus& stored : levels) {
        for (Level& level : catalogue->levels) {
            if (level.numWorld == stored.numWorld && level.numLevel == stored.numLevel) {
                level.setStatus(stored.status);
                break;
            }
        }
    }
    progressPending_ = false;
}

const std::vector<LevelStatus>& EstadoJuego::CreateAndReloadLevelsSatus() {
    LevelController* catalogue = LevelController::levelController.get();
    if (!catalogue || catalogue->levels.empty()) {
        qm::debuglog::write("save: no level catalogue yet; the stored progress is kept as it is");
        return levels;
    }
    // Matched by world and number: the first stored entry of a pair is the one the catalogue reads and
    // writes. Every other stored entry is kept as it is, after the matched entry it followed.
    std::map<std::pair<int, int>, std::size_t> catalogueIndex;
    // try_emplace keeps the first index of a repeated pair, the same level matchIntoCatalogue
    // picks.
    for (std::size_t i = 0; i < catalogue->levels.size(); ++i)
        catalogueIndex.try_emplace({catalogue->levels[i].numWorld, catalogue->levels[i].numLevel}, i);
    std::vector<char> matched(catalogue->levels.size(), 0);
    std::vector<std::vector<LevelStatus>> keptAfter(catalogue->levels.size() + 1);  // [0]: before any
    std::size_t anchor = 0;
    // `anchor` is the slot after the last matched catalogue entry. With catalogue 1-1, 1-2 and
    // stored 9-1, 1-1, 9-2, 1-2, entry 9-1 goes to keptAfter[0], 1-1 sets anchor to 1, 9-2 goes to
    // keptAfter[1] and 1-2 sets anchor to 2, so the merged list has the stored order again.
    for (const LevelStatus& entry : levels) {
        const auto it = catalogueIndex.find({entry.numWorld, entry.numLevel});
        if (it != catalogueIndex.end() && !matched[it->second]) {
            matched[it->second] = 1;
            anchor = it->second + 1;
        } else {
            keptAfter[anchor].push_back(entry);
        }
    }
    std::vector<LevelStatus> merged(keptAfter[0]);
    merged.reserve(levels.size() + catalogue->levels.size());
    for (std::size_t i = 0; i < catalogue->levels.size(); ++i) {
        const Level& level = catalogue->levels[i];
        // The status comes from the catalogue, not from the stored entry, and a level with no
        // stored entry gets one here.
        merged.emplace_back(level.numWorld, level.numLevel, level.status());
        merged.insert(merged.end(), keptAfter[i + 1].begin(), keptAfter[i + 1].end());
    }
    levels = std::move(merged);
    return levels;
}

void EstadoJuego::Guardar() {
    if (!saveFile_) return;  // only the single instance owns the file
    // Progress loaded before the catalogue was filled reaches it now, so the rebuild cannot wipe it.
    if (progressPending_) matchIntoCatalogue();
    SavedRecord r;
    r.muteMusic = muteMusic;
    r.muteSfx = muteSfx;
    r.spinTickets = spinTickets;
    r.bombasDeColor = bombasDeColor;
    r.bombasEnCruz = bombasEnCruz;
    r.toquesMagicos = toquesMagicos;
    r.toquesHelados = toquesHelados;
    r.adCoins = adCoins;
    // Made even when no entry follows, so the record holds an empty list and not a missing one.
    r.levels.emplace();
    for (const LevelStatus& l : CreateAndReloadLevelsSatus())
        r.levels->push_back(SavedLevel{l.numWorld, l.numLevel, l.status});
    r.nextPromo = nextPromo;
    r.guideCompleted = guideCompleted;
    r.gamesPlayed = gamesPlayed;
    saveFile_->save(r);
}

void EstadoJuego::Reset() {
    if (!saveFile_) return;
    // Loading again with the files gone brings the first-run values; if the deletion failed, the
    // state in memory is left alone.
    if (saveFile_->reset()) Cargar();
}

// Only the part before the first separator counts, in lower case and compared whole: "ca_ES.UTF-8"
// gives "ca" and 0, "est" gives 1, and so does an empty code.
int EstadoJuego::languageFor(std::string_view code) {
    std::string primary;
    for (char c : code) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return primary == "es" || primary == "ca" || primary == "eu" ? 0 : 1;
}

void EstadoJuego::autodetectLanguage() {
    // The language chosen in the settings (or on the command line), else the device's.
    const std::string device = engine().app().systemLanguage();
    const settings::Settings* chosen = settings::Settings::of(engine());
    languageDetected = chosen ? chosen->languageDetectedFor(device) : languageFor(device);
}
