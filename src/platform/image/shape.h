#pragma once
// Shapes for the drawing kit, described by signed distance: negative inside, positive outside, in drawing
// units. A distance field gives anti-aliased edges for free (coverage from the distance to the edge), soft
// shadows (a wider ramp) and outlines (a band around the edge), and shapes combine with min/max. Shapes are
// immutable values that share their nodes; copying one is cheap.
#include <functional>
#include <memory>
#include <vector>

namespace qm::draw {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float xv, float yv) : x(xv), y(yv) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
};
float dot(Vec2 a, Vec2 b);
float length(Vec2 v);
// The point at `angleRad` on a circle (0 = right, growing clockwise on screen since y points down).
Vec2 polar(Vec2 centre, float radius, float angleRad);

// Axis-aligned box: min corner and max corner.
struct Box {
    Vec2 lo, hi;
    Box expanded(float by) const { return {{lo.x - by, lo.y - by}, {hi.x + by, hi.y + by}}; }
    Box united(const Box& o) const;
    Box intersected(const Box& o) const;
    float width() const { return hi.x - lo.x; }
    float height() const { return hi.y - lo.y; }
    Vec2 centre() const { return (lo + hi) * 0.5f; }
};

class Shape {
  public:
    // An empty shape: infinitely far away everywhere.
    Shape();

    float distance(Vec2 p) const;
    // A box outside of which the shape's distance is positive; may be loose.
    Box bounds() const;

    // Primitives.
    static Shape circle(Vec2 centre, float radius);
    static Shape ellipse(Vec2 centre, float rx, float ry);
    static Shape rect(Box box);
    static Shape roundedRect(Box box, float radius);
    // Closed polygon through the points in order (either winding).
    static Shape polygon(std::vector<Vec2> points);
    // Regular star: `points` tips at `outer` radius, valleys at `inner`, first tip at `angleRad` (-pi/2 =
    // up).
    static Shape star(Vec2 centre, int points, float outer, float inner, float angleRad = -1.5707963f);
    static Shape regularPolygon(Vec2 centre, int sides, float radius, float angleRad = -1.5707963f);
    // A straight stroke of the given full width with round caps.
    static Shape segment(Vec2 a, Vec2 b, float width);
    // A quadratic curve stroke from a to c bent towards b, round caps.
    static Shape curve(Vec2 a, Vec2 b, Vec2 c, float width, int pieces = 12);
    static Shape ring(Vec2 centre, float radius, float width);
    // Part of a ring between two angles (radians, clockwise on screen from `fromRad` to `toRad`), round ends.
    static Shape arc(Vec2 centre, float radius, float fromRad, float toRad, float width);
    // Pie wedge between two angles.
    static Shape wedge(Vec2 centre, float radius, float fromRad, float toRad);
    // Heart with its bottom tip at the bottom of `box`, filling the box.
    static Shape heart(Box box);
    // Anything else: a distance function and its bounds.
    static Shape custom(std::function<float(Vec2)> distance, Box bounds);

    // Combinations.
    Shape operator|(const Shape& o) const;  // union
    Shape operator&(const Shape& o) const;  // intersection
    Shape operator-(const Shape& o) const;  // this minus o
    Shape smoothUnion(const Shape& o, float k) const;

    // Edits.
    Shape grown(float by) const;  // moves the edge out by `by` (rounds corners)
    Shape shrunk(float by) const { return grown(-by); }
    Shape band(float width) const;  // a band of this width centred on the edge
    Shape translated(Vec2 by) const;
    Shape rotated(float angleRad, Vec2 pivot) const;
    Shape scaled(float factor, Vec2 pivot) const;
    Shape scaled(float sx, float sy, Vec2 pivot) const;  // distance approximated for unequal factors
    Shape mirroredX(float axisX) const;                  // mirror image across the vertical line x = axisX

    struct Node;
    explicit Shape(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  private:
    std::shared_ptr<const Node> node_;
};

}  // namespace qm::draw
