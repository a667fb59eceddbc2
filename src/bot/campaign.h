#pragma once
// The campaign player: plays the whole game as a player would, from the main menu through the level map into
// the levels and back, only with taps on buttons and tiles that are on the screen and interactable (through
// the engine's pointer input), and reports what happened as JSON lines.
//
// Its way through the screens, by the object names the scenes give their buttons:
//  - main menu: hands in what the menu hands out, closing each panel (TicketCloseButton,
//    WorldMessageCloseButton; the guide MainGuide read step by step with its NextButton to its last
//    step's GuideDoneButton; a stray exit question gets NoButton), then PlayButton;
//  - level map: back to the menu (BackButton) while a spin ticket or a world message is pending, or once
//    when the menu guide has become due; otherwise the level it wants: its "LevelButtonN" inside "WorldW",
//    bringing that world into view with ButtonNext / ButtonPrev, then the info panel's PlayButton.
//    The level it wants is the first one not completed; when that is a final level whose gate is shut (the
//    final info panel's play button is not interactable) it closes the panel (CloseButton) and replays a
//    completed level with the fewest stars (the one replayed least by this run first), until the stars open
//    the gate;
//  - a level: a guide page that opens with it is closed first (GuideCloseButton; the general guide, should
//    it be up, GeneralGuideCloseButton); then it is played with the level bot's taps (level_taps.h); then
//    the success panel's "Next", or "Retry" on the game-over panel. A level it did not choose (the next one
//    after a replay) is left through the pause panel (PauseButton, then HomeButton).
// It aims before it taps: a button is tapped only once it has been seen ready and at rest for a glance.
//
// With `spend` the game's ad network is plugged in and the player watches videos: the menu's ticket video
// (TicketVideoButton) once a visit, waiting for the network to have one ready, and any video the game puts
// up (the one after every fifth level start), each watched to its end and closed (AdCloseButton). Each
// video that ends says {"video":"NAME","result":"finished"|"skipped"|"failed"} (NAME the reward the video
// was asked for, null for none); a ticket video the network never readied says "notReady". With
// `adNetwork` alone the network is plugged in the same way, and the hooks say when to watch the ticket
// video, when to close a video early and when to spin the prize wheel (once a turn, no shop).
// The network prepares its clip on a worker in real time while the frames run as fast as they can: with
// the network plugged in, a clip being prepared is waited for (in real time, before the next frame), so the
// frame a video becomes ready in, and with it the whole run, does not depend on the machine's speed.
//
// Lines: {"scene":"NAME"} at each scene load; {"level":"W-L","won":B,"stars":S} at the end of each level
// played (with "powerUps":{"colorBomb":N,...} when it plays with the power-up bar, the stocks being what the
// campaign's own saved state holds); {"panel":"ticket"}, {"panel":"worldCompleted","world":W},
// {"panel":"guide"} when the menu shows one; {"panel":"guidePage","of":"W-L"} when a level opens on a guide
// page; {"error":"stuck","scene":"NAME","waiting":"..."} when it gives up. With `spend`, also
// {"video":REWARD,"result":"finished"} for each video watched, {"spin":true,"prize":"TAG"} for each prize the
// wheel pays and {"purchase":"STOCK","adCoins":N} for each purchase (the saved stock's name and the balance
// after it).
//
// It stops after the level plays asked for (or, with none asked for, once the catalogue's last level is
// won; with `spend`, once it has then been back to the menu and spent what it had left), or when it is stuck:
// no tap for `stuckSec` seconds of simulated (unscaled) time while no level is being played with its clock
// running, or one button tapped over and over on one visit of a screen with nothing happening.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bot/key_player.h"
#include "bot/level_taps.h"
#include "bot/player_model.h"
#include "bot/screen_buttons.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/object/handle.h"

namespace ads {
class DesktopAds;
}  // namespace ads
namespace qm {
class Engine;
class VideoPlayer;
class GameObject;
class Scene;
}  // namespace qm
class Level;

namespace bot {

struct LevelPlay {
    int world = 0;
    int level = 0;
    bool won = false;
    int stars = 0;
};

// How the run went, for the summary line.
struct CampaignStats {
    int plays = 0;         // level plays that reached their end, won or lost (the same as levelsPlayed)
    int firstTryWins = 0;  // levels won on the first play they were given while not yet completed
    int finalsWon = 0;     // final levels won
    int stuckAtGate = 0;   // the most replays of completed levels spent waiting at one final's gate
};

// What a longer run (the soak, soak.h) adds around the campaign's way of playing. Each is optional.
class CampaignHooks {
  public:
    virtual ~CampaignHooks() = default;
    // After each scene load, once the campaign has taken it in.
    virtual void sceneLoaded(const std::string& /*name*/) {}
    // In the frame a level played ended (won or lost), before the campaign decides whether to stop.
    virtual void levelEnded(const LevelPlay& /*play*/) {}
    // True to go back to the main menu: asked on the level map with nothing to hand in, and as a level
    // opens (which is then left through the pause panel for the map).
    virtual bool detourToMenu() { return false; }
    // With the ad network plugged in, on the main menu with nothing to hand in: true to watch the menu's
    // ticket video on this visit. Asked at each glance until the video is asked for.
    virtual bool videoWanted() { return false; }
    // While a video shows with time left (`reward` what it was asked for, empty for none): true to close it
    // before its end.
    virtual bool skipVideo(const std::string& /*reward*/) { return false; }
    // Each video that ends, as the network reports it (before the game has paid for it).
    virtual void videoEnded(const std::string& /*reward*/, qm::ShowResult /*result*/) {}
    // On the main menu, once a visit after the ticket video: true to spin the prize wheel once.
    virtual bool spinWanted() { return false; }
    // The prize wheel paid the prize with this tag (its prize panel has come up).
    virtual void prizePaid(const std::string& /*tag*/) {}
};

struct CampaignOptions {
    int levels = 0;  // level plays before stopping; 0: until the catalogue's last level is won
    int worlds = 0;  // with no `levels`: stops once the final level of this world is won (0: the last)
    uint64_t seed = 1;
    float tapIntervalSec = 0.3f;  // the shortest wait between two taps, on tiles and buttons alike
    float hesitationSec = 0.1f;   // up to this much more between two taps on tiles, drawn per tap
    PlayerProfile player{};       // a person's taps on the tiles (player_model.h); the machine's by default
    float frameSec = 1.0f / 60.0f;
    float stuckSec = 30.0f;
    float maxLevelSec = 900.0f;  // a level in play longer than this is given up (stuck)
    // Spends what it earns: watches the videos the game offers (see above), spins the prize wheel while it
    // holds a ticket (a drag round the wheel, as a player makes it) and buys in the shop while it has 20
    // coins (campaign_spend.cpp).
    bool spend = false;
    // How long, in real seconds, the player waits for the ad network to ready a video before giving up on it.
    float adReadyWaitSec = 15.0f;
    // The game's ad network plugged in without spending (spend plugs it in too): the videos the game puts up
    // are watched, and the hooks choose the ticket videos and the spins.
    bool adNetwork = false;
    // The levels are played with the power-up bar too (power_choice.h). A person (a player profile that is
    // not the machine's) also takes it up, with what it holds, on a level it has lost twice.
    bool powerUps = false;
    // How the taps are made: the pointer, or the focus ring's keys from the keyboard or a gamepad.
    InputDevice input = InputDevice::Pointer;
    CampaignHooks* hooks = nullptr;
};

class Campaign : private qm::RewardedAdsListener {
  public:
    using LineSink = std::function<void(const std::string&)>;

    // Starts watching `engine`'s scene loads; the caller loads the first scene (the main menu).
    Campaign(qm::Engine& engine, const CampaignOptions& options, LineSink out);
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    // One frame: at most one pointer event (a press, or the release of the last one), then the frame.
    // False once the campaign is over.
    bool step();

    bool over() const { return over_; }
    bool stuck() const { return stuck_; }
    const std::vector<LevelPlay>& plays() const { return plays_; }
    const CampaignStats& stats() const { return stats_; }

  private:
    enum class Scene { Other, Menu, Map, Game };

    void sceneLoaded(qm::Scene& scene);
    void afterFrame();
    void glance();
    void glanceMenu();
    void glanceMap();
    void glanceGame();
    // The ad overlay, while the network shows one.
    bool adShowing() const;
    void glanceAd();
    // Asks for the menu's ticket video once it can be watched; true while that is what it is doing.
    bool askTicketVideo();
    // Waits (in real time) for the network's clip while its worker prepares it.
    void awaitAdClip();
    void onAdsReady(const std::string&) override {}
    void onAdsError(const std::string&) override {}
    void onAdsStart(const std::string& placementId) override;
    void onAdsFinish(const std::string& placementId, qm::ShowResult result) override;
    void notePanel(const char* objectName, bool& wasShown, const std::function<std::string()>& line);
    // Taps `sight` once it has been seen ready and in the same place for a glance; true when it was ready.
    bool aimAndTap(const ButtonSight& sight, const std::string& what);
    void waitFor(const std::string& what, const ButtonSight& sight);
    void press(qm::Vec2 point);
    // The level the campaign wants to play next (null when there is none it can choose).
    Level* wanted();
    // The menu has something to hand out: a pending ticket or world message, or the guide not yet seen.
    bool menuErrand();
    bool guideDue();
    bool playingLevel();
    // With `spend`: the wheel and the shop, when there is something to spend; true when it acted or waits.
    bool glanceSpend();
    bool spendErrand();
    void startDrag(qm::Vec2 centre);
    void dragStep();
    void finish();
    void giveUp();
    void emit(const std::string& line) { out_(line); }

    qm::Engine& engine_;
    CampaignOptions options_;
    LineSink out_;
    ScreenButtons buttons_;
    int listener_ = 0;

    Scene scene_ = Scene::Other;
    std::string sceneName_;
    double now_ = 0.0;
    double nextGlanceAt_ = 0.0;
    double nextTapAt_ = 0.0;
    double lastProgressAt_ = 0.0;
    double levelOpenedAt_ = 0.0;
    bool pressed_ = false;
    qm::Vec2 pressPoint_{};
    ButtonSight aim_;
    double aimedAt_ = 0.0;
    std::string waiting_;  // what the last glance was waiting for (said when stuck)
    std::map<const qm::Button*, int> tapsThisVisit_;

    // The main menu's panels, shown since this visit began.
    bool ticketShown_ = false, worldShown_ = false, guideShown_ = false;
    bool guideErrandDone_ = false;  // has been on the menu while its guide was due
    int lastWorldWon_ = 0;          // the world of the last final level won

    // The level scene.
    bool guidePageShown_ = false;  // a guide page has been up since the level opened
    std::unique_ptr<LevelTaps> levelTaps_;
    Level* levelPlaying_ = nullptr;
    bool levelReported_ = false;
    bool leaving_ = false;  // a level it did not choose: out through the pause panel

    // The final level whose gate was found shut, and the total stars then.
    const Level* gatedLevel_ = nullptr;
    int gatedAtStars_ = -1;
    std::map<const Level*, int> replays_;
    std::map<const Level*, int> gateReplays_;  // by gated final: the replays made while it stayed shut
    std::map<const Level*, int> losses_;       // by level: the plays lost
    std::map<const Level*, int> tries_;        // by level: the plays begun while it was not completed
    bool firstTry_ = false;                    // the level being played is on its first try
    CampaignStats stats_;

    // Spending: the drag in progress (one pointer event a frame), the prize panel, the purchase tapped.
    std::vector<qm::Vec2> dragPath_;
    size_t dragAt_ = 0;
    uint64_t drags_ = 0;
    bool prizeShown_ = false;
    bool wrappingUp_ = false;  // the plays asked for are done; spending what is left before it stops
    std::string buying_;
    int coinsBeforeBuy_ = 0;
    // A spin the hooks asked for on this menu visit (without spend): in progress, and paid.
    bool spinAsked_ = false, spinTurn_ = false, spinTurnPaid_ = false;
    // Videos (with the ad network).
    ads::DesktopAds* ads_ = nullptr;
    bool ticketVideoAsked_ = false;  // this menu visit
    double adWaitStartedReal_ = -1;  // real seconds when it began waiting for a video to be ready
    std::string videoName_ = "null";
    std::string videoReward_;             // the reward of the video showing, unquoted ("" for none)
    qm::Handle<qm::VideoPlayer> adClip_;  // the network's player, once found

    std::vector<LevelPlay> plays_;
    int levelLoads_ = 0;
    bool over_ = false;
    bool stuck_ = false;
};

// What the saved state in a data folder holds, with how the run went, as the campaign's last line:
// {"summary":true,"levelsPlayed":N,"totalStars":S,"spinTickets":T,"adCoins":C,"plays":N,"firstTryWins":N,
//  "finalsWon":N,"stuckAtGate":N}.
std::string savedSummary(const std::string& dataFolder, const CampaignStats& stats);

// The whole game headless on `dataFolder` (its save is read and written there), played from the main menu by
// a Campaign. The lines go to `out`, the summary last. Returns 0 when the campaign ended as asked, 1 when it
// got stuck, 2 when the game could not start (a bad catalogue; the reason is in `error`).
int playCampaign(const std::string& dataFolder, const CampaignOptions& options, const Campaign::LineSink& out,
                 std::string& error);

}  // namespace bot
