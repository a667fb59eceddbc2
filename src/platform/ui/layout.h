#pragma once
// Layout of children: the grid layout, and the layout element that a child carries to opt out of (or to size
// itself within) its parent's layout.
#include "platform/math/vec2.h"
#include "platform/object/component.h"

namespace qm {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// A child's wishes to its parent's layout. ignoreLayout takes the child out of the grid altogether.
class LayoutElement : public Behaviour<LayoutElement> {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;  // -1: not set
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// GridLayout: places its active children that have a RectTransform (and no ignoreLayout) in cells of
// cellSize, in hierarchy order: along the start axis from the start corner, wrapping to the next row (or
// column). Each placed child is anchored at the grid's upper-left corner and sized to its cell (its pivot is
// kept), so the child's own children lay out inside the cell.
//
// Column count: fixed by the constraint, or (Flexible) as many cells as fit in the width after padding. The
// block of cells is placed inside the padded rectangle by childAlignment.
class GridLayout : public Behaviour<GridLayout> {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    Padding padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Alignment childAlignment = Alignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Places the children now (the canvas layout pass calls this before laying out the children).
    void arrange();
    // Number of columns and rows the current children take.
    int columns() const;
    int rows() const;

  private:
    void gridShape(int childCount, int& cols, int& rowsOut) const;
};

}  // namespace qm
