#pragma once
// Builds save streams the way writers other than ours may lay them out (every valid layout the reader must
// accept), and broken ones, for the codec's tests. The graph is always the same: a root with fixed values
// and a list of two levels, (1,1,3) and (1,2,0), so that every valid variant decodes to `expectedRecord()`.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_codec.h"

namespace savetest {

inline SavedRecord expectedRecord() {
    SavedRecord r;
    r.muteMusic = true;
    r.spinTickets = 3;
    r.bombasDeColor = 5;
    r.bombasEnCruz = 2;
    r.toquesMagicos = 1;
    r.toquesHelados = 4;
    r.adCoins = 250;
    r.levels = std::vector<std::optional<SavedLevel>>{SavedLevel{1, 1, 3}, SavedLevel{1, 2, 0}};
    r.nextPromo = 7;
    r.guideCompleted = true;
    r.gamesPlayed = 42;
    return r;
}

class Bytes {
  public:
    Bytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Bytes& raw(const std::vector<std::uint8_t>& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    // A length-prefixed string; `padPrefix` writes the length in a non-minimal varint of that many bytes.
    Bytes& str(const std::string& s, int padPrefix = 0) {
        auto n = static_cast<std::uint32_t>(s.size());
        int groups = 0;
        do {
            std::uint8_t g = n & 0x7F;
            n >>= 7;
            ++groups;
            if (n != 0 || groups < padPrefix) g |= 0x80;
            b.push_back(g);
        } while (n != 0 || groups < padPrefix);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<std::uint8_t> b;
};

struct Layout {
    bool untyped = false;                 // ClassWithMembers / SystemClassWithMembers, no member types
    bool inlineList = false;              // the list record written inside the root's `levels` slot
    bool inlineLevels = false;            // the LevelStatus records written inside the array's slots
    bool rootLast = false;                // levels, array, list, root: every reference points backward
    bool metadataEach = false;            // full metadata on every LevelStatus instead of ClassWithId
    bool reversedMembers = false;         // every class's members in reverse order
    bool objectTyped = false;             // primitive members declared Object, values as MemberPrimitiveTyped
    bool libraryBetweenElements = false;  // an extra BinaryLibrary record before each array element
    bool extraMembers = false;            // unknown members of other primitive types, to be skipped
    int padStrings = 0;                   // non-minimal length prefixes on member names
    enum class Items { Class, ObjectArray, SingleObject } items = Items::Class;

    std::int32_t rootId = 1, libraryId = 2, listId = 3, arrayId = 4;
    std::int32_t levelIds[2] = {5, 6};
    std::int32_t capacity = 4, size = 2, version = 2;
    std::vector<std::uint8_t> spareNulls = {0x0D, 0x02};
    std::string library = std::string(kSaveLibraryFullName);
    std::string rootClass = "EstadoJuego+DatosAGuardar";
    std::string levelClass = "LevelStatus";
    std::string listClass;  // empty: the proper list name for `library`
    std::vector<std::uint8_t> trailing;

    // For broken streams.
    std::optional<std::int32_t> headerRootId, levelsRef, itemsRef, metadataRef;
    std::optional<std::int32_t> rootLibraryRef;
    std::optional<std::uint8_t> spinTicketsPrimitive;  // declared primitive type of spinTickets
    std::string spinTicketsName = "spinTickets";
};

inline std::vector<std::uint8_t> build(const Layout& o) {
    enum Kind { B, I, Ref };
    struct M {
        std::string name;
        Kind kind;
        std::int32_t value;
    };
    const SavedRecord r = expectedRecord();
    const std::string listName =
        o.listClass.empty() ? "System.Collections.Generic.List`1[[" + o.levelClass + ", " + o.library + "]]"
                            : o.listClass;
    Bytes s;
    s.u8(0).i32(o.headerRootId.value_or(o.rootId)).i32(-1).i32(1).i32(0);
    s.u8(12).i32(o.libraryId).str(o.library);

    // One class record with its values; `inlineAt` is called for the Ref member to write its slot.
    auto classRecord = [&](std::int32_t id, const std::string& name, std::vector<M> members, bool system,
                           const std::string& refTypeName, auto&& refSlot) {
        if (o.extraMembers) {
            members.push_back({"extraLong", I, 0});
            members.push_back({"extraText", I, 0});
        }
        if (o.reversedMembers) std::reverse(members.begin(), members.end());
        const bool typed = !o.untyped;
        s.u8(system ? (typed ? 4 : 2) : (typed ? 5 : 3))
            .i32(id)
            .str(name)
            .i32(static_cast<std::int32_t>(members.size()));
        for (const M& m : members) s.str(m.name, o.padStrings);
        if (typed) {
            for (const M& m : members) {
                if (m.name == "extraLong")
                    s.u8(0);
                else if (m.name == "extraText")
                    s.u8(1);
                else
                    s.u8(m.kind == Ref ? (refTypeName.ends_with("[]") ? 4 : 3) : (o.objectTyped ? 2 : 0));
            }
            for (const M& m : members) {
                if (m.name == "extraLong") {
                    s.u8(9);
                } else if (m.name == "extraText") {
                } else if (m.kind == Ref) {
                    s.str(refTypeName);
                    if (refTypeName.ends_with("[]")) s.i32(o.libraryId);
                } else if (!o.objectTyped) {
                    s.u8(m.name == "spinTickets" && o.spinTicketsPrimitive ? *o.spinTicketsPrimitive
                                                                           : (m.kind == B ? 1 : 8));
                }
            }
        }
        if (!system) s.i32(o.rootLibraryRef.value_or(o.libraryId));
        for (const M& m : members) {
            if (m.name == "extraLong") {
                s.i32(7).i32(0);
            } else if (m.name == "extraText") {
                s.u8(10);  // null string
            } else if (m.kind == Ref) {
                refSlot();
            } else if (o.objectTyped && typed) {
                s.u8(8).u8(m.kind == B ? 1 : 8);
                m.kind == B ? s.u8(static_cast<std::uint8_t>(m.value)) : s.i32(m.value);
            } else {
                m.kind == B ? s.u8(static_cast<std::uint8_t>(m.value)) : s.i32(m.value);
            }
        }
    };

    auto level = [&](int k, bool first) {
        const SavedLevel& l = *(*r.levels)[static_cast<std::size_t>(k)];
        if (first || o.metadataEach) {
            classRecord(o.levelIds[k], o.levelClass,
                        {{"numWorld", I, l.numWorld}, {"numLevel", I, l.numLevel}, {"status", I, l.status}},
                        false, "", [] {});
        } else {
            s.u8(1).i32(o.levelIds[k]).i32(o.metadataRef.value_or(o.levelIds[0]));
            std::vector<std::int32_t> values{l.numWorld, l.numLevel, l.status};
            if (o.reversedMembers) std::reverse(values.begin(), values.end());
            for (std::int32_t v : values) {
                if (o.objectTyped && !o.untyped) s.u8(8).u8(8);
                s.i32(v);
            }
        }
    };
    auto list = [&] {
        classRecord(o.listId, listName,
                    {{"_items", Ref, 0}, {"_size", I, o.size}, {"_version", I, o.version}}, true,
                    o.levelClass + "[]", [&] { s.u8(9).i32(o.itemsRef.value_or(o.arrayId)); });
    };
    auto array = [&] {
        if (o.items == Layout::Items::SingleObject) {
            s.u8(16).i32(o.arrayId).i32(o.capacity);
        } else {
            s.u8(7).i32(o.arrayId).u8(0).i32(1).i32(o.capacity);
            if (o.items == Layout::Items::Class) {
                s.u8(4).str(o.levelClass).i32(o.libraryId);
            } else {
                s.u8(2);
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (o.libraryBetweenElements) s.u8(12).i32(100 + k).str(o.library);
            if (o.inlineLevels) {
                level(k, k == 0);
            } else {
                s.u8(9).i32(o.levelIds[k]);
            }
        }
        s.raw(o.spareNulls);
    };
    auto root = [&] {
        classRecord(o.rootId, o.rootClass,
                    {{"muteMusic", B, r.muteMusic},
                     {"muteSfx", B, r.muteSfx},
                     {o.spinTicketsName, I, r.spinTickets},
                     {"bombasDeColor", I, r.bombasDeColor},
                     {"bombasEnCruz", I, r.bombasEnCruz},
                     {"toquesMagicos", I, r.toquesMagicos},
                     {"toquesHelados", I, r.toquesHelados},
                     {"adCoins", I, r.adCoins},
                     {"levels", Ref, 0},
                     {"nextPromo", I, r.nextPromo},
                     {"guideCompleted", B, r.guideCompleted},
                     {"gamesPlayed", I, r.gamesPlayed}},
                    false, listName, [&] {
                        if (o.inlineList) {
                            list();
                        } else {
                            s.u8(9).i32(o.levelsRef.value_or(o.listId));
                        }
                    });
    };

    if (o.rootLast) {
        if (!o.inlineLevels) {
            level(0, true);
            level(1, false);
        }
        array();
        list();
        root();
    } else {
        root();
        if (!o.inlineList) list();
        array();
        if (!o.inlineLevels) {
            level(0, true);
            level(1, false);
        }
    }
    s.u8(11);
    s.raw(o.trailing);
    return s.b;
}

}  // namespace savetest
