#include "content/art/art_book.h"

#include <cmath>
#include <functional>

#include "content/art/parts.h"
#include "platform/log/log.h"

namespace qm {
namespace {

using art::Canvas;

struct Entry {
    ArtInfo info;
    std::function<void(Canvas&)> draw;
};

std::vector<Entry> buildBook() {
    std::vector<Entry> book;
    auto add = [&book](std::string name, std::string group, float aspect, int height, float inset,
                       std::function<void(Canvas&)> fn) {
        book.push_back({ArtInfo{std::move(name), std::move(group), aspect, height, inset}, std::move(fn)});
    };
    using namespace art;
    add("Red", "tiles", 1, 160, 0, drawRedTile);
    add("Yellow", "tiles", 1, 160, 0, drawYellowTile);
    add("Green", "tiles", 1, 160, 0, drawGreenTile);
    add("Blue", "tiles", 1, 160, 0, drawBlueTile);
    add("Purple", "tiles", 1, 160, 0, drawPurpleTile);
    add("Orange", "tiles", 1, 160, 0, drawOrangeTile);
    add("Box", "tiles", 1, 160, 0, drawBox);
    add("Cookie", "tiles", 1, 160, 0, drawCookie);
    add("Ice", "tiles", 1, 160, 0, [](Canvas& c) { drawIce(c, false); });
    add("IceCracked", "tiles", 1, 160, 0, [](Canvas& c) { drawIce(c, true); });
    add("Spider", "board", 1, 160, 0, [](Canvas& c) { drawSpider(c, false); });
    add("SpiderDizzy", "board", 1, 160, 0, [](Canvas& c) { drawSpider(c, true); });
    for (int i = 0; i < 3; ++i) {
        add("Cobweb" + std::to_string(i + 1), "board", 1, 160, 0, [i](Canvas& c) { drawCobweb(c, i); });
    }
    add("MarkerSlot", "board", 1, 160, 0, drawMarkerSlot);
    add("StarFull", "stars", 1, 96, 0, [](Canvas& c) { drawStar(c, true); });
    add("StarEmpty", "stars", 1, 96, 0, [](Canvas& c) { drawStar(c, false); });
    for (int i = 0; i <= 3; ++i) {
        add("Rank" + std::to_string(i), "stars", 2.2f, 200, 0, [i](Canvas& c) { drawRank(c, i); });
    }
    for (int w = 1; w <= 4; ++w) {
        add("Knight" + std::to_string(w) + "Caged", "characters", 0.8f, 400, 0,
            [w](Canvas& c) { drawKnight(c, w, true); });
    }
    for (int w = 1; w <= 4; ++w) {
        add("Knight" + std::to_string(w) + "Free", "characters", 0.8f, 400, 0,
            [w](Canvas& c) { drawKnight(c, w, false); });
    }
    for (int w = 1; w <= 4; ++w) {
        add("Character" + std::to_string(w), "characters", 1, 400, 0,
            [w](Canvas& c) { drawCharacter(c, w); });
    }
    for (int w = 1; w <= 4; ++w) {
        add("Background" + std::to_string(w), "worlds", 16.0f / 9.0f, 1080, 0,
            [w](Canvas& c) { drawBackground(c, w); });
    }
    add("ColorBomb", "powerups", 1, 160, 0, drawColorBomb);
    add("CrossBomb", "powerups", 1, 160, 0, drawCrossBomb);
    const char* cones[] = {"ConeUp", "ConeRight", "ConeDown", "ConeLeft"};
    for (int d = 0; d < 4; ++d) add(cones[d], "powerups", 1, 160, 0, [d](Canvas& c) { drawCone(c, d); });
    add("MagicTouch", "powerups", 1, 160, 0, drawMagicTouch);
    add("FreezeTouch", "powerups", 1, 160, 0, drawFreezeTouch);
    add("MagicTouchArea", "powerups", 1, 160, 0, drawMagicTouchArea);
    add("Coin", "rewards", 1, 96, 0, drawCoin);
    add("SpinTicket", "rewards", 1.6f, 120, 0, drawSpinTicket);
    add("Gift", "rewards", 1, 160, 0, drawGift);
    add("PrizeWheel", "rewards", 1, 720, 0, drawPrizeWheel);
    add("WheelPointer", "rewards", 0.75f, 160, 0, drawWheelPointer);
    add("BadgeAlert", "rewards", 1, 64, 0, drawBadgeAlert);
    add("Panel", "interface", 1, 256, 0.3f, [](Canvas& c) { drawPanel(c, false); });
    add("PanelInner", "interface", 1, 256, 0.25f, [](Canvas& c) { drawPanel(c, true); });
    add("Ribbon", "interface", 3.2f, 160, 0, drawRibbon);
    const std::pair<const char*, Color> buttons[] = {
        {"ButtonGreen", palette::green()},   {"ButtonBlue", palette::blue()},
        {"ButtonRed", palette::red()},       {"ButtonYellow", palette::yellow()},
        {"ButtonPurple", palette::purple()}, {"ButtonGrey", palette::grey()}};
    for (const auto& [name, colour] : buttons) {
        const Color col = colour;
        add(name, "interface", 2.4f, 120, 0.45f, [col](Canvas& c) { drawButton(c, col); });
    }
    const std::pair<const char*, Color> round[] = {{"RoundButtonGreen", palette::green()},
                                                   {"RoundButtonBlue", palette::blue()},
                                                   {"RoundButtonRed", palette::red()},
                                                   {"RoundButtonYellow", palette::yellow()}};
    for (const auto& [name, colour] : round) {
        const Color col = colour;
        add(name, "interface", 1, 128, 0, [col](Canvas& c) { drawRoundButton(c, col); });
    }
    add("LevelButtonDone", "interface", 1, 140, 0, [](Canvas& c) { drawLevelButton(c, 0); });
    add("LevelButtonNext", "interface", 1, 140, 0, [](Canvas& c) { drawLevelButton(c, 1); });
    add("LevelButtonLocked", "interface", 1, 140, 0, [](Canvas& c) { drawLevelButton(c, 2); });
    add("PageDot", "interface", 1, 40, 0, drawPageDot);
    add("BoardPanel", "interface", 1, 256, 0.25f, drawBoardPanel);
    add("TimeBarFrame", "interface", 8, 96, 0.48f, drawTimeBarFrame);
    add("TimeBarFill", "interface", 8, 96, 0.48f, drawTimeBarFill);
    const char* icons[] = {"IconPlay",  "IconPause",   "IconBack",     "IconHome",    "IconRetry",
                           "IconNext",  "IconSoundOn", "IconSoundOff", "IconMusicOn", "IconMusicOff",
                           "IconLock",  "IconShop",    "IconHelp",     "IconClose",   "IconVideo",
                           "IconClock", "IconHand"};
    for (int i = 0; i < 17; ++i) add(icons[i], "icons", 1, 96, 0, [i](Canvas& c) { drawIcon(c, i); });
    const char* particles[] = {"ParticleSpark", "ParticleStar",  "ParticleShard",
                               "ParticleGlow",  "ParticleCrumb", "ParticleSplinter"};
    for (int i = 0; i < 6; ++i)
        add(particles[i], "particles", 1, 48, 0, [i](Canvas& c) { drawParticle(c, i); });
    return book;
}

const std::vector<Entry>& book() {
    // The book's tables are never freed: art may still be drawn on worker threads while statics are torn
    // down.
    static const std::vector<Entry>& entries = *new std::vector<Entry>(buildBook());
    return entries;
}

}  // namespace

const std::vector<ArtInfo>& artCatalogue() {
    static const std::vector<ArtInfo>& infos = *new std::vector<ArtInfo>([] {
        std::vector<ArtInfo> v;
        for (const Entry& e : book()) v.push_back(e.info);
        return v;
    }());
    return infos;
}

const std::vector<std::string>& artNames() {
    static const std::vector<std::string>& names = *new std::vector<std::string>([] {
        std::vector<std::string> v;
        for (const Entry& e : book()) v.push_back(e.info.name);
        return v;
    }());
    return names;
}

const ArtInfo* findArt(std::string_view name) {
    for (const Entry& e : book()) {
        if (e.info.name == name) return &e.info;
    }
    return nullptr;
}

Image drawArt(std::string_view name, int heightPx) {
    for (const Entry& e : book()) {
        if (e.info.name != name) continue;
        if (heightPx < 1) {
            debuglog::write("drawArt: height " + std::to_string(heightPx) + " too small for " +
                            std::string(name));
            return {};
        }
        const int widthPx = std::max(1, static_cast<int>(std::lround(heightPx * e.info.aspect)));
        // The drawing grid is 100 units high; the width follows the aspect.
        art::Canvas canvas(widthPx, heightPx, heightPx / 100.0f);
        e.draw(canvas);
        return canvas.toImage();
    }
    debuglog::write("drawArt: no art named " + std::string(name));
    return {};
}

}  // namespace qm
