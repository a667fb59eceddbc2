// Fuzz target for the save-file reader: any bytes go through the decoder the game loads saves with.
// Beyond not crashing (AddressSanitizer and UndefinedBehaviorSanitizer, errors fatal): an accepted input
// writes back to bytes that read to the same values, and the game's loading policy makes it usable.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/save/save_codec.h"
#include "core/save/save_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveDecodeResult decoded = decodeSave(std::span(data, size));
    if (!decoded.ok()) return 0;
    SaveEncodeOptions options;
    options.layout = decoded.layout;
    const SaveDecodeResult again = decodeSave(encodeSave(decoded.record, options));
    if (!again.ok() || !(again.record == decoded.record) || again.layout != decoded.layout) __builtin_trap();
    SavedRecord usable = decoded.record;
    makeUsable(usable);
    if (!isUsable(usable)) __builtin_trap();
    return 0;
}
