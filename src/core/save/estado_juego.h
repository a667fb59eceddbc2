#pragma once
// The saved game state: settings, stocks and progress kept between runs, plus four values of the current
// run. One instance for the whole run (`estadoJuego`); it survives scene loads, and a later copy (its scene
// loaded again) removes its own object when created.
//
// Loaded from "<data folder>/datos.dat" at its first frame (before any other component's first frame in
// the same frame), written in full by Guardar. Other code reads and changes the fields directly.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/level/level.h"
#include "core/save/save_problem.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

class SaveFile;
struct SavedRecord;

class EstadoJuego : public qm::Behaviour<EstadoJuego> {
  public:
    static inline qm::Handle<EstadoJuego> estadoJuego;

    bool muteMusic = false;
    bool muteSfx = false;
    int languageDetected = 1;  // 0 Spanish texts, 1 English texts; worked out again at every load
    int spinTickets = 1;
    int bombasDeColor = 0;
    int bombasEnCruz = 0;
    int toquesMagicos = 0;
    int toquesHelados = 0;
    int adCoins = 0;
    std::vector<LevelStatus> levels;  // stored progress, one entry per catalogue level after a save
    int nextPromo = 0;
    bool guideCompleted = false;
    int gamesPlayed = 0;
    // Run-time only, never saved.
    int worldCompleted = 0;
    bool ticketPrize = false;
    bool notFirstTime = false;
    std::string rutaArchivo;  // full path of the save file

    // Loads the state from the save file (or its backup), or sets the first-run values when there is none
    // or none can be read; then detects the language and gives the loaded progress to the level catalogue.
    void Cargar();
    // Writes the whole state, with the catalogue's statuses in the progress list. A failed save is logged and
    // changes nothing on disk; the game goes on from memory (and the main menu says why, once).
    void Guardar();
    // Deletes the save file (and its backup) and loads again; nothing changes when there is no file.
    void Reset();
    void autodetectLanguage();
    // Brings `levels` up to date with the catalogue and returns it: one entry per catalogue level, in
    // catalogue order, with its current status. Stored entries the catalogue lacks stay in the list, in
    // place (after the entry they followed) and untouched, so that a smaller, reordered or damaged catalogue
    // never deletes progress: they come back when the catalogue has them again. Levels are matched by world
    // and number. Without a catalogue (no level controller, or no levels yet) the stored list is kept as is.
    const std::vector<LevelStatus>& CreateAndReloadLevelsSatus();

    // The language rule: Spanish, Catalan and Basque give 0, everything else 1. Takes an ISO 639 code,
    // with or without a region ("es", "ca-ES", "eu_ES").
    static int languageFor(std::string_view languageCode);

    EstadoJuego();
    EstadoJuego(const EstadoJuego& other);
    ~EstadoJuego() override;

    void awake() override;
    void start() override;
    void onDestroy() override;
    // Loads before every other component that starts in the same frame reads it.
    int executionOrder() const override { return -1000; }

    // False when this run may not write the save (another copy of the game holds it, or a damaged file
    // could not be moved aside).
    bool canSave() const;
    // True when the reason is another running copy of the game on the same data folder.
    bool anotherCopyRuns() const;
    // What the main menu should tell the player about saving now, each kind of problem once per run (None
    // when there is nothing new). Another running copy is told by its own notice, not here.
    SaveProblem takeSaveProblemToSay();
    // Leaving the window while a level is open keeps what was earned or spent in it so far.
    void OnApplicationFocus(bool hasFocus);

  private:
    void apply(SavedRecord&& record);
    // Gives each stored status to the first catalogue level with the same world and number. Done right
    // after loading, and again before a save if the catalogue was still empty at load time.
    void matchIntoCatalogue();

    std::unique_ptr<SaveFile> saveFile_;  // the single instance's only; never copied
    bool progressPending_ = false;        // loaded progress not yet given to a filled catalogue
    bool damagedAtLoad_ = false;          // the save files could not be read: not yet told
    std::uint32_t problemsSaid_ = 0;      // bit per SaveProblem told on the main menu this run
    int quitListener_ = 0;                // the engine's quit listener (saves the state), the instance's only
};
