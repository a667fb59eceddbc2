/*
 * Draws a short puzzle animation and encodes it as a video clip. writeReel takes the size and
 * length from reelSettings and gives the encoder a callback that draws frame i with reelFrame.
 * Each frame rebuilds the board from kPresses and its own index, so no state passes from one frame
 * to the next.
 */
#include "content/ads/ad_reel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/image/canvas.h"

namespace ads {
namespace {

namespace d = qm::draw;

// Cells are numbered row by row from the top left: cell 7 is row 1, column 2.
constexpr int kSide = 5;
// The presses that solve the board, in order; the board starts as these same presses make it from dark.
constexpr std::array<int, 7> kPresses = {6, 18, 2, 12, 22, 8, 16};

using Board = std::array<bool, kSide * kSide>;

// Row and column are tested separately so that a press does not wrap round an edge: cell 4 toggles
// 4, 9 and 3, but not 5, which starts the next row.
void press(Board& b, int cell) {
    const int r = cell / kSide, c = cell % kSide;
    const int around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& o : around) {
        const int rr = r + o[0], cc = c + o[1];
        if (rr >= 0 && rr < kSide && cc >= 0 && cc < kSide) b[rr * kSide + cc] = !b[rr * kSide + cc];
    }
}

}  // namespace

qm::video::ClipSettings reelSettings() {
    qm::video::ClipSettings s;
    s.width = 640;
    s.height = 360;
    s.framesPerSecond = 20;
    s.frameCount = 160;
    s.codec = qm::video::ClipCodec::H264;
    return s;
}

qm::Image reelFrame(int frameIndex, int frameCount, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    d::Canvas canvas(width, height);
    canvas.flood(d::Paint::linear({0, 0}, {0, h}, d::Color::hex(0x1b2340), d::Color::hex(0x0c1020)));

    // The first part of the reel presses the lights out one by one; the rest shows the solved board.
    const float t = frameCount > 1 ? static_cast<float>(frameIndex) / (frameCount - 1) : 1.0f;
    const float pressSpan = 0.75f;
    // With 160 frames the first press shows at frame 18 (18/159 / 0.75 * 7 = 1.06) and the seventh
    // at frame 120. After that the quotient goes on to 9.3, so the minimum holds it at 7.
    const int pressesDone = std::min(static_cast<int>(kPresses.size()),
                                     static_cast<int>(t / pressSpan * static_cast<float>(kPresses.size())));
    Board board{};
    // A press undoes itself and the order of presses does not matter, so after the first few are
    // repeated the lights left are those of the remaining presses, and after all seven the board
    // is dark.
    for (int cell : kPresses) press(board, cell);
    for (int i = 0; i < pressesDone; ++i) press(board, kPresses[static_cast<std::size_t>(i)]);
    const bool solved = pressesDone == static_cast<int>(kPresses.size());

    // All sizes follow the height: at 360 a cell is 54, a gap 9 and the board 5 * 54 + 4 * 9 =
    // 306.
    const float cellSize = h * 0.15f, gap = h * 0.025f;
    const float boardSize = kSide * cellSize + (kSide - 1) * gap;
    const float x0 = (w - boardSize) * 0.5f, y0 = (h - boardSize) * 0.5f;
    const d::Color lit = d::Color::hex(0xffd34d), dark = d::Color::hex(0x2e3552);
    // Solved: every light out, and the board's frame glows green.
    const float glow = solved ? 0.5f + 0.5f * std::sin(t * 60.0f) : 0.0f;
    const d::Box frame{{x0 - gap * 2, y0 - gap * 2}, {x0 + boardSize + gap * 2, y0 + boardSize + gap * 2}};
    if (solved)
        canvas.fill(d::Shape::roundedRect(frame, gap * 2).grown(gap * (0.5f + glow)),
                    d::Color::hex(0x5be37a, 0.35f + 0.4f * glow), gap * 1.5f);
    // Painted after the green glow, so that the glow shows mainly as a rim around the frame.
    canvas.fill(d::Shape::roundedRect(frame, gap * 2), d::Color::hex(0x070a14, 0.9f));
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        const float cx = x0 + static_cast<float>(cell % kSide) * (cellSize + gap);
        const float cy = y0 + static_cast<float>(cell / kSide) * (cellSize + gap);
        const d::Shape square =
            d::Shape::roundedRect({{cx, cy}, {cx + cellSize, cy + cellSize}}, cellSize * 0.18f);
        if (board[static_cast<std::size_t>(cell)]) {
            canvas.fill(square.grown(gap * 0.6f), lit.withAlpha(0.35f), gap);
            canvas.fill(square, d::Paint::radial({cx + cellSize * 0.4f, cy + cellSize * 0.35f}, cellSize,
                                                 lit.lighter(0.5f), lit));
        } else {
            canvas.fill(square, dark);
        }
    }
    // The pointer over the next light to press.
    if (!solved) {
        // The index stays in range because an unsolved board has fewer than seven presses done.
        const int next = kPresses[static_cast<std::size_t>(pressesDone)];
        const float cx = x0 + static_cast<float>(next % kSide) * (cellSize + gap) + cellSize * 0.5f;
        const float cy = y0 + static_cast<float>(next / kSide) * (cellSize + gap) + cellSize * 0.5f;
        canvas.stroke(d::Shape::circle({cx, cy}, cellSize * 0.32f), cellSize * 0.08f,
                      d::Color{1, 1, 1, 0.9f});
    }
    return canvas.toImage();
}

qm::video::ClipResult writeReel(const std::string& path) {
    const qm::video::ClipSettings s = reelSettings();
    return qm::video::encodeClip(path, s,
                                 [&s](int i) { return reelFrame(i, s.frameCount, s.width, s.height); });
}

}  // namespace ads
