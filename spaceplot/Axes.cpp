/*
 * Builds the geometry of a plot's axes: a box grown from points or host ranges, ticks along it,
 * and grid and edge vertices. EyeOf recovers the viewpoint from the view matrix; BackFaces uses it
 * to choose the planes that WriteAxesLines rules with grid lines, and NearestEdgeStart to choose
 * an edge. TicksOf supplies multiples of a step, which IsMajorTick sorts into weak and strong
 * lines. Project takes world points to viewport pixels.
 */
#include "spaceplot/Axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QelGraphDrawer::Space {

void AxesBox::Add(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return;
    }
    const std::array<double, 3> p{x, y, z};
    for (int a = 0; a < 3; ++a) {
        // The first point replaces the initial zeros; taking the minimum with them would pull the
        // origin into the box.
        lo[a] = empty ? p[a] : std::min(lo[a], p[a]);
        hi[a] = empty ? p[a] : std::max(hi[a], p[a]);
    }
    empty = false;
}

void AxesBox::Add(const AxesBox& other) {
    if (!other.empty) {
        Add(other.lo[0], other.lo[1], other.lo[2]);
        Add(other.hi[0], other.hi[1], other.hi[2]);
    }
}

bool HostBoxToWorld(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax, AxesBox* out) {
    // The world is drawn in float: a bound beyond it has no vertex to stand at.
    constexpr double kLimit = std::numeric_limits<float>::max();
    for (const double v : {xMin, xMax, yMin, yMax, zMin, zMax}) {
        // Negated so that NaN, for which `<=` is false, is refused along with the infinities.
        if (!(std::fabs(v) <= kLimit)) {
            return false;
        }
    }
    if (!(xMin <= xMax) || !(yMin <= yMax) || !(zMin <= zMax)) {
        return false;
    }
    AxesBox box;
    box.lo = {xMin, zMin, yMin};
    box.hi = {xMax, zMax, yMax};
    box.empty = false;
    *out = box;
    return true;
}

Float4 EyeOf(const Matrix4& camera) {
    // Stored transposed: p_view = M p with M = [R t; 0 1], so the eye is -R^T t.
    float e[3];
    for (int i = 0; i < 3; ++i) {
        // Column i of R times t, negated. The transpose serves as the inverse only because R is a
        // pure rotation.
        e[i] = -(camera(0, 3) * camera(0, i) + camera(1, 3) * camera(1, i) + camera(2, 3) * camera(2, i));
    }
    return {e[0], e[1], e[2], 1.0f};
}

std::array<bool, 3> BackFaces(const AxesBox& box, const Float4& eye) {
    const double e[3] = {eye.x, eye.y, eye.z};
    std::array<bool, 3> far{};
    for (int a = 0; a < 3; ++a) {
        // An eye below the middle has the maximum face farther away. For -1 ... 1 and an eye at 5,
        // the minimum face is chosen, as it is on a tie.
        far[a] = e[a] < 0.5 * (box.lo[a] + box.hi[a]);
    }
    return far;
}

ScreenPoint Project(const Matrix4& camera, const Matrix4& projection, const Viewport& viewport, double x, double y,
                    double z) {
    const double p[4] = {x, y, z, 1.0};
    double v[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) v[c] += camera(c, k) * p[k];
    }
    double clip[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) clip[c] += projection(c, k) * v[k];
    }
    ScreenPoint s;
    // With w at or below zero the division would fail or mirror the point, so the default result,
    // not visible, is returned.
    if (!(clip[3] > 1e-9)) {
        return s;
    }
    s.x = viewport.topLeftX + (clip[0] / clip[3] + 1.0) * 0.5 * viewport.width;
    s.y = viewport.topLeftY + (1.0 - clip[1] / clip[3]) * 0.5 * viewport.height;
    // Visible means only that a position exists: it may lie outside the viewport.
    s.visible = std::isfinite(s.x) && std::isfinite(s.y);
    return s;
}

bool TicksOf(double lo, double hi, double step, std::vector<double>& ticks) {
    ticks.clear();
    if (!(step > 0.0) || !(lo <= hi)) {
        return false;
    }
    const double first = std::ceil(lo / step);
    const double last = std::floor(hi / step);
    // Counted before the loop, so too small a step fails without filling the vector. For -0.3 ...
    // 1 at 0.5, first is 0 and last is 2, giving 0, 0.5 and 1. A range holding no multiple
    // succeeds with no ticks.
    if (!std::isfinite(first) || !std::isfinite(last) || last - first + 1.0 > static_cast<double>(kMaxTicks)) {
        return false;
    }
    for (double i = first; i <= last; i += 1.0) {
        // Adding 0 turns -0 into 0: a tick at zero reads "0", never "-0".
        ticks.push_back(i * step + 0.0);
    }
    return true;
}

namespace {

void Line(CurveVertex* out, std::uint32_t& n, const double a[3], const double b[3]) {
    out[n++].position = {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), 1.0f};
    out[n++].position = {static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]), 1.0f};
}

}  // namespace

bool IsMajorTick(double t, double step) {
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(t)) {
        return false;
    }
    // The power of ten above the step: 0.5 gives 1, 2 gives 10. The 1e-9 keeps a step that is
    // itself a power of ten from dropping a decade when its logarithm rounds low.
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9) + 1.0);
    const double q = t / decade;
    return std::fabs(q - std::round(q)) < 1e-6;
}

AxesLineCounts WriteAxesLines(const AxesBox& box, const std::array<bool, 3>& backFaces,
                              const std::array<const std::vector<double>*, 3>& ticks,
                              const std::array<double, 3>& steps, CurveVertex* out, std::uint32_t capacity) {
    AxesLineCounts counts;
    // Checked once against the largest possible output, so either nothing is written or the loops
    // below need no further check.
    if (box.empty || capacity < kMaxAxesLineVertices) {
        return counts;
    }
    std::uint32_t n = 0;
    std::uint32_t weak = 0;
    // On the far face across axis `face`, a line along axis `along` at every
    // tick of the third axis: the weak lines in the first pass, the strong in the second.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            weak = n;
        }
        for (int face = 0; face < 3; ++face) {
            const double plane = backFaces[face] ? box.hi[face] : box.lo[face];
            for (int along = 0; along < 3; ++along) {
                if (along == face) {
                    continue;
                }
                const int across = 3 - face - along;
                const std::vector<double>* at = ticks[across];
                if (at == nullptr) {
                    continue;
                }
                std::size_t written = 0;
                for (const double t : *at) {
                    // Counts the ticks looked at, skipped ones included, so both passes stop at
                    // the same tick and together write at most kMaxTicks lines here.
                    if (written++ == kMaxTicks) {
                        break;
                    }
                    if (IsMajorTick(t, steps[static_cast<std::size_t>(across)]) != (pass == 1)) {
                        continue;
                    }
                    double a[3];
                    double b[3];
                    a[face] = b[face] = plane;
                    a[across] = b[across] = t;
                    a[along] = box.lo[along];
                    b[along] = box.hi[along];
                    Line(out, n, a, b);
                }
            }
        }
    }
    counts.grid = n;
    counts.major = n - weak;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            double a[3];
            double b[3];
            // The two bits of `corner` pick the bound on each other axis: four edges per axis, 24
            // vertices in all.
            a[u] = b[u] = (corner & 1) ? box.hi[u] : box.lo[u];
            a[v] = b[v] = (corner & 2) ? box.hi[v] : box.lo[v];
            a[axis] = box.lo[axis];
            b[axis] = box.hi[axis];
            Line(out, n, a, b);
        }
    }
    counts.edges = n - counts.grid;
    return counts;
}

std::array<double, 3> NearestEdgeStart(const AxesBox& box, const Float4& eye, int axis) {
    const double e[3] = {eye.x, eye.y, eye.z};
    std::array<double, 3> p{};
    // The start is at the axis's minimum; setting this one coordinate to the maximum gives the
    // edge's other end.
    p[axis] = box.lo[axis];
    for (int a = 0; a < 3; ++a) {
        if (a != axis) {
            // The nearer of the two bounds on each other axis; on a tie, the lower one.
            p[a] = std::fabs(e[a] - box.hi[a]) < std::fabs(e[a] - box.lo[a]) ? box.hi[a] : box.lo[a];
        }
    }
    return p;
}

LabelSize EstimateLabelSize(const std::u16string& text, double fontSize) {
    return EstimateLabelSize(text.data(), text.size(), fontSize);
}

LabelSize EstimateLabelSize(const char16_t* text, std::size_t length, double fontSize) {
    std::size_t used = length;
    // Trailing spaces take no width: "2" followed by five spaces at 12 pixels measures 7.2 by 16.
    while (used > 0 && text[used - 1] == u' ') {
        --used;
    }
    return {0.6 * fontSize * static_cast<double>(used), fontSize * 4.0 / 3.0};
}

}  // namespace QelGraphDrawer::Space
