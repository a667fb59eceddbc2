/*
 * Turns an NRBF byte stream into a flat graph of objects, in one forward pass checked against a
 * schema and limits. decode() builds a Decoder, whose decodeStream() reads top-level records while
 * beginClass() and beginArray() open frames on an explicit stack; step() fills the innermost frame
 * slot by slot, so nested records never recurse natively. Objects, member slots and array elements
 * sit in separate vectors linked by index. References are queued and resolved after the end
 * record, since an id may be used before it is defined. The first failure stops the decode with a
 * code and byte offset.
 */
#include "platform/nrbf/reader.h"

#include <limits>
#include <map>

#include "platform/nrbf/format.h"

namespace qm::nrbf {

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// switch has no default; a value outside the listed codes falls through to the last return.
const char* describe(ErrorCode code) {
    switch (code) {
        case ErrorCode::None:
            return "no error";
        case ErrorCode::TooLarge:
            return "input too large";
        case ErrorCode::Truncated:
            return "input cut short";
        case ErrorCode::BadHeader:
            return "not an NRBF stream header";
        case ErrorCode::BadString:
            return "bad length-prefixed string";
        case ErrorCode::UnsupportedRecord:
            return "unsupported record type";
        case ErrorCode::UnexpectedRecord:
            return "record not allowed here";
        case ErrorCode::UnknownClass:
            return "unknown class";
        case ErrorCode::BadMemberList:
            return "bad member list";
        case ErrorCode::BadMemberType:
            return "member type does not fit";
        case ErrorCode::BadPrimitive:
            return "bad primitive type or value";
        case ErrorCode::BadId:
            return "bad or duplicate object id";
        case ErrorCode::UndefinedLibrary:
            return "undefined library";
        case ErrorCode::DuplicateLibrary:
            return "duplicate library id";
        case ErrorCode::UndefinedMetadata:
            return "ClassWithId names no earlier class";
        case ErrorCode::BadArray:
            return "unsupported or bad array";
        case ErrorCode::NullRunOverflow:
            return "null run past the end of its array";
        case ErrorCode::TooManyRecords:
            return "too many records";
        case ErrorCode::TooDeep:
            return "inline records nested too deep";
        case ErrorCode::DanglingReference:
            return "reference to an undefined object";
        case ErrorCode::BadRoot:
            return "root object missing or not a class";
        case ErrorCode::BadShape:
            return "not the expected object graph";
    }
    return "unknown error";
}

namespace {

// Marks the absence of an index in three places: an id that names nothing in the id maps, a
// pending reference with no slot to fill, and a member whose value is dropped.
constexpr std::uint32_t kNoObject = std::numeric_limits<std::uint32_t>::max();

// One member as a class record declares it, bound to the schema.
struct MemberDecl {
    int schemaMember = -1;  // index in the schema's members; -1 for an extra member that is read and dropped
    BinaryType type = BinaryType::Primitive;
    // Has meaning only when type is Primitive or PrimitiveArray; otherwise the default stays and
    // is not read.
    PrimitiveType primitive = PrimitiveType::Int32;
};

// The layout of one class as a record declared it. Later ClassWithId records reuse it by index, so
// it must not change once stored. The member list can be longer than the schema's, because extra
// members stay in it to be read past.
struct Metadata {
    int classIndex = -1;
    std::vector<MemberDecl> members;  // in stream order
};

// One open record whose slots are still being read. For a class, next counts members in stream
// order, which can differ from the schema's order; for an array it counts positions, including
// those covered by nulls.
struct Frame {
    std::uint32_t object = 0;
    std::uint32_t metadata = 0;  // class frames only
    std::uint32_t next = 0;      // next member index, or next array position
    bool array = false;
};

// A reference waiting for the whole stream: where its resolved index goes, and where it was read.
struct Pending {
    std::int32_t id = 0;
    std::size_t offset = 0;
    bool element = false;            // in Graph::elements rather than Graph::memberSlots
    std::uint32_t slot = kNoObject;  // kNoObject: an extra member's reference, only checked
};

// Accepts exactly the values PrimitiveType names; 4 is the gap in that enum. A byte has to pass
// here before it is cast to PrimitiveType.
bool validPrimitive(std::uint8_t p) {
    return (p >= 1 && p <= 16) && p != 4;
}

// Relies on the five class records having the adjacent values 1 to 5 in RecordType.
bool isClassRecord(std::uint8_t t) {
    return t >= 1 && t <= 5;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        std::uint32_t cp;
        // Two-byte forms start at 0xC2 because 0xC0 and 0xC1 could only encode values below 0x80,
        // which would be overlong. That is why the range check further down has no case for n ==
        // 1.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap. The check keeps the loop below
        // from reading past the end when a sequence is cut off.
        if (s.size() - i - 1 < n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const std::uint8_t cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and
            // ends as 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The lead byte alone cannot rule these out. E0 80 80 yields 0, below 0x800, so it is
        // overlong; ED A0 80 yields 0xD800, a surrogate; F4 90 80 80 yields 0x110000, past the
        // last code point.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

// Holds the state of a single decode. run() may be called once per object, since it moves the
// graph out and the maps and position are never reset. The input, schema and limits are borrowed
// and have to outlive it.
class Decoder {
  public:
    Decoder(std::span<const std::uint8_t> input, const Schema& schema, const Limits& limits)
        : in_(input), schema_(schema), limits_(limits) {}

    DecodeResult run() {
        DecodeResult result;
        if (in_.size() > limits_.maxInputBytes) {
            result.error = {ErrorCode::TooLarge, 0};
            return result;
        }
        // On failure only the error is handed over; the partly built graph stays behind in the
        // decoder, which is why the steps below need not undo their additions when they fail.
        if (!decodeStream()) {
            result.error = error_;
            return result;
        }
        result.graph = std::move(g_);
        return result;
    }

  private:
    // ---- failure and raw reads ----
    bool fail(ErrorCode code, std::size_t offset) {
        // Returning false lets callers write return fail(...). Callers leave at once after a
        // failure, so the stored error is the first one met and is not overwritten on the way out.
        error_ = {code, offset};
        return false;
    }
    bool truncated() { return fail(ErrorCode::Truncated, pos_); }
    // Depends on pos_ never passing the end of the input, or the unsigned subtraction would wrap.
    // Each read therefore compares with left() before it moves pos_.
    std::size_t left() const { return in_.size() - pos_; }

    bool u8(std::uint8_t& v) {
        if (left() < 1) return truncated();
        v = in_[pos_++];
        return true;
    }
    bool i32(std::int32_t& v) {
        if (left() < 4) return truncated();
        std::uint32_t u = 0;
        // Builds the value from little-endian bytes whatever the host's byte order: 01 02 00 00
        // gives 513. The work is done unsigned so that the top byte can be shifted into bit 31; FF
        // FF FF FF then converts to -1.
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(in_[pos_ + k]) << (8 * k);
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool skip(std::size_t n) {
        if (left() < n) return truncated();
        pos_ += n;
        return true;
    }

    // LengthPrefixedString: a 7-bit varint of at most 5 bytes (value <= 2^31-1), then that many UTF-8 bytes.
    bool string(std::string_view& out) {
        const std::size_t start = pos_;
        std::uint32_t length = 0;
        for (int k = 0;; ++k) {
            std::uint8_t b;
            if (!u8(b)) return false;
            // The fifth byte supplies bits 28 to 30 only, so it may be at most 7. The mask refuses
            // both a continuation bit and any bit that would push the length over 2^31-1.
            if (k == 4) {
                if (b & 0xF8) return fail(ErrorCode::BadString, start);
                length |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            // The low seven bits of each byte come least significant first: 80 01 gives 0 + (1 <<
            // 7) = 128.
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * k);
            if (!(b & 0x80)) break;
        }
        if (length > limits_.maxStringBytes) return fail(ErrorCode::BadString, start);
        // The whole text must be present before subspan() is called, whose behaviour is undefined
        // for a range past the end.
        if (length > left()) return truncated();
        const auto bytes = in_.subspan(pos_, length);
        if (!validUtf8(bytes)) return fail(ErrorCode::BadString, start);
        // The view points into the input and copies nothing, so it is valid only as long as the
        // input is. An empty string is accepted.
        out = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
        pos_ += length;
        return true;
    }

    // Reads one record type byte, counting it against the record limit.
    bool recordType(std::uint8_t& t) {
        if (!u8(t)) return false;
        // Counts records in slots and libraries between slots as well as top-level ones, the
        // stream header included. This also bounds the loops that can go round without filling a
        // slot, such as runs of zero nulls.
        if (++records_ > limits_.maxRecords) return fail(ErrorCode::TooManyRecords, pos_ - 1);
        return true;
    }

    // A raw primitive value. Boolean and Int32 land in `value`; other types are checked and skipped.
    bool primitive(PrimitiveType type, std::int32_t& value) {
        const std::size_t start = pos_;
        value = 0;
        switch (type) {
            case PrimitiveType::Boolean: {
                std::uint8_t b;
                if (!u8(b)) return false;
                // Any non-zero byte is read as true and stored as 1.
                value = b != 0;
                return true;
            }
            case PrimitiveType::Int32:
                return i32(value);
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                return skip(1);
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                return skip(2);
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return skip(4);
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return skip(8);
            case PrimitiveType::Char: {
                // The UTF-8 form of one UTF-16 unit: 1 to 3 bytes, never a surrogate.
                std::uint8_t lead;
                if (!u8(lead)) return false;
                // n is the number of bytes that follow the lead byte. 9 marks a lead that cannot
                // start a character here: a stray continuation byte, an overlong form, or a
                // four-byte form, which needs two UTF-16 units.
                const std::size_t n = lead < 0x80   ? 0
                                      : lead < 0xC2 ? 9
                                      : lead < 0xE0 ? 1
                                      : lead < 0xF0 ? 2
                                                    : 9;
                if (n == 9) return fail(ErrorCode::BadPrimitive, start);
                if (left() < n) return truncated();
                // Checks from the lead byte, n + 1 bytes in all, so the surrogate and overlong
                // rules of validUtf8() hold for a Char too.
                if (!validUtf8(in_.subspan(start, n + 1))) return fail(ErrorCode::BadPrimitive, start);
                pos_ += n;
                return true;
            }
            case PrimitiveType::Decimal: {
                std::string_view text;
                if (!string(text)) return false;
                // A Decimal travels as text. Its characters are limited to digits, '-' and '.',
                // with at least one digit: -12.5 passes and a lone '-' fails. The number itself is
                // not kept.
                bool digit = false;
                for (char c : text) {
                    if (c >= '0' && c <= '9') {
                        digit = true;
                    } else if (c != '-' && c != '.') {
                        return fail(ErrorCode::BadPrimitive, start);
                    }
                }
                return digit || fail(ErrorCode::BadPrimitive, start);
            }
        }
        return fail(ErrorCode::BadPrimitive, start);
    }

    // ---- ids ----
    bool registerObject(std::int32_t id, std::uint32_t index, std::size_t offset) {
        // Zero is refused, and with it any object that a reference or the root id could not name.
        if (id == 0) return fail(ErrorCode::BadId, offset);
        auto [it, inserted] = ids_.emplace(id, index);
        if (!inserted) {
            // Positive ids are unique. Negative ids (objects nobody may reference) may repeat; such an id
            // then names nothing.
            if (id > 0) return fail(ErrorCode::BadId, offset);
            it->second = kNoObject;
        }
        return true;
    }

    bool library(std::int32_t id, std::string_view& name, std::size_t offset) {
        // A library must be declared earlier in the stream than the record that names it; unlike
        // object references, library ids are not resolved later.
        auto it = libraries_.find(id);
        if (it == libraries_.end()) return fail(ErrorCode::UndefinedLibrary, offset);
        name = it->second;
        return true;
    }

    bool binaryLibrary() {
        // The type byte has already been consumed, so the record began one byte back.
        const std::size_t start = pos_ - 1;
        std::int32_t id;
        std::string_view name;
        if (!i32(id) || !string(name)) return false;
        if (!libraries_.emplace(id, name).second) return fail(ErrorCode::DuplicateLibrary, start);
        return true;
    }

    // Reads the record type of a slot, taking any BinaryLibrary records that come before it.
    bool slotRecordType(std::uint8_t& t, std::size_t& start) {
        for (;;) {
            // Set anew on each round, so that start ends up at the slot's own record and not at a
            // library before it.
            start = pos_;
            if (!recordType(t)) return false;
            if (t != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) return true;
            if (!binaryLibrary()) return false;
        }
    }

    // ---- class records ----
    int matchClass(std::string_view name, std::string_view libraryName, bool system) const {
        // The first schema class that accepts the name wins, so the order of the schema matters
        // when matchers overlap. System classes are matched with an empty library name, and a
        // class without a matcher is passed over.
        for (std::size_t i = 0; i < schema_.classes.size(); ++i) {
            const ClassSchema& c = schema_.classes[i];
            if (c.systemClass == system && c.matches && c.matches(name, libraryName))
                return static_cast<int>(i);
        }
        return -1;
    }

    // Tells whether a declared type can carry the schema's kind. A Boolean or Int32 may also be
    // declared as Object; its real type then arrives with the value, and memberSlot() checks it
    // there.
    static bool fits(MemberKind kind, BinaryType type, PrimitiveType primitive) {
        switch (kind) {
            case MemberKind::Boolean:
                return type == BinaryType::Object ||
                       (type == BinaryType::Primitive && primitive == PrimitiveType::Boolean);
            case MemberKind::Int32:
                return type == BinaryType::Object ||
                       (type == BinaryType::Primitive && primitive == PrimitiveType::Int32);
            case MemberKind::Object:
                return type == BinaryType::Object || type == BinaryType::SystemClass ||
                       type == BinaryType::Class || type == BinaryType::ObjectArray;
        }
        return false;
    }

    // Reads a class record (type byte already read at `start`) and opens its frame.
    bool beginClass(std::uint8_t type, std::size_t start, Slot* into) {
        std::int32_t id;
        if (!i32(id)) return false;
        std::uint32_t metaIndex;
        if (type == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            std::int32_t metadataId;
            if (!i32(metadataId)) return false;
            auto it = metadataById_.find(metadataId);
            // The id must belong to an earlier class record that carried its own member list. An
            // object that was itself written as ClassWithId is not entered in this map.
            if (it == metadataById_.end() || it->second == kNoObject) {
                return fail(ErrorCode::UndefinedMetadata, start);
            }
            metaIndex = it->second;
        } else {
            if (!classMetadata(type, start, metaIndex)) return false;
        }
        // Taken only after classMetadata() has run, because that call appends to metadata_ and
        // could move its contents.
        const Metadata& meta = metadata_[metaIndex];
        const auto& schemaMembers = schema_.classes[static_cast<std::size_t>(meta.classIndex)].members;

        // The object takes its index before its members are read, so an outer object comes before
        // those nested inside it.
        const auto index = static_cast<std::uint32_t>(g_.objects.size());
        if (!registerObject(id, index, start)) return false;
        if (type != static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            auto [it, inserted] = metadataById_.emplace(id, metaIndex);
            if (!inserted) it->second = kNoObject;  // a repeated negative id names no metadata
        }
        Object obj;
        obj.kind = Object::Kind::Class;
        obj.classIndex = meta.classIndex;
        obj.firstSlot = static_cast<std::uint32_t>(g_.memberSlots.size());
        obj.slotCount = static_cast<std::uint32_t>(schemaMembers.size());
        obj.offset = start;
        g_.objects.push_back(obj);
        // Reserves all of the object's slots together, in schema order, so they stay contiguous
        // even when nested objects add their own. A slot keeps its default state until a value or
        // link is stored, which is how a null member is represented.
        g_.memberSlots.resize(g_.memberSlots.size() + schemaMembers.size());
        if (into) {
            into->kind = Slot::Kind::Object;
            into->object = index;
        }
        // The size is taken before the push, so a limit of 2 allows a top-level record with two
        // levels inside it; the next level fails.
        if (stack_.size() > limits_.maxInlineDepth) return fail(ErrorCode::TooDeep, start);
        stack_.push_back({index, metaIndex, 0, false});
        return true;
    }

    // ClassInfo, then (by record type) member types and a library id; binds the members to the schema.
    bool classMetadata(std::uint8_t type, std::size_t start, std::uint32_t& metaIndex) {
        const bool system = type == static_cast<std::uint8_t>(RecordType::SystemClassWithMembers) ||
                            type == static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes);
        const bool typed = type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes) ||
                           type == static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes);
        std::string_view name;
        std::int32_t count;
        if (!string(name) || !i32(count)) return false;
        // The count is bounded before it sizes the reserve below.
        if (count < 0 || count > limits_.maxMemberCount) return fail(ErrorCode::BadMemberList, start);

        Metadata meta;
        std::vector<std::string_view> names;
        names.reserve(static_cast<std::size_t>(count));
        for (std::int32_t k = 0; k < count; ++k) {
            std::string_view member;
            if (!string(member)) return false;
            // Names must be unique for the count of bound members further down to prove that the
            // whole schema is covered.
            for (std::string_view seen : names) {
                if (seen == member) return fail(ErrorCode::BadMemberList, start);
            }
            names.push_back(member);
        }
        meta.members.resize(names.size());
        if (typed) {
            // The type bytes of all members come first, and only then the extra data for those
            // that need it, hence two loops. For an Int32 member followed by a Class member the
            // bytes are 0, 4, then 8, then the class name and library id.
            for (MemberDecl& m : meta.members) {
                std::uint8_t t;
                if (!u8(t)) return false;
                if (t > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                    return fail(ErrorCode::BadMemberType, pos_ - 1);
                }
                m.type = static_cast<BinaryType>(t);
            }
            for (MemberDecl& m : meta.members) {
                switch (m.type) {
                    case BinaryType::Primitive:
                    case BinaryType::PrimitiveArray: {
                        std::uint8_t p;
                        if (!u8(p)) return false;
                        if (!validPrimitive(p)) return fail(ErrorCode::BadPrimitive, pos_ - 1);
                        m.primitive = static_cast<PrimitiveType>(p);
                        break;
                    }
                    case BinaryType::SystemClass: {
                        // The declared class name is read only to move past it; the record that
                        // later fills the slot is matched by its own name.
                        std::string_view className;
                        if (!string(className)) return false;
                        break;
                    }
                    case BinaryType::Class: {
                        std::string_view className, libraryName;
                        std::int32_t libraryId;
                        if (!string(className) || !i32(libraryId)) return false;
                        // pos_ - 4 is where the library id just read begins, so the error points
                        // at the id itself.
                        if (!library(libraryId, libraryName, pos_ - 4)) return false;
                        break;
                    }
                    default:
                        break;
                }
            }
        }
        std::string_view libraryName;
        if (!system) {
            std::int32_t libraryId;
            if (!i32(libraryId)) return false;
            if (!library(libraryId, libraryName, pos_ - 4)) return false;
        }
        meta.classIndex = matchClass(name, libraryName, system);
        if (meta.classIndex < 0) return fail(ErrorCode::UnknownClass, start);

        const auto& schemaMembers = schema_.classes[static_cast<std::size_t>(meta.classIndex)].members;
        std::size_t bound = 0;
        for (std::size_t k = 0; k < names.size(); ++k) {
            MemberDecl& m = meta.members[k];
            // Binds by name, so the stream may list members in any order.
            for (std::size_t s = 0; s < schemaMembers.size(); ++s) {
                if (schemaMembers[s].name == names[k]) m.schemaMember = static_cast<int>(s);
            }
            if (m.schemaMember < 0) {
                // An unknown member can be skipped only when its type is declared.
                if (!typed) return fail(ErrorCode::BadMemberList, start);
                continue;
            }
            ++bound;
            const MemberKind kind = schemaMembers[static_cast<std::size_t>(m.schemaMember)].kind;
            if (typed) {
                // Known members are checked once here, so memberSlot() can read a Primitive member
                // straight into its slot.
                if (!fits(kind, m.type, m.primitive)) return fail(ErrorCode::BadMemberType, start);
            } else if (kind == MemberKind::Object) {
                m.type = BinaryType::SystemClass;  // any record-carrying type; the slot holds one record
            } else {
                // The record declares no types, so the schema's kind decides how many bytes the
                // value takes: one for Boolean, four for Int32.
                m.type = BinaryType::Primitive;
                m.primitive = kind == MemberKind::Boolean ? PrimitiveType::Boolean : PrimitiveType::Int32;
            }
        }
        // Stream names are unique, so the counts can agree only when every schema member was
        // found. A missing member is an error, while an extra one is not.
        if (bound != schemaMembers.size()) return fail(ErrorCode::BadMemberList, start);

        metaIndex = static_cast<std::uint32_t>(metadata_.size());
        metadata_.push_back(std::move(meta));
        return true;
    }

    // ---- arrays ----
    bool beginArray(std::uint8_t type, std::size_t start) {
        std::int32_t id, length;
        int classIndex = -1;
        if (!i32(id)) return false;
        if (type == static_cast<std::uint8_t>(RecordType::ArraySingleObject)) {
            if (!i32(length)) return false;
        } else {
            std::uint8_t arrayType, elementType;
            std::int32_t rank;
            if (!u8(arrayType) || !i32(rank)) return false;
            // Accepts one-dimensional arrays without lower bounds, so the length follows the rank
            // directly and no bounds have to be read.
            if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single) || rank != 1) {
                return fail(ErrorCode::BadArray, start);
            }
            if (!i32(length) || !u8(elementType)) return false;
            if (elementType == static_cast<std::uint8_t>(BinaryType::Class)) {
                std::string_view className, libraryName;
                std::int32_t libraryId;
                if (!string(className) || !i32(libraryId)) return false;
                if (!library(libraryId, libraryName, pos_ - 4)) return false;
                // The element class has to be in the schema. For arrays of plain objects
                // classIndex stays at -1.
                classIndex = matchClass(className, libraryName, false);
                if (classIndex < 0) return fail(ErrorCode::UnknownClass, start);
            } else if (elementType != static_cast<std::uint8_t>(BinaryType::Object)) {
                return fail(ErrorCode::BadArray, start);
            }
        }
        if (length < 0 || length > limits_.maxArrayLength) return fail(ErrorCode::BadArray, start);

        const auto index = static_cast<std::uint32_t>(g_.objects.size());
        if (!registerObject(id, index, start)) return false;
        Object obj;
        obj.kind = Object::Kind::Array;
        obj.classIndex = classIndex;
        // Elements of one array are contiguous from here, since no other array can be open while
        // this one fills. Only non-null elements are stored, each with its position, so slotCount
        // can be less than length.
        obj.firstSlot = static_cast<std::uint32_t>(g_.elements.size());
        obj.length = length;
        obj.offset = start;
        g_.objects.push_back(obj);
        stack_.push_back({index, 0, 0, true});
        return true;
    }

    // ---- slots ----
    bool reference(std::size_t start, bool element, std::uint32_t slot) {
        std::int32_t id;
        if (!i32(id)) return false;
        // Only positive ids can be referenced; negative ones belong to objects that nothing may
        // point to.
        if (id <= 0) return fail(ErrorCode::BadId, start);
        // Keeps the slot's index and not its address, because the vectors may still grow and move
        // before the reference is resolved.
        pending_.push_back({id, start, element, slot});
        return true;
    }

    // Decodes the next slot of the innermost open record, or closes it when it is full.
    bool step() {
        // Copied, because opening a nested record pushes onto stack_ and could move the frame. The
        // copy keeps the old next value after the handlers advance the one on the stack.
        const Frame f = stack_.back();
        return f.array ? arraySlot(f) : memberSlot(f);
    }

    bool arraySlot(const Frame& f) {
        Object& arr = g_.objects[f.object];
        // A full array is closed before any byte is read; an empty one closes on its first step.
        if (static_cast<std::int32_t>(f.next) == arr.length) {
            stack_.pop_back();
            return true;
        }
        std::uint8_t t;
        std::size_t start;
        if (!slotRecordType(t, start)) return false;
        const auto position = static_cast<std::int32_t>(f.next);
        switch (static_cast<RecordType>(t)) {
            case RecordType::MemberReference: {
                g_.elements.push_back({position, {}});
                ++g_.objects[f.object].slotCount;
                // Advances past the slot now; the target is filled in once the stream has ended.
                stack_.back().next++;
                return reference(start, true, static_cast<std::uint32_t>(g_.elements.size() - 1));
            }
            case RecordType::ObjectNull:
                stack_.back().next++;
                return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                std::int32_t count;
                if (t == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                    std::uint8_t n;
                    if (!u8(n)) return false;
                    count = n;
                } else if (!i32(count)) {
                    return false;
                }
                // Compares with the room left instead of adding, so a huge count cannot overflow.
                // With length 10 at position 7, a run of 3 reaches the end and a run of 4 fails.
                // Skipped positions get no element.
                if (count < 0 || count > arr.length - position)
                    return fail(ErrorCode::NullRunOverflow, start);
                stack_.back().next += static_cast<std::uint32_t>(count);
                return true;
            }
            default:
                break;
        }
        if (isClassRecord(t)) {
            g_.elements.push_back({position, {}});
            ++g_.objects[f.object].slotCount;
            // Must come before beginClass(), after which the top of the stack is the nested
            // record's frame and not this array's.
            stack_.back().next++;
            Slot placeholder;
            if (!beginClass(t, start, &placeholder)) return false;
            // beginClass adds to the object and member vectors only, so the element just added is still last.
            g_.elements.back().slot = placeholder;
            return true;
        }
        return unexpected(t, start);
    }

    bool memberSlot(const Frame& f) {
        const Metadata& meta = metadata_[f.metadata];
        if (f.next == meta.members.size()) {
            stack_.pop_back();
            return true;
        }
        // Copied, since a nested class record may append to metadata_ and move its contents. For
        // the same reason meta is not used after beginClass() below.
        const MemberDecl m = meta.members[f.next];
        stack_.back().next++;
        // schemaMember gives the place among the object's slots, so values land in schema order
        // whatever the stream's order. With firstSlot 12, schema member 2 goes to slot 14.
        const std::uint32_t slotIndex =
            m.schemaMember < 0 ? kNoObject
                               : g_.objects[f.object].firstSlot + static_cast<std::uint32_t>(m.schemaMember);
        // An unknown member (skipped) has no schema kind and may hold anything.
        const bool known = m.schemaMember >= 0;
        const MemberKind kind = known ? schema_.classes[static_cast<std::size_t>(meta.classIndex)]
                                            .members[static_cast<std::size_t>(m.schemaMember)]
                                            .kind
                                      : MemberKind::Object;

        if (m.type == BinaryType::Primitive) {
            std::int32_t value;
            if (!primitive(m.primitive, value)) return false;
            // A known member here is a Boolean or an Int32, the two types whose value primitive()
            // returns. For an extra member the bytes are consumed and the value dropped.
            if (slotIndex != kNoObject) g_.memberSlots[slotIndex] = {Slot::Kind::Value, value, 0};
            return true;
        }

        std::uint8_t t;
        std::size_t start;
        if (!slotRecordType(t, start)) return false;
        const bool holdsObject = kind == MemberKind::Object;
        switch (static_cast<RecordType>(t)) {
            case RecordType::ObjectNull:
                // A null in a Boolean or Int32 member declared as Object is no value the schema can take.
                return holdsObject || fail(ErrorCode::BadMemberType, start);
            case RecordType::MemberReference:
                if (!holdsObject) return fail(ErrorCode::BadMemberType, start);
                // For an extra member slotIndex is kNoObject: the id must still exist at the end,
                // but nothing is stored.
                return reference(start, false, slotIndex);
            case RecordType::MemberPrimitiveTyped: {
                // A value that carries its own type is allowed only where the member was declared
                // as Object.
                if (m.type != BinaryType::Object) return unexpected(t, start);
                std::uint8_t p;
                if (!u8(p)) return false;
                if (!validPrimitive(p)) return fail(ErrorCode::BadPrimitive, pos_ - 1);
                const auto prim = static_cast<PrimitiveType>(p);
                if (known) {
                    // A member of kind Object never matches, so a boxed primitive is refused
                    // there.
                    const bool match = (kind == MemberKind::Boolean && prim == PrimitiveType::Boolean) ||
                                       (kind == MemberKind::Int32 && prim == PrimitiveType::Int32);
                    if (!match) return fail(ErrorCode::BadMemberType, start);
                }
                std::int32_t value;
                if (!primitive(prim, value)) return false;
                if (slotIndex != kNoObject) g_.memberSlots[slotIndex] = {Slot::Kind::Value, value, 0};
                return true;
            }
            default:
                break;
        }
        if (isClassRecord(t)) {
            if (!holdsObject) return fail(ErrorCode::BadMemberType, start);
            // A local receives the link because beginClass() resizes memberSlots, which could
            // invalidate a pointer to the real slot. For an extra member the link is dropped,
            // though the object stays in the graph.
            Slot placeholder;
            if (!beginClass(t, start, &placeholder)) return false;
            if (slotIndex != kNoObject) g_.memberSlots[slotIndex] = placeholder;
            return true;
        }
        return unexpected(t, start);
    }

    // Picks the error for a record that does not fit: the listed types are ones the decoder
    // handles somewhere, just not in this place. All other bytes, including values RecordType does
    // not name, count as unsupported.
    bool unexpected(std::uint8_t t, std::size_t start) {
        switch (static_cast<RecordType>(t)) {
            case RecordType::SerializedStreamHeader:
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryArray:
            case RecordType::MemberPrimitiveTyped:
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
            case RecordType::MessageEnd:
            case RecordType::BinaryLibrary:
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
            case RecordType::ArraySingleObject:
                return fail(ErrorCode::UnexpectedRecord, start);
            default:
                return fail(ErrorCode::UnsupportedRecord, start);
        }
    }

    // ---- the stream ----
    bool decodeStream() {
        std::uint8_t t;
        if (!recordType(t)) return false;
        std::int32_t rootId, headerId, major, minor;
        if (t != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return fail(ErrorCode::BadHeader, 0);
        }
        if (!i32(rootId) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
        // Only version 1.0 is accepted. The header id is read to move past it and is not checked.
        if (major != 1 || minor != 0 || rootId == 0) return fail(ErrorCode::BadHeader, 0);

        for (;;) {
            // An open record owns the bytes that follow, so its slots are finished before the next
            // top-level record is looked for. The end record therefore ends the stream only when
            // no frame is open.
            if (!stack_.empty()) {
                if (!step()) return false;
                continue;
            }
            const std::size_t start = pos_;
            if (!recordType(t)) return false;
            if (t == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            if (t == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                if (!binaryLibrary()) return false;
            } else if (isClassRecord(t)) {
                if (!beginClass(t, start, nullptr)) return false;
            } else if (t == static_cast<std::uint8_t>(RecordType::BinaryArray) ||
                       t == static_cast<std::uint8_t>(RecordType::ArraySingleObject)) {
                if (!beginArray(t, start)) return false;
            } else {
                return unexpected(t, start);
            }
        }
        // Bytes after the end record are not an error; their number is reported in the graph.
        g_.trailingBytes = left();

        for (const Pending& p : pending_) {
            // By now every object is registered, so an id that is missing here is missing from the
            // whole stream.
            auto it = ids_.find(p.id);
            if (it == ids_.end() || it->second == kNoObject)
                return fail(ErrorCode::DanglingReference, p.offset);
            if (p.slot == kNoObject) continue;
            // The pending slot is an index into one of two vectors, and element says which.
            Slot& s = p.element ? g_.elements[p.slot].slot : g_.memberSlots[p.slot];
            s.kind = Slot::Kind::Object;
            s.object = it->second;
        }
        // The root id may be negative, unlike a reference, but not one that was repeated, as that
        // names nothing. An array cannot be the root.
        auto root = ids_.find(rootId);
        if (root == ids_.end() || root->second == kNoObject ||
            g_.objects[root->second].kind != Object::Kind::Class) {
            return fail(ErrorCode::BadRoot, 0);
        }
        g_.root = root->second;
        return true;
    }

    std::span<const std::uint8_t> in_;
    const Schema& schema_;
    const Limits& limits_;
    // Offset of the next unread byte; never greater than the input's size.
    std::size_t pos_ = 0;
    std::size_t records_ = 0;
    Error error_;
    Graph g_;
    // Object id to index in the graph's objects, or kNoObject for a repeated negative id.
    std::map<std::int32_t, std::uint32_t> ids_;
    // The names are views into the input bytes.
    std::map<std::int32_t, std::string_view> libraries_;
    // Id of the class record that carried a member list, to its index in metadata_. ClassWithId
    // looks layouts up here.
    std::map<std::int32_t, std::uint32_t> metadataById_;
    std::vector<Metadata> metadata_;
    // Open records, outermost first; only the last one is being filled. Empty between top-level
    // records.
    std::vector<Frame> stack_;
    std::vector<Pending> pending_;
};

}  // namespace

DecodeResult decode(std::span<const std::uint8_t> input, const Schema& schema, const Limits& limits) {
    return Decoder(input, schema, limits).run();
}

}  // namespace qm::nrbf
