#pragma once

// The axes box of a 3D plot as pure functions: the box itself, which of its
// faces lie behind the data, the tick steps and ticks of each axis, the
// lines to draw, and which labels fit on the screen. No platform, no state:
// the drawer calls them for every frame it draws with axes on.
//
// World coordinates: the host's x, y and z (a function's value) are the
// world's X, Z and Y. Axis indices here are world indices (0 = X, 1 = Y,
// 2 = Z); `kHostAxisOfWorld` names each one as the host knows it.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spaceplot/AxesBox.h"
#include "spaceplot/Matrix4.h"
#include "spaceplot/Mesh.h"

namespace QelGraphDrawer::Space {

// The labels' font size in pixels at 96 dots per inch: the 2D labels' size.
constexpr float kAxesLabelFontSize = 12.0f;

// The host's names of world axes X, Y and Z.
constexpr char16_t kHostAxisOfWorld[3] = {u'x', u'z', u'y'};

// The box of every defined position in `vertices` (a vertex type with a
// Float4 `position`).
template <class Vertex>
AxesBox BoxOfVertices(const Vertex* vertices, std::size_t count) {
    AxesBox box;
    for (std::size_t i = 0; i < count; ++i) {
        const Float4& p = vertices[i].position;
        box.Add(p.x, p.y, p.z);
    }
    return box;
}

// The host's box (its x, y and z ranges) in world coordinates. Fails (false,
// `out` untouched) on a bound that is not finite, beyond float range, or a
// minimum above its maximum. A minimum equal to its maximum is a box of zero
// size on that axis: it is drawn flat, with one tick at that value.
bool HostBoxToWorld(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax, AxesBox* out);

// Matrices here are as the camera stores them for the vertex programs:
// transposed, so that a point is the column vector they multiply.

// The eye of a view matrix (rotation and translation only).
Float4 EyeOf(const Matrix4& camera);

// For each world axis, whether the face of the box farther from the eye is
// the one at the axis's maximum (true) or its minimum (false).
std::array<bool, 3> BackFaces(const AxesBox& box, const Float4& eye);

// A point on the screen in pixels of the viewport, y down.
struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
    bool visible = false;  // false: behind the eye, no screen position
};
ScreenPoint Project(const Matrix4& camera, const Matrix4& projection, const Viewport& viewport, double x, double y,
                    double z);

// A label's extent on the screen in pixels.
struct LabelSize {
    double width = 0.0;
    double height = 0.0;
};

// The step of an axis: 1, 2 or 5 times a power of ten.
struct TickStep {
    double step = 0.0;
    bool found = false;  // false: no step fits the axis's length on the screen
};

// At most this many ticks per axis: more could never stand a label's size
// apart on any screen.
constexpr std::size_t kMaxTicks = 64;

// The ticks of step s over lo ... hi: exact multiples i * s, -0 written as 0.
// False, with no ticks, when there would be more than kMaxTicks.
bool TicksOf(double lo, double hi, double step, std::vector<double>& ticks);

// The smallest step whose neighbouring labels, along an edge `pixels` long on
// the screen in direction (dx, dy) (a unit vector), stand at least a label's
// extent in that direction apart. A box of zero size on the axis has one
// tick and no step to search: step 0, found. `measure` gives a label's size
// from its text.
template <class Measure>
TickStep SearchTickStep(double lo, double hi, double pixels, double dx, double dy, Measure&& measure,
                        std::vector<double>& ticks);

// Whether the grid line at tick `t` (a multiple of `step`, 1, 2 or 5 times a
// power of ten) is drawn strong: on a multiple of the power of ten above the
// step, as the 2D grid's lines grow stronger on the rounder values.
bool IsMajorTick(double t, double step);

// The light grid on the three back faces at the ticks of the other two axes
// (each axis's tick step in `steps`), its weak lines first and then the
// strong ones, then the twelve edges: line-list vertices written into `out`
// (which holds `capacity`); returns the counts: `grid` every grid vertex,
// `major` the strong ones among them (the last of the grid's).
struct AxesLineCounts {
    std::uint32_t grid = 0;
    std::uint32_t major = 0;
    std::uint32_t edges = 0;
};
AxesLineCounts WriteAxesLines(const AxesBox& box, const std::array<bool, 3>& backFaces,
                              const std::array<const std::vector<double>*, 3>& ticks,
                              const std::array<double, 3>& steps, CurveVertex* out, std::uint32_t capacity);
// Enough for every line WriteAxesLines can write.
constexpr std::uint32_t kMaxAxesLineVertices = 3 * 2 * kMaxTicks * 2 + 24;

// For world axis `axis`, the corner (of the four edges along it) of the one
// nearest the eye: its coordinates on the other two axes.
std::array<double, 3> NearestEdgeStart(const AxesBox& box, const Float4& eye, int axis);

// A label to place: its anchor (the point it stands beside) and its size.
struct LabelPlacement {
    double x = 0.0;  // the label's top-left corner on the screen
    double y = 0.0;
    LabelSize size;
    bool kept = false;
};

// Keeps `count` labels in order (`at(i)` gives the i-th's placement),
// dropping each that would overlap one kept before it, leave the screen of
// width x height, or that `blocked(i)` rules out; earlier labels win.
template <class At, class Blocked>
void DropOverlappingAt(std::size_t count, At&& at, double width, double height, Blocked&& blocked) {
    for (std::size_t i = 0; i < count; ++i) {
        LabelPlacement& l = at(i);
        l.kept = l.x >= 0.0 && l.y >= 0.0 && l.x + l.size.width <= width && l.y + l.size.height <= height &&
                 !blocked(i);
        for (std::size_t j = 0; j < i && l.kept; ++j) {
            const LabelPlacement& k = at(j);
            if (k.kept && l.x < k.x + k.size.width && k.x < l.x + l.size.width && l.y < k.y + k.size.height &&
                k.y < l.y + l.size.height) {
                l.kept = false;
            }
        }
    }
}

// ---------------------------------------------------------------------------

template <class Measure>
TickStep SearchTickStep(double lo, double hi, double pixels, double dx, double dy, Measure&& measure,
                        std::vector<double>& ticks) {
    TickStep result;
    ticks.clear();
    if (!(lo <= hi)) {
        return result;
    }
    if (lo == hi) {
        ticks.push_back(lo + 0.0);
        result.found = true;
        return result;
    }
    const double span = hi - lo;
    if (!(pixels > 0.0) || !(span > 0.0) || span > 1e300) {
        return result;
    }
    // The first step tried puts a tick about every pixel; each candidate
    // after it is the next of 1, 2, 5 times a power of ten.
    double power = std::pow(10.0, std::floor(std::log10(span / pixels)));
    static constexpr double kMultipliers[3] = {1.0, 2.0, 5.0};
    for (int decade = 0; decade < 40; ++decade, power *= 10.0) {
        for (const double m : kMultipliers) {
            const double step = m * power;
            const double apart = pixels * step / span;
            if (!TicksOf(lo, hi, step, ticks)) {
                continue;  // too many to hold
            }
            bool fits = true;
            for (const double v : ticks) {
                const LabelSize s = measure(v);
                if (std::fabs(dx) * s.width + std::fabs(dy) * s.height > apart) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                result.step = step;
                result.found = true;
                return result;
            }
        }
    }
    ticks.clear();
    return result;
}

// The size of a label text as the axes estimate it without measuring glyphs:
// the characters before the padding at `fontSize` pixels, each at most 0.6
// of an em wide, one em and a third high.
LabelSize EstimateLabelSize(const std::u16string& text, double fontSize);
LabelSize EstimateLabelSize(const char16_t* text, std::size_t length, double fontSize);

}  // namespace QelGraphDrawer::Space
