// The level map scene. Every child place the level catalogue holder, the world carousel and the navigation
// buttons count is made here, in the order level_selection_scene.h names (the asserts hold the builder to
// it).
#include "content/scenes/level_selection_scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "content/kit/back_out.h"
#include "content/kit/idle_motion.h"
#include "content/kit/locked_answer.h"
#include "content/kit/media.h"
#include "content/kit/press_squash.h"
#include "content/kit/widgets.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/level_selection_names.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/ctrl_selector_mundo.h"
#include "menus/language_controller.h"
#include "menus/multilanguage_text.h"
#include "menus/ui_buttons.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace scenes {
namespace {

using qm::Color;
using qm::GameObject;
using qm::Vec2;
namespace lm = levelmap;

// Writing on the light windows, and on the dark insets.
constexpr Color kInk{0.36f, 0.2f, 0.45f, 1.0f};
constexpr Color kCream{1.0f, 0.95f, 0.82f, 1.0f};
constexpr Color kDarkPanel{0.26f, 0.21f, 0.42f, 0.92f};
constexpr Color kFade{0.05f, 0.06f, 0.1f, 1.0f};
constexpr Color kDimmer{0.04f, 0.02f, 0.1f, 0.62f};
constexpr Color kTextShadow{0.12f, 0.05f, 0.2f, 0.6f};
constexpr Color kPathDot{1.0f, 0.97f, 0.86f, 0.9f};
// The star count of the final info panel before it is first filled (the holder colours it when it opens).
constexpr Color kCountYellow{1.0f, 234.0f / 255.0f, 2.0f / 255.0f, 1.0f};

// --- a world's page, in page units from its centre (a page unit is 1.0068 canvas units)

// Thirty buttons along a winding path: six to a row, five rows, level 1 at the upper left; odd rows run
// right to left, so the path turns at the ends and level 30 closes it at the lower right.
constexpr int kColumns = 6;
constexpr float kColumnPitch = 252.0f;
constexpr float kRowPitch = 150.0f;
constexpr float kTopRowY = 250.0f;
constexpr float kButtonSize = 120.0f;
constexpr float kFinalButtonSize = 136.0f;
constexpr int kNumberSize = 60;
// The star markers sit over the lower rim of their button, clear of the row below.
constexpr Vec2 kMarkerSize{116.0f, 52.0f};
constexpr float kMarkerDrop = -56.0f;
constexpr int kDotsPerStep = 3;
constexpr float kDotSize = 22.0f;

Vec2 pathPoint(int index) {
    const int row = index / kColumns;
    int column = index % kColumns;
    if (row % 2 == 1) column = kColumns - 1 - column;
    return {(static_cast<float>(column) - (kColumns - 1) * 0.5f) * kColumnPitch,
            kTopRowY - static_cast<float>(row) * kRowPitch};
}

// The stepping stones from button `index` to the next: straight along a row, or round a half circle where
// the path turns to the row below.
std::vector<Vec2> pathDots(int index) {
    std::vector<Vec2> dots;
    const Vec2 from = pathPoint(index), to = pathPoint(index + 1);
    if (from.y == to.y) {
        for (int k = 0; k < kDotsPerStep; ++k) {
            const float t = 0.375f + 0.125f * static_cast<float>(k);
            dots.push_back(from + (to - from) * t);
        }
        return dots;
    }
    const Vec2 centre = (from + to) * 0.5f;
    const float radius = (from.y - to.y) * 0.5f;
    const float side = from.x > 0.0f ? 1.0f : -1.0f;  // the turn bulges out past the row's end
    for (float degrees : {25.0f, 0.0f, -25.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        dots.push_back(centre + Vec2{side * radius * std::cos(a), radius * std::sin(a)});
    }
    return dots;
}

// --- the authored look and wiring of the map, handed to the level catalogue holder

// Runs the map: hands the scene's star displays, button sprites and goal font to the level catalogue holder
// (the single instance made before this scene, or by it), keeps the menu music going, shows the star total,
// plays the button clicks and closes the final level info panel.
class LevelMapStarter : public qm::Behaviour<LevelMapStarter> {
  public:
    qm::Handle<GameObject> prefabStar1, prefabStar2, prefabStar3;
    qm::SpriteRef spriteGreen, spriteRed;
    qm::FontRef superMario;
    qm::Handle<qm::UiText> starsText;
    qm::Handle<GameObject> panelInfoFinalLevel;

    // Before the scene-loaded step dresses the buttons: the holder needs the sprites by then.
    void awake() override {
        LevelController* lc = LevelController::levelController.get();
        if (!lc) {
            qm::debuglog::write("level map: no level catalogue holder to hand the map's look to");
            return;
        }
        lc->prefabStar1 = prefabStar1;
        lc->prefabStar2 = prefabStar2;
        lc->prefabStar3 = prefabStar3;
        lc->spriteGreen = spriteGreen;
        lc->spriteRed = spriteRed;
        lc->superMario = superMario;
    }

    void start() override {
        // The menu music: the main menu starts it, and the map keeps it going rather than starting it over.
        if (SoundManager* sm = SoundManager::soundManager.get()) {
            const qm::AudioSource* music = sm->sourceMusic.get();
            if (!music || !music->isPlaying() || music->clip != sm->bgmInMain) sm->playMusicInMenu(0.1f);
        }
        const LevelController* lc = LevelController::levelController.get();
        if (qm::UiText* t = starsText.get()) t->text = std::to_string(lc ? totalStars(lc->levels) : 0);
    }

    void click() {
        if (SoundManager* sm = SoundManager::soundManager.get()) sm->playMenuButton(0.5f);
    }

    // The final info panel's close button: the panel shrinks away and hides itself.
    void closeFinalPanel() {
        GameObject* panel = panelInfoFinalLevel.get();
        if (!panel || !panel->activeSelf()) return;
        auto* anim = panel->getComponent<qm::Animation>();
        if (anim && anim->hasState(kFinalPanelOff)) {
            if (!anim->isPlaying(kFinalPanelOff)) anim->play(kFinalPanelOff);
        } else {
            panel->setActive(false);
        }
    }

    static constexpr std::string_view kFinalPanelOff = "PanelInfoFinalLevelOff";
};

// The star displays of the regular info panel, made once per engine and kept in its template store.
struct MapTemplates {
    qm::Handle<GameObject> stars[3];
};

// Where the star display sits in the regular info panel's window, under its title.
kit::Place starDisplayPlace() {
    return kit::centred({0.5f, 1.0f}, {330.0f, 150.0f}, {0.0f, -225.0f});
}

const MapTemplates& mapTemplates(qm::Engine& e) {
    return e.context().getOrMake<MapTemplates>([&e] {
        MapTemplates t;
        for (int s = 1; s <= 3; ++s) {
            GameObject& o = e.createTemplate("StarDisplay" + std::to_string(s));
            starDisplayPlace().applyTo(o.addComponent<qm::RectTransform>());
            kit::image(o, "Rank" + std::to_string(s));
            t.stars[s - 1] = qm::Handle<GameObject>(&o);
        }
        return t;
    });
}

// --- animations

// The knight of a world's final level, freed: the caged picture gives way to the free one, which pops in.
qm::AnimationClip knightFree(int world) {
    using P = qm::AnimationTrack::Property;
    qm::AnimationClip clip;
    clip.name = "KnightFree" + std::to_string(world);
    clip.track(P::Active, {{.timeSec = 0.0f, .value = {0.0f, 0.0f}, .ease = qm::Ease::Step}}, "Caged");
    clip.track(P::Active, {{.timeSec = 0.0f, .value = {1.0f, 1.0f}, .ease = qm::Ease::Step}}, "Free");
    clip.scale({0.6f, 0.6f}, {1.0f, 1.0f}, 0.45f, qm::Ease::OutBack, "Free");
    return clip;
}

// A knight picture: the caged one shown, the freed one hidden until its world's state plays.
void knightPictures(qm::Engine& e, GameObject& holder, int world, kit::Taps taps) {
    const std::string w = std::to_string(world);
    kit::image(kit::widget(e, holder, "Caged", kit::fill()), "Knight" + w + "Caged", {.taps = taps});
    GameObject& free = kit::widget(e, holder, "Free", kit::fill());
    kit::image(free, "Knight" + w + "Free", {.taps = taps});
    free.setActive(false);
    holder.addComponent<qm::Animation>().addState(knightFree(world));
}

// An info panel coming in (played each time it is shown) and going out; both on real time.
qm::AnimationClip panelIn(std::string name) {
    qm::AnimationClip clip;
    clip.name = std::move(name);
    clip.scale({0.7f, 0.7f}, {1.0f, 1.0f}, 0.35f, qm::Ease::OutBack, "Window");
    clip.fade(0.0f, 1.0f, 0.2f);
    return clip;
}
qm::AnimationClip panelOut(std::string name, bool hideAtEnd) {
    qm::AnimationClip clip;
    clip.name = std::move(name);
    clip.scale({1.0f, 1.0f}, {0.7f, 0.7f}, 0.4f, qm::Ease::InBack, "Window");
    clip.fade(1.0f, 0.0f, 0.45f);
    clip.deactivateAtEnd = hideAtEnd;
    return clip;
}

// The info panels' windows. They sit a little above the middle, so that their ribbon covers the world's.
const kit::Place kInfoWindowPlace = kit::centred({0.5f, 0.5f}, {900.0f, 820.0f}, {0.0f, 10.0f});
const kit::Place kFinalWindowPlace = kit::centred({0.5f, 0.5f}, {1000.0f, 820.0f}, {0.0f, 10.0f});

// A dimmer over the whole screen that holds a window; hidden as authored.
GameObject& infoPanel(qm::Engine& e, GameObject& parent, std::string name, std::string inState,
                      std::string outState, bool hideAtEnd) {
    GameObject& panel = kit::overlay(e, parent, std::move(name), kDimmer);
    panel.addComponent<qm::CanvasGroup>();
    auto& anim = panel.addComponent<qm::Animation>();
    anim.unscaledTime = true;
    anim.addState(panelIn(inState));
    anim.addState(panelOut(std::move(outState), hideAtEnd));
    anim.defaultState = std::move(inState);
    return panel;
}

// --- widgets

// A label with a soft drop shadow behind it, for writing over pictures: the shadow "Shadow", then the label.
qm::UiText& shadowedText(qm::Engine& e, GameObject& parent, const std::string& name, const kit::Place& place,
                         const kit::LabelDef& label, Vec2 shadowOffset = {3.0f, -4.0f}) {
    kit::Place shadowPlace = place;
    shadowPlace.pos = place.pos + shadowOffset;
    kit::LabelDef shadow = label;
    shadow.color = kTextShadow;
    kit::text(e, parent, {.name = name + "Shadow", .place = shadowPlace, .label = shadow});
    return kit::text(e, parent, {.name = name, .place = place, .label = label});
}

// A ribbon with its caption in the child "Title".
qm::UiText& ribbon(qm::Engine& e, GameObject& parent, const kit::Place& place, std::string caption,
                   int captionSize) {
    GameObject& o = kit::widget(e, parent, "Ribbon", place);
    kit::image(o, "Ribbon");
    // The ribbon's flat middle, as a fraction of its size.
    const Vec2 size = place.size;
    return kit::text(
        e, o,
        {.name = "Title",
         .place = kit::fill({size.x * 0.127f, size.y * 0.32f}, {-size.x * 0.127f, -size.y * 0.085f}),
         .label = {.text = std::move(caption), .size = captionSize}});
}

struct Wiring {
    UIButtons& nav;
    LevelMapStarter& starter;
    CtrlSelectorMundo& selector;
    // Where a locked level's or a shut final's line shows, and the two lines' wording.
    kit::LockedLine& lockedLine;
    qm::UiText& winFirst;
    qm::UiText& moreStars;
};

// "W-L" of the first level still to win, which opens the locked ones after it.
std::string firstLevelToWin() {
    LevelController* lc = LevelController::levelController.get();
    const Level* next = lc ? firstUncompletedLevel(lc->levels) : nullptr;
    return next ? std::to_string(next->numWorld) + "-" + std::to_string(next->numLevel) : std::string();
}

kit::LockedAnswer& lockedAnswer(GameObject& o, const Wiring& wiring, qm::UiText& wording,
                                std::function<std::string()> fill) {
    auto& answer = o.addComponent<kit::LockedAnswer>();
    answer.lockedLine = qm::Handle<kit::LockedLine>(&wiring.lockedLine);
    answer.wording = qm::Handle<qm::UiText>(&wording);
    answer.fill = std::move(fill);
    answer.sound = kit::soundClip("failure");
    return answer;
}

// The line of a locked thing: over everything of the map, its panels included, and taking no tap. Its two
// wordings sit hidden beside it, worded by the scene's language table.
kit::LockedLine& lockedLine(qm::Engine& e, qm::UiText*& winFirst, qm::UiText*& moreStars) {
    GameObject& canvas = kit::canvas(e, scenes::levelmap::kLockedCanvas, 3);
    GameObject& plate = kit::panel(e, canvas,
                                   {.name = scenes::levelmap::kLockedLine,
                                    .place = kit::centred({0.5f, 0.0f}, {1200.0f, 110.0f}, {0.0f, 150.0f}),
                                    .frame = "PanelInner",
                                    .color = {1.0f, 0.97f, 0.88f, 1.0f},
                                    .taps = kit::Taps::PassThrough});
    kit::text(e, plate, {.name = "Text", .label = {.text = "", .size = 46, .color = kInk}});
    auto& line = plate.addComponent<kit::LockedLine>();
    GameObject& wordings = kit::widget(e, canvas, "LockedWordings", kit::fill());
    winFirst = &kit::text(e, wordings, {.name = "WinFirst", .label = {.text = "Win level {} first"}});
    moreStars = &kit::text(e, wordings,
                           {.name = "MoreStars", .label = {.text = "Collect {} stars: replay levels for more"}});
    wordings.setActive(false);
    plate.setActive(false);
    return line;
}

// A level button: its background authored as the locked look (the catalogue holder gives the playable and
// completed ones their own), the hidden star markers for zero to three stars, and its number. A final
// level's button carries the world's knight as its first child instead of markers.
qm::Button& levelButton(qm::Engine& e, GameObject& page, int world, int number, const Wiring& wiring) {
    const bool final = number == lm::kButtonsPerWorld;
    const float size = final ? kFinalButtonSize : kButtonSize;
    GameObject& o = kit::widget(e, page, scenes::levelmap::kLevelButton + std::to_string(number),
                                kit::centred({0.5f, 0.5f}, {size, size}, pathPoint(number - 1)));
    kit::image(o, "LevelButtonLocked", {.taps = kit::Taps::Take});
    auto& button = o.addComponent<qm::Button>();
    o.addComponent<kit::PressSquash>();
    // The next level to play pulses gently.
    o.addComponent<kit::PulseWhileShowing>().sprite = kit::uiSprite("LevelButtonNext");
    if (final) {
        // Standing beside the button, at the end of the path; a tap on the knight is a tap on the button.
        GameObject& knight =
            kit::widget(e, o, "Knight", kit::centred({0.5f, 0.5f}, {150.0f, 188.0f}, {168.0f, 26.0f}));
        knightPictures(e, knight, world, kit::Taps::Take);
        assert(o.child(lm::kFinalButtonKnight) == &knight);
    } else {
        for (int stars = 0; stars <= 3; ++stars) {
            GameObject& marker = kit::widget(e, o, "Rank" + std::to_string(stars),
                                             kit::centred({0.5f, 0.5f}, kMarkerSize, {0.0f, kMarkerDrop}));
            kit::image(marker, "Rank" + std::to_string(stars));
            marker.setActive(false);
        }
    }
    // The face's middle sits a little above the picture's, over its pressable base.
    shadowedText(e, o, "Number", kit::fill({0.0f, size * 0.08f}, {0.0f, 0.0f}),
                 {.text = std::to_string(number), .size = final ? kNumberSize + 6 : kNumberSize});

    lockedAnswer(o, wiring, wiring.winFirst, firstLevelToWin);
    const qm::Handle<qm::Button> self(&button);
    button.onClick.addPersistentListener(wiring.starter, &LevelMapStarter::click);
    if (final)
        button.onClick.addPersistentListener(wiring.nav, &UIButtons::OpenInfoFinalLevelButton, self);
    else
        button.onClick.addPersistentListener(wiring.nav, &UIButtons::OpenInfoLevelButton, self);
    return button;
}

const char* const kWorldNames[lm::kMaxWorlds] = {"World 1", "World 2", "World 3", "World 4"};

// A world's page: the backdrop (reaching `bleedRight` past the page's right edge to close a gap to the next
// page), the path, the thirty buttons, the world's banner and its mascot.
void worldPage(qm::Engine& e, GameObject& page, int world, float bleedRight, const Wiring& wiring) {
    const std::string w = std::to_string(world);
    kit::image(kit::widget(e, page, "Backdrop", kit::fill({0.0f, 0.0f}, {bleedRight, 0.0f})),
               "Background" + w, {.preserveAspect = false, .whenNearScreen = true});

    GameObject& path = kit::widget(e, page, "Path", kit::fill());
    for (int i = 0; i + 1 < lm::kButtonsPerWorld; ++i)
        for (const Vec2 dot : pathDots(i))
            kit::image(kit::widget(e, path, "Dot", kit::centred({0.5f, 0.5f}, {kDotSize, kDotSize}, dot)),
                       "PageDot", {.color = kPathDot});
    // A warm glow under the final level, where the knight waits.
    kit::image(kit::widget(e, page, "FinalGlow",
                           kit::centred({0.5f, 0.5f}, {420.0f, 420.0f},
                                        pathPoint(lm::kButtonsPerWorld - 1) + Vec2{80.0f, 10.0f})),
               "ParticleGlow", {.color = {1.0f, 0.85f, 0.4f, 0.8f}});

    GameObject& mascot =
        kit::widget(e, page, "Character", kit::centred({0.5f, 0.5f}, {230.0f, 230.0f}, {-818.0f, -322.0f}));
    kit::image(mascot, "Character" + w);
    mascot.addComponent<kit::IdleBob>().phaseSec = 0.7f * static_cast<float>(world);

    ribbon(e, page, kit::centred({0.5f, 1.0f}, {560.0f, 175.0f}, {0.0f, -110.0f}), kWorldNames[world - 1],
           64);

    for (int n = 1; n <= lm::kButtonsPerWorld; ++n) levelButton(e, page, world, n, wiring);
}

// How many world pages to build: as many worlds as the catalogue has, at least one, at most four. The
// holder may still be empty while this very scene makes it; the shipped catalogue says the same then.
int worldsToBuild(const LevelController* lc) {
    int last = 0;
    if (lc && !lc->levels.empty()) {
        for (const Level& l : lc->levels) last = std::max(last, l.numWorld);
    } else if (const levels::CatalogueLoad& load = levels::shippedCatalogue(); load) {
        for (const levels::LevelEntry& l : load.catalogue->levels) last = std::max(last, l.numWorld);
    }
    if (last > lm::kMaxWorlds)
        qm::debuglog::write("level map: the catalogue has " + std::to_string(last) +
                            " worlds; the map shows " + std::to_string(lm::kMaxWorlds));
    return std::clamp(last, 1, lm::kMaxWorlds);
}

// The strip of world pages under `worlds` (the strip's parent, scaled so a page is one canvas width).
GameObject& worldStrip(qm::Engine& e, GameObject& worlds, int worldCount, const Wiring& wiring) {
    const CtrlSelectorMundo& c = wiring.selector;
    const float pageHeight = qm::kCanvasHeight / lm::kStripScale;
    // The strip's rectangle covers every page; its pivot is where the positions are measured from.
    const float left = -c.positionOfWorld(1) - lm::kPageWidth * 0.5f;
    const float right = -c.positionOfWorld(worldCount) + lm::kPageWidth * 0.5f;
    GameObject& strip = kit::widget(e, worlds, "Strip",
                                    {.pivot = {-left / (right - left), 0.5f},
                                     .size = {right - left, pageHeight},
                                     .pos = {c.positionOfWorld(1), 0.0f}});
    // See-through, so a swipe can start anywhere on a page.
    kit::plain(strip, Color::clear(), kit::Taps::Take);
    for (int w = 1; w <= worldCount; ++w) {
        GameObject& page = kit::widget(e, strip, "World" + std::to_string(w),
                                       {.anchorMin = {0.0f, 0.5f},
                                        .anchorMax = {0.0f, 0.5f},
                                        .size = {lm::kPageWidth, pageHeight},
                                        .pos = {-c.positionOfWorld(w) - left, 0.0f}});
        page.tag = "World";
        const float gap =
            w < worldCount ? c.positionOfWorld(w) - c.positionOfWorld(w + 1) - lm::kPageWidth : 0.0f;
        worldPage(e, page, w, std::max(gap, 0.0f), wiring);
    }
    return strip;
}

// The regular level info panel: the level's title on a ribbon, its best result, its goals, play and close.
GameObject& regularInfoPanel(qm::Engine& e, GameObject& parent, const Wiring& wiring) {
    GameObject& panel = infoPanel(e, parent, scenes::levelmap::kPanelInfoSelectedLevel, "PanelInfoLevelOn",
                                  "PanelInfoLevelOn 0", false);
    kit::image(kit::widget(e, panel, "Glow", kit::centred({0.5f, 0.5f}, {1500.0f, 1500.0f}, {0.0f, 40.0f})),
               "ParticleGlow", {.color = {1.0f, 0.88f, 0.6f, 0.45f}});
    GameObject& window = kit::panel(e, panel, {.name = "Window", .place = kInfoWindowPlace});
    assert(panel.child(lm::kInfoWindow) == &window);

    kit::text(e, window,
              {.name = "GoalsLabel",
               .place = kit::centred({0.5f, 0.5f}, {600.0f, 70.0f}, {0.0f, 60.0f}),
               .label = {.text = "Goals", .size = 50, .color = kInk}});
    ribbon(e, window, kit::centred({0.5f, 1.0f}, {680.0f, 212.0f}, {0.0f, -5.0f}), "Level", 76);
    kit::image(kit::widget(e, window, "Stars", starDisplayPlace()), "Rank0");
    // The goal entries' counts are white and sit under their pictures: the inset is dark, with room below.
    auto& grid = kit::grid(e, window,
                           {.name = "GoalsGrid",
                            .place = kit::centred({0.5f, 0.5f}, {740.0f, 230.0f}, {0.0f, -100.0f}),
                            .cellSize = {120.0f, 120.0f},
                            .spacing = {60.0f, 0.0f},
                            .align = qm::GridLayout::Alignment::MiddleCenter});
    grid.padding = {.left = 0.0f, .right = 0.0f, .top = 10.0f, .bottom = 100.0f};
    kit::sliced(grid.gameObject(), "Panel", {.color = kDarkPanel});
    qm::Button& play = kit::captionButton(e, window,
                                          {.name = scenes::levelmap::kPlayButton,
                                           .place = kit::centred({0.5f, 0.0f}, {400.0f, 140.0f}, {0, 100}),
                                           .caption = "Play"});
    play.onClick.addPersistentListener(wiring.starter, &LevelMapStarter::click);
    play.onClick.addPersistentListener(wiring.nav, &UIButtons::PlayInfoLevelButton);
    qm::Button& close =
        kit::iconButton(e, window,
                        {.name = scenes::levelmap::kCloseButton,
                         .place = kit::centred({1.0f, 1.0f}, {112.0f, 112.0f}, {-40.0f, -40.0f}),
                         .face = "RoundButtonRed",
                         .icon = "IconClose"});
    close.onClick.addPersistentListener(wiring.starter, &LevelMapStarter::click);
    close.onClick.addPersistentListener(wiring.nav, &UIButtons::CloseInfoLevelButton);
    kit::backOut(panel, close);
    assert(window.childCount() == lm::kInfoAuthoredChildren);
    assert(window.child(lm::kInfoGoalsGrid) == &grid.gameObject());

    panel.setActive(false);
    return panel;
}

// The final level info panel: the knight of the world, the stars the level needs, play and close.
GameObject& finalInfoPanel(qm::Engine& e, GameObject& parent, const Wiring& wiring) {
    GameObject& panel = infoPanel(e, parent, scenes::levelmap::kPanelInfoFinalLevel, "PanelInfoFinalLevelOn",
                                  "PanelInfoFinalLevelOff", true);
    GameObject& window = kit::panel(e, panel, {.name = "Window", .place = kFinalWindowPlace});
    assert(panel.child(lm::kFinalWindow) == &window);

    ribbon(e, window, kit::centred({0.5f, 1.0f}, {680.0f, 212.0f}, {0.0f, -5.0f}), "Level", 76);
    GameObject& requirement =
        kit::panel(e, window,
                   {.name = "Requirement",
                    .place = kit::centred({0.5f, 0.5f}, {480.0f, 290.0f}, {230.0f, 45.0f}),
                    .color = kDarkPanel,
                    .taps = kit::Taps::PassThrough});
    kit::text(e, requirement,
              {.name = "Label",
               .place = kit::centred({0.5f, 1.0f}, {400.0f, 70.0f}, {0.0f, -60.0f}),
               .label = {.text = "Stars needed", .size = 38, .color = kCream}});
    kit::image(
        kit::widget(e, requirement, "Star", kit::centred({0.0f, 0.5f}, {110.0f, 110.0f}, {85.0f, -35.0f})),
        "StarFull");
    kit::text(e, requirement,
              {.name = "Count",
               .place = kit::centred({0.5f, 0.5f}, {250.0f, 110.0f}, {60.0f, -35.0f}),
               .label = {.text = "0/60", .size = 80, .color = kCountYellow}});
    qm::Button& play = kit::captionButton(e, window,
                                          {.name = scenes::levelmap::kPlayButton,
                                           .place = kit::centred({0.5f, 0.0f}, {400.0f, 140.0f}, {0, 100}),
                                           .caption = "Play"});
    play.onClick.addPersistentListener(wiring.starter, &LevelMapStarter::click);
    play.onClick.addPersistentListener(wiring.nav, &UIButtons::LoadSceneButton, std::string("GameScene"));
    lockedAnswer(play.gameObject(), wiring, wiring.moreStars, [] {
        const LevelController* lc = LevelController::levelController.get();
        const int world = lc && lc->actualLevel ? lc->actualLevel->numWorld : 1;
        return std::to_string(LevelController::FinalLevelThreshold(world));
    });
    qm::Button& close =
        kit::iconButton(e, window,
                        {.name = scenes::levelmap::kCloseButton,
                         .place = kit::centred({1.0f, 1.0f}, {112.0f, 112.0f}, {-40.0f, -40.0f}),
                         .face = "RoundButtonRed",
                         .icon = "IconClose"});
    close.onClick.addPersistentListener(wiring.starter, &LevelMapStarter::click);
    close.onClick.addPersistentListener(wiring.starter, &LevelMapStarter::closeFinalPanel);
    kit::backOut(panel, close);
    assert(window.child(lm::kFinalPlayButton) == &play.gameObject());

    const kit::Place knightPlace = kit::centred({0.5f, 0.5f}, {280.0f, 350.0f}, {-230.0f, 55.0f});
    kit::Place spotlight = knightPlace;
    spotlight.size = {520.0f, 520.0f};
    kit::image(kit::widget(e, window, "Spotlight", spotlight), "ParticleGlow",
               {.color = {1.0f, 0.85f, 0.45f, 0.9f}});
    for (int w = 1; w <= lm::kMaxWorlds; ++w) {
        assert(window.childCount() == lm::kFinalFirstCharacter - 1 + static_cast<size_t>(w));
        GameObject& character = kit::widget(e, window, "Character" + std::to_string(w), knightPlace);
        knightPictures(e, character, w, kit::Taps::PassThrough);
        character.setActive(false);
    }
    kit::text(
        e, window,
        {.name = "Note",
         .place = kit::centred({0.5f, 0.0f}, {900.0f, 60.0f}, {0.0f, 215.0f}),
         .label = {
             .text = "Win with three stars to free the knight!", .size = 36, .color = kInk, .bold = false}});

    panel.setActive(false);
    return panel;
}

// A full-screen fade panel, the last child of its canvas; opaque as the scene opens.
qm::Handle<qm::UiImage> fadePanel(qm::Engine& e, GameObject& canvas, std::string name) {
    GameObject& fade = kit::overlay(e, canvas, std::move(name), kFade, kit::Taps::PassThrough);
    return qm::Handle<qm::UiImage>(fade.getComponent<qm::UiImage>());
}

// The scene's wording: every entry of its list in data/texts.json, but those of world pages this catalogue
// has no world for.
std::vector<SceneTextEntry> mapTexts(const qm::Scene& scene, const std::string& stripPath) {
    std::vector<SceneTextEntry> entries = loadSceneTexts(kLevelSelection);
    const size_t slash = stripPath.find('/');
    const GameObject* strip = scene.findRoot(stripPath.substr(0, slash));
    if (strip) strip = strip->find(stripPath.substr(slash + 1));
    std::erase_if(entries, [&](const SceneTextEntry& t) {
        const std::string prefix = stripPath + "/World";
        if (t.path.rfind(prefix, 0) != 0 || !strip) return false;
        const std::string rest = t.path.substr(stripPath.size() + 1);
        return strip->find(rest.substr(0, rest.find('/'))) == nullptr;
    });
    return entries;
}

}  // namespace

void buildLevelSelectionScene(qm::Engine& e, qm::Scene& scene) {
    // The single instances: the first scene that carries them makes them; later copies remove themselves.
    e.createObject("EstadoJuego").addComponent<EstadoJuego>();
    kit::soundManagerObject(e);
    std::string error;
    LevelController* catalogue = levels::ensureCatalogue(e, error);
    if (!error.empty()) qm::debuglog::write("level map: " + error);
    const int worldCount = worldsToBuild(catalogue);

    e.createObject("Main Camera").addComponent<qm::Camera>().background = {0.12f, 0.14f, 0.24f, 1.0f};

    // The controls' canvas comes first in the build so its components exist for the buttons' bindings; the
    // canvases' sorting orders put it between the map and the panels.
    GameObject& controls = kit::canvas(e, "Interface", 1);
    auto& nav = controls.addComponent<UIButtons>();
    auto& starter = controls.addComponent<LevelMapStarter>();
    const MapTemplates& templates = mapTemplates(e);
    starter.prefabStar1 = templates.stars[0];
    starter.prefabStar2 = templates.stars[1];
    starter.prefabStar3 = templates.stars[2];
    starter.spriteGreen = kit::uiSprite("LevelButtonDone");
    starter.spriteRed = kit::uiSprite("LevelButtonNext");
    starter.superMario = qm::boldFont();

    // The map: the world pages on the carousel's strip.
    GameObject& map = kit::canvas(e, "Map", 0);
    GameObject& worlds = kit::widget(e, map, "Worlds", kit::fill());
    worlds.transform().localScale = {lm::kStripScale, lm::kStripScale};
    auto& selector = worlds.addComponent<CtrlSelectorMundo>();
    qm::UiText* winFirst = nullptr;
    qm::UiText* moreStars = nullptr;
    kit::LockedLine& locked = lockedLine(e, winFirst, moreStars);
    const Wiring wiring{nav, starter, selector, locked, *winFirst, *moreStars};
    GameObject& strip = worldStrip(e, worlds, worldCount, wiring);
    selector.gridWorlds = qm::Handle<GameObject>(&strip);
    nav.panelFadeLoad = fadePanel(e, map, "PanelFadeLoad");
    nav.screenRoots = {qm::Handle<GameObject>(&map), qm::Handle<GameObject>(&controls)};

    // The controls: back to the menu, the star total, the page indicators, the carousel's buttons.
    qm::Button& back = kit::iconButton(e, controls,
                                       {.name = scenes::levelmap::kBackButton,
                                        .place = kit::at({0.0f, 1.0f}, {130.0f, 130.0f}, {36.0f, -30.0f}),
                                        .icon = "IconHome"});
    back.onClick.addPersistentListener(starter, &LevelMapStarter::click);
    back.onClick.addPersistentListener(nav, &UIButtons::LoadSceneButton, std::string(kMainScene));
    starter.starsText = qm::Handle<qm::UiText>(
        &kit::counter(e, controls,
                      {.name = "Stars",
                       .place = kit::at({1.0f, 1.0f}, {250.0f, 110.0f}, {-40.0f, -40.0f}),
                       .icon = "StarFull"}));

    constexpr float kDotPitch = 64.0f;
    GameObject& dots = kit::widget(
        e, controls, "PageDots",
        kit::centred({0.5f, 0.0f}, {kDotPitch * static_cast<float>(worldCount), 50.0f}, {0.0f, 50.0f}));
    for (int w = 1; w <= worldCount; ++w)
        kit::image(kit::widget(e, dots, "PageDot" + std::to_string(w),
                               kit::centred({0.0f, 0.5f}, {44.0f, 44.0f},
                                            {kDotPitch * (static_cast<float>(w) - 0.5f), 0.0f})),
                   "PageDot");
    selector.gridIndicadores = qm::Handle<GameObject>(&dots);

    qm::Button& prev = kit::iconButton(e, controls,
                                       {.name = scenes::levelmap::kButtonPrev,
                                        .place = kit::centred({0.0f, 0.5f}, {140.0f, 140.0f}, {105.0f, 0.0f}),
                                        .face = "RoundButtonYellow",
                                        .icon = "IconBack"});
    prev.onClick.addPersistentListener(starter, &LevelMapStarter::click);
    prev.onClick.addPersistentListener(selector, &CtrlSelectorMundo::prevWorld);
    selector.buttonPrev = qm::Handle<GameObject>(&prev.gameObject());
    qm::Button& next =
        kit::iconButton(e, controls,
                        {.name = scenes::levelmap::kButtonNext,
                         .place = kit::centred({1.0f, 0.5f}, {140.0f, 140.0f}, {-105.0f, 0.0f}),
                         .face = "RoundButtonYellow",
                         .icon = "IconNext"});
    next.onClick.addPersistentListener(starter, &LevelMapStarter::click);
    next.onClick.addPersistentListener(selector, &CtrlSelectorMundo::nextWorld);
    selector.buttonNext = qm::Handle<GameObject>(&next.gameObject());
    nav.panelFadeLoad2 = fadePanel(e, controls, "PanelFadeLoad");

    // The info panels, over everything; the last fade panel covers them too.
    GameObject& panels = kit::canvas(e, "Panels", 2);
    nav.panelInfoSelectedLevel = qm::Handle<GameObject>(&regularInfoPanel(e, panels, wiring));
    GameObject& finalPanel = finalInfoPanel(e, panels, wiring);
    nav.panelInfoFinalLevel = qm::Handle<GameObject>(&finalPanel);
    starter.panelInfoFinalLevel = qm::Handle<GameObject>(&finalPanel);
    nav.panelFadeLoad3 = fadePanel(e, panels, "PanelFadeLoad");

    // Wording in the player's language.
    qm::GameObject& lang = e.createObject("LanguageController");
    lang.addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(scene, mapTexts(scene, "Map/Worlds/Strip"));
}

}  // namespace scenes
