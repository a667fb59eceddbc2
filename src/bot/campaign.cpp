/*
 * Plays the game from the main menu on as a person would, looking at the screen and tapping
 * buttons, and writes what happens as JSON lines. playCampaign builds the engine and its services,
 * loads the menu and calls Campaign::step until it returns false. A step does at most one piece of
 * input, runs one frame and then checks for a level's end or a lack of progress. Loading a scene
 * resets what was remembered about the last visit, and glance picks the handler for the scene now
 * shown. Those handlers share aimAndTap, which times the taps, and wanted, which chooses the level
 * to go for. Engine time drives the play, while waits for an ad clip are measured in real time.
 */
#include "bot/campaign.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bot/power_choice.h"
#include "content/ads/ad_network.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/guide/guide_names.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/level_selection_names.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/save/save_file.h"
#include "core/save/save_policy.h"
#include "platform/ads/engine_ads.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/storage/file_system.h"
#include "platform/ui/focus_ring.h"
#include "platform/video/video_player.h"
#include "play/game_controller.h"
#include "services/ads/ad_overlay_names.h"
#include "services/ads/desktop_ads.h"
#include "services/rewarded/rewarded_video.h"

namespace bot {
namespace {

// How often the player looks the screen over for a button to tap.
constexpr double kGlanceSec = 0.1;
// A button tapped this often on one visit of a screen does nothing: the player gives up.
constexpr int kMostTapsOfOneButton = 10;

constexpr std::string_view kMenu = "MainScene";
constexpr std::string_view kMap = "LevelSelection";

std::string quoted(std::string_view s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            q += buf;
        } else {
            q += c;
        }
    }
    return q + "\"";
}

std::string levelName(const Level& l) {
    return std::to_string(l.numWorld) + "-" + std::to_string(l.numLevel);
}

// Null for an empty catalogue too, so a caller with a pointer may use levels.back().
LevelController* catalogue() {
    LevelController* c = LevelController::levelController.get();
    return c && !c->levels.empty() ? c : nullptr;
}

// Looked up anew at each call, as the controller belongs to the scene and goes with it. May be
// null, which the callers check.
GameController* levelController(qm::Engine& engine) {
    return gamescene::findParts(engine).controller.get();
}

// Wall time that never runs backwards, for waits on worker threads. Engine time is no use there,
// since it stands still between frames and can run faster than real time within them.
double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Has to be built before the first scene is loaded, or the listener misses it. The ad service must
// be plugged in by then as well: when the cast finds another kind of service, ads_ gets null and
// the video steps are skipped.
Campaign::Campaign(qm::Engine& engine, const CampaignOptions& options, LineSink out)
    : engine_(engine), options_(options), out_(std::move(out)), buttons_(engine) {
    listener_ = engine_.addSceneLoadedListener([this](qm::Scene& s) { sceneLoaded(s); });
    if (options_.spend || options_.adNetwork) {
        ads_ = dynamic_cast<ads::DesktopAds*>(&qm::rewardedAds(engine_));
        if (ads_) ads_->addListener(this);
    }
}

// Both registrations point at this object, so the engine and the ad network must still exist here.
Campaign::~Campaign() {
    engine_.removeSceneLoadedListener(listener_);
    if (ads_) ads_->removeListener(this);
}

// The reward type is noted at the start, so that the finish reports what this video was started
// for. videoName_ holds ready JSON, either a quoted string or the bare word null, while
// videoReward_ holds the plain text for the hooks.
void Campaign::onAdsStart(const std::string& /*placementId*/) {
    const RewardedVideo* service = engine_.findObjectOfType<RewardedVideo>();
    videoReward_ = service && service->rewardType ? *service->rewardType : std::string();
    videoName_ = service && service->rewardType ? quoted(videoReward_) : "null";
}

void Campaign::onAdsFinish(const std::string& /*placementId*/, qm::ShowResult result) {
    emit("{\"video\":" + videoName_ + ",\"result\":" + quoted(qm::showResultName(result)) + "}");
    if (options_.hooks) options_.hooks->videoEnded(videoReward_, result);
    videoName_ = "null";
    videoReward_.clear();
}

// Holds the next frame back while the clip is being prepared, so that the outcome depends less on
// how fast the worker is compared with the frames. At the real-time limit it returns with the clip
// still unprepared and the frame runs anyway.
void Campaign::awaitAdClip() {
    qm::VideoPlayer* player = adClip_.get();
    if (!player) {
        // The network puts its player in the persistent scene when the first scene's RewardedVideo starts.
        qm::GameObject* host = engine_.findByName(ads::kAdNetwork);
        player = host ? host->getComponent<qm::VideoPlayer>() : nullptr;
        if (!player) return;
        // Kept so the search by name is not repeated on each frame; if the handle comes back null,
        // the player is searched for again.
        adClip_ = qm::Handle<qm::VideoPlayer>(player);
    }
    // The player takes up its worker's news at its update: asked here, the news is in before the frame,
    // whenever the worker got there. A clip that fails is taken up too, and the network tries the next.
    const double limit = realSeconds() + options_.adReadyWaitSec;
    while (player->playback().state() == qm::video::VideoPlayback::State::Preparing &&
           realSeconds() < limit) {
        player->playback().update(engine_.time().unscaledTime);
        if (player->playback().state() == qm::video::VideoPlayback::State::Preparing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Campaign::adShowing() const {
    return ads_ && ads_->showing();
}

// Called only while a video is showing, so ads_ is not null here.
void Campaign::glanceAd() {
    // Watching is getting somewhere.
    lastProgressAt_ = now_;
    // The close button is tried once the countdown is at zero, or earlier if the hooks want this
    // video skipped.
    if (ads_->secondsLeft() > 0 && !(options_.hooks && options_.hooks->skipVideo(videoReward_))) {
        waiting_ = "the video to end";
        return;
    }
    aimAndTap(buttons_.look(ads::kAdCloseButton), ads::kAdCloseButton);
}

// True means this glance is used up and the menu handler must stop; false lets it go on to the
// spin and the play button. One video at most is asked for per visit to the menu.
bool Campaign::askTicketVideo() {
    if (!ads_ || ticketVideoAsked_) return false;
    // The ticket is offered once the prize wheel is there (the menu guide finished): until then there is no
    // button to press, and a video turn waits for a later visit.
    if (const EstadoJuego* s = EstadoJuego::estadoJuego.get(); s && !s->guideCompleted) return false;
    if (!options_.spend && !(options_.hooks && options_.hooks->videoWanted())) return false;
    const ButtonSight s = buttons_.look(scenes::mainmenu::kTicketVideoButton);
    if (!s.ready()) {
        if (options_.spend) return false;
        // A video the hooks asked for comes before anything else on the menu.
        waitFor(scenes::mainmenu::kTicketVideoButton, s);
        return true;
    }
    if (!ads_->isReady(kRewardedPlacement)) {
        // The clip is prepared on a worker in real time while the frames run faster: wait in real time.
        const double real = realSeconds();
        // A negative value means no wait is running, so the first glance that finds the video
        // unready starts the clock.
        if (adWaitStartedReal_ < 0) adWaitStartedReal_ = real;
        if (real - adWaitStartedReal_ < options_.adReadyWaitSec) {
            waiting_ = "the ticket video to be ready";
            // Engine time races ahead during this wait and would otherwise reach stuckSec long
            // before the real-time limit.
            lastProgressAt_ = now_;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        }
        // The wait ran out: counted as asked, so that the rest of this visit goes on without the
        // video.
        ticketVideoAsked_ = true;
        emit("{\"video\":" + quoted(msg::gotSpinTicket) + ",\"result\":\"notReady\"}");
        return false;
    }
    aimAndTap(s, scenes::mainmenu::kTicketVideoButton);
    // step releases an earlier press before it glances again, so pressed_ is true here only if the
    // call above really pressed. A first look that merely takes aim leaves the question open for
    // the next glance.
    if (pressed_) {
        ticketVideoAsked_ = true;
        adWaitStartedReal_ = -1;
    }
    return true;
}

// Runs from inside the frame or the load that brings the scene in. All that belongs to a single
// visit is reset here, so a new field of that kind has to be reset here too, or it leaks into the
// next scene.
void Campaign::sceneLoaded(qm::Scene& scene) {
    sceneName_ = scene.name();
    scene_ = sceneName_ == kMenu                   ? Scene::Menu
             : sceneName_ == kMap                  ? Scene::Map
             : sceneName_ == gamescene::kSceneName ? Scene::Game
                                                   : Scene::Other;
    emit("{\"scene\":" + quoted(sceneName_) + "}");
    now_ = engine_.time().unscaledTime;
    lastProgressAt_ = now_;
    // The first look comes one glance later, not on the frame of the load.
    nextGlanceAt_ = now_ + kGlanceSec;
    aim_ = {};
    waiting_.clear();
    ticketShown_ = worldShown_ = guideShown_ = guidePageShown_ = false;
    ticketVideoAsked_ = false;
    adWaitStartedReal_ = -1;
    tapsThisVisit_.clear();
    levelTaps_.reset();
    levelPlaying_ = nullptr;
    levelReported_ = false;
    leaving_ = false;
    dragPath_.clear();
    prizeShown_ = false;
    buying_.clear();
    spinAsked_ = spinTurn_ = spinTurnPaid_ = false;
    // This visit counts as the errand for the menu guide. Without the mark, menuErrand would send
    // the player back from the map again and again for as long as the guide stays unfinished.
    if (scene_ == Scene::Menu && guideDue()) guideErrandDone_ = true;
    if (scene_ == Scene::Game) {
        LevelController* c = catalogue();
        levelPlaying_ = c ? c->actualLevel : nullptr;
        levelOpenedAt_ = now_;
        ++levelLoads_;
        // A person who lost this level twice reaches for the power-ups held.
        const bool powerUps =
            options_.powerUps || (options_.player.person && levelPlaying_ && losses_[levelPlaying_] >= 2);
        // Each load gets its own seed, repeatable from run to run: seed 2 on the third load gives
        // 2 * 1000003 + 3 = 2000009. The large factor keeps the loads of neighbouring seeds apart.
        levelTaps_ = std::make_unique<LevelTaps>(
            engine_, TapPace{.seed = options_.seed * 1000003ULL + static_cast<uint64_t>(levelLoads_),
                             .tapIntervalSec = options_.tapIntervalSec,
                             .hesitationSec = options_.hesitationSec,
                             .powerUps = powerUps,
                             .player = options_.player});
        // A level it did not choose (the one after a replay) is left at once.
        Level* want = wanted();
        // While stars are being collected, another completed level with no more stars than the
        // wanted one will do. If the wanted level has 2 stars, a loaded one with 1 or 2 is played
        // and one with 3 is left.
        const bool asGood = want && levelPlaying_ && isCompleted(*want) && isCompleted(*levelPlaying_) &&
                            levelPlaying_->status() <= want->status();
        // So is one opened while a longer run wants the menu (the success panel's Next leads from level
        // to level): out through the pause panel to the map, and from there to the menu.
        leaving_ = wrappingUp_ || (levelPlaying_ && levelPlaying_ != want && !asGood) ||
                   (options_.hooks && options_.hooks->detourToMenu());
        // Playing a completed level is a replay. wanted uses the count to spread replays over
        // levels with equal stars, and stuckAtGate keeps the highest number of replays spent on
        // any one gate.
        if (levelPlaying_ && !leaving_ && isCompleted(*levelPlaying_)) {
            ++replays_[levelPlaying_];
            if (gatedLevel_ && !isCompleted(*gatedLevel_))
                stats_.stuckAtGate = std::max(stats_.stuckAtGate, ++gateReplays_[gatedLevel_]);
        }
        // The order of the tests matters: tries_ goes up only for an uncompleted level that is
        // really played, so one that is left at once does not use up its first try.
        firstTry_ = levelPlaying_ && !leaving_ && !isCompleted(*levelPlaying_) && tries_[levelPlaying_]++ == 0;
    }
    if (options_.hooks) options_.hooks->sceneLoaded(sceneName_);
}

// At any other time scale, paused or slowed, the level is not tapped and step falls back to
// glancing for panels and buttons.
bool Campaign::playingLevel() {
    if (scene_ != Scene::Game || !levelTaps_ || leaving_ || levelReported_) return false;
    GameController* gc = levelController(engine_);
    return gc && gc->isGameStarted && engine_.timeScale() == 1.0f;
}

// The branches exclude each other, and their order is the priority: input already begun is
// finished before a new look is taken. A press made in one step is therefore released in the next,
// with a frame between them for the game to see it.
bool Campaign::step() {
    if (over_) return false;
    now_ = engine_.time().unscaledTime;
    if (KeyPlayer* keys = KeyPlayer::of(engine_); keys && keys->busy()) {
        keys->beforeFrame();  // a tap being made with keys: one key a frame until it is made
        lastProgressAt_ = now_;
    } else if (!dragPath_.empty()) {
        dragStep();
    } else if (pressed_) {
        releaseAt(engine_, pressPoint_);
        pressed_ = false;
    } else if (adShowing()) {
        if (now_ >= nextGlanceAt_) {
            nextGlanceAt_ = now_ + kGlanceSec;
            glanceAd();
        }
    } else if (levelTaps_ && (levelTaps_->pressing() || playingLevel())) {
        const int before = levelTaps_->taps();
        levelTaps_->beforeFrame();
        if (levelTaps_->taps() != before) lastProgressAt_ = now_;
    } else if (now_ >= nextGlanceAt_) {
        nextGlanceAt_ = now_ + kGlanceSec;
        glance();
    }
    // A glance may finish the campaign or give up; then no further frame is run.
    if (over_) return false;
    if (ads_) awaitAdClip();
    engine_.runFrame(options_.frameSec);
    afterFrame();
    return !over_;
}

// Reports a level's result once per load, and decides whether the campaign is over. It runs after
// the frame, so it sees the state that frame left behind.
void Campaign::afterFrame() {
    now_ = engine_.time().unscaledTime;
    if (scene_ == Scene::Game && levelPlaying_ && !levelReported_ && !leaving_) {
        if (GameController* gc = levelController(engine_)) {
            // The result is negative until the level is won and then gives the stars. A win takes
            // precedence if gameOver is set as well.
            const bool won = gc->result() >= 0;
            if (won || gc->gameOver) {
                levelReported_ = true;
                LevelPlay play{.world = levelPlaying_->numWorld,
                               .level = levelPlaying_->numLevel,
                               .won = won,
                               .stars = won ? gc->result() : 0};
                plays_.push_back(play);
                ++stats_.plays;
                if (won && firstTry_) ++stats_.firstTryWins;
                if (won && isFinalLevel(*levelPlaying_)) ++stats_.finalsWon;
                // Read at the next load of this level, where two losses bring in the power-ups for
                // a player set up as a person.
                if (!won) ++losses_[levelPlaying_];
                std::string line = "{\"level\":\"" + levelName(*levelPlaying_) +
                                   "\",\"won\":" + (won ? "true" : "false") +
                                   ",\"stars\":" + std::to_string(play.stars);
                if (options_.powerUps && levelTaps_)
                    line += ",\"powerUps\":" + powerUpsJson(levelTaps_->powerUpsUsed());
                emit(line + "}");
                if (won && isFinalLevel(*levelPlaying_)) lastWorldWon_ = levelPlaying_->numWorld;
                if (options_.hooks) options_.hooks->levelEnded(play);
                const LevelController* c = catalogue();
                // With worlds set to 2, winning the final level of world 2 ends the run just as
                // the last level of the catalogue would.
                const bool lastOfCatalogue =
                    (c && &c->levels.back() == levelPlaying_) ||
                    (options_.worlds > 0 && isFinalLevel(*levelPlaying_) &&
                     levelPlaying_->numWorld == options_.worlds);
                // With a number of levels set, lost plays count too: at 3 the run ends with the
                // third result, won or not. Otherwise only a win on the last level ends it.
                if (options_.levels > 0 ? static_cast<int>(plays_.size()) >= options_.levels
                                        : won && lastOfCatalogue) {
                    // Spending, it first goes back to the menu with what it has left to spend.
                    if (options_.spend && spendErrand()) {
                        wrappingUp_ = true;
                    } else {
                        finish();
                        return;
                    }
                }
            } else if (gc->isGameStarted && engine_.timeScale() > 0.0f) {
                // A level in play with its clock running is getting somewhere, taps or not.
                lastProgressAt_ = now_;
                // Counted from the load of the scene, so time spent on guide pages is included.
                // This limit is needed because a running level refreshes lastProgressAt_ and so
                // would never trip the stuck check below.
                if (now_ - levelOpenedAt_ > options_.maxLevelSec) {
                    waiting_ = "the end of level " + levelName(*levelPlaying_);
                    giveUp();
                    return;
                }
            }
        }
    }
    if (now_ - lastProgressAt_ > options_.stuckSec) giveUp();
}

// Leaves stuck_ alone, which is how playCampaign tells a normal end from giving up.
void Campaign::finish() {
    over_ = true;
}

// The line names what was being waited for, so waiting_ has to be up to date before the call.
void Campaign::giveUp() {
    over_ = true;
    stuck_ = true;
    emit("{\"error\":\"stuck\",\"scene\":" + quoted(sceneName_) +
         ",\"waiting\":" + quoted(waiting_.empty() ? "a button it knows" : waiting_) + "}");
}

void Campaign::waitFor(const std::string& what, const ButtonSight& sight) {
    waiting_ = what + " (" + sightName(sight.sight) + ")";
}

bool Campaign::aimAndTap(const ButtonSight& sight, const std::string& what) {
    if (!sight.ready()) {
        waitFor(what, sight);
        return false;
    }
    waiting_ = what;
    if (!aim_.sameAs(sight)) {  // first seen here, or it moved: look again before tapping
        aim_ = sight;
        aimedAt_ = now_;
        return true;
    }
    // The small tolerance absorbs rounding in the summed frame times: a gap of 0.0999995 s still
    // counts as 0.1 s. nextTapAt_ keeps the pace between taps on different buttons as well.
    if (now_ - aimedAt_ < kGlanceSec - 1e-6 || now_ < nextTapAt_) return true;
    // Ten taps go through and the eleventh attempt gives up. The count is per button and starts
    // again with the next scene.
    if (++tapsThisVisit_[sight.button.get()] > kMostTapsOfOneButton) {
        waiting_ = what + " to do something";
        giveUp();
        return true;
    }
    press(sight.point);
    // A further tap on the same button needs a fresh pair of looks.
    aim_ = {};
    return true;
}

// Only puts the finger down; step lifts it at the stored point before anything new is glanced at.
void Campaign::press(qm::Vec2 point) {
    pressAt(engine_, point);
    pressed_ = true;
    pressPoint_ = point;
    nextTapAt_ = now_ + options_.tapIntervalSec;
    lastProgressAt_ = now_;
}

void Campaign::glance() {
    switch (scene_) {
        case Scene::Menu:
            glanceMenu();
            break;
        case Scene::Map:
            glanceMap();
            break;
        case Scene::Game:
            glanceGame();
            break;
        case Scene::Other:
            waiting_ = "a scene it knows";
            break;
    }
}

// Emits a line when the panel goes from hidden to shown, not at each glance while it stays open.
// The text is built only then, and a panel that closes and opens again is reported again.
void Campaign::notePanel(const char* objectName, bool& wasShown, const std::function<std::string()>& line) {
    const bool shownNow = buttons_.shown(objectName) != nullptr;
    if (shownNow && !wasShown) emit(line());
    wasShown = shownNow;
}

void Campaign::glanceMenu() {
    notePanel(scenes::mainmenu::kPanelGotTicket, ticketShown_,
              [] { return std::string("{\"panel\":\"ticket\"}"); });
    notePanel(scenes::mainmenu::kWorldCompleted, worldShown_, [this] {
        // The message shown is the one at the index of its world.
        int world = lastWorldWon_;
        // Searched from the last child down to index 1; child 0 is not looked at. With 4 children
        // and the one at index 2 active, the world is 2. If none is active, the last world won is
        // reported.
        if (const qm::GameObject* panel = buttons_.shown(scenes::mainmenu::kWorldCompleted))
            if (const qm::GameObject* holder = panel->child(0) ? panel->child(0)->child(0) : nullptr)
                for (size_t i = holder->childCount(); i-- > 1;)
                    if (holder->child(i)->activeSelf()) {
                        world = static_cast<int>(i);
                        break;
                    }
        return "{\"panel\":\"worldCompleted\",\"world\":" + std::to_string(world) + "}";
    });
    notePanel(scenes::mainmenu::kMainGuide, guideShown_, [] { return std::string("{\"panel\":\"guide\"}"); });

    // Whatever the menu hands out comes first; each panel is closed by its own button, the guide read
    // through to its last step.
    for (const char* name : {scenes::mainmenu::kTicketCloseButton, scenes::mainmenu::kWorldMessageCloseButton,
                             scenes::mainmenu::kGuideDoneButton, scenes::mainmenu::kNoButton}) {
        // Buttons that are not ready are passed over here without being waited for, so the first
        // ready one in the list gets this glance.
        const ButtonSight s = buttons_.look(name);
        if (s.ready()) {
            aimAndTap(s, name);
            return;
        }
    }
    // The search is limited to the guide, so a button of the same name elsewhere is not taken for
    // it.
    if (const qm::GameObject* guide = buttons_.shown(scenes::mainmenu::kMainGuide)) {
        const ButtonSight next = buttons_.look(scenes::mainmenu::kNextButton, guide);
        if (next.ready()) {
            aimAndTap(next, "the guide's NextButton");
            return;
        }
    }
    if (askTicketVideo()) return;
    // The hooks are asked once per visit and the answer is kept, as this code runs at every
    // glance.
    if (!options_.spend && !spinAsked_ && options_.hooks) {
        spinAsked_ = true;
        spinTurn_ = options_.hooks->spinWanted();
    }
    if ((options_.spend || spinTurn_) && glanceSpend()) return;
    // Reached when there was nothing left to do on the menu, so a run that is wrapping up ends
    // here instead of pressing play.
    if (wrappingUp_) {
        finish();
        return;
    }
    aimAndTap(buttons_.look(scenes::mainmenu::kPlayButton), scenes::mainmenu::kPlayButton);
}

// With 1-4 as the next level the guide is not due, with 1-5 it is, and with 2-1 it is not. A
// catalogue completed to the end counts as due.
bool Campaign::guideDue() {
    const EstadoJuego* st = EstadoJuego::estadoJuego.get();
    LevelController* c = catalogue();
    if (!st || !c || st->guideCompleted) return false;
    // The menu guide comes once the progress point is at level 5 of a world or beyond.
    const Level* next = firstUncompletedLevel(c->levels);
    return !next || next->numLevel >= 5;
}

// Reasons to go back from the map to the menu: a ticket or a world message to collect, the guide,
// or something to spend.
bool Campaign::menuErrand() {
    const EstadoJuego* st = EstadoJuego::estadoJuego.get();
    if (!st) return false;
    return st->ticketPrize || st->worldCompleted > 0 || (guideDue() && !guideErrandDone_) ||
           (options_.spend && spendErrand());
}

// Normally the first uncompleted level. If that one was found shut, it is passed over for as long
// as the star total is the same as then: shut at 50 stars, it is tried again at 51. Null means
// there is nothing left to play that would help.
Level* Campaign::wanted() {
    LevelController* c = catalogue();
    if (!c) return nullptr;
    Level* next = firstUncompletedLevel(c->levels);
    if (next && !(next == gatedLevel_ && totalStars(c->levels) == gatedAtStars_)) return next;
    // Stars are wanted: the completed level with the fewest, the one replayed least first.
    Level* best = nullptr;
    for (Level& l : c->levels) {
        // Of two levels with 1 star, replayed twice and once, the second is taken. The comparisons
        // are strict, so a remaining tie goes to the earlier level in the catalogue.
        if (!isCompleted(l)) continue;
        if (!best || l.status() < best->status() ||
            (l.status() == best->status() && replays_[&l] < replays_[best]))
            best = &l;
    }
    // Every level at three stars and the gate still shut: nothing more can be won.
    if (next && best && best->status() >= 3 && next == gatedLevel_) return nullptr;
    return best;
}

// Open panels are dealt with first, then errands on the menu, and only then is a level looked for.
void Campaign::glanceMap() {
    if (const qm::GameObject* panel = buttons_.shown(scenes::levelmap::kPanelInfoFinalLevel)) {
        const ButtonSight play = buttons_.look(scenes::levelmap::kPlayButton, panel);
        if (play.sight == Sight::Disabled) {
            // The gate is shut: more stars first.
            LevelController* c = catalogue();
            // Remembering the level together with the star total is what makes wanted turn to
            // replays after the panel is closed; without it the same shut level would be chosen
            // again.
            if (c && c->actualLevel) {
                gatedLevel_ = c->actualLevel;
                gatedAtStars_ = totalStars(c->levels);
            }
            aimAndTap(buttons_.look(scenes::levelmap::kCloseButton, panel),
                      "the final level panel's CloseButton");
            return;
        }
        aimAndTap(play, "the final level panel's PlayButton");
        return;
    }
    if (const qm::GameObject* panel = buttons_.shown(scenes::levelmap::kPanelInfoSelectedLevel)) {
        aimAndTap(buttons_.look(scenes::levelmap::kPlayButton, panel), "the level panel's PlayButton");
        return;
    }
    if (menuErrand() || (options_.hooks && options_.hooks->detourToMenu())) {
        aimAndTap(buttons_.look(scenes::levelmap::kBackButton), scenes::levelmap::kBackButton);
        return;
    }
    if (wrappingUp_) {
        finish();
        return;
    }
    Level* target = wanted();
    // Nothing is tapped from here on, so lastProgressAt_ stays put and the run gives up after
    // stuckSec with this text as the reason.
    if (!target) {
        waiting_ = gatedLevel_ ? "stars to open level " + levelName(*gatedLevel_) : "a level to play";
        return;
    }
    const std::string what = scenes::levelmap::kLevelButton + std::to_string(target->numLevel) + " of World" +
                             std::to_string(target->numWorld);
    // The button's name carries only the level number, so it has to be looked for inside its own
    // world.
    const qm::GameObject* world = buttons_.shown("World" + std::to_string(target->numWorld));
    const ButtonSight s =
        world ? buttons_.look(scenes::levelmap::kLevelButton + std::to_string(target->numLevel), world)
              : ButtonSight{};
    if (s.sight == Sight::OffScreen) {
        // Its world is not in view: the carousel towards it.
        const char* arrow = s.point.x > 0.0f ? scenes::levelmap::kButtonNext : scenes::levelmap::kButtonPrev;
        // While the arrow cannot be tapped, the text also names the level it is needed for.
        if (!aimAndTap(buttons_.look(arrow), arrow)) waiting_ = std::string(arrow) + " for " + what;
        return;
    }
    aimAndTap(s, what);
}

// Guide pages come before all else, even when the level is to be left or is already over.
void Campaign::glanceGame() {
    // A guide page comes first: read, then closed with its own button, as a player would.
    notePanel(guide::kPanelGuide, guidePageShown_, [this] {
        return "{\"panel\":\"guidePage\",\"of\":\"" + (levelPlaying_ ? levelName(*levelPlaying_) : "") +
               "\"}";
    });
    if (const qm::GameObject* page = buttons_.shown(guide::kPanelGuide)) {
        aimAndTap(buttons_.look(guide::kGuideCloseButton, page), "the guide page's GuideCloseButton");
        return;
    }
    if (const qm::GameObject* general = buttons_.shown(guide::kGeneralGuidePanel)) {
        aimAndTap(buttons_.look(guide::kGeneralGuideCloseButton, general),
                  "the general guide's GeneralGuideCloseButton");
        return;
    }
    const qm::GameObject* pause = buttons_.shown(gamescene::kPausePanel);
    // Leaving takes two taps over several glances: pause first, then Home once the panel is up.
    // This has to come before the resume branch below, which would close the same panel again.
    if (leaving_) {
        if (pause) {
            aimAndTap(buttons_.look(gamescene::kHomeButton, pause), "the pause panel's HomeButton");
        } else {
            aimAndTap(buttons_.look(gamescene::kPauseButton), gamescene::kPauseButton);
        }
        return;
    }
    // The last entry of plays_ belongs to this level, as afterFrame adds it in the same go as it
    // sets levelReported_.
    if (levelReported_ && !plays_.empty()) {
        if (plays_.back().won) {
            const qm::GameObject* panel = buttons_.shown(gamescene::kSuccessPanel);
            if (panel) {
                aimAndTap(buttons_.look(gamescene::kNextButton, panel), "the success panel's Next");
            } else {
                waiting_ = "the success panel";
            }
        } else {
            const qm::GameObject* panel = buttons_.shown(gamescene::kGameOverPanel);
            if (panel) {
                aimAndTap(buttons_.look(gamescene::kRetryButton, panel), "the game-over panel's Retry");
            } else {
                waiting_ = "the game-over panel";
            }
        }
        return;
    }
    if (pause) {
        aimAndTap(buttons_.look(gamescene::kResumeButton, pause), "the pause panel's ResumeButton");
        return;
    }
    waiting_ = "the level to start";
}

// Reads the save back from the data folder instead of asking the running game. The record goes
// through makeUsable before its fields are read; empty entries and levels without a positive
// status add no stars.
std::string savedSummary(const std::string& dataFolder, const CampaignStats& stats) {
    qm::storage::PosixFileSystem fs;
    SaveFile file(fs, dataFolder);
    LoadedSave loaded = file.load();
    makeUsable(loaded.record);
    int stars = 0;
    if (loaded.record.levels)
        for (const auto& entry : *loaded.record.levels)
            if (entry && entry->status > 0) stars += entry->status;
    return "{\"summary\":true,\"levelsPlayed\":" + std::to_string(stats.plays) +
           ",\"totalStars\":" + std::to_string(stars) +
           ",\"spinTickets\":" + std::to_string(loaded.record.spinTickets) +
           ",\"adCoins\":" + std::to_string(loaded.record.adCoins) + ",\"plays\":" + std::to_string(stats.plays) +
           ",\"firstTryWins\":" + std::to_string(stats.firstTryWins) +
           ",\"finalsWon\":" + std::to_string(stats.finalsWon) +
           ",\"stuckAtGate\":" + std::to_string(stats.stuckAtGate) + "}";
}

// Returns 0 after a normal end, 1 when the player got stuck and 2 when the game could not start,
// with the reason in error. The summary line is written only for 0.
int playCampaign(const std::string& dataFolder, const CampaignOptions& options, const Campaign::LineSink& out,
                 std::string& error) {
    std::string problem;
    if (!levels::catalogueReady(problem)) {
        error = problem;
        return 2;
    }
    CampaignStats stats;
    bool started = false, stuck = false;
    // As the game starts: the log and the analytics lines in the data folder, the catalogue, the main menu.
    qm::debuglog::attachFile(dataFolder + "/quillmoor.log");
    {
        qm::FixedAppServices app(dataFolder, "en");
        qm::JsonLinesAnalytics analytics(dataFolder + "/analytics.jsonl");
        // With spend or adNetwork, the game's own ad network (it outlives the engine, whose scenes are its
        // listeners).
        std::unique_ptr<ads::DesktopAds> network;
        if (options.spend || options.adNetwork)
            network = std::make_unique<ads::DesktopAds>(ads::gameAdSettings());
        // Declared after the analytics, the app services and the network, so it is destroyed
        // before them; it holds pointers to them until then.
        qm::Engine engine({&analytics, &app});
        if (network) qm::plugRewardedAds(engine, network.get());
        // The engine and the effects have separate sources of randomness, and both get the run's
        // seed.
        engine.random().seed(options.seed);
        qm::ParticleBurst::seedEffects(options.seed);
        qm::PhysicsWorld physics(engine);  // destroyed before the engine
        scenes::registerScenes(engine);
        started = levels::ensureCatalogue(engine, error) != nullptr;
        if (started) {
            Campaign campaign(engine, options, out);
        // With --input keys or pad, every tap is made with keys (key_player.h).
        std::unique_ptr<KeyPlayer> keys;
        if (options.input != InputDevice::Pointer) keys = std::make_unique<KeyPlayer>(engine, options.input);
            // Comes after the campaign is built, so that its listener hears of this first scene
            // and knows it stands on the menu.
            engine.loadSceneNow(kMenu);
            while (campaign.step()) {
            }
            // Copied out now, because the campaign ends with this block while the summary is
            // written after it.
            stats = campaign.stats();
            if (keys) {
                // These counts go to standard error, apart from the JSON lines handed to out.
                // Without a focus ring the pointer count shows as -1.
                const qm::FocusRing* ring = qm::FocusRing::of(engine);
                std::fprintf(stderr,
                             "quillmoor-bot: %ld keys pressed, %ld taps made with them, %ld walks given up, "
                             "%ld pointer events\n",
                             keys->keysPressed(), keys->tapsMade(), keys->walksGivenUp(),
                             ring ? ring->pointerUses() : -1L);
            }
            stuck = campaign.stuck();
        }
    }
    qm::debuglog::attachFile("");
    if (!started) return 2;
    if (stuck) return 1;
    // The engine is gone and the save file closed: the summary is what a next run will find.
    out(savedSummary(dataFolder, stats));
    return 0;
}

}  // namespace bot
