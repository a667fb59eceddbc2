/*
 * Holds decodeSave and encodeSave to the .NET binary formatter's format. Files written by the
 * formatter check that reading and rewriting give the same bytes; streams put together by build()
 * from a Layout check the encodings our writer does not choose; broken, oversized and bit-flipped
 * streams check that each is refused with the right error, or still gives values the loading
 * policy can mend. The decoder returns the list's layout beside the record, because capacity and
 * change counter are in the bytes but not in the values.
 */
#include "core/save/save_codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "core/save/allocation_probe.h"
#include "core/save/save_policy.h"
#include "core/save/save_stream_builder.h"

namespace {

using qm::nrbf::ErrorCode;
using savetest::build;
using savetest::expectedRecord;
using savetest::Layout;

// A file that cannot be opened gives an empty vector, not an error; decodeSave then refuses it as
// Truncated.
std::vector<std::uint8_t> golden(const std::string& name) {
    std::ifstream in(std::string(QM_TEST_DIR) + "/../fuzz/seeds/save_reader/formatter-" + name + ".dat",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Entry i gets world i / 30 + 1, level i % 30 + 1 and a status running from -1 to 3: i = 31 is
// world 2, level 2, status 0. A new SavedRecord already holds an empty list, so levels can be
// appended to at once.
SavedRecord withLevels(std::size_t n) {
    SavedRecord r;
    for (std::size_t i = 0; i < n; ++i) {
        r.levels->push_back(SavedLevel{static_cast<std::int32_t>(i / 30 + 1),
                                       static_cast<std::int32_t>(i % 30 + 1),
                                       static_cast<std::int32_t>(i % 5) - 1});
    }
    return r;
}

// Sizes of the formatter's output for a list built by appending n entries: 655 bytes of fixed records with
// this library name, a null run for the spare capacity, a reference per level, 71 bytes for the first
// LevelStatus record and 21 for each further one (a null list: 438 bytes).
TEST(SaveCodec, WriterSizesFollowTheFormatterLayout) {
    // After the first, each level adds 26 bytes: 5 for its reference and 21 for its record. From 3
    // to 4 levels it is 25, as the single null byte for the spare slot goes; from 4 to 5 it is 28,
    // as a 2-byte run for 3 spare slots comes in. From 300 to 700 it is 400 * 26 + 3, because 324
    // spare slots no longer fit a one-byte count and take the 5-byte form.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 655}, {1, 730},    {3, 781},    {4, 806},
                                                         {5, 834}, {120, 3824}, {300, 8504}, {700, 18907}};
    for (auto [n, size] : cases) EXPECT_EQ(encodeSave(withLevels(n)).size(), size) << n << " levels";
    SavedRecord nullList;
    nullList.levels.reset();
    EXPECT_EQ(encodeSave(nullList).size(), 438u);
}

TEST(SaveCodec, AppendedListCapacity) {
    // Capacity starts at 4 and doubles when full, so 20 entries pass through 4, 8 and 16 to reach
    // 32. An empty list has capacity 0. The second number of the layout is the change counter, one
    // for each append.
    const std::pair<std::size_t, std::int32_t> cases[] = {{0, 0},   {1, 4},     {4, 4},     {5, 8},
                                                          {20, 32}, {120, 128}, {300, 512}, {700, 1024}};
    for (auto [n, capacity] : cases) {
        EXPECT_EQ(appendedListLayout(n), (SavedListLayout{capacity, static_cast<std::int32_t>(n)})) << n;
    }
}

// The files the .NET formatter wrote (kept as fuzz seeds): our writer gives the same bytes from the values
// our reader finds in them.
TEST(SaveCodec, ReproducesTheFormatterFilesByteForByte) {
    const char* canonical[] = {"first-run", "null-list", "one", "four",     "five",
                               "120",       "300",       "700", "extremes", "null-entry"};
    for (const char* name : canonical) {
        const auto bytes = golden(name);
        ASSERT_FALSE(bytes.empty()) << name;
        const SaveDecodeResult d = decodeSave(bytes);
        ASSERT_TRUE(d.ok()) << name << ": " << describeSaveError(d.error);
        // No layout is passed, so the writer works it out from the number of entries; that
        // suffices for lists that were only appended to.
        EXPECT_EQ(encodeSave(d.record), bytes) << name;
    }
    // These lists were not built by appending alone, so their capacity and counter can't be worked
    // out from the number of entries. The layout found by the reader has to be handed back to the
    // writer.
    for (const char* name : {"exact-capacity", "removals", "cleared"}) {
        const auto bytes = golden(name);
        const SaveDecodeResult d = decodeSave(bytes);
        ASSERT_TRUE(d.ok()) << name;
        EXPECT_EQ(encodeSave(d.record, {d.layout}), bytes) << name;
    }
    const SaveDecodeResult removals = decodeSave(golden("removals"));
    // One entry is left, for which appending would give capacity 4 and counter 1. Five appends and
    // four removals lead to exactly 8 and 9.
    EXPECT_EQ(removals.layout, (SavedListLayout{8, 9}));
    EXPECT_EQ(removals.record.levels->size(), 1u);
}

TEST(SaveCodec, ReadsTheFormatterVariantsOurWriterNeverMakes) {
    const SaveDecodeResult shared = decodeSave(golden("shared-entry"));
    ASSERT_TRUE(shared.ok());
    // The first and third entries are one shared object in the file; the reader gives each
    // position its own value.
    EXPECT_EQ(*shared.record.levels, (std::vector<std::optional<SavedLevel>>{
                                         SavedLevel{2, 5, 1}, SavedLevel{2, 6, -1}, SavedLevel{2, 5, 1}}));
    const SaveDecodeResult untyped = decodeSave(golden("types-when-needed"));
    ASSERT_TRUE(untyped.ok()) << describeSaveError(untyped.error);
    EXPECT_EQ(*untyped.record.levels, (std::vector<std::optional<SavedLevel>>{
                                          SavedLevel{1, 1, 0}, SavedLevel{1, 2, -1}, SavedLevel{1, 3, -1}}));
    EXPECT_EQ(untyped.record.gamesPlayed, 42);
}

TEST(SaveCodec, RandomRecordsRoundTrip) {
    // The fixed seed gives the same 300 records on each run, so a failure can be repeated. Numbers
    // span the full 32-bit range, negatives included, since the codec carries values without
    // judging them; that is left to the loading policy.
    std::mt19937 rng(1234);
    auto any = [&] { return static_cast<std::int32_t>(rng()); };
    for (int trial = 0; trial < 300; ++trial) {
        SavedRecord r;
        r.muteMusic = rng() & 1;
        r.muteSfx = rng() & 1;
        r.spinTickets = any();
        r.bombasDeColor = any();
        r.bombasEnCruz = any();
        r.toquesMagicos = any();
        r.toquesHelados = any();
        r.adCoins = any();
        r.nextPromo = any();
        r.guideCompleted = rng() & 1;
        r.gamesPlayed = any();
        if (rng() % 10 == 0) {
            r.levels.reset();
        } else {
            const std::size_t n = rng() % 300;
            for (std::size_t i = 0; i < n; ++i) {
                if (rng() % 8 == 0) {
                    // A null entry. At the end of the list it lies next to the null spare slots in
                    // the array, so only the list's _size tells which nulls are entries.
                    r.levels->emplace_back();
                } else {
                    r.levels->push_back(SavedLevel{any(), any(), any()});
                }
            }
        }
        const auto bytes = encodeSave(r);
        const SaveDecodeResult d = decodeSave(bytes);
        ASSERT_TRUE(d.ok()) << describeSaveError(d.error);
        EXPECT_EQ(d.record, r);
        // A null list has no layout to compare.
        if (r.levels) {
            EXPECT_EQ(d.layout, appendedListLayout(r.levels->size()));
        }
        EXPECT_EQ(encodeSave(d.record), bytes);
    }
}

// Every layout a writer may choose for the same graph reads to the same values.
TEST(SaveCodec, AcceptsEveryValidEncodingOfTheGraph) {
    struct Case {
        const char* name;
        Layout layout;
    };
    std::vector<Case> cases;
    // Starts from a default Layout each time, so a case differs from the plain stream only in what
    // it sets. The default has two levels in an array of capacity 4, which leaves two spare slots
    // for spareNulls to fill.
    auto add = [&](const char* name, auto change) {
        Layout l;
        change(l);
        cases.push_back({name, l});
    };
    add("as our writer lays it out", [](Layout&) {});
    add("spare nulls one by one", [](Layout& l) { l.spareNulls = {0x0A, 0x0A}; });
    add("spare nulls as ObjectNullMultiple", [](Layout& l) { l.spareNulls = {0x0E, 2, 0, 0, 0}; });
    // 0x0D takes a one-byte count, 0x0E a four-byte count, and 0x0A stands for one null. The runs
    // here add up to 0 + 1 + 0 + 1 = 2, the number of spare slots, so empty runs must neither fill
    // a slot nor end the array.
    add("several and empty null runs",
        [](Layout& l) { l.spareNulls = {0x0D, 0, 0x0D, 1, 0x0E, 0, 0, 0, 0, 0x0A}; });
    add("no spare capacity", [](Layout& l) { l.capacity = 2, l.spareNulls = {}; });
    add("large capacity and any change counter", [](Layout& l) {
        // The count is little-endian 0x03E6 = 998, which with the two levels fills the 1000 slots.
        // Changing the capacity means changing this count too.
        l.capacity = 1000, l.version = 99, l.spareNulls = {0x0E, 0xE6, 0x03, 0, 0};
    });
    add("untyped records", [](Layout& l) { l.untyped = true; });
    add("list inline in the root", [](Layout& l) { l.inlineList = true; });
    add("levels inline in the array", [](Layout& l) { l.inlineLevels = true; });
    add("inline records with negative ids",
        [](Layout& l) { l.inlineLevels = true, l.levelIds[0] = -7, l.levelIds[1] = -8; });
    add("references backward, root last", [](Layout& l) { l.rootLast = true; });
    add("arbitrary ids", [](Layout& l) {
        l.rootId = 1000, l.listId = 77, l.arrayId = 999999, l.levelIds[0] = 12, l.levelIds[1] = 5;
    });
    // 3 is also the list's id, so libraries and objects must be looked up separately.
    add("library id equal to an object id", [](Layout& l) { l.libraryId = 3; });
    add("full metadata on every level", [](Layout& l) { l.metadataEach = true; });
    add("members in reverse order", [](Layout& l) { l.reversedMembers = true; });
    add("primitives declared Object", [](Layout& l) { l.objectTyped = true; });
    add("library records between elements", [](Layout& l) { l.libraryBetweenElements = true; });
    add("non-minimal string lengths", [](Layout& l) { l.padStrings = 3; });
    add("simple library name", [](Layout& l) { l.library = "Quillmoor"; });
    add("another version and key", [](Layout& l) {
        l.library = "Quillmoor, Version=2.1.0.7, Culture=neutral, PublicKeyToken=0123456789abcdef";
    });
    // Other builds of the game: a renamed library, an engine's default name, one long enough for a two-byte
    // length prefix in the library record and in the list's type name.
    add("another build's library", [](Layout& l) {
        l.library = "Quillmoor.Desktop, Version=3.0.1.0, Culture=neutral, PublicKeyToken=null";
    });
    add("an engine's default library name", [](Layout& l) { l.library = "Assembly-CSharp"; });
    add("a long library name", [](Layout& l) {
        l.library = std::string(300, 'Q') + ", Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    });
    add("unknown members skipped", [](Layout& l) { l.extraMembers = true, l.metadataEach = true; });
    add("array typed Object", [](Layout& l) { l.items = Layout::Items::ObjectArray; });
    add("ArraySingleObject", [](Layout& l) { l.items = Layout::Items::SingleObject; });
    add("bytes after the end", [](Layout& l) { l.trailing = {1, 2, 3}; });
    add("everything at once", [](Layout& l) {
        l.untyped = true, l.inlineList = true, l.inlineLevels = true, l.reversedMembers = true;
        l.libraryBetweenElements = true, l.library = "Quillmoor", l.spareNulls = {0x0A, 0x0A};
    });

    for (const Case& c : cases) {
        const auto bytes = build(c.layout);
        const SaveDecodeResult d = decodeSave(bytes);
        ASSERT_TRUE(d.ok()) << c.name << ": " << describeSaveError(d.error);
        EXPECT_EQ(d.record, expectedRecord()) << c.name;
        // Bytes after the end record do not make a save invalid; they are counted and reported.
        EXPECT_EQ(d.trailingBytes, c.layout.trailing.size()) << c.name;
    }
}

// Works on its own copy, so the stream passed in can serve for further cases. With removing at 0
// it only inserts; with as many bytes removed as inserted, later offsets stay put. The range at to
// at + removing must lie within the stream.
std::vector<std::uint8_t> replaced(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::vector<std::uint8_t> with, std::size_t removing = 0) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + removing));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
    return bytes;
}

// Offset of the record type byte of the first record of `type` after `from`, in a stream laid out by
// build(): found by decoding positions, which is enough for the fixed layouts used here.
std::size_t find(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t> pattern,
                 std::size_t from = 0) {
    // The pattern must be long enough not to match earlier by chance. If it is absent the result
    // is bytes.size(), which is not a usable offset.
    auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), pattern.begin(),
                          pattern.end());
    return static_cast<std::size_t>(it - bytes.begin());
}

TEST(SaveCodec, RefusesBrokenAndHostileStreams) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ErrorCode expected;
    };
    auto with = [](auto change) {
        Layout l;
        change(l);
        return build(l);
    };
    const auto good = build(Layout{});
    const std::size_t arrayAt = find(good, {0x07, 4, 0, 0, 0, 0});
    // The array record has its type byte, a 4-byte id, a kind byte and a 4-byte rank before the
    // length: 1 + 4 + 1 + 4 = 10.
    const std::size_t lengthAt = arrayAt + 10;
    // 0x0B is the length prefix of the 11-letter class name. Searching from the array on finds the
    // element class in the array's own record, ahead of the level records that follow. The case
    // below swaps all 12 bytes for 12 others, so nothing after them moves.
    const std::size_t itemsNameAt = find(good, {0x0B, 'L', 'e', 'v', 'e', 'l'}, arrayAt) - 0;

    // Each case pins the exact error code, not just a refusal, so a stream stopped by a different
    // check than the one meant fails the test.
    std::vector<Case> cases = {
        {"empty input", {}, ErrorCode::Truncated},
        {"another format", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ErrorCode::BadHeader},
        {"root id 0", with([](Layout& l) { l.headerRootId = 0; }), ErrorCode::BadHeader},
        {"root id undefined", with([](Layout& l) { l.headerRootId = 50; }), ErrorCode::BadRoot},
        {"root id names the array", with([](Layout& l) { l.headerRootId = 4; }), ErrorCode::BadRoot},
        {"duplicate ids", with([](Layout& l) { l.arrayId = 3, l.itemsRef = 3; }), ErrorCode::BadId},
        {"dangling reference", with([](Layout& l) { l.levelsRef = 40; }), ErrorCode::DanglingReference},
        {"reference to id 0", with([](Layout& l) { l.itemsRef = 0; }), ErrorCode::BadId},
        {"_items is the list itself", with([](Layout& l) { l.itemsRef = 3; }), ErrorCode::BadShape},
        {"levels is a LevelStatus", with([](Layout& l) { l.levelsRef = 5; }), ErrorCode::BadShape},
        {"levels is the array", with([](Layout& l) { l.levelsRef = 4; }), ErrorCode::BadShape},
        {"forward metadata id", with([](Layout& l) { l.metadataRef = 6; }), ErrorCode::UndefinedMetadata},
        {"undefined library", with([](Layout& l) { l.rootLibraryRef = 9; }), ErrorCode::UndefinedLibrary},
        {"null run past the array end", with([](Layout& l) {
             // Three nulls for the two slots left.
             l.spareNulls = {0x0D, 3};
         }),
         ErrorCode::NullRunOverflow},
        {"null run short of the array end", with([](Layout& l) {
             // One null for two slots, so the reader still expects an element. The levels are
             // written inside the array because a level record following it could otherwise be
             // taken as the missing element.
             l.inlineLevels = true, l.spareNulls = {0x0D, 1};
         }),
         ErrorCode::UnexpectedRecord},
        {"ObjectNullMultiple of 2^31-1", with([](Layout& l) {
             // Added in 32 bits to the two slots already filled, this count would overflow, so it
             // has to be held against the slots that remain.
             l.spareNulls = {0x0E, 0xFF, 0xFF, 0xFF, 0x7F};
         }),
         ErrorCode::NullRunOverflow},
        {"negative null run", with([](Layout& l) {
             // The same four-byte count, read as -1.
             l.spareNulls = {0x0E, 0xFF, 0xFF, 0xFF, 0xFF};
         }),
         ErrorCode::NullRunOverflow},
        {"negative array length", replaced(good, lengthAt, {0xFF, 0xFF, 0xFF, 0xFF}, 4), ErrorCode::BadArray},
        {"array longer than any save", with([](Layout& l) { l.capacity = 100'001; }), ErrorCode::BadArray},
        {"negative _size", with([](Layout& l) { l.size = -1; }), ErrorCode::BadShape},
        {"_size beyond capacity", with([](Layout& l) { l.size = 5; }), ErrorCode::BadShape},
        {"_size over a null slot", with([](Layout& l) { l.size = 3; }), ErrorCode::None},
        {"root class in another case", with([](Layout& l) { l.rootClass = "estadoJuego+DatosAGuardar"; }),
         ErrorCode::UnknownClass},
        // Whatever the library, the classes and members must be the game's.
        {"another library, another root class",
         with([](Layout& l) { l.library = "Other, Version=1.0.0.0", l.rootClass = "Estado+DatosAGuardar"; }),
         ErrorCode::UnknownClass},
        {"another library, another level class",
         with([](Layout& l) { l.library = std::string(200, 'x'), l.levelClass = "LevelState"; }),
         ErrorCode::UnknownClass},
        {"another library, a member renamed",
         with([](Layout& l) { l.library = "Other", l.spinTicketsName = "spinTicket"; }),
         ErrorCode::BadMemberList},
        {"another library, a member of another type",
         with([](Layout& l) { l.library = "Other", l.spinTicketsPrimitive = 9; }), ErrorCode::BadMemberType},
        {"a library with no name", with([](Layout& l) { l.library = ", Version=1.0.0.0"; }),
         ErrorCode::UnknownClass},
        {"a library name past the string cap", with([](Layout& l) { l.library = std::string(4097, 'Q'); }),
         ErrorCode::BadString},
        {"list of Int32",
         with([](Layout& l) { l.listClass = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]"; }),
         ErrorCode::UnknownClass},
        {"array of another class",
         replaced(good, itemsNameAt, {0x0B, 'L', 'e', 'v', 'e', 'l', 'S', 't', 'a', 't', 'u', 'z'}, 12),
         ErrorCode::UnknownClass},
        {"Int32 member declared Int64", with([](Layout& l) { l.spinTicketsPrimitive = 9; }),
         ErrorCode::BadMemberType},
        {"undefined primitive type 4", with([](Layout& l) { l.spinTicketsPrimitive = 4; }),
         ErrorCode::BadPrimitive},
        {"string primitive type 18", with([](Layout& l) { l.spinTicketsPrimitive = 18; }),
         ErrorCode::BadPrimitive},
        {"no MessageEnd", std::vector<std::uint8_t>(good.begin(), good.end() - 1), ErrorCode::Truncated},
    };
    // _size over a null slot reads as a null entry (the game's policy drops it); it is listed to pin that.
    // Strings, primitive and string arrays, the types past the format's end, method calls, unknown types.
    for (std::uint8_t type : {6, 15, 17, 18, 19, 20, 21, 22, 23, 0x30, 0xFF}) {
        // The first element begins 31 bytes into the array record: 14 up to the end of the length,
        // 1 for the element type, 12 for the class name and 4 for the library id. It is a 5-byte
        // reference, replaced by 5 bytes so that the rest keeps its place.
        cases.push_back({"record type in the array", replaced(good, arrayAt + 31, {type, 0, 0, 0, 0}, 5),
                         ErrorCode::UnsupportedRecord});
    }
    // One byte over the limit. The zeros would otherwise fail as a header with root id 0, so
    // TooLarge shows that the size is checked before the content.
    cases.push_back({"more than 4 MiB", std::vector<std::uint8_t>((4u << 20) + 1, 0), ErrorCode::TooLarge});
    for (const Case& c : cases) {
        const SaveDecodeResult d = decodeSave(c.bytes);
        EXPECT_EQ(d.error.code, c.expected) << c.name << ": got " << describeSaveError(d.error);
    }
}

// Claims of sizes the input cannot back are refused before anything of that size is allocated.
TEST(SaveCodec, HugeClaimsAreRefusedWithoutAllocatingThem) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ErrorCode expected;
    };
    savetest::Bytes array, string, varint, deep;
    // A valid header and library record, then an array claiming 2^31-1 elements with 10 bytes
    // behind it: one 5-byte reference and five nulls. The claim must be measured against the input
    // that remains before any storage is reserved.
    array.u8(0)
        .i32(1)
        .i32(-1)
        .i32(1)
        .i32(0)
        .u8(12)
        .i32(2)
        .str("Quillmoor")
        .u8(7)
        .i32(4)
        .u8(0)
        .i32(1)
        .i32(0x7FFFFFFF)
        .u8(4)
        .str("LevelStatus")
        .i32(2)
        .raw({9, 5, 0, 0, 0, 10, 10, 10, 10, 10});
    // Lengths are stored seven bits to a byte, lowest first. Four FF bytes give 28 one bits and
    // the 07 adds three more, which makes 2^31-1, with a single character behind it.
    string.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'Q'});
    // Ending in 0F instead sets 32 bits, 2^32-1, which a signed 32-bit length can't hold.
    varint.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    auto sixByte = varint;
    // Setting the top bit of the fifth byte announces another one, so the length runs to six
    // bytes, one more than a 32-bit value needs.
    sixByte.b.back() = 0x8F;
    sixByte.u8(0x01);
    // 100,000 nested inline records (3.5 MB): roots whose `levels` member, declared Object, holds the next.
    deep.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).str("Quillmoor");
    deep.u8(5).i32(1).str("EstadoJuego+DatosAGuardar").i32(12);
    for (const char* m :
         {"muteMusic", "muteSfx", "spinTickets", "bombasDeColor", "bombasEnCruz", "toquesMagicos",
          "toquesHelados", "adCoins", "levels", "nextPromo", "guideCompleted", "gamesPlayed"}) {
        deep.str(m);
    }
    // Twelve member kinds come first, with 2 (Object) in the ninth place for `levels`, then the
    // primitive types of the other eleven members in order, then the library id. Moving a name in
    // the list above means moving its entries here.
    deep.raw({0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 8, 8, 8, 8, 8, 8, 8, 1, 8}).i32(2);
    for (int k = 0; k < 100'000; ++k) {
        // Values of the members before `levels`: 2 booleans and 6 Int32, 2 + 6 * 4 = 26 bytes. The
        // next record then starts where the value of `levels` is expected.
        deep.raw({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // A 9-byte record that takes its class description from object 1, under a new id so that
        // no duplicate is reported. With the 26 bytes above a level of nesting costs 35 bytes, and
        // 100,000 of them stay below the 4 MiB limit, so depth is what stops the reader.
        deep.u8(1).i32(k + 2).i32(1);
    }
    const Case cases[] = {{"array length 2^31-1 behind 10 bytes", array.b, ErrorCode::BadArray},
                          {"string length 2^31-1", string.b, ErrorCode::BadString},
                          {"string length past 2^31", varint.b, ErrorCode::BadString},
                          {"six-byte length", sixByte.b, ErrorCode::BadString},
                          {"100,000 nested records", deep.b, ErrorCode::TooDeep}};
    {
        savetest::AllocationProbe probe;  // it sees allocations at all
        std::vector<std::uint8_t> big(200'000);
        // Writing at an index known only at run time keeps the vector in use. The remainder is
        // below 7, well inside it.
        big[static_cast<std::size_t>(probe.largest() % 7)] = 1;
        if (probe.active()) {
            EXPECT_GE(probe.largest(), big.size());
        }
    }
    for (const Case& c : cases) {
        // A new probe for each case sets the largest size back to 0. It starts after the inputs
        // were built, so the 3.5 MB stream itself is not counted.
        savetest::AllocationProbe probe;
        const SaveDecodeResult d = decodeSave(c.bytes);
        EXPECT_EQ(d.error.code, c.expected) << c.name << ": got " << describeSaveError(d.error);
        if (probe.active()) {
            // Far below what the claims would need, yet enough for the reader's ordinary small
            // allocations.
            EXPECT_LE(probe.largest(), 64u * 1024) << c.name;
        }
    }
}

// Damage of any kind: every cut of real saves and every single-bit flip of one. Each is refused, or reads
// to values that the game's loading policy makes usable; nothing crashes (the suite runs under sanitizers).
TEST(SaveCodec, TruncationsAndBitFlipsNeverYieldAnUnusableState) {
    for (const char* name : {"one", "120", "null-list", "types-when-needed"}) {
        const auto bytes = golden(name);
        // Runs from empty input to one byte short of the whole. The end record is the last byte,
        // so even the longest cut lacks it and must be refused.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const SaveDecodeResult d = decodeSave(std::span(bytes.data(), n));
            ASSERT_FALSE(d.ok()) << name << " cut at " << n;
        }
    }
    const auto bytes = golden("five");
    int accepted = 0;
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        auto flipped = bytes;
        // Bit 19, for example, is byte 2 with mask 0x08.
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        SaveDecodeResult d = decodeSave(flipped);
        if (!d.ok()) continue;
        ++accepted;
        // A flip can turn a stock negative or a status unknown in a stream that still decodes.
        // Such records are mended first, as loading does, and only then checked.
        makeUsable(d.record);
        ASSERT_TRUE(isUsable(d.record)) << "bit " << bit;
    }
    // Values (the stocks, the statuses) carry no check: flipping them gives another valid save.
    EXPECT_GT(accepted, 0);
}

}  // namespace
