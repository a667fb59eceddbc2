#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/file_system.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's file system lives in memory, over IndexedDB (web/pre.js): a folder's sync copies it there.
EM_JS(void, qm_web_sync_storage, (), { if (Module.qm && Module.qm.syncStorage) Module.qm.syncStorage(); });
// Whether this tab holds the save (the browser's lock between tabs, asked for before main).
EM_JS(int, qm_web_save_lock_held, (), { return Module.qm && Module.qm.saveLockHeld === false ? 0 : 1; });
#endif

namespace qm::storage {
namespace {

int result(int rc) {
    return rc == 0 ? 0 : errno;
}

#ifdef __EMSCRIPTEN__
// The browser's file system has no hard links (EMLINK). One thread and nothing else touches its files, so a
// copy that refuses an existing name stands in for a second name: the old file keeps its bytes either way.
int copyNoReplace(int folder, const std::string& from, const std::string& to) {
    const int in = ::openat(folder, from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = ::openat(folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    char buffer[16384];
    int e = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) e = errno;
        if (n <= 0) break;
        if (::write(out, buffer, static_cast<size_t>(n)) != n) {
            e = errno ? errno : EIO;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && e == 0) e = errno;
    if (e != 0) ::unlinkat(folder, to.c_str(), 0);
    return e;
}
#endif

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
#ifdef __EMSCRIPTEN__
    qm_web_sync_storage();
#endif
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
#ifdef __EMSCRIPTEN__
    return copyNoReplace(folder, from, to);
#endif
    return result(::linkat(folder, from.c_str(), folder, to.c_str(), 0));
}

int PosixFileSystem::rename(int folder, const std::string& from, const std::string& to) {
    return result(::renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileSystem::renameNoReplace(int folder, const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // One thread and no other process on these files: looking first is as good as the kernel's flag.
    const int present = exists(folder, to);
    if (present == 0) return EEXIST;
    if (present != ENOENT) return present;
    return rename(folder, from, to);
#endif
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), kNoReplace) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // File systems without renameat2 flags: a hard link refuses an existing name just the same.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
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
#ifdef __EMSCRIPTEN__
    // Tabs share the browser's storage but no file locks: the browser's own lock tells.
    if (!qm_web_save_lock_held()) {
        handle = -1;
        return EWOULDBLOCK;
    }
#endif
    handle = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) return errno;
    int rc;
    do {
        rc = ::flock(handle, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return 0;
    const int err = errno;
    ::close(handle);
    handle = -1;
    return err;
}

}  // namespace qm::storage
