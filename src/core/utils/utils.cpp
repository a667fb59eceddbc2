/*
 * Small helpers for scene objects: searching parents, fading sprites, ordering objects by the
 * number in their names, muting effects and rolling a chance. The comparisons both rest on
 * NumberAfterPrefix, and the muting on a recursive walk; no helper keeps state of its own.
 */
#include "core/utils/utils.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/save/estado_juego.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"

qm::GameObject* Utils::FindParentWithTag(const qm::GameObject& object, std::string_view tag) {
    for (qm::GameObject* p = object.parent(); p; p = p->parent())
        if (p->tag == tag) return p;
    return nullptr;
}

void Utils::ChangeAlphaGO(qm::GameObject& object, float alpha) {
    if (auto* sprite = object.getComponent<qm::SpriteRenderer>()) sprite->color.a = alpha;
}

// The whole rest of the name must be a number that fits an int. With a prefix of 5, "abcde12"
// gives 12, while "abcde12x", "abcde" and an overflowing number give 0.
int Utils::NumberAfterPrefix(std::string_view name, size_t prefixLength) {
    if (name.size() > prefixLength) {
        const std::string_view rest = name.substr(prefixLength);
        int value = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (ec == std::errc{} && end == rest.data() + rest.size()) return value;
    }
    // Authored names always carry the number; a bad one sorts as 0 instead of stopping the game.
    qm::debuglog::write("no number after the first " + std::to_string(prefixLength) + " characters of '" +
                        std::string(name) + "'");
    return 0;
}

namespace {
// Compares instead of subtracting, which could overflow for values far apart.
int compareInts(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

int Utils::CompareWorldNames(const qm::GameObject& a, const qm::GameObject& b) {
    return compareInts(NumberAfterPrefix(a.name, 5), NumberAfterPrefix(b.name, 5));
}

int Utils::CompareLevelNames(const qm::GameObject& a, const qm::GameObject& b) {
    return compareInts(NumberAfterPrefix(a.name, 11), NumberAfterPrefix(b.name, 11));
}

namespace {
// Mutes the given object without testing whether it is active. An inactive child is skipped with
// its whole subtree.
void muteActiveTree(qm::GameObject& o) {
    std::vector<qm::AudioSource*> sources;
    o.getComponents(sources);
    for (auto* s : sources) s->setMute(true);
    for (size_t i = 0; i < o.childCount(); ++i) {
        qm::GameObject* child = o.child(i);
        if (child->activeInHierarchy()) muteActiveTree(*child);
    }
}
}  // namespace

void Utils::CheckMuteSfx(qm::GameObject& object) {
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    // With no saved state, effects count as not muted.
    CheckMuteSfx(object, state && state->muteSfx);
}

void Utils::CheckMuteSfx(qm::GameObject& object, bool muteSfx) {
    // A false flag does nothing: sources already muted stay muted.
    if (muteSfx) muteActiveTree(object);
}

bool Utils::ProbabilityCheck(float percentage) {
    // The draw can be exactly 0, which would pass the comparison below, so a zero chance is
    // settled first.
    if (percentage == 0.0f) return false;
    return qm::Engine::current()->random().range(0.0f, 100.0f) <= percentage;
}
