// The axes box as pure functions: the box, its back faces, the ticks and
// their step, the lines and which labels fit.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/LabelFormat.h"
#include "spaceplot/Axes.h"

namespace QelGraphDrawer::Space {
namespace {

// Checks the geometry behind the axes by calling the functions directly on boxes, matrices and
// tick lists built inside each test. The tests run in the order the data does: points grow a box,
// the eye picks its far faces, a search picks a tick step, and the ticks become grid lines and
// labels. Measured is the label measure passed to each step search, so expected steps depend on
// its font size. The last test chains eye, nearest edge, projection, search and overlap removal
// over a turn of the camera. The tests share constants and helpers but no state, so their order
// does not matter.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(AxesBoxTest, LeavesOutPointsThatAreNotFinite) {
    AxesBox box;
    box.Add(kNaN, 0.0, 0.0);
    box.Add(1.0, kInf, 0.0);
    EXPECT_TRUE(box.empty);
    box.Add(1.0, 2.0, 3.0);
    // One infinite coordinate drops the whole point: were x and z still taken, lo[0] would fall to
    // 0 and hi[2] rise to 9.
    box.Add(0.0, -kInf, 9.0);
    ASSERT_FALSE(box.empty);
    EXPECT_EQ(box.lo, (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(box.hi, (std::array<double, 3>{1.0, 2.0, 3.0}));
}

TEST(AxesBoxTest, FlatSurfaceHasZeroHeight) {
    std::vector<SurfaceVertex> vertices(9);
    for (int i = 0; i < 9; ++i) {
        // A 3 by 3 grid at height 0.5, with x from -1 to 1 and z at 0, 2 and 4.
        vertices[i].position = {static_cast<float>(i % 3) - 1.0f, 0.5f, static_cast<float>(i / 3) * 2.0f, 1.0f};
    }
    // Vertex 4 is the centre of the grid, (0, 0.5, 2), so leaving it out must not change the
    // extents the outer vertices give.
    vertices[4].position.y = std::numeric_limits<float>::quiet_NaN();
    const AxesBox box = BoxOfVertices(vertices.data(), vertices.size());
    EXPECT_EQ(box.lo, (std::array<double, 3>{-1.0, 0.5, 0.0}));
    EXPECT_EQ(box.hi, (std::array<double, 3>{1.0, 0.5, 4.0}));
    AxesBox merged;
    // Merging an empty box must add nothing. If its lo and hi were taken as points, the merged box
    // would stop being empty.
    merged.Add(AxesBox{});
    EXPECT_TRUE(merged.empty);
    merged.Add(box);
    EXPECT_EQ(merged, box);
}

TEST(AxesBoxTest, HostBoxMapsToWorldOrFailsUntouched) {
    struct Row {
        const char* name;
        double b[6];
        bool ok;
    };
    // Finite as a double but above the largest float, about 3.4e38, so a check for finite doubles
    // alone would let it through.
    const double big = 1e39;
    // Equal bounds are allowed and inverted ones are not. The tiny row also shows that the result
    // keeps double precision: 1e-300 would become 0 as a float, and the exact comparison below
    // would fail.
    const Row rows[] = {
        {"ordinary", {-1, 2, -3, 4, -5, 6}, true},
        {"zero size on x", {1, 1, -3, 4, -5, 6}, true},
        {"tiny", {0, 1e-300, 0, 1e-300, 0, 1e-300}, true},
        {"NaN", {kNaN, 2, -3, 4, -5, 6}, false},
        {"inverted y", {-1, 2, 4, -3, -5, 6}, false},
        {"inverted z", {-1, 2, -3, 4, 6, -5}, false},
        {"beyond float", {-big, big, -3, 4, -5, 6}, false},
        {"infinite", {-1, 2, -3, 4, -5, kInf}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AxesBox out;
        // Marks the output with values no row contains, so that a refusal which had already
        // written part of the box would show.
        out.lo = {7, 7, 7};
        const AxesBox before = out;
        const bool ok = HostBoxToWorld(row.b[0], row.b[1], row.b[2], row.b[3], row.b[4], row.b[5], &out);
        ASSERT_EQ(ok, row.ok);
        if (!ok) {
            EXPECT_EQ(out, before);
            continue;
        }
        // Host x, y, z are world X, Z, Y.
        EXPECT_EQ(out.lo, (std::array<double, 3>{row.b[0], row.b[4], row.b[2]}));
        EXPECT_EQ(out.hi, (std::array<double, 3>{row.b[1], row.b[5], row.b[3]}));
        EXPECT_FALSE(out.empty);
    }
}

TEST(AxesFacesTest, EyeOfLookAtAndBackFacesForCameraAngles) {
    AxesBox box;
    box.Add(-1, -1, -1);
    box.Add(1, 1, 1);
    struct Row {
        const char* name;
        Float4 eye;
        // For each axis, true means the far face is the one at hi, false the one at lo. The eye
        // may lie between the two faces of an axis; its side of the centre then decides, so x =
        // 0.5 gives false and x = -0.5 gives true.
        std::array<bool, 3> far;
    };
    const Row rows[] = {
        {"front, below", {0.5f, -3.0f, -4.0f, 1.0f}, {false, true, true}},
        {"behind, above", {-0.5f, 3.0f, 4.0f, 1.0f}, {true, false, false}},
        {"right", {5.0f, 0.2f, -0.1f, 1.0f}, {false, false, true}},
        {"left, above, behind", {-5.0f, 2.0f, 3.0f, 1.0f}, {true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Float4 direction{-row.eye.x, -row.eye.y, -row.eye.z, 0.0f};
        Matrix4 view = Matrix4::LookAt(row.eye, direction, {0.0f, 1.0f, 0.0f, 0.0f});
        // EyeOf takes the view matrix transposed, so the result of LookAt is turned before the eye
        // is read back from it.
        view.Transpose();
        const Float4 eye = EyeOf(view);
        // The eye is recovered from float matrix entries, so it is compared with a tolerance.
        EXPECT_NEAR(eye.x, row.eye.x, 1e-4);
        EXPECT_NEAR(eye.y, row.eye.y, 1e-4);
        EXPECT_NEAR(eye.z, row.eye.z, 1e-4);
        EXPECT_EQ(BackFaces(box, eye), row.far);
    }
}

TEST(AxesTicksTest, ExactMultiplesAndNoNegativeZero) {
    std::vector<double> ticks;
    ASSERT_TRUE(TicksOf(-1.0, 1.0, 0.5, ticks));
    EXPECT_EQ(ticks, (std::vector<double>{-1.0, -0.5, 0.0, 0.5, 1.0}));
    // -0.0 equals 0.0 in the vector comparison above, so only the sign bit can tell them apart.
    EXPECT_FALSE(std::signbit(ticks[2]));
    EXPECT_EQ(FormatLabel(ticks[2]), u"0     ");
    // Neither bound is a multiple of 0.2: the first tick inside is -1 * 0.2 and the last 4 * 0.2,
    // which makes six.
    ASSERT_TRUE(TicksOf(-0.25, 0.95, 0.2, ticks));
    ASSERT_EQ(ticks.size(), 6u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i], (static_cast<double>(i) - 1.0) * 0.2 + 0.0);
    }
    // This range would need 1001 ticks, which is refused. The list still holds the six from
    // before, so the next check shows that a refusal also empties it.
    EXPECT_FALSE(TicksOf(0.0, 1000.0, 1.0, ticks));
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(TicksOf(0.0, 1.0, 0.0, ticks));
    EXPECT_FALSE(TicksOf(1.0, 0.0, 0.1, ticks));
}

// The size of a value's label as it would be written, at a 12 pixel font. The search calls it for
// tick values, so the text of the ticks themselves decides which step fits.
LabelSize Measured(double v) { return EstimateLabelSize(FormatLabel(v), 12.0); }

// Scales a positive step to a mantissa from 1 up to 10 and compares it with 1, 2 and 5; 0.5 has
// the exponent -1 and the mantissa 5. The 1e-9 inside the floor guards powers of ten: a logarithm
// just under a whole number would otherwise give an exponent one too low and a mantissa of 10.
bool IsOneTwoFive(double step) {
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::fabs(mantissa - 1.0) < 1e-9 || std::fabs(mantissa - 2.0) < 1e-9 || std::fabs(mantissa - 5.0) < 1e-9;
}

TEST(AxesTicksTest, StepForProjectedLengths) {
    struct Row {
        const char* name;
        // pixels is the edge's length on the screen and (dx, dy) its unit direction there. In the
        // vertical row 10 units take 100 pixels: step 1 puts labels 10 pixels apart, less than
        // their height of 16, while step 2 gives 20 and fits.
        double lo, hi, pixels, dx, dy;
        double step;
    };
    // Labels of up to four characters are 28.8 pixels wide and 16 high at 12 pixels.
    const Row rows[] = {
        {"long horizontal edge", 0.0, 10.0, 1000.0, 1.0, 0.0, 0.5},
        {"short horizontal edge", 0.0, 10.0, 100.0, 1.0, 0.0, 2.0},
        {"vertical edge needs only the height", 0.0, 10.0, 100.0, 0.0, 1.0, 2.0},
        {"labels of the step decide: -1 is wider than 2", -10.0, 10.0, 200.0, 1.0, 0.0, 5.0},
        {"huge range", 0.0, 1e12, 500.0, 1.0, 0.0, 1e11},
        {"tiny range", 0.0, 1e-9, 500.0, 0.0, 1.0, 5e-11},
    };
    std::vector<double> ticks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TickStep found = SearchTickStep(row.lo, row.hi, row.pixels, row.dx, row.dy, Measured, ticks);
        ASSERT_TRUE(found.found);
        // The tolerance is relative because the expected steps run from 5e-11 to 1e11.
        EXPECT_NEAR(found.step, row.step, row.step * 1e-9);
        EXPECT_FALSE(ticks.empty());
    }
}

TEST(AxesTicksTest, NeighbouringLabelsStandTheirSizeApartAtEveryLength) {
    std::vector<double> ticks;
    // Lengths grow by a constant factor, so short edges are sampled as densely as long ones, at
    // angles from horizontal to vertical.
    for (double pixels = 5.0; pixels < 3000.0; pixels *= 1.13) {
        for (const double angle : {0.0, 0.4, 0.9, 1.3, 1.5707963}) {
            const double dx = std::cos(angle);
            const double dy = std::sin(angle);
            const double lo = -3.7;
            const double hi = 12.1;
            const TickStep found = SearchTickStep(lo, hi, pixels, dx, dy, Measured, ticks);
            // A short edge may have no step whose labels fit; there is then nothing to measure.
            if (!found.found) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "pixels " << pixels << " angle " << angle);
            ASSERT_TRUE(IsOneTwoFive(found.step)) << found.step;
            // Pixels between neighbouring ticks: a step of 2 on these 15.8 units over 158 pixels
            // gives 20.
            const double apart = pixels * found.step / (hi - lo);
            for (const double v : ticks) {
                const LabelSize s = Measured(v);
                EXPECT_LE(std::fabs(dx) * s.width + std::fabs(dy) * s.height, apart);
                EXPECT_EQ(std::remainder(v, found.step), 0.0) << v;
            }
            // The step is the smallest that fits: the candidate before it crowds.
            const double mantissa = found.step / std::pow(10.0, std::floor(std::log10(found.step) + 1e-9));
            // Steps run 1, 2, 5, 10, so the one before is half of a 1 or a 2 but 0.4 of a 5: 1
            // goes to 0.5, 2 to 1 and 5 to 2.
            const double before = found.step * (mantissa < 1.5 ? 0.5 : mantissa < 3.0 ? 0.5 : 0.4);
            std::vector<double> denser;
            // If the denser step has too many ticks to list, it was no candidate and there is
            // nothing to prove.
            if (TicksOf(lo, hi, before, denser)) {
                const double closer = pixels * before / (hi - lo);
                bool crowds = false;
                for (const double v : denser) {
                    const LabelSize s = Measured(v);
                    // One label too large for the gap is enough to rule the denser step out.
                    crowds = crowds || std::fabs(dx) * s.width + std::fabs(dy) * s.height > closer;
                }
                EXPECT_TRUE(crowds) << "step " << found.step << " is not the smallest";
            }
        }
    }
}

TEST(AxesTicksTest, ZeroSizeAxisHasOneTick) {
    std::vector<double> ticks;
    // With both bounds equal there is no length to divide, yet the search succeeds with the single
    // value, its negative zero made positive.
    const TickStep found = SearchTickStep(-0.0, -0.0, 300.0, 1.0, 0.0, Measured, ticks);
    EXPECT_TRUE(found.found);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(std::signbit(ticks[0]));
    // An inverted range, an edge of no length on the screen and a NaN bound all end without a
    // step.
    EXPECT_FALSE(SearchTickStep(1.0, 0.0, 300.0, 1.0, 0.0, Measured, ticks).found);
    EXPECT_FALSE(SearchTickStep(0.0, 1.0, 0.0, 1.0, 0.0, Measured, ticks).found);
    EXPECT_FALSE(SearchTickStep(0.0, kNaN, 100.0, 1.0, 0.0, Measured, ticks).found);
}

TEST(AxesLinesTest, GridOnBackFacesAtTicksAndTwelveEdges) {
    AxesBox box;
    box.Add(0, 0, 0);
    box.Add(2, 3, 4);
    const std::vector<double> tx{0.0, 1.0, 2.0};
    const std::vector<double> ty{1.5};
    // An axis without ticks adds no lines of its own, but its faces still carry the lines of the
    // other two axes.
    const std::vector<double> tz{};
    std::vector<CurveVertex> out(kMaxAxesLineVertices);
    const std::array<double, 3> steps{1.0, 0.5, 1.0};
    const AxesLineCounts counts =
        WriteAxesLines(box, {true, false, true}, {&tx, &ty, &tz}, steps, out.data(), kMaxAxesLineVertices);
    // Face across X: lines along Y at Z ticks (0) and along Z at Y ticks (1);
    // across Y: along X at Z ticks (0), along Z at X ticks (3); across Z: along X at Y (1), along Y at X (3).
    EXPECT_EQ(counts.grid, 2u * (1 + 3 + 1 + 3));
    EXPECT_EQ(counts.edges, 24u);
    // Strong: x = 0 on the two faces it crosses (a multiple of 10 at step 1),
    // last of the grid; y = 1.5 at step 0.5 is no multiple of 1, x = 1 and 2 none of 10.
    EXPECT_EQ(counts.major, 2u * 2);
    // With 16 grid vertices, 4 of them strong, this looks at 12 and 14, the first vertex of each
    // strong line. Strong lines must sit together at the end of the grid so that one range of
    // vertices covers them.
    for (std::uint32_t i = counts.grid - counts.major; i < counts.grid; i += 2)
        EXPECT_EQ(out[i].position.x, 0.0f) << i;
    for (std::uint32_t i = 0; i < counts.grid; ++i) {
        const Float4& p = out[i].position;
        const bool onFarX = p.x == 2.0f;
        const bool onFarY = p.y == 0.0f;
        const bool onFarZ = p.z == 4.0f;
        EXPECT_TRUE(onFarX || onFarY || onFarZ) << i;
    }
    EXPECT_EQ(WriteAxesLines(AxesBox{}, {}, {&tx, &ty, &tz}, steps, out.data(), kMaxAxesLineVertices).edges, 0u);
    // The box needs 40 vertices, 16 for the grid and 24 for the edges, so room for 10 gives no
    // edges at all.
    EXPECT_EQ(WriteAxesLines(box, {}, {&tx, &ty, &tz}, steps, out.data(), 10).edges, 0u);
}

TEST(AxesLinesTest, StrongLinesOnTheRounderValues) {
    const struct {
        double t, step;
        bool major;
    } rows[] = {
        {0.0, 1.0, true},    {10.0, 1.0, true},  {5.0, 1.0, false},   {-20.0, 2.0, true},  {4.0, 2.0, false},
        {1.0, 0.2, true},    {0.4, 0.2, false},  {-3.0, 0.5, true},   {2.5, 0.5, false},   {100.0, 50.0, true},
        {50.0, 50.0, false}, {3e-7, 1e-7, false}, {1e-6, 1e-7, true}, {1e12, 5e11, true}, {1.0, 0.0, false},
        {1.0, -1.0, false},  {kNaN, 1.0, false},  {0.0, kNaN, false},
    };
    // A tick is strong when it is a multiple of the next power of ten above the step: 10 for steps
    // 1 and 2, 1 for 0.2 and 0.5, 100 for 50. That is why 50 at step 50 is weak and 100 is strong.
    // A zero, negative or NaN step, or a NaN tick, is never strong.
    for (const auto& row : rows) EXPECT_EQ(IsMajorTick(row.t, row.step), row.major) << row.t << " at " << row.step;
}

TEST(AxesLabelsTest, NearestEdgeOnEachAxis) {
    AxesBox box;
    box.Add(-1, -2, -3);
    box.Add(1, 2, 3);
    const Float4 eye{4.0f, 5.0f, -6.0f, 1.0f};
    // The corner nearest this eye is (1, 2, -3). The edge along an axis passes through it and
    // starts at lo on that axis, so only that coordinate changes: x becomes -1 here.
    EXPECT_EQ(NearestEdgeStart(box, eye, 0), (std::array<double, 3>{-1.0, 2.0, -3.0}));
    EXPECT_EQ(NearestEdgeStart(box, eye, 1), (std::array<double, 3>{1.0, -2.0, -3.0}));
    EXPECT_EQ(NearestEdgeStart(box, eye, 2), (std::array<double, 3>{1.0, 2.0, -3.0}));
}

TEST(AxesLabelsTest, KeptLabelsNeverOverlapOverACameraSweep) {
    AxesBox box;
    box.Add(-10, -1, -10);
    box.Add(10, 1, 10);
    const Viewport viewport{0.0f, 0.0f, 320.0f, 240.0f, 0.0f, 1.0f};
    Matrix4 projection = Matrix4::Identity();
    projection(3, 2) = 1.0f;  // w = view z
    projection(3, 3) = 0.0f;
    projection(0, 0) = 1.2f;
    projection(1, 1) = 1.6f;
    std::vector<double> ticks;
    std::vector<LabelPlacement> labels;
    int kept = 0;
    for (int step = 0; step < 72; ++step) {
        // 0.0873 radians is about 5 degrees, so 72 steps make one full turn while the pitch swings
        // up to 0.6 radians either way.
        const double yaw = step * 0.0873;
        const double pitch = 0.6 * std::sin(step * 0.3);
        // The eye stays 40 units from the centre, well outside the box, so both ends of each
        // labelled edge can be required to be visible.
        const Float4 eye{static_cast<float>(40 * std::cos(pitch) * std::sin(yaw)), static_cast<float>(40 * std::sin(pitch)),
                         static_cast<float>(-40 * std::cos(pitch) * std::cos(yaw)), 1.0f};
        Matrix4 view = Matrix4::LookAt(eye, {-eye.x, -eye.y, -eye.z, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        view.Transpose();
        labels.clear();
        for (int axis = 0; axis < 3; ++axis) {
            std::array<double, 3> a = NearestEdgeStart(box, eye, axis);
            std::array<double, 3> b = a;
            b[axis] = box.hi[axis];
            const ScreenPoint sa = Project(view, projection, viewport, a[0], a[1], a[2]);
            const ScreenPoint sb = Project(view, projection, viewport, b[0], b[1], b[2]);
            ASSERT_TRUE(sa.visible && sb.visible);
            const double length = std::hypot(sb.x - sa.x, sb.y - sa.y);
            // An edge seen end on projects to a single point; a fixed horizontal direction then
            // avoids dividing by zero.
            const double dx = length > 0 ? (sb.x - sa.x) / length : 1.0;
            const double dy = length > 0 ? (sb.y - sa.y) / length : 0.0;
            // A deliberately loose search (half the length) so that axes crowd each other.
            SearchTickStep(box.lo[axis], box.hi[axis], length * 2.0, dx, dy, Measured, ticks);
            for (const double t : ticks) {
                std::array<double, 3> p = a;
                p[axis] = t;
                const ScreenPoint s = Project(view, projection, viewport, p[0], p[1], p[2]);
                const LabelSize size = Measured(t);
                // Centred across its tick with y at the tick's point, and not kept until the
                // overlap pass decides.
                labels.push_back({s.x - size.width / 2, s.y, size, false});
            }
        }
        // The pass reaches labels by index through a reference, so its kept flags land in this
        // vector, where the loops below read them.
        DropOverlappingAt(labels.size(), [&](std::size_t i) -> LabelPlacement& { return labels[i]; }, viewport.width,
                          viewport.height, [](std::size_t) { return false; });
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                const LabelPlacement& l = labels[i];
                const LabelPlacement& k = labels[j];
                if (l.kept && k.kept) {
                    // Rectangles that only touch count as apart.
                    const bool apart = l.x >= k.x + k.size.width || k.x >= l.x + l.size.width ||
                                       l.y >= k.y + k.size.height || k.y >= l.y + l.size.height;
                    EXPECT_TRUE(apart) << "step " << step << " labels " << j << " and " << i;
                }
            }
            kept += labels[i].kept ? 1 : 0;
        }
    }
    // Dropping every label would pass the overlap check as well, so on average more than one label
    // per view must survive.
    EXPECT_GT(kept, 72);
}

}  // namespace
}  // namespace QelGraphDrawer::Space
