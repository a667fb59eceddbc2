#pragma once
// A record-level writer of MS-NRBF streams. It emits exactly the records it is asked for, in that order; the
// caller decides the object graph, the ids and the record sequence (so it can reproduce what the .NET
// formatter writes byte for byte). Appends to a caller-owned byte buffer; never fails.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf/format.h"

namespace qm::nrbf {

// One member of a class record with types: its name, its binary type, and the additional info that type needs
// (a primitive type for Primitive, a class name for SystemClass, a class name and library id for Class).
struct MemberInfo {
    std::string_view name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string_view className;
    std::int32_t libraryId = 0;
};

class Writer {
  public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void header(std::int32_t rootId, std::int32_t headerId = -1);
    void library(std::int32_t libraryId, std::string_view name);
    // Class records with their member types. The member values follow through the value calls below.
    void classWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                  std::span<const MemberInfo> members, std::int32_t libraryId);
    void systemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                        std::span<const MemberInfo> members);
    void classWithId(std::int32_t objectId, std::int32_t metadataId);
    // A single-dimensional, zero-based array of a user class. Its `length` slots follow.
    void binaryArrayOfClass(std::int32_t objectId, std::int32_t length, std::string_view elementClass,
                            std::int32_t libraryId);

    void memberReference(std::int32_t idRef);
    // `count` consecutive null slots, in the shortest form the .NET formatter uses for that count.
    void nulls(std::int32_t count);
    void messageEnd();

    // Raw member values of primitive members.
    void int32(std::int32_t value);
    void boolean(bool value);
    // A LengthPrefixedString: its UTF-8 byte count as a 7-bit varint, then the bytes.
    void string(std::string_view value);

  private:
    void byte(std::uint8_t b) { out_.push_back(b); }
    void memberTypes(std::span<const MemberInfo> members);

    std::vector<std::uint8_t>& out_;
};

}  // namespace qm::nrbf
