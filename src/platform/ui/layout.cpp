/*
 * Derives a column and row count from the number of placed children and the grid's own rectangle,
 * then writes anchors, size and position into each placed child. Placing and the count queries
 * share the same shape calculation and the same test for which children take part, so their
 * answers agree. Only RectTransform fields are written here; a child's Transform follows when the
 * child itself is laid out, so arranging has to come before that step.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

namespace qm {
namespace {

bool isLaidOut(const GameObject& child) {
    if (!child.activeSelf() || child.isPendingDestroy() || !child.getComponent<RectTransform>()) return false;
    // A disabled LayoutElement has no say: its ignoreLayout counts only while the component is
    // enabled.
    const auto* le = child.getComponent<LayoutElement>();
    return !(le && le->enabled() && le->ignoreLayout);
}

// The children the grid places, in child order, into a list reused from call to call: layout runs on every
// hit test and frame, and must not allocate.
const std::vector<RectTransform*>& laidOutChildren(const GameObject& o) {
    // The returned reference is to this one list per thread, so the next call on the thread
    // overwrites it. Use it up before anything can arrange another grid.
    static thread_local std::vector<RectTransform*> out;
    out.clear();
    for (const auto& child : o.children())
        if (isLaidOut(*child)) out.push_back(child->getComponent<RectTransform>());
    return out;
}

// Counts without touching the shared list, so asking for the shape cannot disturb an arrange that
// is walking it.
int laidOutCount(const GameObject& o) {
    int n = 0;
    for (const auto& child : o.children()) n += isLaidOut(*child);
    return n;
}

// Division rounded up: 7 children in columns of 3 give (7 + 2) / 3 = 3. A divisor of zero or less
// returns a unchanged instead of dividing.
int ceilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

}  // namespace

void GridLayout::gridShape(int n, int& cols, int& rowsOut) const {
    const RectTransform* self = gameObject().getComponent<RectTransform>();
    const Rect r = self ? self->rect() : Rect{};
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(1, constraintCount);
        cellCountY = n > cellCountX ? ceilDiv(n, cellCountX) : 1;
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(1, constraintCount);
        cellCountX = n > cellCountY ? ceilDiv(n, cellCountY) : 1;
    } else {
        const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
        // n cells have only n - 1 gaps, so one spacing is added to the width before dividing: 320
        // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps a width that
        // fits exactly from losing a column to float rounding.
        cellCountX =
            stepX <= 0 ? INT_MAX
                       : std::max(1, static_cast<int>(std::floor(
                                         (r.w - padding.left - padding.right + spacing.x + 0.001f) / stepX)));
        cellCountY =
            stepY <= 0 ? INT_MAX
                       : std::max(1, static_cast<int>(std::floor(
                                         (r.h - padding.top - padding.bottom + spacing.y + 0.001f) / stepY)));
    }
    // Must come before the clamps below: std::clamp needs its upper bound to be no less than 1
    // here, and n would be 0.
    if (n <= 0) {
        cols = rowsOut = 0;
        return;
    }
    if (startAxis == Axis::Horizontal) {
        cols = std::clamp(cellCountX, 1, n);
        rowsOut = std::clamp(cellCountY, 1, ceilDiv(n, cellCountX));
    } else {
        rowsOut = std::clamp(cellCountY, 1, n);
        cols = std::clamp(cellCountX, 1, ceilDiv(n, cellCountY));
    }
}

int GridLayout::columns() const {
    int c, r;
    gridShape(laidOutCount(gameObject()), c, r);
    return c;
}

int GridLayout::rows() const {
    int c, r;
    gridShape(laidOutCount(gameObject()), c, r);
    return r;
}

void GridLayout::arrange() {
    const std::vector<RectTransform*>& kids = laidOutChildren(gameObject());
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols = 0, rowCount = 0;
    gridShape(n, cols, rowCount);
    const RectTransform* self = gameObject().getComponent<RectTransform>();
    const Rect r = self ? self->rect() : Rect{};

    // Cells run along the main axis until its count, then wrap.
    const int perMainAxis = std::max(1, startAxis == Axis::Horizontal ? cols : rowCount);

    const Vec2 required{cols * cellSize.x + (cols - 1) * spacing.x,
                        rowCount * cellSize.y + (rowCount - 1) * spacing.y};
    const int align = static_cast<int>(childAlignment);
    // Relies on the order of Alignment, three per row: MiddleRight is 5, so 5 % 3 = 2 gives 1.0
    // across and 5 / 3 = 1 gives 0.5 down.
    const float alignX = (align % 3) * 0.5f, alignY = (align / 3) * 0.5f;
    // The factor shares out the space left over: 400 wide with a 320 block leaves 80, so centring
    // starts 40 in. When the block is too wide the leftover is negative and a centred block sticks
    // out on both sides.
    const float startX = padding.left + (r.w - padding.left - padding.right - required.x) * alignX;
    const float startY = padding.top + (r.h - padding.top - padding.bottom - required.y) * alignY;
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        // Mirrors the index, so with 3 columns cell 0 lands in column 2 and filling runs
        // leftwards.
        if (fromRight) px = cols - 1 - px;
        if (fromBottom) py = rowCount - 1 - py;
        RectTransform& child = *kids[static_cast<size_t>(i)];
        const float left = startX + (cellSize.x + spacing.x) * px;  // from the grid's left edge
        const float top = startY + (cellSize.y + spacing.y) * py;   // down from the grid's top edge
        child.anchorMin = {0, 1};
        child.anchorMax = {0, 1};
        child.sizeDelta = cellSize;
        // Anchored positions locate the pivot with y up, while top counts downwards, hence the
        // minus. A cell 100 high at top 110 with pivot 0.5 gets y = -110 - 50 = -160.
        child.anchoredPosition = {left + cellSize.x * child.pivot.x,
                                  -top - cellSize.y * (1.0f - child.pivot.y)};
        // Without this, the child's next layout would read a differing Transform position as a
        // deliberate move and add it to the cell position just set.
        child.discardTransformMove();
    }
}

}  // namespace qm
