/*
 * Appends text to a file and keeps a running byte count, which open starts from the file's length,
 * so that write can tell when to rotate without asking the system each time.
 */
#include "platform/log/rotating_file.h"

#include <cstdio>

namespace qm {

bool RotatingFile::open(std::string path, std::size_t maxBytes) {
    close();
    path_ = std::move(path);
    maxBytes_ = maxBytes;
    // Cleared before the size check below, so a rotation during open writes no header.
    header_.clear();
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) return false;
    std::fseek(file_, 0, SEEK_END);
    const long at = std::ftell(file_);
    size_ = at > 0 ? static_cast<std::size_t>(at) : 0;
    if (size_ >= maxBytes_) rotate();
    return file_ != nullptr;
}

void RotatingFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

void RotatingFile::rotate() {
    std::fclose(file_);
    // When the rename fails (the old copy cannot be replaced) the file starts over rather than grow.
    const bool moved = std::rename(path_.c_str(), oldCopyPath(path_).c_str()) == 0;
    file_ = std::fopen(path_.c_str(), moved ? "a" : "w");
    size_ = 0;
    if (file_ && !header_.empty()) {
        size_ += std::fwrite(header_.data(), 1, header_.size(), file_);
        std::fflush(file_);
    }
}

void RotatingFile::write(std::string_view text) {
    if (!file_) return;
    // With a limit of 100 and 90 bytes written, 10 more fit and 11 rotate. An empty file takes any
    // text whole.
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        rotate();
        if (!file_) return;
    }
    size_ += std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace qm
