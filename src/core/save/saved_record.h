#pragma once
// The saved game state exactly as the save file stores it: the twelve members of EstadoJuego's nested
// DatosAGuardar record, with its list of LevelStatus. No value here has been checked for use by the game
// (see save_policy.h); a null list and null entries are kept as the file has them.
#include <cstdint>
#include <optional>
#include <vector>

struct SavedLevel {
    std::int32_t numWorld = 0;
    std::int32_t numLevel = 0;
    std::int32_t status = -1;

    friend bool operator==(const SavedLevel&, const SavedLevel&) = default;
};

struct SavedRecord {
    bool muteMusic = false;
    bool muteSfx = false;
    std::int32_t spinTickets = 1;
    std::int32_t bombasDeColor = 0;
    std::int32_t bombasEnCruz = 0;
    std::int32_t toquesMagicos = 0;
    std::int32_t toquesHelados = 0;
    std::int32_t adCoins = 0;
    // nullopt: the file holds a null list. An entry nullopt: a null element inside the list.
    std::optional<std::vector<std::optional<SavedLevel>>> levels{std::in_place};
    std::int32_t nextPromo = 0;
    bool guideCompleted = false;
    std::int32_t gamesPlayed = 0;

    friend bool operator==(const SavedRecord&, const SavedRecord&) = default;
};
