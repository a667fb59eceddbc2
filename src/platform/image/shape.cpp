/*
 * Describes shapes as trees of signed distance functions: negative inside, zero on the edge,
 * positive outside. The factories make leaf nodes, and the operators and transforms wrap existing
 * nodes in new ones, sharing the children instead of copying them. A distance query runs from the
 * root down to the leaves and is combined on the way back; bounds are worked out along the same
 * path. Nodes are held as const once wrapped in a Shape, which is what makes sharing them between
 * shapes sound.
 */
#include "platform/image/shape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace qm::draw {

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
// The angle is in radians, measured from +x towards +y.
Vec2 polar(Vec2 c, float r, float a) {
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Box Box::united(const Box& o) const {
    return {{std::min(lo.x, o.lo.x), std::min(lo.y, o.lo.y)},
            {std::max(hi.x, o.hi.x), std::max(hi.y, o.hi.y)}};
}
// Boxes that don't overlap give a lo beyond hi: x ranges 0..2 and 5..8 become lo 5, hi 2.
Box Box::intersected(const Box& o) const {
    return {{std::max(lo.x, o.lo.x), std::max(lo.y, o.lo.y)},
            {std::min(hi.x, o.hi.x), std::min(hi.y, o.hi.y)}};
}

namespace {
constexpr float kFar = 1e9f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

struct Shape::Node {
    virtual ~Node() = default;
    virtual float distance(Vec2 p) const = 0;
    virtual Box bounds() const = 0;
};

namespace {

using Node = Shape::Node;
using NodePtr = std::shared_ptr<const Node>;

// Its huge distance makes it neutral in a union, where the other shape's smaller distance wins.
// Its box is still the point (0, 0), which does count when boxes are united.
struct EmptyNode final : Node {
    float distance(Vec2) const override { return kFar; }
    Box bounds() const override { return {{0, 0}, {0, 0}}; }
};

struct CircleNode final : Node {
    Vec2 c;
    float r;
    CircleNode(Vec2 cv, float rv) : c(cv), r(rv) {}
    float distance(Vec2 p) const override { return length(p - c) - r; }
    Box bounds() const override { return Box{c, c}.expanded(r); }
};

// Ellipse distance: Inigo Quilez's cheap approximation, exact on the edge and good near it.
struct EllipseNode final : Node {
    Vec2 c;
    float rx, ry;
    EllipseNode(Vec2 cv, float x, float y) : c(cv), rx(x), ry(y) {}
    float distance(Vec2 p) const override {
        const Vec2 q = p - c;
        // k0 is 1 on the edge, and k1 turns the excess back into units. With radii 4 and 2, the
        // point (6, 0) from the centre has k0 1.5 and k1 0.375, giving 2.
        const float k0 = length({q.x / rx, q.y / ry});
        const float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
        // At the centre k0 and k1 are both zero and would divide to NaN; the nearest edge there is
        // the shorter radius away.
        if (k1 < 1e-12f) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    }
    Box bounds() const override { return {{c.x - rx, c.y - ry}, {c.x + rx, c.y + ry}}; }
};

struct RoundedRectNode final : Node {
    Box box;
    float r;
    // The radius is capped at half the shorter side, so the inner box in `distance` can't get a
    // negative size: a 10 x 4 box asked for 5 gets 2.
    RoundedRectNode(Box b, float rv) : box(b), r(std::min(rv, std::min(b.width(), b.height()) * 0.5f)) {}
    float distance(Vec2 p) const override {
        const Vec2 c = box.centre();
        // The shape is an inner box grown by r. For a 10 x 4 box with r 1, h is (4, 1); at the
        // centre q is (-4, -1), so the result is -1 - 1 = -2, the distance to the nearest long
        // side.
        const Vec2 h{box.width() * 0.5f - r, box.height() * 0.5f - r};
        const Vec2 q{std::fabs(p.x - c.x) - h.x, std::fabs(p.y - c.y) - h.y};
        const Vec2 qm{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return length(qm) + std::min(std::max(q.x, q.y), 0.0f) - r;
    }
    Box bounds() const override { return box; }
};

struct PolygonNode final : Node {
    std::vector<Vec2> v;
    Box box;
    explicit PolygonNode(std::vector<Vec2> pts) : v(std::move(pts)) {
        // Checked before v[0] seeds the box.
        assert(v.size() >= 3);
        box = {v[0], v[0]};
        for (const Vec2& p : v) box = box.united({p, p});
    }
    float distance(Vec2 p) const override {
        float d = dot(p - v[0], p - v[0]);
        float s = 1.0f;
        // j trails i and starts at the last vertex, so the closing edge is included without
        // repeating the first point.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vec2 e = v[j] - v[i];
            const Vec2 w = p - v[i];
            // The lower limit on the divisor keeps repeated vertices, whose edge has no length,
            // from dividing by zero.
            const float t = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-12f), 0.0f, 1.0f);
            const Vec2 b = w - e * t;
            // Squared distances are compared, leaving a single square root for the end.
            d = std::min(d, dot(b, b));
            // Each edge that crosses the horizontal line through p on one side of it flips the
            // sign, so an odd count means inside, whichever way the points wind. Using >= at one
            // end and < at the other counts a vertex shared by two edges once. Areas a
            // self-crossing outline covers twice come out as outside.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    }
    Box bounds() const override { return box; }
};

struct SegmentNode final : Node {
    Vec2 a, b;
    float hw;
    SegmentNode(Vec2 av, Vec2 bv, float w) : a(av), b(bv), hw(w * 0.5f) {}
    float distance(Vec2 p) const override {
        const Vec2 pa = p - a, ba = b - a;
        // Clamping to the ends gives round caps. From (0, 0) to (10, 0) with width 2, the point
        // (13, 4) clamps to the far end: length 5, less 1, is 4.
        const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f), 0.0f, 1.0f);
        return length(pa - ba * h) - hw;
    }
    Box bounds() const override { return Box{a, a}.united({b, b}).expanded(hw); }
};

// Ring sector: the distance to the arc's centre line, less half the width.
struct ArcNode final : Node {
    Vec2 c;
    float r, from, sweep, hw;
    // `t` should not be below `f`: a negative sweep never matches an angle, leaving just the two
    // end caps.
    ArcNode(Vec2 cv, float rv, float f, float t, float w)
        : c(cv), r(rv), from(f), sweep(t - f), hw(w * 0.5f) {}
    float distance(Vec2 p) const override {
        const Vec2 q = p - c;
        float a = std::atan2(q.y, q.x) - from;
        // fmod keeps the sign of its input, so negative angles get a full turn added. This lets an
        // arc cross the point where atan2 jumps: with from 3 and an angle of -3, a goes from -6 to
        // about 0.28.
        a = std::fmod(a, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        if (a <= sweep) return std::fabs(length(q) - r) - hw;
        // Past the sweep the nearest part of the centre line is one of its ends, which rounds them
        // off.
        const Vec2 e0 = polar(c, r, from), e1 = polar(c, r, from + sweep);
        return std::min(length(p - e0), length(p - e1)) - hw;
    }
    Box bounds() const override { return Box{c, c}.expanded(r + hw); }
};

struct WedgeNode final : Node {
    Vec2 c;
    float r, from, sweep;
    WedgeNode(Vec2 cv, float rv, float f, float t) : c(cv), r(rv), from(f), sweep(t - f) {}
    static float segDist(Vec2 p, Vec2 a, Vec2 b) {
        const Vec2 pa = p - a, ba = b - a;
        const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f), 0.0f, 1.0f);
        return length(pa - ba * h);
    }
    float distance(Vec2 p) const override {
        const Vec2 q = p - c;
        float a = std::atan2(q.y, q.x) - from;
        a = std::fmod(a, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        const float lr = length(q);
        const Vec2 e0 = polar(c, r, from), e1 = polar(c, r, from + sweep);
        // Both straight sides run from the centre to the arc's ends, so their distances also cover
        // the three corners.
        const float edges = std::min(segDist(p, c, e0), segDist(p, c, e1));
        if (a <= sweep) {
            if (lr > r) return lr - r;
            // Inside, the nearer of arc and sides decides. For a quarter of radius 10 starting at
            // angle 0, the point (3, 4) is 5 from the arc and 3 from a side, giving -3.
            return -std::min(r - lr, edges);
        }
        return edges;
    }
    Box bounds() const override { return Box{c, c}.expanded(r); }
};

struct HeartNode final : Node {
    Box box;
    explicit HeartNode(Box b) : box(b) {}
    // The unit heart spans x in [-0.6, 0.6] and y in [0, 1.06] (y up, tip at 0); it is fitted into the box.
    float distance(Vec2 p) const override {
        const float sx = box.width() / 1.2f, sy = box.height() / 1.06f;
        // The smaller scale is used for the result, so a stretched heart understates distances
        // instead of overstating them.
        const float s = std::min(sx, sy);
        Vec2 q{(p.x - box.centre().x) / sx, (box.hi.y - p.y) / sy};
        // The heart is symmetric, so only its right half is worked out.
        q.x = std::fabs(q.x);
        float d;
        if (q.y + q.x > 1.0f) {
            d = length(q - Vec2{0.25f, 0.75f}) - std::sqrt(2.0f) / 4.0f;
        } else {
            // Below the lobe the edge is the line x = y plus the notch at (0, 1). m projects the
            // point onto that line, and the side of the line gives the sign: (0, 0.5) has m 0.25
            // and d about -0.35.
            const float m = 0.5f * std::max(q.x + q.y, 0.0f);
            const float d1 = dot(q - Vec2{0, 1}, q - Vec2{0, 1});
            const float d2 = dot(q - Vec2{m, m}, q - Vec2{m, m});
            d = std::sqrt(std::min(d1, d2)) * (q.x - q.y > 0 ? 1.0f : -1.0f);
        }
        return d * s;
    }
    Box bounds() const override { return box.expanded(box.width() * 0.02f); }
};

// The box is taken as given and never checked against `fn`.
struct CustomNode final : Node {
    std::function<float(Vec2)> fn;
    Box box;
    CustomNode(std::function<float(Vec2)> f, Box b) : fn(std::move(f)), box(b) {}
    float distance(Vec2 p) const override { return fn(p); }
    Box bounds() const override { return box; }
};

struct UnionNode final : Node {
    NodePtr a, b;
    UnionNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
    // The smaller distance is negative as soon as either child contains the point.
    float distance(Vec2 p) const override { return std::min(a->distance(p), b->distance(p)); }
    Box bounds() const override { return a->bounds().united(b->bounds()); }
};

struct IntersectNode final : Node {
    NodePtr a, b;
    IntersectNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
    // The larger distance is negative only where both children contain the point.
    float distance(Vec2 p) const override { return std::max(a->distance(p), b->distance(p)); }
    Box bounds() const override { return a->bounds().intersected(b->bounds()); }
};

struct SubtractNode final : Node {
    NodePtr a, b;
    SubtractNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
    // Negating b's distance swaps its inside and outside, so this is a intersected with everything
    // that isn't b.
    float distance(Vec2 p) const override { return std::max(a->distance(p), -b->distance(p)); }
    Box bounds() const override { return a->bounds(); }
};

struct SmoothUnionNode final : Node {
    NodePtr a, b;
    float k;
    SmoothUnionNode(NodePtr x, NodePtr y, float kv) : a(std::move(x)), b(std::move(y)), k(kv) {}
    float distance(Vec2 p) const override {
        const float d1 = a->distance(p), d2 = b->distance(p);
        // h is the weight of a: 1 once a is nearer by k or more, 0 once b is, and blended between.
        // k must be above zero, as it divides here.
        const float h = std::clamp(0.5f + 0.5f * (d2 - d1) / k, 0.0f, 1.0f);
        // The last term fills the joint, at most k / 4 deep where both distances are equal: with k
        // 4 and both at 1, the result is 0. The bounds grow by that same k / 4.
        return d2 + (d1 - d2) * h - k * h * (1.0f - h);
    }
    Box bounds() const override { return a->bounds().united(b->bounds()).expanded(k * 0.25f); }
};

struct GrowNode final : Node {
    NodePtr a;
    float by;
    GrowNode(NodePtr x, float b) : a(std::move(x)), by(b) {}
    float distance(Vec2 p) const override { return a->distance(p) - by; }
    // A negative `by` shrinks the shape, but the child's box is kept, which still covers it.
    Box bounds() const override { return a->bounds().expanded(std::max(by, 0.0f)); }
};

struct BandNode final : Node {
    NodePtr a;
    float hw;
    BandNode(NodePtr x, float w) : a(std::move(x)), hw(w * 0.5f) {}
    // Taking the absolute value makes the old edge the middle of the band: a circle of radius 10
    // with width 2 gives -0.5 at radius 10.5 and 9 at the centre.
    float distance(Vec2 p) const override { return std::fabs(a->distance(p)) - hw; }
    Box bounds() const override { return a->bounds().expanded(hw); }
};

// Affine placement: p is mapped back into the child's frame; distances are scaled back by `scale`.
struct TransformNode final : Node {
    NodePtr a;
    Vec2 pivot, offset;
    // The defaults change nothing, so each factory below sets only the parts it needs. Scales must
    // be above zero, since `distance` divides by them and multiplies by the smaller.
    float cs = 1, sn = 0, sx = 1, sy = 1;
    bool mirror = false;
    float distance(Vec2 p) const override {
        // These steps undo `forward` in reverse order: offset, rotation, scale, then mirror. A
        // change to one must be matched in the other, or the bounds will no longer fit the shape.
        Vec2 q = p - offset - pivot;
        // undo rotation
        Vec2 r{q.x * cs + q.y * sn, -q.x * sn + q.y * cs};
        r = {r.x / sx, r.y / sy};
        if (mirror) r.x = -r.x;
        // Uneven scaling has no single factor for distances; the smaller one avoids overstating
        // them. With scales 2 and 3, a child distance of 1 becomes 2.
        return a->distance(r + pivot) * std::min(sx, sy);
    }
    Vec2 forward(Vec2 p) const {
        Vec2 q = p - pivot;
        if (mirror) q.x = -q.x;
        q = {q.x * sx, q.y * sy};
        return Vec2{q.x * cs - q.y * sn, q.x * sn + q.y * cs} + pivot + offset;
    }
    // The four mapped corners are boxed again, so a rotated shape may get a looser box: a square
    // of side 2 turned by 45 degrees gets one about 2.83 wide.
    Box bounds() const override {
        const Box b = a->bounds();
        const Vec2 corners[4] = {b.lo, {b.hi.x, b.lo.y}, b.hi, {b.lo.x, b.hi.y}};
        Vec2 f = forward(corners[0]);
        Box out{f, f};
        for (const Vec2& c : corners) {
            f = forward(c);
            out = out.united({f, f});
        }
        return out;
    }
};

}  // namespace

// A real node instead of a null pointer, so the calls below need no test.
Shape::Shape() : node_(std::make_shared<EmptyNode>()) {}
float Shape::distance(Vec2 p) const {
    return node_->distance(p);
}
Box Shape::bounds() const {
    return node_->bounds();
}

Shape Shape::circle(Vec2 c, float r) {
    return Shape(std::make_shared<CircleNode>(c, r));
}
Shape Shape::ellipse(Vec2 c, float rx, float ry) {
    // Nearly equal radii take the circle, whose distance is exact everywhere and cheaper.
    if (std::fabs(rx - ry) < 1e-4f) return circle(c, rx);
    return Shape(std::make_shared<EllipseNode>(c, rx, ry));
}
Shape Shape::rect(Box b) {
    return Shape(std::make_shared<RoundedRectNode>(b, 0.0f));
}
Shape Shape::roundedRect(Box b, float r) {
    return Shape(std::make_shared<RoundedRectNode>(b, r));
}
Shape Shape::polygon(std::vector<Vec2> pts) {
    return Shape(std::make_shared<PolygonNode>(std::move(pts)));
}

// Outer and inner corners alternate, starting with an outer one at `angle`; five points make ten
// corners 36 degrees apart. At least two points are needed to satisfy the polygon's minimum of
// three corners.
Shape Shape::star(Vec2 c, int points, float outer, float inner, float angle) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        pts.push_back(polar(c, (i % 2 == 0) ? outer : inner, angle + kPi * i / points));
    }
    return polygon(std::move(pts));
}

// The first corner lies at `angle`, and `sides` must be at least 3.
Shape Shape::regularPolygon(Vec2 c, int sides, float r, float angle) {
    std::vector<Vec2> pts;
    for (int i = 0; i < sides; ++i) pts.push_back(polar(c, r, angle + 2 * kPi * i / sides));
    return polygon(std::move(pts));
}

Shape Shape::segment(Vec2 a, Vec2 b, float w) {
    return Shape(std::make_shared<SegmentNode>(a, b, w));
}

Shape Shape::curve(Vec2 a, Vec2 b, Vec2 c, float w, int pieces) {
    Shape out;
    Vec2 prev = a;
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / pieces;
        // A quadratic Bezier point: b pulls the curve without usually lying on it. At t 0.5 the
        // weights of a, b and c are 0.25, 0.5 and 0.25.
        const Vec2 p = a * ((1 - t) * (1 - t)) + b * (2 * (1 - t) * t) + c * (t * t);
        // The first piece replaces the empty shape, whose box at (0, 0) would otherwise stretch
        // the bounds to the origin. The segments' round caps fill the joints; each extra piece
        // adds a level to the tree and work to each distance query.
        out = (i == 1) ? segment(prev, p, w) : (out | segment(prev, p, w));
        prev = p;
    }
    return out;
}

// The width is centred on r: radius 10 with width 2 covers 9 to 11.
Shape Shape::ring(Vec2 c, float r, float w) {
    return circle(c, r).band(w);
}
Shape Shape::arc(Vec2 c, float r, float from, float to, float w) {
    return Shape(std::make_shared<ArcNode>(c, r, from, to, w));
}
Shape Shape::wedge(Vec2 c, float r, float from, float to) {
    return Shape(std::make_shared<WedgeNode>(c, r, from, to));
}
Shape Shape::heart(Box b) {
    return Shape(std::make_shared<HeartNode>(b));
}
Shape Shape::custom(std::function<float(Vec2)> fn, Box b) {
    return Shape(std::make_shared<CustomNode>(std::move(fn), b));
}

Shape Shape::operator|(const Shape& o) const {
    return Shape(std::make_shared<UnionNode>(node_, o.node_));
}
Shape Shape::operator&(const Shape& o) const {
    return Shape(std::make_shared<IntersectNode>(node_, o.node_));
}
Shape Shape::operator-(const Shape& o) const {
    return Shape(std::make_shared<SubtractNode>(node_, o.node_));
}
Shape Shape::smoothUnion(const Shape& o, float k) const {
    return Shape(std::make_shared<SmoothUnionNode>(node_, o.node_, k));
}
Shape Shape::grown(float by) const {
    return Shape(std::make_shared<GrowNode>(node_, by));
}
Shape Shape::band(float w) const {
    return Shape(std::make_shared<BandNode>(node_, w));
}

// Each transform wraps the current node, so chained calls apply in the order written.
Shape Shape::translated(Vec2 by) const {
    auto t = std::make_shared<TransformNode>();
    t->a = node_;
    t->offset = by;
    return Shape(t);
}
Shape Shape::rotated(float angle, Vec2 pivot) const {
    auto t = std::make_shared<TransformNode>();
    t->a = node_;
    t->pivot = pivot;
    // Computed once here, as `distance` needs both on each query.
    t->cs = std::cos(angle);
    t->sn = std::sin(angle);
    return Shape(t);
}
Shape Shape::scaled(float f, Vec2 pivot) const {
    return scaled(f, f, pivot);
}
Shape Shape::scaled(float sx, float sy, Vec2 pivot) const {
    auto t = std::make_shared<TransformNode>();
    t->a = node_;
    t->pivot = pivot;
    t->sx = sx;
    t->sy = sy;
    return Shape(t);
}
Shape Shape::mirroredX(float axisX) const {
    auto t = std::make_shared<TransformNode>();
    t->a = node_;
    // The pivot's y can stay 0 because mirroring leaves y alone; x becomes 2 * axisX - x, so with
    // the axis at 5, 2 maps to 8.
    t->pivot = {axisX, 0};
    t->mirror = true;
    return Shape(t);
}

}  // namespace qm::draw
