/*
 * Builds a clip's WAV image in memory byte by byte, so the output is the same on any host, and
 * saving writes that finished buffer in one go.
 */
#include "platform/audio/pcm_clip.h"

#include <cstdio>

#include "platform/log/log.h"

namespace qm {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> wavBytes(const PcmClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const uint32_t channels = static_cast<uint32_t>(clip.channels);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8, plus the samples. 100
    // stereo frames make 400 data bytes, so 436 here.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, rate);
    // Bytes per second, then bytes per frame below: 44100 Hz stereo gives 176400 and 4.
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : clip.samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

bool saveWav(const PcmClip& clip, const std::string& path) {
    // The channel test comes first, so the modulo cannot divide by zero. A clip without samples
    // passes and becomes a bare header.
    if ((clip.channels != 1 && clip.channels != 2) || clip.sampleRate <= 0 ||
        clip.samples.size() % static_cast<size_t>(clip.channels) != 0) {
        debuglog::write("saveWav: malformed clip, nothing written to " + path);
        return false;
    }
    const std::vector<uint8_t> bytes = wavBytes(clip);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        debuglog::write("saveWav: cannot open " + path);
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write, to release the handle; buffered bytes may fail only at this
    // flush, so its result counts too.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        debuglog::write("saveWav: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace qm
