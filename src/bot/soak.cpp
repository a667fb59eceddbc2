#include "bot/soak.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "bot/campaign.h"
#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/save/counter.h"
#include "core/save/estado_juego.h"
#include "core/save/save_file.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/object/object_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/storage/file_system.h"
#include "rewards/prize_wheel_ctrl.h"

namespace bot {

namespace {

long residentKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Counts {
    size_t objects = 0, bodies = 0, simulated = 0, sounds = 0, routines = 0, observers = 0;
    bool operator==(const Counts&) const = default;
    std::string json() const {
        char buf[256];
        std::snprintf(
            buf, sizeof buf,
            "{\"objects\":%zu,\"bodies\":%zu,\"simulatedBodies\":%zu,\"sounds\":%zu,\"routines\":%zu,"
            "\"observers\":%zu}",
            objects, bodies, simulated, sounds, routines, observers);
        return buf;
    }
};

Counts countNow(qm::Engine& engine) {
    Counts c;
    // Every object and component there is (templates and inactive ones too: how many are shown changes with
    // progress, how many exist must not).
    c.objects = qm::ObjectRegistry::instance().liveCount();
    engine.forEachLiveObject([&](qm::GameObject& o) {
        if (o.getComponent<qm::RigidBody>()) ++c.bodies;
        if (o.getComponent<qm::AudioSource>()) ++c.sounds;
    });
    if (qm::PhysicsWorld* w = qm::PhysicsWorld::current()) c.simulated = w->simulatedBodyCount();
    c.routines = engine.scheduler().routineCount();
    if (const NotificationCenter* bus = NotificationCenter::defaultCenter.get())
        c.observers = bus->liveObserverCount();
    return c;
}

// The saved record the game would write now, from memory (as Guardar builds it).
SavedRecord fromMemory(const EstadoJuego& s, const LevelController* catalogue) {
    SavedRecord r;
    r.muteMusic = s.muteMusic;
    r.muteSfx = s.muteSfx;
    r.spinTickets = s.spinTickets;
    r.bombasDeColor = s.bombasDeColor;
    r.bombasEnCruz = s.bombasEnCruz;
    r.toquesMagicos = s.toquesMagicos;
    r.toquesHelados = s.toquesHelados;
    r.adCoins = s.adCoins;
    r.levels.emplace();
    if (catalogue)
        for (const Level& l : catalogue->levels)
            r.levels->push_back(SavedLevel{l.numWorld, l.numLevel, l.status()});
    r.nextPromo = s.nextPromo;
    r.guideCompleted = s.guideCompleted;
    r.gamesPlayed = s.gamesPlayed;
    return r;
}

std::string firstDifference(const SavedRecord& a, const SavedRecord& b) {
    if (a.muteMusic != b.muteMusic) return "muteMusic";
    if (a.muteSfx != b.muteSfx) return "muteSfx";
    if (a.spinTickets != b.spinTickets) return "spinTickets";
    if (a.bombasDeColor != b.bombasDeColor) return "bombasDeColor";
    if (a.bombasEnCruz != b.bombasEnCruz) return "bombasEnCruz";
    if (a.toquesMagicos != b.toquesMagicos) return "toquesMagicos";
    if (a.toquesHelados != b.toquesHelados) return "toquesHelados";
    if (a.adCoins != b.adCoins) return "adCoins";
    if (a.levels != b.levels) return "levels";
    if (a.nextPromo != b.nextPromo) return "nextPromo";
    if (a.guideCompleted != b.guideCompleted) return "guideCompleted";
    if (a.gamesPlayed != b.gamesPlayed) return "gamesPlayed";
    return "";
}

class Soak : public CampaignHooks {
  public:
    Soak(const std::string& folder, const SoakOptions& options,
         const std::function<void(const std::string&)>& out)
        : folder_(folder), options_(options), out_(out), rng_(options.seed * 0x2545F4914F6CDD1DULL + 11) {}

    void sceneLoaded(const std::string& name) override {
        qm::Engine* engine = qm::Engine::current();
        if (!engine) return;
        settleVideo();
        if (name == "MainScene") {
            menuWanted_ = false;
            onMenu_ = true;
        } else if (onMenu_) {
            // Off the menu: a turn it was there for and did not take is a fault of the screens.
            onMenu_ = false;
            // The ticket is offered once the menu guide is done (with the wheel); before that the turn is let go.
            const EstadoJuego* s = EstadoJuego::estadoJuego.get();
            if (videoTurn_ && s && s->guideCompleted) fail("video turn taken", "");
            if (spinTurn_ || spinning_) fail("spin turn taken", "");
            videoTurn_ = spinTurn_ = spinning_ = false;
        }
        std::string key = name;
        const LevelController* c = LevelController::levelController.get();
        if (name == "GameScene" && c && c->actualLevel) {
            char level[32];
            std::snprintf(level, sizeof level, " %d-%d", c->actualLevel->numWorld, c->actualLevel->numLevel);
            key.append(level);
        }
        // From the end of the first level on: what the first level makes once for the run (templates, pools)
        // is not counted as growth.
        if (levels_ == 0) return;
        const Counts now = countNow(*engine);
        auto it = counts_.find(key);
        if (it != counts_.end() && !(it->second == now))
            fail("counts",
                 "\"at\":\"" + key + "\",\"before\":" + it->second.json() + ",\"now\":" + now.json());
        counts_[key] = now;
        if (name == "LevelSelection") takeTurns();
    }

    void levelEnded(const LevelPlay& play) override {
        ++levels_;
        // The bot keeps the game's log off its output by capturing it; over thousands of levels the kept
        // lines would be the largest growth of the run, so they are let go at every level (the log file has
        // them).
        qm::debuglog::stopCapture();
        qm::debuglog::startCapture(false);
        levelName_ = std::to_string(play.world) + "-" + std::to_string(play.level);
        checkState(play.won);
        checkBodies();
        if (levels_ % 10 == 0) rss_.emplace_back(levels_, residentKib());
        if (chance(options_.turns.menuChance)) menuWanted_ = true;
        if (chance(options_.turns.videoChance)) {
            videoTurn_ = menuWanted_ = true;
            skipThisVideo_ = chance(options_.turns.skipChance);
        }
        if (chance(options_.turns.spinChance)) spinTurn_ = menuWanted_ = true;
    }

    bool detourToMenu() override { return menuWanted_; }

    bool videoWanted() override {
        settleVideo();
        const EstadoJuego* s = EstadoJuego::estadoJuego.get();
        if (!videoTurn_ || !s) return false;
        // Asked in the glance that taps the video's button: what it pays is counted from here.
        ticketsBefore_ = s->spinTickets;
        coinsBefore_ = s->adCoins;
        return true;
    }

    bool skipVideo(const std::string& reward) override {
        return videoTurn_ && skipThisVideo_ && reward == msg::gotSpinTicket;
    }

    void videoEnded(const std::string& reward, qm::ShowResult result) override {
        if (result == qm::ShowResult::Failed) fail("no video fails", "\"reward\":\"" + reward + "\"");
        if (videoTurn_ && reward == msg::gotSpinTicket) {
            // The game pays after this call, in the same frame: checked at the next turn of the player.
            videoTurn_ = false;
            videoToSettle_ = result;
        } else if (result == qm::ShowResult::Finished) {
            ++levelVideos_;
        }
    }

    bool spinWanted() override {
        settleVideo();
        EstadoJuego* s = EstadoJuego::estadoJuego.get();
        if (!spinTurn_ || !s) return false;
        spinTurn_ = false;
        // The wheel shows once the menu guide is done; before that the turn is let go.
        if (!s->guideCompleted) return false;
        // As the power-up turn hands a stock: a ticket for a player who holds none.
        if (s->spinTickets <= 0) s->spinTickets = 1;
        spinBefore_ = {s->spinTickets, s->bombasDeColor, s->bombasEnCruz, s->toquesMagicos, s->toquesHelados};
        spinning_ = true;
        return true;
    }

    void prizePaid(const std::string& tag) override {
        const EstadoJuego* s = EstadoJuego::estadoJuego.get();
        if (!spinning_ || !s) return;
        spinning_ = false;
        ++spins_;
        const PrizeWheelCtrl::Prize* prize = PrizeWheelCtrl::prizeFor(tag);
        if (!prize) {
            fail("spin pays a prize", "\"tag\":\"" + tag + "\"");
            return;
        }
        // The game's counters stop at the largest int; so does what is expected of them.
        Stocks want = spinBefore_;
        addToCounter(want[0], -1);
        addToCounter(want[1], prize->colourBombs);
        addToCounter(want[2], prize->crossBombs);
        addToCounter(want[3], prize->magicTouches);
        const Stocks now{s->spinTickets, s->bombasDeColor, s->bombasEnCruz, s->toquesMagicos,
                         s->toquesHelados};
        if (now != want)
            fail("spin pays its prize",
                 "\"tag\":\"" + tag + "\",\"before\":" + json(spinBefore_) + ",\"now\":" + json(now));
        checkSaved("after a spin");
    }

    int levels() const { return levels_; }
    int failures() const { return failures_; }
    int videos() const { return videos_; }
    int videosSkipped() const { return videosSkipped_; }
    int levelVideos() const { return levelVideos_; }
    int spins() const { return spins_; }
    const std::vector<std::pair<int, long>>& rss() const { return rss_; }

  private:
    // Spin tickets, then the colour bombs, cross bombs, magic touches and freeze touches.
    using Stocks = std::array<int, 5>;
    static std::string json(const Stocks& s) {
        std::string j = "[";
        for (size_t i = 0; i < s.size(); ++i) {
            if (i > 0) j += ',';
            j += std::to_string(s[i]);
        }
        return j + "]";
    }

    // The ticket video the soak watched, once the game has paid for it (or not).
    void settleVideo() {
        if (!videoToSettle_) return;
        const qm::ShowResult result = *videoToSettle_;
        videoToSettle_.reset();
        const EstadoJuego* s = EstadoJuego::estadoJuego.get();
        if (!s || result == qm::ShowResult::Failed) return;
        const bool paid = result == qm::ShowResult::Finished;
        ++(paid ? videos_ : videosSkipped_);
        int tickets = ticketsBefore_, coins = coinsBefore_;
        addToCounter(tickets, paid ? 1 : 0);
        addToCounter(coins, paid ? 10 : 0);
        if (s->spinTickets != tickets || s->adCoins != coins)
            fail(paid ? "video pays its reward" : "skipped video pays nothing",
                 "\"tickets\":[" + std::to_string(ticketsBefore_) + "," + std::to_string(s->spinTickets) +
                     "],\"coins\":[" + std::to_string(coinsBefore_) + "," + std::to_string(s->adCoins) + "]");
        if (paid) checkSaved("after a video");
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    void fail(const std::string& what, const std::string& detail) {
        ++failures_;
        out_("{\"invariant\":\"" + what + "\",\"level\":" + std::to_string(levels_) + ",\"played\":\"" +
             levelName_ + "\"" + (detail.empty() ? "" : "," + detail) + "}");
    }

    void checkState(bool won) {
        const EstadoJuego* s = EstadoJuego::estadoJuego.get();
        const LevelController* c = LevelController::levelController.get();
        if (!s || !c) {
            fail("single instances", "");
            return;
        }
        constexpr int kMost = 1000000;
        for (const int v : {s->spinTickets, s->bombasDeColor, s->bombasEnCruz, s->toquesMagicos,
                            s->toquesHelados, s->adCoins, s->gamesPlayed})
            if (v < 0 || v > kMost) fail("stocks in range", "\"value\":" + std::to_string(v));
        for (const Level& l : c->levels)
            if (l.status() < -1 || l.status() > 3)
                fail("stars in range", "\"status\":" + std::to_string(l.status()));
        if (won) checkSaved("after a won level");
    }

    void checkSaved(const char* when) {
        const EstadoJuego* s = EstadoJuego::estadoJuego.get();
        if (!s) return;
        qm::storage::PosixFileSystem fs;
        SaveFile file(fs, folder_);
        const LoadedSave loaded = file.load();
        const std::string field =
            firstDifference(loaded.record, fromMemory(*s, LevelController::levelController.get()));
        if (!field.empty())
            fail("save loads back equal", "\"field\":\"" + field + "\",\"when\":\"" + when + "\"");
    }

    void checkBodies() {
        qm::Engine* engine = qm::Engine::current();
        if (!engine) return;
        engine->forEachLiveObject([&](qm::GameObject& o) {
            const qm::RigidBody* b = o.getComponent<qm::RigidBody>();
            if (!b) return;
            const qm::Vec2 p = b->position(), v = b->velocity();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(v.x) || !std::isfinite(v.y) ||
                !std::isfinite(b->angularVelocityDeg()))
                fail("no NaN in physics", "\"object\":\"" + o.name + "\"");
        });
    }

    // Turns taken on the map between levels.
    void takeTurns() {
        EstadoJuego* s = EstadoJuego::estadoJuego.get();
        if (!s) return;
        if (chance(options_.turns.reloadChance)) {
            // As a restart would: memory from the file. What the game did not save yet is lost, as it is
            // then.
            s->Cargar();
        }
        if (chance(options_.turns.powerUpChance)) {
            int* stocks[] = {&s->bombasDeColor, &s->bombasEnCruz, &s->toquesMagicos, &s->toquesHelados};
            addToCounter(*stocks[std::uniform_int_distribution<int>(0, 3)(rng_)], 1);
        }
        // Videos and spins: their turns go here once the game has them.
    }

    std::string folder_;
    SoakOptions options_;
    const std::function<void(const std::string&)>& out_;
    std::mt19937_64 rng_;
    std::map<std::string, Counts> counts_;
    std::vector<std::pair<int, long>> rss_;
    std::string levelName_;
    int levels_ = 0;
    int failures_ = 0;
    bool menuWanted_ = false;
    bool onMenu_ = false;
    // The turns decided after a level and taken on the menu.
    bool videoTurn_ = false, skipThisVideo_ = false, spinTurn_ = false, spinning_ = false;
    int ticketsBefore_ = 0, coinsBefore_ = 0;
    std::optional<qm::ShowResult> videoToSettle_;
    Stocks spinBefore_{};
    int videos_ = 0, videosSkipped_ = 0, levelVideos_ = 0, spins_ = 0;
};

}  // namespace

double leastSquaresSlope(const std::vector<std::pair<double, double>>& points) {
    if (points.size() < 2) return 0.0;
    double sx = 0, sy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
    }
    const double n = static_cast<double>(points.size()), mx = sx / n, my = sy / n;
    double sxy = 0, sxx = 0;
    for (const auto& [x, y] : points) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
    }
    return sxx > 0 ? sxy / sxx : 0.0;
}

int playSoak(const std::string& dataFolder, const SoakOptions& options,
             const std::function<void(const std::string&)>& out, std::string& error) {
    Soak soak(dataFolder, options, out);
    CampaignOptions c;
    c.levels = options.levels;
    c.seed = options.seed;
    c.hooks = &soak;
    c.adNetwork = options.turns.videoChance > 0;
    bool stuck = false;
    const int status = playCampaign(
        dataFolder, c,
        [&](const std::string& line) {
            // Of the campaign's lines only its complaints: the soak reports the rest itself.
            if (line.rfind("{\"error\"", 0) == 0) {
                stuck = true;
                out(line);
            }
        },
        error);
    if (status == 2) return 2;

    // Readings after the first 50 levels; the one at level 50 is the base of the final ratio.
    std::vector<std::pair<double, double>> after50;
    double at50 = 0, last = 0;
    for (const auto& [level, kib] : soak.rss()) {
        if (level == 50) at50 = static_cast<double>(kib);
        if (level >= 50) after50.emplace_back(level, static_cast<double>(kib));
        last = static_cast<double>(kib);
    }
    char buf[128];
    out("levels: " + std::to_string(soak.levels()));
    out("invariant_failures: " + std::to_string(soak.failures()));
    out("videos: " + std::to_string(soak.videos()));
    out("videos_skipped: " + std::to_string(soak.videosSkipped()));
    out("level_videos: " + std::to_string(soak.levelVideos()));
    out("spins: " + std::to_string(soak.spins()));
    std::snprintf(buf, sizeof buf, "rss_slope_kib_per_level: %.4f", leastSquaresSlope(after50));
    out(buf);
    std::snprintf(buf, sizeof buf, "rss_final_over_level50: %.4f", at50 > 0 ? last / at50 : 0.0);
    out(buf);
    // The campaign reaches the larger levels of the later worlds only after its first pass through the
    // catalogue (about 130 levels), so long runs also report the slope and ratio from level 500 on.
    if (soak.levels() >= 1000) {
        std::vector<std::pair<double, double>> after500;
        double at500 = 0;
        for (const auto& [level, kib] : soak.rss()) {
            if (level == 500) at500 = static_cast<double>(kib);
            if (level >= 500) after500.emplace_back(level, static_cast<double>(kib));
        }
        std::snprintf(buf, sizeof buf, "rss_slope_kib_per_level_after_level500: %.4f",
                      leastSquaresSlope(after500));
        out(buf);
        std::snprintf(buf, sizeof buf, "rss_final_over_level500: %.4f", at500 > 0 ? last / at500 : 0.0);
        out(buf);
    }
    std::snprintf(buf, sizeof buf, "rss_kib_level50: %.0f", at50);
    out(buf);
    std::snprintf(buf, sizeof buf, "rss_kib_final: %.0f", last);
    out(buf);
    return status == 0 && !stuck && soak.failures() == 0 && soak.levels() >= options.levels ? 0 : 1;
}

}  // namespace bot
