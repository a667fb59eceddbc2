#pragma once
// The file operations that crash-safe saving and loading need, one call each, behind an interface so that
// tests can fail any single step or model a power cut. Names are relative to an open folder handle.
// Every call returns 0 or an errno value; none throws.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qm::storage {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int openFolder(const std::string& path, int& folder) = 0;
    virtual int closeFolder(int folder) = 0;
    // Flushes the folder's entries (creations, renames, removals) to the device.
    virtual int syncFolder(int folder) = 0;

    // Creates or truncates `name` for writing, owner-only, never following a symbolic link.
    virtual int createForWrite(int folder, const std::string& name, int& file) = 0;
    // One write call: may write fewer bytes than asked (`written`), or fail with EINTR.
    virtual int write(int file, const std::uint8_t* data, std::size_t size, std::size_t& written) = 0;
    // Flushes the file's data to the device.
    virtual int sync(int file) = 0;
    virtual int close(int file) = 0;

    virtual int openForRead(int folder, const std::string& name, int& file) = 0;
    virtual int size(int file, std::uint64_t& bytes) = 0;
    // One read call: `got` 0 at the end of the file.
    virtual int read(int file, std::uint8_t* data, std::size_t size, std::size_t& got) = 0;

    // A second name for an existing file (EEXIST if `to` exists).
    virtual int link(int folder, const std::string& from, const std::string& to) = 0;
    // Atomically replaces `to` with `from`.
    virtual int rename(int folder, const std::string& from, const std::string& to) = 0;
    // Renames, failing with EEXIST instead of replacing an existing `to`.
    virtual int renameNoReplace(int folder, const std::string& from, const std::string& to) = 0;
    virtual int unlink(int folder, const std::string& name) = 0;
    // 0 when `name` exists, ENOENT when not, another errno when it cannot be told.
    virtual int exists(int folder, const std::string& name) = 0;

    // Takes an exclusive lock on `name` (created if needed) without waiting: EWOULDBLOCK when another
    // holder has it. The lock lasts until `close(handle)` or the end of the process.
    virtual int lock(int folder, const std::string& name, int& handle) = 0;
};

// The real file system (POSIX).
class PosixFileSystem : public FileSystem {
  public:
    int openFolder(const std::string& path, int& folder) override;
    int closeFolder(int folder) override;
    int syncFolder(int folder) override;
    int createForWrite(int folder, const std::string& name, int& file) override;
    int write(int file, const std::uint8_t* data, std::size_t size, std::size_t& written) override;
    int sync(int file) override;
    int close(int file) override;
    int openForRead(int folder, const std::string& name, int& file) override;
    int size(int file, std::uint64_t& bytes) override;
    int read(int file, std::uint8_t* data, std::size_t size, std::size_t& got) override;
    int link(int folder, const std::string& from, const std::string& to) override;
    int rename(int folder, const std::string& from, const std::string& to) override;
    int renameNoReplace(int folder, const std::string& from, const std::string& to) override;
    int unlink(int folder, const std::string& name) override;
    int exists(int folder, const std::string& name) override;
    int lock(int folder, const std::string& name, int& handle) override;
};

}  // namespace qm::storage
