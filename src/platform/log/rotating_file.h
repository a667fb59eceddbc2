#pragma once
// An append-only text file that never grows past a size: once the next write would take it past
// `maxBytes`, the file becomes "<path>.1" (replacing the older copy) and a new file starts. So a log kept
// across many runs holds at most two files of about `maxBytes` each.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace qm {

inline constexpr std::size_t kRotateAtBytes = 1u << 20;

class RotatingFile {
  public:
    RotatingFile() = default;
    ~RotatingFile() { close(); }
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Opens `path` for appending (rotating it first when it is already full). False when it cannot be opened.
    bool open(std::string path, std::size_t maxBytes = kRotateAtBytes);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // Appends `text` and flushes it, rotating first when it would not fit.
    void write(std::string_view text);
    // Written first into each new file a rotation starts (a log's start line), after the rotation.
    void setHeader(std::string header) { header_ = std::move(header); }

    const std::string& path() const { return path_; }
    static std::string oldCopyPath(const std::string& path) { return path + ".1"; }

  private:
    void rotate();

    std::string path_;
    std::string header_;
    std::size_t maxBytes_ = kRotateAtBytes;
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;
};

}  // namespace qm
