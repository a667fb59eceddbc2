/*
 * Starts a Python HTTPS server as a child process and learns its ports and CA file from one line
 * of JSON on the child's standard output. The constructor never throws for a failed start but
 * leaves a reason in error_, so callers check ok() before using the ports. The destructor ends the
 * child and waits for it.
 */
#include "support/loopback_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

extern char** environ;

namespace qmtest {
namespace {

// The first line the server prints, within `seconds`.
bool readLine(int fd, std::string& line, int seconds) {
    // Only silent polls count towards the limit: 30 seconds is 300 polls of 100 ms with nothing to
    // read. On end of file the partial text stays in `line` for the error message.
    line.clear();
    const int deadlineMs = seconds * 1000;
    int waitedMs = 0;
    while (waitedMs < deadlineMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) == 0) {
            waitedMs += 100;
            continue;
        }
        char c = 0;
        if (::read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
    return false;
}

}  // namespace

LoopbackServer::LoopbackServer(const std::string& catalogueFile) {
    // Nothing a test sends may go through a proxy: only 127.0.0.1 is ever contacted.
    ::setenv("NO_PROXY", "*", 1);
    ::setenv("no_proxy", "*", 1);
    int out[2];
    if (::pipe(out) != 0) {
        error_ = "no pipe";
        return;
    }
    const std::string script = std::string(QM_TEST_DIR) + "/support/loopback_server.py";
    const std::string certs = certs_.str();
    std::vector<std::string> args = {QM_PYTHON3, script, "--certs", certs, "--catalogue", catalogueFile};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child prints into the pipe. The parent closes its own write end after the spawn, so a
    // child that dies early gives end of file instead of a full wait.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, QM_PYTHON3, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        error_ = std::string("cannot start ") + QM_PYTHON3;
        return;
    }
    // Stored before the reply is read, so the destructor also stops a server whose reply was bad.
    pid_ = pid;
    std::string line;
    const bool read = readLine(out[0], line, 30);
    ::close(out[0]);
    // With exceptions off, bad or empty text parses to a discarded value, which is_object()
    // rejects.
    const nlohmann::json ports = nlohmann::json::parse(line, nullptr, false);
    if (!read || !ports.is_object() || !ports.contains("https")) {
        error_ = "the loopback server did not start: '" + line + "'";
        return;
    }
    httpsPort = ports.value("https", 0);
    silentPort = ports.value("silent", 0);
    refusedPort = ports.value("refused", 0);
    caFile = ports.value("ca", "");
}

LoopbackServer::~LoopbackServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "https://" + host() + path;
}

std::string LoopbackServer::host() const {
    return "127.0.0.1:" + std::to_string(httpsPort);
}

}  // namespace qmtest
