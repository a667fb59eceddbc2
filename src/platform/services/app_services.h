#pragma once
// What the game asks of the device: its private data folder, its language, and leaving the app.
#include <string>

namespace qm {

class AppServices {
  public:
    virtual ~AppServices() = default;
    // Absolute path of the app's persistent, writable folder, without a trailing separator.
    virtual std::string dataFolder() = 0;
    // The device's preferred language as an ISO 639 code ("es", "en", "ca"...), lower case; "" when unknown.
    virtual std::string systemLanguage() = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
};

// The desktop: SDL's preference path and preferred locales.
class DesktopAppServices : public AppServices {
  public:
    std::string dataFolder() override;
    std::string systemLanguage() override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

  private:
    std::string folder_;
    bool quit_ = false;
};

// Tests and tools: a given folder and language.
class FixedAppServices : public AppServices {
  public:
    FixedAppServices(std::string folder, std::string language)
        : folder_(std::move(folder)), language_(std::move(language)) {}
    std::string dataFolder() override { return folder_; }
    std::string systemLanguage() override { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

  private:
    std::string folder_;
    std::string language_;
    bool quit_ = false;
};

}  // namespace qm
