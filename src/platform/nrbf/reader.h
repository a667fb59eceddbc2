#pragma once
// A closed, schema-driven reader of MS-NRBF streams.
//
// The caller describes the only classes a stream may hold (their names, as a matching function, and their
// members); the reader decodes the records into a plain graph of those classes and arrays of them. It never
// selects code or types from names in the stream: names are only compared. It accepts every valid encoding of
// such a graph (records with or without member types, ClassWithId, inline class records, references forward
// and backward, null runs of any form, members in any order, extra members it can skip, any library record
// layout) and refuses everything else with an error code and the byte offset where decoding stopped.
//
// Safety contract: every read is bounds-checked; no container grows from a declared count before the bytes
// (or null run) behind it have been read; every count, length and string is capped by `Limits` and by the
// bytes left; decoding is iterative (the nesting of inline records is capped, never recursed); ids are kept
// in ordered maps; work is linear in the input size; nothing throws.
//
// What the reader does not check is the shape of the graph (which class a reference points at, list sizes):
// that is the caller's, who knows what each member means.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace qm::nrbf {

enum class ErrorCode : std::uint8_t {
    None,
    TooLarge,           // the input exceeds Limits::maxInputBytes
    Truncated,          // the input ends inside a record or before MessageEnd
    BadHeader,          // not a stream header, wrong version, or a root id of 0
    BadString,          // bad length prefix, too long, or not UTF-8
    UnsupportedRecord,  // a record type no save can hold (strings, primitive arrays, method calls, unknown)
    UnexpectedRecord,   // a known record where the grammar does not allow it
    UnknownClass,       // a class the schema does not describe
    BadMemberList,     // too many members, a member twice, a schema member missing, or an unknown one untyped
    BadMemberType,     // a declared or carried type that does not fit the schema member
    BadPrimitive,      // an undefined primitive type or an invalid primitive value
    BadId,             // an object id of 0, a duplicate id, a reference to id <= 0
    UndefinedLibrary,  // a library id with no earlier BinaryLibrary record
    DuplicateLibrary,  // two BinaryLibrary records with one id
    UndefinedMetadata,  // ClassWithId naming no earlier class record
    BadArray,           // not single-dimensional, zero-based, of a schema class or of objects; bad length
    NullRunOverflow,    // a null run past the end of its array
    TooManyRecords,     // more than Limits::maxRecords records
    TooDeep,            // inline records nested beyond Limits::maxInlineDepth
    DanglingReference,  // a reference to an id that no record defines
    BadRoot,            // the header's root id names no class record
    BadShape,           // set by callers: valid records, but not the graph the caller expects
};

// A short English description of an error code, for logs and the save tool.
const char* describe(ErrorCode code);

struct Error {
    ErrorCode code = ErrorCode::None;
    std::size_t offset = 0;  // byte offset in the input where the fault was found
};

struct Limits {
    std::size_t maxInputBytes = 4u << 20;
    std::size_t maxRecords = 100'000;
    std::int32_t maxArrayLength = 100'000;
    std::uint32_t maxStringBytes = 4096;
    std::int32_t maxMemberCount = 64;
    std::size_t maxInlineDepth = 8;
};

enum class MemberKind : std::uint8_t { Boolean, Int32, Object };

struct MemberSchema {
    std::string_view name;
    MemberKind kind = MemberKind::Int32;
};

struct ClassSchema {
    // System classes are written as SystemClass records, without a library id.
    bool systemClass = false;
    // Whether a class named `typeName` in library `libraryName` (the full name; empty for a system class) is
    // this class. Called during decoding with views into the input.
    std::function<bool(std::string_view typeName, std::string_view libraryName)> matches;
    std::vector<MemberSchema> members;
};

struct Schema {
    std::vector<ClassSchema> classes;
};

struct Slot {
    enum class Kind : std::uint8_t { Null, Value, Object };
    Kind kind = Kind::Null;
    std::int32_t value = 0;    // Value: the Int32, or 0/1 for a Boolean (any non-zero byte reads as true)
    std::uint32_t object = 0;  // Object: index into Graph::objects (references are resolved)
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array };
    Kind kind = Kind::Class;
    // Class: the schema class. Array: the schema class of its elements, or -1 for an array of objects.
    int classIndex = -1;
    // Class: `slotCount` member slots from `firstSlot` in Graph::memberSlots, in schema member order.
    // Array: its non-null elements from `firstSlot` in Graph::elements, in ascending position.
    std::uint32_t firstSlot = 0;
    std::uint32_t slotCount = 0;
    std::int32_t length = 0;  // Array: its declared length (null slots included)
    std::size_t offset = 0;   // where its record starts in the input
};

struct Element {
    std::int32_t position = 0;
    Slot slot;
};

struct Graph {
    std::vector<Object> objects;
    std::vector<Slot> memberSlots;
    std::vector<Element> elements;
    std::uint32_t root = 0;         // index of the root object, always a class object
    std::size_t trailingBytes = 0;  // bytes after MessageEnd (ignored)

    std::span<const Slot> members(const Object& o) const {
        return {memberSlots.data() + o.firstSlot, o.slotCount};
    }
    std::span<const Element> arrayElements(const Object& o) const {
        return {elements.data() + o.firstSlot, o.slotCount};
    }
};

struct DecodeResult {
    Graph graph;
    Error error;
    bool ok() const { return error.code == ErrorCode::None; }
};

DecodeResult decode(std::span<const std::uint8_t> input, const Schema& schema, const Limits& limits = {});

}  // namespace qm::nrbf
