#include "content/scenes/menu_video_screen.h"

#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <system_error>

#include "menus/main_ctrl.h"
#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/services/app_services.h"
#include "platform/video/video_player.h"

namespace scenes {
namespace {

// The clips being made, by path: made once per run, whichever screen asks first.
struct Making {
    std::mutex m;
    std::map<std::string, std::shared_future<bool>> jobs;
};

Making& making() {
    static Making& m = *new Making;  // never freed: a job may still finish while statics go
    return m;
}

// True once the clip is on disk; the first call for a path that is not starts making it.
bool clipReady(const std::string& path, const kit::ArtClip& clip) {
    Making& mk = making();
    std::lock_guard<std::mutex> l(mk.m);
    auto it = mk.jobs.find(path);
    if (it == mk.jobs.end()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return true;
        // Written beside its place and moved there whole, so a clip on disk is always complete.
        std::function<bool()> job = [path, clip] {
            std::error_code e;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), e);
            const std::string part = path + ".part";
            const qm::video::ClipResult result = kit::encodeArtClip(part, clip);
            if (!result.ok) {
                qm::debuglog::write("menu video: " + path + " not made (" + result.reason + ")");
                std::filesystem::remove(part, e);
                return false;
            }
            std::filesystem::rename(part, path, e);
            return !e;
        };
        it = mk.jobs.emplace(path, qm::runInBackground(std::move(job)).share()).first;
    }
    const std::shared_future<bool>& f = it->second;
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready && f.get();
}

}  // namespace

std::string MenuVideoScreen::clipPath() const {
    return engine().app().dataFolder() + "/clips/" + fileName;
}

void MenuVideoScreen::onEnable() {
    asked_ = false;
    showClip(false);
}

void MenuVideoScreen::onDisable() {
    if (qm::VideoPlayer* p = player.get()) p->Stop();
    showClip(false);
    asked_ = false;
}

void MenuVideoScreen::update() {
    qm::VideoPlayer* p = player.get();
    // Runs that draw nothing (tests, the bot) make no clips: the still is all there is.
    if (gaveUp_ || !p || fileName.empty() || !qm::mediaWanted()) return;
    if (!asked_) {
        // Without a data folder the game writes nothing, so no clip is made: the still stays.
        if (engine().app().dataFolder().empty()) {
            gaveUp_ = true;
            return;
        }
        const std::string path = clipPath();
        if (!clipReady(path, clip)) return;
        p->allowLocalFiles = true;  // our own clip, made here
        p->isLooping = true;
        p->setUrl(path);
        p->Play();
        asked_ = true;
        return;
    }
    if (p->playback().state() == qm::video::VideoPlayback::State::Failed) {
        qm::debuglog::write("menu video: " + fileName + " does not play (" + p->playback().failureReason() +
                            "); the still stays");
        gaveUp_ = true;
        showClip(false);
        return;
    }
    if (p->isPlaying() && p->playback().currentFrame()) showClip(true);
}

void MenuVideoScreen::showClip(bool shown) {
    if (qm::GameObject* s = surface.get()) s->setActive(shown);
    if (qm::GameObject* g = playGlyph.get()) g->setActive(!shown);
}

void addMenuVideo(qm::Engine& e, qm::GameObject& screen, qm::Vec2 sizeUnits, kit::ArtClip clip,
                  std::string fileName) {
    auto& player = screen.addComponent<qm::VideoPlayer>();
    qm::GameObject& surfaceObject = e.createObject("Video", &screen);
    auto& surface = surfaceObject.addComponent<qm::VideoSurface>();
    surface.player = qm::Handle<qm::VideoPlayer>(&player);
    surface.sizeUnits = sizeUnits;
    surface.setSortingLayerName(MainCtrl::kVideoSortingLayer);
    surface.sortingOrder = MainCtrl::kVideoSortingOrder + 1;
    surfaceObject.setActive(false);
    auto& video = screen.addComponent<MenuVideoScreen>();
    video.clip = std::move(clip);
    video.fileName = std::move(fileName);
    video.player = qm::Handle<qm::VideoPlayer>(&player);
    video.surface = qm::Handle<qm::GameObject>(&surfaceObject);
    for (const auto& child : screen.children())
        if (child->name == "Play") video.playGlyph = qm::Handle<qm::GameObject>(child.get());
}

}  // namespace scenes
