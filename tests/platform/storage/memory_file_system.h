#pragma once
// An in-memory file system of one folder for the storage tests. It can fail any operation (the k-th one,
// once or from then on, with a chosen errno), and it models a power cut: it remembers what is durable (file
// data as of its last sync, folder entries as of the last folder sync) and `crash()` drops everything else.
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/file_system.h"

namespace storagetest {

class MemoryFileSystem : public qm::storage::FileSystem {
  public:
    static constexpr int kFolder = 3;
    explicit MemoryFileSystem(std::string folderPath = "/data") : path_(std::move(folderPath)) {}

    // ---- faults ----
    // Operation number `k` (1-based, counted from now) fails with `error`; with `persistent`, every later one
    // too.
    void failAt(int k, int error, bool persistent = false) {
        counted_ = 0;
        failAt_ = k;
        error_ = error;
        persistent_ = persistent;
    }
    void clearFaults() { failAt_ = 0; }
    int operations() const { return counted_; }
    // Every write call writes at most this many bytes (0: no limit), and the first one reports EINTR.
    void shortWrites(std::size_t most, bool interruptFirst) {
        writeLimit_ = most;
        interrupt_ = interruptFirst;
    }
    // Folder names cannot be hard-linked (as on FAT).
    void noHardLinks(bool on) { noLinks_ = on; }

    // ---- power cut ----
    // Everything not yet durable is lost; with `scramble`, files whose data was not synced keep garbage of
    // their written length instead of their synced data. Open files and locks are gone.
    void crash(bool scramble = false) {
        entries_ = durableEntries_;
        for (auto& [id, node] : nodes_) {
            if (scramble && node->data != node->durable) {
                node->data.assign(node->data.size(), 0xA5);
            } else {
                node->data = node->durable;
            }
        }
        open_.clear();
        lockHolder_.reset();
    }

    // ---- inspection and set-up (no faults, no counting) ----
    std::optional<std::vector<std::uint8_t>> file(const std::string& name) const {
        auto it = entries_.find(name);
        if (it == entries_.end()) return std::nullopt;
        return nodes_.at(it->second)->data;
    }
    // Writes a file durably, name and data.
    void put(const std::string& name, std::vector<std::uint8_t> data) {
        const int id = nextNode_++;
        nodes_[id] = std::make_unique<Node>(Node{data, data});
        entries_[name] = id;
        durableEntries_[name] = id;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, id] : entries_) out.push_back(name);
        return out;
    }
    std::size_t openFiles() const { return open_.size(); }

    // ---- FileSystem ----
    int openFolder(const std::string& path, int& folder) override {
        if (int e = fault()) return e;
        if (path != path_) return ENOENT;
        folder = kFolder;
        return 0;
    }
    int closeFolder(int) override { return fault(); }
    int syncFolder(int) override {
        if (int e = fault()) return e;
        durableEntries_ = entries_;
        return 0;
    }
    int createForWrite(int, const std::string& name, int& file) override {
        if (int e = fault()) return e;
        auto it = entries_.find(name);
        int id;
        if (it == entries_.end()) {
            id = nextNode_++;
            nodes_[id] = std::make_unique<Node>();
            entries_[name] = id;
        } else {
            id = it->second;
            nodes_[id]->data.clear();
        }
        file = nextHandle_++;
        open_[file] = id;
        return 0;
    }
    int write(int file, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        written = 0;
        if (int e = fault()) return e;
        if (interrupt_) {
            interrupt_ = false;
            return EINTR;
        }
        auto it = open_.find(file);
        if (it == open_.end()) return EBADF;
        const std::size_t n = writeLimit_ ? std::min(size, writeLimit_) : size;
        auto& d = nodes_[it->second]->data;
        d.insert(d.end(), data, data + n);
        written = n;
        return 0;
    }
    int sync(int file) override {
        if (int e = fault()) return e;
        auto it = open_.find(file);
        if (it == open_.end()) return EBADF;
        Node& n = *nodes_[it->second];
        n.durable = n.data;
        return 0;
    }
    int close(int file) override {
        const int e = fault();
        open_.erase(file);  // a failed close still releases the handle, as on Linux
        if (lockHandle_ == file) lockHolder_.reset();
        return e;
    }
    int openForRead(int, const std::string& name, int& file) override {
        if (int e = fault()) return e;
        auto it = entries_.find(name);
        if (it == entries_.end()) return ENOENT;
        file = nextHandle_++;
        open_[file] = it->second;
        readPos_[file] = 0;
        return 0;
    }
    int size(int file, std::uint64_t& bytes) override {
        if (int e = fault()) return e;
        bytes = nodes_[open_.at(file)]->data.size();
        return 0;
    }
    int read(int file, std::uint8_t* data, std::size_t size, std::size_t& got) override {
        got = 0;
        if (int e = fault()) return e;
        const auto& d = nodes_[open_.at(file)]->data;
        std::size_t& pos = readPos_[file];
        got = std::min(size, d.size() - std::min(pos, d.size()));
        std::copy(d.begin() + static_cast<std::ptrdiff_t>(pos),
                  d.begin() + static_cast<std::ptrdiff_t>(pos + got), data);
        pos += got;
        return 0;
    }
    int link(int, const std::string& from, const std::string& to) override {
        if (int e = fault()) return e;
        if (noLinks_) return EPERM;
        auto it = entries_.find(from);
        if (it == entries_.end()) return ENOENT;
        if (entries_.count(to)) return EEXIST;
        entries_[to] = it->second;
        return 0;
    }
    int rename(int, const std::string& from, const std::string& to) override {
        if (int e = fault()) return e;
        auto it = entries_.find(from);
        if (it == entries_.end()) return ENOENT;
        const int id = it->second;
        entries_.erase(it);
        entries_[to] = id;
        return 0;
    }
    int renameNoReplace(int folder, const std::string& from, const std::string& to) override {
        if (entries_.count(to)) {
            if (int e = fault()) return e;
            return EEXIST;
        }
        return rename(folder, from, to);
    }
    int unlink(int, const std::string& name) override {
        if (int e = fault()) return e;
        return entries_.erase(name) ? 0 : ENOENT;
    }
    int exists(int, const std::string& name) override {
        if (int e = fault()) return e;
        return entries_.count(name) ? 0 : ENOENT;
    }
    int lock(int, const std::string& name, int& handle) override {
        if (int e = fault()) return e;
        if (lockHolder_) return EWOULDBLOCK;
        if (!entries_.count(name)) put(name, {});
        handle = nextHandle_++;
        open_[handle] = entries_[name];
        lockHolder_ = handle;
        lockHandle_ = handle;
        return 0;
    }

  private:
    struct Node {
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> durable;
    };

    int fault() {
        if (failAt_ == 0) return 0;
        ++counted_;
        if (counted_ == failAt_ || (persistent_ && counted_ > failAt_)) return error_;
        return 0;
    }

    std::string path_;
    std::map<int, std::unique_ptr<Node>> nodes_;
    std::map<std::string, int> entries_, durableEntries_;
    std::map<int, int> open_;
    std::map<int, std::size_t> readPos_;
    std::optional<int> lockHolder_;
    int lockHandle_ = -1;
    int nextNode_ = 1, nextHandle_ = 10;
    int failAt_ = 0, counted_ = 0, error_ = 0;
    bool persistent_ = false;
    std::size_t writeLimit_ = 0;
    bool interrupt_ = false;
    bool noLinks_ = false;
};

}  // namespace storagetest
