#pragma once
// The saved record as JSON, for the save tool: the twelve members under the names the file uses, in file
// order; `levels` as an array of {numWorld, numLevel, status} objects (null for a null entry), or null.
#include <string>
#include <string_view>

#include "core/save/saved_record.h"

// Compact JSON text of the record, values exactly as stored.
std::string savedRecordToJson(const SavedRecord& record, int indent = -1);

// Reads a record from JSON text. Every member must be present with its JSON type (true/false for the
// bools, integers within 32 bits for the rest); unknown members are refused. On failure returns false and
// says why in `error`. Never throws, whatever the text.
bool savedRecordFromJson(std::string_view text, SavedRecord& record, std::string& error);
