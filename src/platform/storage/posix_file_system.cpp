/*
 * Carries out each file operation with one or a few POSIX calls and turns the outcome into 0 or an
 * errno value. Folder and file handles are plain descriptors that the caller must close, and names
 * are resolved relative to the open folder's descriptor. Opening and locking repeat themselves
 * after a signal where a loop is shown, while write and read pass EINTR on, so their callers must
 * repeat the call. Descriptors are opened close-on-exec, so a program started by the game does not
 * inherit them.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/file_system.h"

namespace qm::storage {
namespace {

// Must receive the system call's return value directly: any other call in between could change
// errno.
int result(int rc) {
    return rc == 0 ? 0 : errno;
}

}  // namespace

int PosixFileSystem::openFolder(const std::string& path, int& folder) {
    // O_DIRECTORY makes a path that names a plain file fail here with ENOTDIR instead of at a
    // later step.
    folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0 ? 0 : errno;
}

int PosixFileSystem::closeFolder(int folder) {
    return result(::close(folder));
}

int PosixFileSystem::syncFolder(int folder) {
    return result(::fsync(folder));
}

int PosixFileSystem::createForWrite(int folder, const std::string& name, int& file) {
    do {
        // O_TRUNC lets a leftover temporary be reused rather than stop the save, and O_NOFOLLOW
        // makes a symbolic link under that name an error instead of writing to its target.
        file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (file < 0 && errno == EINTR);
    return file >= 0 ? 0 : errno;
}

int PosixFileSystem::write(int file, const std::uint8_t* data, std::size_t size, std::size_t& written) {
    const ssize_t n = ::write(file, data, size);
    // A failed call returns -1, which must not be cast to an unsigned size.
    written = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n >= 0 ? 0 : errno;
}

int PosixFileSystem::sync(int file) {
    return result(::fsync(file));
}

// Linux releases the descriptor even when close reports EINTR, so it is never retried.
int PosixFileSystem::close(int file) {
    return result(::close(file));
}

// Non-blocking, so that a FIFO or device planted under the file's name cannot hang the caller; size()
// then refuses anything that is not a regular file.
int PosixFileSystem::openForRead(int folder, const std::string& name, int& file) {
    do {
        file = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (file < 0 && errno == EINTR);
    return file >= 0 ? 0 : errno;
}

int PosixFileSystem::size(int file, std::uint64_t& bytes) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return errno;
    // `bytes` is left unset for a folder, FIFO or device, whose st_size says nothing about how
    // much can be read.
    if (!S_ISREG(st.st_mode)) return EINVAL;
    bytes = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int PosixFileSystem::read(int file, std::uint8_t* data, std::size_t size, std::size_t& got) {
    const ssize_t n = ::read(file, data, size);
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n >= 0 ? 0 : errno;
}

int PosixFileSystem::link(int folder, const std::string& from, const std::string& to) {
    // With flags 0, a symbolic link is itself given the second name; its target is not.
    return result(::linkat(folder, from.c_str(), folder, to.c_str(), 0));
}

int PosixFileSystem::rename(int folder, const std::string& from, const std::string& to) {
    return result(::renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileSystem::renameNoReplace(int folder, const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), kNoReplace) == 0) return 0;
    // Only these two errors mean that the kernel or file system lacks the operation. Any other,
    // EEXIST included, is the real answer and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // File systems without renameat2 flags: a hard link refuses an existing name just the same.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    // The new name exists before the old one goes, so the file is never without a name.
    return result(::unlinkat(folder, from.c_str(), 0));
}

int PosixFileSystem::unlink(int folder, const std::string& name) {
    return result(::unlinkat(folder, name.c_str(), 0));
}

int PosixFileSystem::exists(int folder, const std::string& name) {
    struct stat st {};
    // Looks at the entry itself, so a symbolic link counts as existing even when its target is
    // gone.
    return result(::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW));
}

int PosixFileSystem::lock(int folder, const std::string& name, int& handle) {
    handle = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) return errno;
    int rc;
    do {
        // flock belongs to this opening of the file, so a second opening is refused with
        // EWOULDBLOCK even within the same process.
        rc = ::flock(handle, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return 0;
    // Kept before close, which may overwrite errno.
    const int err = errno;
    ::close(handle);
    handle = -1;
    return err;
}

}  // namespace qm::storage
