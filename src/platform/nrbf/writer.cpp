/*
 * Serializes MS-NRBF records by appending bytes to the caller's buffer. A record method writes its
 * type byte and then its fields through the small value methods, so the order of calls in the code
 * is the order in the stream. Ids, lengths and counts are neither checked nor remembered: the
 * caller must write a library before a class that names it, follow a class or array record with
 * exactly the slots it declared, and finish with messageEnd.
 */
#include "platform/nrbf/writer.h"

namespace qm::nrbf {

void Writer::int32(std::int32_t value) {
    // Shifting an unsigned copy keeps negative values well defined. The low byte goes first: 300
    // becomes 2C 01 00 00, and -1 becomes four FF bytes.
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<std::uint8_t>(u >> shift));
}

void Writer::boolean(bool value) {
    byte(value ? 1 : 0);
}

void Writer::string(std::string_view value) {
    auto length = static_cast<std::uint32_t>(value.size());
    // Seven bits per byte, lowest group first, with 0x80 set while more follow: length 200 gives
    // C8 01. Testing at the end makes an empty string still write its single 0 byte.
    do {
        std::uint8_t group = length & 0x7F;
        length >>= 7;
        if (length != 0) group |= 0x80;
        byte(group);
    } while (length != 0);
    out_.insert(out_.end(), value.begin(), value.end());
}

void Writer::header(std::int32_t rootId, std::int32_t headerId) {
    byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    int32(rootId);
    int32(headerId);
    // Major version 1, minor version 0.
    int32(1);
    int32(0);
}

void Writer::library(std::int32_t libraryId, std::string_view name) {
    byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    int32(libraryId);
    string(name);
}

void Writer::memberTypes(std::span<const MemberInfo> members) {
    // The format wants the type bytes of the whole member list first and the extra info after
    // them, hence two passes over the same list in the same order.
    for (const MemberInfo& m : members) byte(static_cast<std::uint8_t>(m.type));
    for (const MemberInfo& m : members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                byte(static_cast<std::uint8_t>(m.primitive));
                break;
            case BinaryType::SystemClass:
                string(m.className);
                break;
            case BinaryType::Class:
                string(m.className);
                int32(m.libraryId);
                break;
            default:
                break;
        }
    }
}

void Writer::classWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                      std::span<const MemberInfo> members, std::int32_t libraryId) {
    byte(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    int32(objectId);
    string(className);
    int32(static_cast<std::int32_t>(members.size()));
    for (const MemberInfo& m : members) string(m.name);
    memberTypes(members);
    int32(libraryId);
}

void Writer::systemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                            std::span<const MemberInfo> members) {
    byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    int32(objectId);
    string(className);
    int32(static_cast<std::int32_t>(members.size()));
    for (const MemberInfo& m : members) string(m.name);
    memberTypes(members);
}

// Carries no names or types: metadataId points at an earlier class record whose member layout is
// reused, so the values must follow in that record's member order.
void Writer::classWithId(std::int32_t objectId, std::int32_t metadataId) {
    byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
    int32(objectId);
    int32(metadataId);
}

void Writer::binaryArrayOfClass(std::int32_t objectId, std::int32_t length, std::string_view elementClass,
                                std::int32_t libraryId) {
    byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
    int32(objectId);
    byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    int32(1);  // rank
    // Null slots count too: a length of 5 can be met by two references and nulls(3).
    int32(length);
    byte(static_cast<std::uint8_t>(BinaryType::Class));
    string(elementClass);
    int32(libraryId);
}

void Writer::memberReference(std::int32_t idRef) {
    byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    int32(idRef);
}

void Writer::nulls(std::int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
        // The count must fit one byte here, so 255 takes two bytes in all and 256 moves to the
        // five-byte form.
        byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        byte(static_cast<std::uint8_t>(count));
    } else {
        byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        int32(count);
    }
}

void Writer::messageEnd() {
    byte(static_cast<std::uint8_t>(RecordType::MessageEnd));
}

}  // namespace qm::nrbf
