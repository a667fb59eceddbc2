#pragma once
// What the game asks of the device: its private data folder, its language, and leaving the app.
#include <string>

namespace qm {

class AppServices {
  public:
    virtual ~AppServices() = default;
    // Absolute path of the app's persistent, writable folder, without a trailing separator; "" when no
    // folder can be used (the game then writes nothing, and dataFolderProblem says why).
    virtual std::string dataFolder() = 0;
    virtual std::string dataFolderProblem() { return ""; }
    // The device's preferred language as an ISO 639 code ("es", "en", "ca"...), lower case; "" when unknown.
    virtual std::string systemLanguage() = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
};

// The desktop: the data folder of the XDG rule (storage/data_folder.h), or one the player named, and SDL's
// preferred locales.
class DesktopAppServices : public AppServices {
  public:
    std::string dataFolder() override;
    std::string dataFolderProblem() override;
    // Uses this folder (made when missing) instead of the XDG rule's; false, with the problem kept, when it
    // cannot be used. Call before the first dataFolder().
    bool useFolder(const std::string& path);
    std::string systemLanguage() override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

  private:
    void choose();
    bool chosen_ = false;
    std::string folder_;
    std::string problem_;
    bool quit_ = false;
};

// Tests and tools: a given folder and language. The folder is kept as given, less trailing separators.
class FixedAppServices : public AppServices {
  public:
    FixedAppServices(std::string folder, std::string language);
    std::string dataFolder() override { return folder_; }
    // An empty folder stands for a run with no usable data folder; this is its reason.
    std::string dataFolderProblem() override { return folder_.empty() ? "no data folder was given" : ""; }
    std::string systemLanguage() override { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

  private:
    std::string folder_;
    std::string language_;
    bool quit_ = false;
};

// The data folder of a headless run (a tool playing or drawing the game): the folder asked for, made with its
// parents when missing and kept afterwards, so that later runs go on from its save; or, when none is asked
// for (an empty path), a fresh temporary folder of its own, removed with this object.
class HeadlessDataFolder {
  public:
    // `tool` names the temporary folder ("quillmoor-bot-<pid>-<n>").
    HeadlessDataFolder(const std::string& requested, const std::string& tool);
    ~HeadlessDataFolder();
    HeadlessDataFolder(const HeadlessDataFolder&) = delete;
    HeadlessDataFolder& operator=(const HeadlessDataFolder&) = delete;

    // False when the folder could not be made; `error` says why.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Absolute, without a trailing separator.
    const std::string& path() const { return path_; }
    bool temporary() const { return temporary_; }

  private:
    std::string path_;
    std::string error_;
    bool temporary_ = false;
};

}  // namespace qm
