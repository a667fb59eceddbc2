/*
 * Checks the bytes the NRBF writer produces for strings and null runs, and how the reader treats
 * hand-built streams. withExtras assembles one class record whose member x follows members the
 * schema doesn't list, and tinySchema tells decode which class and member to accept. The reader
 * tests share both and vary the extras, the class name or a limit.
 */
#include <gtest/gtest.h>

#include "core/save/save_stream_builder.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using qm::nrbf::ErrorCode;

// Runs emit on a writer that appends to a fresh buffer. The parameter is a plain function pointer,
// so a lambda passed here must not capture anything.
std::vector<std::uint8_t> written(void (*emit)(qm::nrbf::Writer&)) {
    std::vector<std::uint8_t> out;
    qm::nrbf::Writer w(out);
    emit(w);
    return out;
}

TEST(NrbfWriter, StringLengthsAreShortestVarints) {
    // Each prefix byte holds seven bits of the length, lowest group first, with 0x80 set while
    // more follow: 146 = 0x12 + 1 * 128 gives 92 01, and 16384 = 1 << 14 is the first length that
    // needs a third byte.
    const std::pair<std::size_t, std::vector<std::uint8_t>> cases[] = {
        {0, {0x00}},         {63, {0x3F}},        {127, {0x7F}},
        {128, {0x80, 0x01}}, {146, {0x92, 0x01}}, {16384, {0x80, 0x80, 0x01}}};
    for (const auto& [length, prefix] : cases) {
        std::vector<std::uint8_t> out;
        qm::nrbf::Writer(out).string(std::string(length, 'a'));
        EXPECT_EQ(
            std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(prefix.size())),
            prefix)
            << length;
        EXPECT_EQ(out.size(), prefix.size() + length);
    }
}

TEST(NrbfWriter, NullRunsTakeTheFormattersForm) {
    // The form depends on the count: nothing for 0, a lone 0x0A for 1, 0x0D with a one-byte count
    // up to 255, then 0x0E with a four-byte little-endian count, so 256 becomes 00 01 00 00.
    EXPECT_EQ(written([](qm::nrbf::Writer& w) { w.nulls(0); }), (std::vector<std::uint8_t>{}));
    EXPECT_EQ(written([](qm::nrbf::Writer& w) { w.nulls(1); }), (std::vector<std::uint8_t>{0x0A}));
    EXPECT_EQ(written([](qm::nrbf::Writer& w) { w.nulls(2); }), (std::vector<std::uint8_t>{0x0D, 0x02}));
    EXPECT_EQ(written([](qm::nrbf::Writer& w) { w.nulls(255); }), (std::vector<std::uint8_t>{0x0D, 0xFF}));
    EXPECT_EQ(written([](qm::nrbf::Writer& w) { w.nulls(256); }),
              (std::vector<std::uint8_t>{0x0E, 0x00, 0x01, 0x00, 0x00}));
}

// A one-class schema: "C" in library "L" with an Int32 `x`.
qm::nrbf::Schema tinySchema() {
    return {{{false,
              [](std::string_view t, std::string_view l) { return t == "C" && l == "L"; },
              {{"x", qm::nrbf::MemberKind::Int32}}}}};
}

// A stream whose one record declares `x` after extra members of the given types and raw values.
std::vector<std::uint8_t> withExtras(
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>>& extras,
    const std::string& className = "C") {
    savetest::Bytes s;
    // The stream header (record 0, root id 1, header id -1, version 1.0), then a library record
    // (12) that gives "L" the id 2.
    s.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).str("L");
    // A class record (5) with object id 1; the member count is one more than the extras because x
    // is declared too.
    s.u8(5).i32(1).str(className).i32(static_cast<std::int32_t>(extras.size() + 1));
    for (std::size_t k = 0; k < extras.size(); ++k) {
        std::string name(1, 'e');
        name += std::to_string(k);
        s.str(name);
    }
    s.str("x");
    // A type byte 0 marks a member as primitive. The loop uses <= to cover x, and the primitive
    // codes follow in the same order, ending with 8 (Int32) for x and the library id.
    for (std::size_t k = 0; k <= extras.size(); ++k) s.u8(0);
    for (const auto& e : extras) s.u8(e.first);
    s.u8(8).i32(2);
    // Values stand in declaration order without separators, so a wrong width for one extra would
    // shift the read of x. The final 11 ends the stream.
    for (const auto& e : extras) s.raw(e.second);
    s.i32(-77).u8(11);
    return s.b;
}

// Unknown members are skipped by their declared width, so the member after them reads right.
TEST(NrbfReader, SkipsUnknownMembersOfEveryPrimitiveType) {
    // Each entry is a primitive type code and one raw value. Most widths are fixed, but a Char (3)
    // takes one to three UTF-8 bytes here and a Decimal (5) is text behind a length byte.
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> extras = {
        {1, {2}},
        {2, {0xAB}},
        {3, {'A'}},
        {3, {0xC3, 0xA9}},
        {3, {0xE2, 0x82, 0xAC}},
        {5, {8, '1', '2', '3', '.', '4', '5', '0', '0'}},
        {6, std::vector<std::uint8_t>(8, 0)},
        {7, {0xD4, 0xFE}},
        {9, std::vector<std::uint8_t>(8, 1)},
        {10, {0xFE}},
        {11, {0, 0, 0xC0, 0x3F}},
        {12, std::vector<std::uint8_t>(8, 2)},
        {13, std::vector<std::uint8_t>(8, 3)},
        {14, {1, 2}},
        {15, {1, 2, 3, 4}},
        {16, std::vector<std::uint8_t>(8, 4)}};
    const auto r = qm::nrbf::decode(withExtras(extras), tinySchema());
    ASSERT_TRUE(r.ok()) << qm::nrbf::describe(r.error.code) << " at " << r.error.offset;
    // x is the schema's only member, so it sits at index 0 although sixteen members come before it
    // in the stream.
    EXPECT_EQ(r.graph.members(r.graph.objects[r.graph.root])[0].value, -77);
}

TEST(NrbfReader, RefusesBadCharactersAndNames) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ErrorCode expected;
    };
    // ED A0 80 would encode U+D800, half of a UTF-16 pair. F0 9F 98 80 lies above U+FFFF and needs
    // two UTF-16 units, too many for one Char. C0 80 spells NUL in two bytes where one is enough.
    const Case cases[] = {
        {"a lone surrogate as a Char", withExtras({{3, {0xED, 0xA0, 0x80}}}), ErrorCode::BadPrimitive},
        {"a four-byte Char", withExtras({{3, {0xF0, 0x9F, 0x98, 0x80}}}), ErrorCode::BadPrimitive},
        {"a decimal that is no number", withExtras({{5, {3, 'a', 'b', 'c'}}}), ErrorCode::BadPrimitive},
        {"an overlong UTF-8 name", withExtras({}, std::string("\xC0\x80", 2)), ErrorCode::BadString},
        {"a surrogate in a name", withExtras({}, "\xED\xA0\x80"), ErrorCode::BadString},
        {"a stray continuation byte", withExtras({}, "\x80"), ErrorCode::BadString},
        {"another class", withExtras({}, "D"), ErrorCode::UnknownClass},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::nrbf::decode(c.bytes, tinySchema()).error.code, c.expected) << c.name;
    }
}

TEST(NrbfReader, HonoursItsLimits) {
    const auto bytes = withExtras({{1, {1}}, {1, {0}}});
    qm::nrbf::Limits limits;
    EXPECT_TRUE(qm::nrbf::decode(bytes, tinySchema(), limits).ok());
    // The record declares three members, two extras and x, so this is one short.
    limits.maxMemberCount = 2;
    EXPECT_EQ(qm::nrbf::decode(bytes, tinySchema(), limits).error.code, ErrorCode::BadMemberList);
    limits = {};
    // The stream has four records: header, library, class and end.
    limits.maxRecords = 3;
    EXPECT_EQ(qm::nrbf::decode(bytes, tinySchema(), limits).error.code, ErrorCode::TooManyRecords);
    limits = {};
    limits.maxInputBytes = bytes.size() - 1;
    EXPECT_EQ(qm::nrbf::decode(bytes, tinySchema(), limits).error.code, ErrorCode::TooLarge);
}

}  // namespace
