#pragma once
// Converts the saved record to and from the save file's bytes: one MS-NRBF stream of the object graph that
// the .NET binary formatter writes for EstadoJuego+DatosAGuardar and its List<LevelStatus>.
//
// The writer produces the formatter's bytes exactly, for a list built by appending (capacity 0 when empty,
// else the larger of 4 and the next power of two; change counter = entry count). The reader accepts any valid
// encoding of the graph and refuses everything else, reporting the error and its byte offset.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/saved_record.h"
#include "platform/nrbf/reader.h"

// The name of the game's code library our writer puts in save files: keep it, so that files written now read
// the same in every later build. The reader takes the game's classes from a library of any name and version.
inline constexpr std::string_view kSaveLibraryName = "Quillmoor";
// Its full name, as the library record and the list's type name carry it.
inline constexpr std::string_view kSaveLibraryFullName =
    "Quillmoor, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The most levels a save can hold and still be read back: the reader caps an array at 100,000 slots, and
// a list built by appending more than 65,536 entries has 131,072.
inline constexpr std::size_t kMaxSavedLevels = 65536;

// How the list object was stored: its array length (capacity) and its change counter.
struct SavedListLayout {
    std::int32_t capacity = 0;
    std::int32_t version = 0;

    friend bool operator==(const SavedListLayout&, const SavedListLayout&) = default;
};

// The layout the game's own list has: built by appending `count` entries to a new list.
SavedListLayout appendedListLayout(std::size_t count);

struct SaveEncodeOptions {
    // When unset, the layout of a list built by appending. A capacity below the entry count is raised to it.
    std::optional<SavedListLayout> layout;
};

std::vector<std::uint8_t> encodeSave(const SavedRecord& record, const SaveEncodeOptions& options = {});

struct SaveDecodeResult {
    SavedRecord record;
    std::optional<SavedListLayout> layout;  // set when the list is not null
    std::size_t trailingBytes = 0;          // bytes after the end of the stream (ignored)
    qm::nrbf::Error error;
    bool ok() const { return error.code == qm::nrbf::ErrorCode::None; }
};

// A valid stream whose graph is not the saved record (another root class, a list member pointing at
// something else, a list size beyond its array) fails with qm::nrbf::ErrorCode::BadShape.
SaveDecodeResult decodeSave(std::span<const std::uint8_t> bytes);

// One line naming the error and its offset, e.g. "input cut short at byte 412".
std::string describeSaveError(const qm::nrbf::Error& error);
