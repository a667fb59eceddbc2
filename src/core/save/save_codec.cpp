/*
 * Turns a SavedRecord into the .NET binary serialization format and back, working on bytes in
 * memory only. Both directions share one graph: a root object with the settings, a generic list,
 * the array behind that list, and one object per level. encodeSave writes these in that order
 * under fixed ids. decodeSave gives the bytes and the schema to the reader, then walks the same
 * chain from the root, checking each object's class before using its members. The list layout it
 * returns can be passed to encodeSave through the options, which keeps capacity and version across
 * a rewrite.
 */
#include "core/save/save_codec.h"

#include <array>

#include "platform/nrbf/writer.h"

namespace {

using qm::nrbf::BinaryType;
using qm::nrbf::MemberKind;
using qm::nrbf::PrimitiveType;

constexpr std::string_view kRootClass = "EstadoJuego+DatosAGuardar";
constexpr std::string_view kLevelClass = "LevelStatus";
constexpr std::string_view kLevelArrayClass = "LevelStatus[]";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// The list's type name: the generic argument carries the library's full name.
std::string listTypeName() {
    // The inner brackets enclose the argument's own library name, whose commas would otherwise
    // read as separators between type arguments.
    std::string name(kListPrefix);
    name += kLevelClass;
    name += ", ";
    name += kSaveLibraryFullName;
    name += "]]";
    return name;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A library's full name ("Name, Version=..., Culture=..., PublicKeyToken=...") or simple name. Another build
// of the game may carry its classes in a library of any name and version (a renamed build, the first
// release's library): the classes, their members and their types identify the saved graph, so any library
// with a non-empty simple name is taken. The reader's string cap bounds how long that name can be.
bool isGameLibrary(std::string_view fullName) {
    // Without a comma, find gives npos and substr takes the whole text, so a bare name passes. A
    // text such as ", Version=1" has an empty simple name and is refused.
    return !trim(fullName.substr(0, fullName.find(','))).empty();
}

// "System.Collections.Generic.List`1[[LevelStatus, <game library>]]", compared by structure.
bool isLevelList(std::string_view name) {
    if (!name.starts_with(kListPrefix) || !name.ends_with("]]")) return false;
    // The prefix ends in "[[" and the suffix is "]]", so the two cannot overlap and the length
    // cannot go below zero.
    std::string_view argument = name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - 2);
    // A bracket here means an array, a nested generic or a second argument, as in "LevelStatus[],
    // X"; none of these is the saved list.
    if (argument.find_first_of("[]") != std::string_view::npos) return false;
    const std::size_t comma = argument.find(',');
    if (comma == std::string_view::npos) return false;
    return trim(argument.substr(0, comma)) == kLevelClass && isGameLibrary(argument.substr(comma + 1));
}

// These are positions in the schema's class list below; reordering one without the other makes
// decodeSave check for the wrong class.
enum ClassIndex { kRoot = 0, kList = 1, kLevel = 2 };

// Root members in the order the game declares them, which is also the order the formatter writes them.
enum RootMember {
    // These index the member slots in decodeSave, so their order must match the root entry of
    // saveSchema. The last one sizes the member array in encodeSave.
    kMuteMusic,
    kMuteSfx,
    kSpinTickets,
    kBombasDeColor,
    kBombasEnCruz,
    kToquesMagicos,
    kToquesHelados,
    kAdCoins,
    kLevels,
    kNextPromo,
    kGuideCompleted,
    kGamesPlayed,
    kRootMemberCount
};

const qm::nrbf::Schema& saveSchema() {
    // Built once, on first use. The list's test looks at the type name alone, because the game
    // library is named inside that name, as the generic argument's library.
    static const qm::nrbf::Schema schema{{
        {false,
         [](std::string_view type, std::string_view library) {
             return type == kRootClass && isGameLibrary(library);
         },
         {{"muteMusic", MemberKind::Boolean},
          {"muteSfx", MemberKind::Boolean},
          {"spinTickets", MemberKind::Int32},
          {"bombasDeColor", MemberKind::Int32},
          {"bombasEnCruz", MemberKind::Int32},
          {"toquesMagicos", MemberKind::Int32},
          {"toquesHelados", MemberKind::Int32},
          {"adCoins", MemberKind::Int32},
          {"levels", MemberKind::Object},
          {"nextPromo", MemberKind::Int32},
          {"guideCompleted", MemberKind::Boolean},
          {"gamesPlayed", MemberKind::Int32}}},
        {true,
         [](std::string_view type, std::string_view) { return isLevelList(type); },
         {{"_items", MemberKind::Object}, {"_size", MemberKind::Int32}, {"_version", MemberKind::Int32}}},
        {false,
         [](std::string_view type, std::string_view library) {
             return type == kLevelClass && isGameLibrary(library);
         },
         {{"numWorld", MemberKind::Int32}, {"numLevel", MemberKind::Int32}, {"status", MemberKind::Int32}}},
    }};
    return schema;
}

SaveDecodeResult shapeError(std::size_t offset) {
    SaveDecodeResult r;
    r.error = {qm::nrbf::ErrorCode::BadShape, offset};
    return r;
}

}  // namespace

SavedListLayout appendedListLayout(std::size_t count) {
    // Follows a list filled by single additions: capacity starts at 4 and doubles, and the version
    // goes up by one per addition. For 30 entries, 4, 8, 16 and 32 are tried, giving {32, 30}; 4
    // entries stay at {4, 4}.
    if (count == 0) return {0, 0};
    std::size_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return {static_cast<std::int32_t>(capacity), static_cast<std::int32_t>(count)};
}

std::vector<std::uint8_t> encodeSave(const SavedRecord& r, const SaveEncodeOptions& options) {
    constexpr std::int32_t kRootId = 1, kLibraryId = 2, kListId = 3, kArrayId = 4, kFirstLevelId = 5;
    const std::string listName = listTypeName();

    std::vector<std::uint8_t> out;
    // Only a size hint. A level after the first takes 26 bytes: 5 for its reference in the array,
    // 9 for its record header and 12 for three integers.
    out.reserve(1024 + (r.levels ? r.levels->size() * 26 : 0));
    qm::nrbf::Writer w(out);
    w.header(kRootId);
    w.library(kLibraryId, kSaveLibraryFullName);

    auto prim = [](std::string_view name, PrimitiveType p) {
        return qm::nrbf::MemberInfo{name, BinaryType::Primitive, p, {}, 0};
    };
    const std::array<qm::nrbf::MemberInfo, kRootMemberCount> rootMembers{
        prim("muteMusic", PrimitiveType::Boolean),
        prim("muteSfx", PrimitiveType::Boolean),
        prim("spinTickets", PrimitiveType::Int32),
        prim("bombasDeColor", PrimitiveType::Int32),
        prim("bombasEnCruz", PrimitiveType::Int32),
        prim("toquesMagicos", PrimitiveType::Int32),
        prim("toquesHelados", PrimitiveType::Int32),
        prim("adCoins", PrimitiveType::Int32),
        qm::nrbf::MemberInfo{"levels", BinaryType::SystemClass, PrimitiveType::Int32, listName, 0},
        prim("nextPromo", PrimitiveType::Int32),
        prim("guideCompleted", PrimitiveType::Boolean),
        prim("gamesPlayed", PrimitiveType::Int32),
    };
    w.classWithMembersAndTypes(kRootId, kRootClass, rootMembers, kLibraryId);
    // The values carry no names, so a reader matches them to rootMembers by position. A value
    // moved, added or dropped here without the same change there shifts all that follow.
    w.boolean(r.muteMusic);
    w.boolean(r.muteSfx);
    w.int32(r.spinTickets);
    w.int32(r.bombasDeColor);
    w.int32(r.bombasEnCruz);
    w.int32(r.toquesMagicos);
    w.int32(r.toquesHelados);
    w.int32(r.adCoins);
    if (r.levels) {
        // A forward reference: the list's own record comes after the root's values, under this id.
        w.memberReference(kListId);
    } else {
        w.nulls(1);
    }
    w.int32(r.nextPromo);
    w.boolean(r.guideCompleted);
    w.int32(r.gamesPlayed);

    if (r.levels) {
        const auto& levels = *r.levels;
        const auto size = static_cast<std::int32_t>(levels.size());
        SavedListLayout layout = options.layout.value_or(appendedListLayout(levels.size()));
        // A given layout may be smaller than the list has since become: capacity 32 with 40
        // entries is raised to 40. This also keeps the spare count written after the elements from
        // going negative.
        if (layout.capacity < size) layout.capacity = size;

        const std::array<qm::nrbf::MemberInfo, 3> listMembers{
            qm::nrbf::MemberInfo{"_items", BinaryType::Class, PrimitiveType::Int32, kLevelArrayClass,
                                 kLibraryId},
            prim("_size", PrimitiveType::Int32),
            prim("_version", PrimitiveType::Int32),
        };
        w.systemClassWithMembersAndTypes(kListId, listName, listMembers);
        w.memberReference(kArrayId);
        w.int32(size);
        w.int32(layout.version);

        // Elements: one reference per entry, ids in list order; consecutive nulls (inner ones and the spare
        // capacity) go out as one null run, as the formatter writes them.
        w.binaryArrayOfClass(kArrayId, layout.capacity, kLevelClass, kLibraryId);
        std::int32_t nextId = kFirstLevelId;
        std::int32_t nullRun = 0;
        for (const auto& entry : levels) {
            if (!entry) {
                ++nullRun;
                continue;
            }
            // For A, null, null, B, C with capacity 8, the array gets reference 5, a run of 2
            // nulls, references 6 and 7, then a run of 3 for the spare places.
            w.nulls(nullRun);
            nullRun = 0;
            w.memberReference(nextId++);
        }
        w.nulls(nullRun + (layout.capacity - size));

        // This second pass skips the same empty entries as the first, so each level gets the id
        // its array reference already named.
        std::int32_t id = kFirstLevelId;
        for (const auto& entry : levels) {
            if (!entry) continue;
            // Only the first level written describes the class; later ones point to its id for
            // their member names and types.
            if (id == kFirstLevelId) {
                const std::array<qm::nrbf::MemberInfo, 3> levelMembers{
                    prim("numWorld", PrimitiveType::Int32),
                    prim("numLevel", PrimitiveType::Int32),
                    prim("status", PrimitiveType::Int32),
                };
                w.classWithMembersAndTypes(id, kLevelClass, levelMembers, kLibraryId);
            } else {
                w.classWithId(id, kFirstLevelId);
            }
            ++id;
            w.int32(entry->numWorld);
            w.int32(entry->numLevel);
            w.int32(entry->status);
        }
    }
    w.messageEnd();
    return out;
}

SaveDecodeResult decodeSave(std::span<const std::uint8_t> bytes) {
    qm::nrbf::DecodeResult decoded = qm::nrbf::decode(bytes, saveSchema());
    if (!decoded.ok()) {
        SaveDecodeResult r;
        r.error = decoded.error;
        return r;
    }
    const qm::nrbf::Graph& g = decoded.graph;
    const qm::nrbf::Object& root = g.objects[g.root];
    // The schema accepts three classes, so a stream can decode well and still have a list or a
    // level as its root.
    if (root.classIndex != kRoot) return shapeError(root.offset);

    // Every primitive schema member holds a value: the reader refuses anything else.
    const auto m = g.members(root);
    SaveDecodeResult r;
    r.trailingBytes = g.trailingBytes;
    SavedRecord& s = r.record;
    s.muteMusic = m[kMuteMusic].value != 0;
    s.muteSfx = m[kMuteSfx].value != 0;
    s.spinTickets = m[kSpinTickets].value;
    s.bombasDeColor = m[kBombasDeColor].value;
    s.bombasEnCruz = m[kBombasEnCruz].value;
    s.toquesMagicos = m[kToquesMagicos].value;
    s.toquesHelados = m[kToquesHelados].value;
    s.adCoins = m[kAdCoins].value;
    s.nextPromo = m[kNextPromo].value;
    s.guideCompleted = m[kGuideCompleted].value != 0;
    s.gamesPlayed = m[kGamesPlayed].value;

    const qm::nrbf::Slot& levelsSlot = m[kLevels];
    // A null list is kept apart from an empty one: levels stays unset, and encodeSave writes null
    // for it again.
    if (levelsSlot.kind == qm::nrbf::Slot::Kind::Null) {
        s.levels.reset();
        return r;
    }
    // root -> list -> array -> levels: each step checks the kind of record it reaches, so the walk is a
    // tree of fixed depth whatever the references say.
    const qm::nrbf::Object& list = g.objects[levelsSlot.object];
    if (list.kind != qm::nrbf::Object::Kind::Class || list.classIndex != kList)
        return shapeError(list.offset);
    const auto lm = g.members(list);
    // A list without an array is refused even when its size says 0.
    if (lm[0].kind != qm::nrbf::Slot::Kind::Object) return shapeError(list.offset);
    const qm::nrbf::Object& items = g.objects[lm[0].object];
    // Index -1 passes here because the class of each element in use is tested again in the loop
    // below.
    if (items.kind != qm::nrbf::Object::Kind::Array ||
        (items.classIndex != kLevel && items.classIndex != -1)) {
        return shapeError(items.offset);
    }
    const std::int32_t size = lm[1].value;
    // Checked before the resize, so a damaged size cannot ask for more entries than the array
    // declares. Length 32 with size 30 is fine and leaves 2 spare places.
    if (size < 0 || size > items.length) return shapeError(list.offset);
    r.layout = SavedListLayout{items.length, lm[2].value};

    auto& levels = s.levels.emplace();
    // The entries start empty. A position that no element fills stays so, and encodeSave writes it
    // back as a null.
    levels.resize(static_cast<std::size_t>(size));
    // Stopping at the first position past the size relies on elements coming in rising order.
    for (const qm::nrbf::Element& e : g.arrayElements(items)) {
        // The spare capacity past the list's size is ignored, whatever it holds.
        if (e.position >= size) break;
        const qm::nrbf::Object& level = g.objects[e.slot.object];
        if (level.kind != qm::nrbf::Object::Kind::Class || level.classIndex != kLevel) {
            return shapeError(level.offset);
        }
        const auto v = g.members(level);
        // The indices follow the schema's order: numWorld, numLevel, status.
        levels[static_cast<std::size_t>(e.position)] = SavedLevel{v[0].value, v[1].value, v[2].value};
    }
    return r;
}

std::string describeSaveError(const qm::nrbf::Error& error) {
    // For shape errors raised in decodeSave, the offset is that of the object where the walk
    // stopped.
    return std::string(qm::nrbf::describe(error.code)) + " at byte " + std::to_string(error.offset);
}
