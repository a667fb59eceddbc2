#pragma once
// The tests' HTTPS server (loopback_server.py beside this file), started for one test and stopped by its PID
// when the test ends. It listens on 127.0.0.1 only, on ephemeral ports, with a CA made when it starts; the
// tests trust that CA alone. Tests reach nothing but 127.0.0.1 (proxies are switched off for them).
#include <string>

#include "support/engine_fixture.h"

namespace qmtest {

class LoopbackServer {
  public:
    // Serves `catalogueFile` as /CrossPromotionGames.json. Check ok() (error() says why not).
    explicit LoopbackServer(const std::string& catalogueFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return pid_ > 0 && httpsPort > 0; }
    const std::string& error() const { return error_; }

    // "https://127.0.0.1:<port><path>" on the HTTPS port.
    std::string url(const std::string& path) const;
    // "127.0.0.1:<port>" of the HTTPS port, as a promotion host.
    std::string host() const;

    int httpsPort = 0;
    int silentPort = 0;   // accepts TCP, never answers the TLS hello
    int refusedPort = 0;  // nobody listens
    std::string caFile;

  private:
    TempFolder certs_;
    int pid_ = -1;
    std::string error_;
};

}  // namespace qmtest
