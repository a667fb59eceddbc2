#pragma once
// Helper functions on scene objects used across the game.
#include <string_view>

#include "platform/object/game_object.h"

class Utils {
  public:
    // The first ancestor (from the parent up to the root) carrying `tag`; the object itself is not tested.
    static qm::GameObject* FindParentWithTag(const qm::GameObject& object, std::string_view tag);
    // Sets the alpha of the object's sprite colour, keeping red, green and blue.
    static void ChangeAlphaGO(qm::GameObject& object, float alpha);
    // Compare the number after a fixed prefix of each name (5 characters for world containers, 11 for level
    // buttons): -1, 0 or 1. A name without a number after its prefix counts as 0 and is logged.
    static int CompareWorldNames(const qm::GameObject& a, const qm::GameObject& b);
    static int CompareLevelNames(const qm::GameObject& a, const qm::GameObject& b);
    // When sound effects are muted in the saved settings, mutes every audio source on the object and its
    // active descendants.
    static void CheckMuteSfx(qm::GameObject& object);
    static void CheckMuteSfx(qm::GameObject& object, bool muteSfx);
    // False at exactly 0; otherwise a fresh uniform draw in [0, 100] at or below the percentage.
    static bool ProbabilityCheck(float percentage);

    // The integer after the first `prefixLength` characters of `name`.
    static int NumberAfterPrefix(std::string_view name, size_t prefixLength);
};
