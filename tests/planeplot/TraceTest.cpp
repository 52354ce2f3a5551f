// Values under the pointer through the exports: the pixel/world transform,
// Pick against hand-computed nearest points, and the trace's frames, steps,
// callback and failure paths on the recording fake.
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// One more than each is a power of two: the pixel view's transform is exact.
constexpr int kClientW = 255;
// The view is one pixel larger than the client each way, so 256 by 128 pixels show 256 by 128
// world units and one pixel is one unit. Pixel row 20, for example, is world y 108.
constexpr int kClientH = 127;
// With the view of PixelView, world (x, y) is drawn at pixel (x, kRows - y).
constexpr double kRows = kClientH + 1;

// One answer of Pick or one call of the trace callback. graph is -1 when there is no point. along
// counts in samples of the graph: 1.75 is three quarters of the way from sample 1 to sample 2.
struct Traced {
    int graph;
    double x, y, along;
};
// Global because the callback has no argument that could lead back to the fixture. SetUp empties
// it, so one test doesn't see the calls of another.
std::vector<Traced> traceCalls;
void PLANEPLOT_CALL OnTrace(int graph, double x, double y, double along) {
    traceCalls.push_back(Traced{graph, x, y, along});
}

// Gives each test an initialised drawer with the pixel view and the host callbacks in place, but
// without graphs and with the trace off.
class Trace : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        traceCalls.clear();
        Init(kClientW, kClientH);
        RegisterAllCallbacks();
        // With independent axes a test can set the bounds of x and y without one scale being tied
        // to the other.
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 0));
        PixelView();
    }
    // World units of one pixel, with the origin at the bottom left.
    void PixelView() { ASSERT_EQ(1, Planeplot_SetView(handle, 0.0, kClientW + 1.0, 0.0, kRows)); }
    // Parametric graphs of the given pixel points, each drawn where it says.
    void Chains(std::vector<std::vector<CurvePoint>> pixelChains) {
        // The callbacks read the fixture's copy when they are called, so a test can change chains
        // later and have the drawer fetch the points again. y is flipped into world terms, 20
        // becoming 108. A NaN stays NaN through the subtraction, so gaps survive. Graph i reads
        // chains[i], which holds only if there were no graphs before this call.
        chains = std::move(pixelChains);
        host.size = [this](int index) { return int(chains[index].size()); };
        host.point = [this](int index, int j) {
            const CurvePoint p = chains[index][j];
            return CurvePoint{p.x, kRows - p.y};
        };
        for (std::size_t i = 0; i < chains.size(); ++i) {
            ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        }
    }
    // The outputs start as values a pick wouldn't give, so a test can see which were written.
    // Finding nothing is still a success: the export returns 1 with index -1. The check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    Traced Pick(int x, int y, int radius = PLANEPLOT_TRACE_RADIUS_DEFAULT) {
        int index = -7;
        double wx = kNaN, wy = kNaN, along = kNaN;
        EXPECT_EQ(1, Planeplot_Pick(handle, x, y, radius, &index, &wx, &wy, &along));
        return Traced{index, wx, wy, along};
    }
    // Counts frames begun since that log position, whether or not they ended well; 0 means nothing
    // was drawn.
    int FramesFrom(std::size_t from) const { return int(CallsFrom(from, "BeginDraw").size()); }
    // The pointers refer to the recorded calls themselves, so two lookups of one frame can be
    // compared by address. Read them before the log is cleared.
    std::vector<const Call*> InLastFrame(const std::string& name) const {
        std::vector<const Call*> calls;
        for (const Call* c : LastFrame()) {
            if (c->name == name) {
                calls.push_back(c);
            }
        }
        return calls;
    }
    // The label box of the last frame: the fill drawn after the ring.
    const Call* LabelBoxOfLastFrame() const {
        // Fills that come before the ring, such as the background, are passed over by waiting for
        // the ring. The result is null when the ring or its label wasn't drawn, which the failure
        // tests rely on.
        bool ring = false;
        for (const Call* c : LastFrame()) {
            ring = ring || c->name == "DrawEllipse";
            if (ring && c->name == "FillRectangle") {
                return c;
            }
        }
        return nullptr;
    }

    // In pixels, y downwards, one entry for each graph. The host callbacks hold a pointer to the
    // fixture and read from here.
    std::vector<std::vector<CurvePoint>> chains;
};

// ---- The transform

TEST_F(Trace, TransformRoundTripsInEveryKindOfView) {
    struct Row {
        const char* name;
        bool proportional;
        double xMin, xMax, yMin, yMax;
    };
    const double m = ViewWindow::kWorldLimit;
    const Row rows[] = {
        {"initial independent", false, -2.0, 2.0, -1.0, 1.0},
        {"proportional", true, -3.0, 5.0, -1.0, 7.0},
        {"minimum scale", false, 1.0, 1.0 + 1e-4, -1.0, -1.0 + 1e-4},
        {"minimum scale at the limit", true, m - 1e-4, m, -m, -m + 1e-4},
        {"whole world", false, -m, m, -m, m},
        {"far corner", false, 999000.0, m, 999000.0, m},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, row.proportional));
        ASSERT_EQ(1, Planeplot_SetView(handle, row.xMin, row.xMax, row.yMin, row.yMax));
        // Read back from the drawer, because the bounds asked for can't always be kept. The
        // proportional row asks for 8 by 8 units on 256 by 128 pixels, which would be 32 pixels a
        // unit across but 16 down.
        const ViewState& v = View();
        // The largest bound by magnitude, not the width of the view, since rounding errors grow
        // with the size of the numbers. Dividing by the view's width turns the error into pixels:
        // for bounds 1 to 1.0001 the tolerance is about 2e-9 pixels, far more than a view around
        // zero would need.
        const double span = std::max({std::fabs(v.xMin), std::fabs(v.xMax), std::fabs(v.yMin), std::fabs(v.yMax)});
        for (double fx : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            const double wx = v.xMin + fx * (v.xMax - v.xMin);
            // fx runs from the left edge for x but from the top for y, because pixel rows count
            // downwards from yMax.
            const double wy = v.yMax - fx * (v.yMax - v.yMin);
            double px = kNaN, py = kNaN, bx = kNaN, by = kNaN;
            ASSERT_EQ(1, Planeplot_WorldToPixel(handle, wx, wy, &px, &py));
            // wx and wy themselves are rounded to the bounds' ulps.
            EXPECT_NEAR(fx * v.width, px, 4 * DBL_EPSILON * span / (v.xMax - v.xMin) * v.width);
            EXPECT_NEAR(fx * v.height, py, 4 * DBL_EPSILON * span / (v.yMax - v.yMin) * v.height);
            ASSERT_EQ(1, Planeplot_PixelToWorld(handle, px, py, &bx, &by));
            EXPECT_NEAR(wx, bx, 4 * DBL_EPSILON * span);
            EXPECT_NEAR(wy, by, 4 * DBL_EPSILON * span);
        }
    }
}

// Compares the export with the coordinates really handed to the platform, so that the two can't
// drift apart. The curve stays between -2 and 2.8, inside the view's -3 to 3, and has no gaps.
TEST_F(Trace, TransformIsTheOneTheFrameDrawsWith) {
    host.function = [](int, double x) { return 0.3 * x * x - 2.0; };
    ASSERT_EQ(1, Planeplot_SetView(handle, -4.0, 4.0, -3.0, 3.0));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const std::vector<const Call*> lines = LinesWith(CurrentBrushes().graph);
    // 256 samples are joined by 255 lines, so line j starts at sample j. That is what lets the
    // loop below index the lines by column.
    ASSERT_EQ(std::size_t(kClientW), lines.size());
    const ViewState& v = View();
    for (int j : {0, 37, 120, 199}) {
        const double x = v.xMin + j * (v.xMax - v.xMin) / v.width;
        double px = kNaN, py = kNaN;
        ASSERT_EQ(1, Planeplot_WorldToPixel(handle, x, 0.3 * x * x - 2.0, &px, &py));
        // Compared as floats, the precision in which the platform takes its coordinates.
        EXPECT_FLOAT_EQ(float(px), float(lines[j]->Arg("x0")));
        EXPECT_FLOAT_EQ(float(py), float(lines[j]->Arg("y0")));
    }
}

TEST_F(Trace, TransformRefusesWhatIsNotFiniteAndWritesNothing) {
    // One pair of outputs serves all four calls, so the two checks at the end show that none of
    // them wrote.
    for (double bad : {kNaN, kInf, -kInf}) {
        double a = 1234.0, b = 5678.0;
        EXPECT_EQ(0, Planeplot_PixelToWorld(handle, bad, 1.0, &a, &b));
        EXPECT_EQ(0, Planeplot_PixelToWorld(handle, 1.0, bad, &a, &b));
        EXPECT_EQ(0, Planeplot_WorldToPixel(handle, bad, 1.0, &a, &b));
        EXPECT_EQ(0, Planeplot_WorldToPixel(handle, 1.0, bad, &a, &b));
        EXPECT_EQ(1234.0, a);
        EXPECT_EQ(5678.0, b);
    }
    double a = 0.0;
    // One pixel is now 2000000 / 256 = 7812.5 units, so DBL_MAX, though finite itself, gives an
    // infinite world point. Checking the input alone wouldn't catch that; the result needs a check
    // as well.
    ASSERT_EQ(1, Planeplot_SetView(handle, -1e6, 1e6, -1e6, 1e6));
    // A pixel so far off that its world point overflows.
    EXPECT_EQ(0, Planeplot_PixelToWorld(handle, DBL_MAX, 0.0, &a, &a));
    EXPECT_EQ(0, Planeplot_PixelToWorld(handle, 1.0, 1.0, nullptr, &a));
    EXPECT_EQ(0, Planeplot_WorldToPixel(handle, 1.0, 1.0, &a, nullptr));
}

// ---- Pick

TEST_F(Trace, PickFindsTheHandComputedNearestPoint) {
    const CurvePoint kGap{kNaN, kNaN};
    // 0: an L; 1: a line with a hole; 2 and 3: the same segment twice.
    Chains({{{20, 20}, {60, 20}, {60, 60}},
            {{20, 80}, kGap, {60, 80}, {100, 80}},
            {{120, 40}, {180, 40}},
            {{120, 40}, {180, 40}}});
    struct Row {
        const char* name;
        int x, y, radius;
        int graph;
        double px, py, along;  // the nearest point in pixels
    };
    // along counts holes as samples. In graph 1 the point (60, 80) is sample 2, so (62, 80) lies
    // at 2 + 2 / 40 = 2.05. On the second leg of the L, (60, 50) is 30 of 40 pixels past sample 1,
    // hence 1.75. The radius includes its end: 8 pixels off is a hit, 9 is not. Pixel (40, 80) is
    // 20 away from both sides of the hole. The extreme row would overflow if distances were taken
    // in int.
    const Row rows[] = {
        {"middle of a segment", 40, 23, 8, 0, 40, 20, 0.5},
        {"a vertex from outside the corner", 63, 17, 8, 0, 60, 20, 1.0},
        {"on the second segment", 57, 50, 8, 0, 60, 50, 1.75},
        {"exactly on the chain, radius 0", 30, 20, 0, 0, 30, 20, 0.25},
        {"at the radius", 40, 28, 8, 0, 40, 20, 0.5},
        {"beyond the radius", 40, 29, 8, -1, 0, 0, 0},
        {"no segment across a hole", 40, 80, 8, -1, 0, 0, 0},
        {"beside the hole", 62, 83, 8, 1, 62, 80, 2.05},
        {"a tie goes to the graph on top", 150, 42, 8, 3, 150, 40, 0.5},
        {"the far end", 185, 40, 8, 3, 180, 40, 1.0},
        {"nothing there", 100, 10, 8, -1, 0, 0, 0},
        {"extreme pixels", INT_MIN, INT_MAX, 64, -1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Traced t = Pick(row.x, row.y, row.radius);
        EXPECT_EQ(row.graph, t.graph);
        if (row.graph < 0) {
            EXPECT_TRUE(std::isnan(t.x)) << "outputs other than the index are left alone";
            continue;
        }
        EXPECT_NEAR(row.px, t.x, 1e-9);
        // The table gives pixels and the export answers in world units, so y is flipped back; x is
        // the same number in both.
        EXPECT_NEAR(kRows - row.py, t.y, 1e-9);
        EXPECT_NEAR(row.along, t.along, 1e-12);
    }
}

// The value 50 is drawn at row 128 - 50 = 78, so the pointer at row 81 is three pixels off. Column
// and world x are the same number in this view, which is why along and x both come out as 130.
TEST_F(Trace, PickOnAFunctionGraphGivesItsColumn) {
    host.function = [](int, double x) { return x < 100.0 ? kNaN : 50.0; };
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    EXPECT_EQ(-1, Pick(50, 78).graph) << "undefined samples are no chain";
    const Traced t = Pick(130, 81);
    EXPECT_EQ(0, t.graph);
    EXPECT_DOUBLE_EQ(130.0, t.along);
    EXPECT_DOUBLE_EQ(130.0, t.x) << "x = xMin + along * (xMax - xMin) / count";
    EXPECT_DOUBLE_EQ(50.0, t.y);
    // One pixel left of sample 100, where the chain starts, and with radius 0 there is no reach to
    // cover it.
    EXPECT_EQ(-1, Pick(99, 78, 0).graph) << "the first defined sample starts the chain";
}

// A tangent jumps from far above the view to far below it within one column. Plain sampling joins
// the two ends with a line that can be picked, while adaptive sampling must break the chain there.
TEST_F(Trace, PickFollowsTheRefinedChainAndNotAcrossAPole) {
    host.function = [](int, double x) { return std::tan(x); };
    ASSERT_EQ(1, Planeplot_SetView(handle, 0.0, 3.2, -2.0, 2.0));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const ViewState& v = View();
    // 1.5708 / 3.2 * 256 is 125.7, so column 126. The samples on either side, at x = 1.5625 and
    // 1.575, are about 120 and -238, and the line between them crosses the middle row close to
    // this pixel.
    const int pole = int(std::lround(M_PI / 2 / (v.xMax - v.xMin) * v.width));
    const int middle = int(std::lround(v.WorldToPixelY(0.0)));
    EXPECT_EQ(0, Pick(pole, middle).graph) << "without refinement the columns are joined across the pole";
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
    EXPECT_EQ(-1, Pick(pole, middle).graph);
    // On a steep flank next to the pole the point lies between columns, and
    // its along gives its x in the host's sample terms.
    const int row = int(std::lround(v.WorldToPixelY(1.9)));
    // atan(1.9) is about 1.086, which lies at 86.9 columns, so the pointer is put on column 86,
    // just left of the curve.
    const Traced t = Pick(int(std::floor(v.WorldToPixelX(std::atan(1.9)))), row);
    ASSERT_EQ(0, t.graph);
    // A whole number would mean one of the host's columns. The fraction shows that the point lies
    // between two, and the next check that the same formula still gives its x.
    EXPECT_NE(std::floor(t.along), t.along);
    EXPECT_DOUBLE_EQ(v.xMin + t.along * (v.xMax - v.xMin) / v.width, t.x);
    // The point lies on a straight piece between two samples, not on the curve itself, so its y
    // only comes close to the tangent.
    EXPECT_NEAR(std::tan(t.x), t.y, 0.05);
}

// The limits of the radius are tested from both sides: -1 and one above the maximum are refused,
// the maximum itself is accepted.
TEST_F(Trace, PickWithoutGraphsAndWithBadArgumentsChangesNothing) {
    EXPECT_EQ(-1, Pick(10, 10).graph);
    int index = 5;
    double a = 1.0;
    EXPECT_EQ(0, Planeplot_Pick(handle, 1, 1, -1, &index, &a, &a, &a));
    EXPECT_EQ(0, Planeplot_Pick(handle, 1, 1, PLANEPLOT_TRACE_RADIUS_MAX + 1, &index, &a, &a, &a));
    EXPECT_EQ(0, Planeplot_Pick(handle, 1, 1, 8, nullptr, &a, &a, &a));
    EXPECT_EQ(0, Planeplot_Pick(handle, 1, 1, 8, &index, &a, nullptr, &a));
    EXPECT_EQ(0, Planeplot_Pick(handle, 1, 1, 8, &index, &a, &a, nullptr));
    // Has to come before the last call, which succeeds and overwrites the index.
    EXPECT_EQ(5, index);
    EXPECT_EQ(1, Planeplot_Pick(handle, 1, 1, PLANEPLOT_TRACE_RADIUS_MAX, &index, &a, &a, &a));
}

// ---- The trace's frames

// The ring and the label box scale with the dpi like every fixed size, and
// the box takes the theme's colours, so a dark set's light label stays legible.
TEST_F(Trace, RingAndLabelBoxFollowTheDpiAndTheColours) {
    Chains({{{20, 20}, {60, 20}}});
    const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
    ASSERT_EQ(1, Planeplot_SetColors(handle, &dark));
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 192.0f));
    // Sets the view again after the change of dpi, so that the chain's points lie on their known
    // pixels whatever that change did to the view.
    PixelView();
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 23, 0));
    const std::vector<const Call*> rings = InLastFrame("DrawEllipse");
    ASSERT_EQ(1u, rings.size());
    // Twice the radius of 4 seen at 96 dpi, as 192 / 96 = 2.
    EXPECT_EQ(8.0, rings[0]->Arg("radiusX"));
    EXPECT_EQ(4.0, rings[0]->Arg("width"));
    const Call* box = LabelBoxOfLastFrame();
    ASSERT_NE(nullptr, box);
    const double brush = box->Arg("brush");
    std::vector<double> fill;
    // A brush can be recoloured several times in one frame, so the box's fill is the last colour
    // set on its brush before the box itself. The walk stops there; a later SetColor would give
    // the wrong answer.
    for (const Call* c : LastFrame()) {
        if (c == box) break;
        if (c->name == "SetColor" && c->target == brush) fill = c->args;
    }
    EXPECT_EQ((std::vector<double>{dark.gradientTop.red, dark.gradientTop.green, dark.gradientTop.blue, 0.9f}), fill);
    // 8 pixels right of the ring at 96 dpi, 16 at 192.
    EXPECT_EQ(40.0 + 16.0, box->Arg("left"));
}

// Follows one trace from off to found, unchanged, moved and lost. The log's length serves as the
// measure of silence: if it hasn't grown, not one platform or host call was recorded.
TEST_F(Trace, OneFramePerChangeAndNoCallForAMoveThatChangesNothing) {
    Chains({{{20, 20}, {60, 20}}});
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &OnTrace));
    std::size_t from = fake.log.size();
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 23, 0));
    EXPECT_EQ(from, fake.log.size()) << "trace is off by default";
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    EXPECT_EQ(from, fake.log.size()) << "turning it on draws nothing";

    // The pointer is three pixels below the line, and the nearest point is (40, 20), halfway
    // between the samples at 20 and 60.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 23, 0));
    EXPECT_EQ(1, FramesFrom(from));
    ASSERT_EQ(1u, traceCalls.size());
    EXPECT_EQ(0, traceCalls[0].graph);
    EXPECT_DOUBLE_EQ(40.0, traceCalls[0].x);
    EXPECT_DOUBLE_EQ(kRows - 20.0, traceCalls[0].y);
    EXPECT_DOUBLE_EQ(0.5, traceCalls[0].along);
    const std::vector<const Call*> rings = InLastFrame("DrawEllipse");
    ASSERT_EQ(1u, rings.size());
    EXPECT_EQ(40.0, rings[0]->Arg("x"));
    EXPECT_EQ(20.0, rings[0]->Arg("y"));
    EXPECT_EQ(CurrentBrushes().graph, rings[0]->Arg("brush"));
    EXPECT_EQ(4.0, rings[0]->Arg("radiusX"));
    // The ring is in the graph's colour: the last colour the graph brush got before it.
    const std::vector<std::vector<double>> colours = ColoursOf(CurrentBrushes().graph);
    EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}), colours.back());
    const std::vector<const Call*> texts = Texts();
    // The label is the last text of the frame, and it shows the world point: 40 and 128 - 20 =
    // 108.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(u"40, 108", texts.back()->text) << "the axes' format, unpadded";
    const std::vector<const Call*> frame = LastFrame();
    std::size_t lastOther = 0, ring = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::string& name = frame[i]->name;
        // Keeps the position of the last line or geometry, not the first, because a single one
        // after the ring would be drawn over it.
        lastOther = name == "DrawLine" || name == "DrawGeometry" ? i : lastOther;
        ring = name == "DrawEllipse" ? i : ring;
    }
    EXPECT_GT(ring, lastOther) << "the trace is drawn over the graphs";

    from = fake.log.size();
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 23, 0));
    // Two pixels above the line instead of three below, but the nearest point is (40, 20) again.
    // What counts is the traced point, not the pointer.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 18, 0));
    EXPECT_EQ(from, fake.log.size()) << "the same point again: no platform call at all";
    EXPECT_EQ(1u, traceCalls.size());

    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 41, 23, 0));
    EXPECT_EQ(1, FramesFrom(from));
    ASSERT_EQ(2u, traceCalls.size());
    EXPECT_DOUBLE_EQ(41.0, traceCalls[1].x);

    from = fake.log.size();
    // 40 pixels below the line, out of reach. The loss is reported once with index -1, and further
    // moves through empty space stay silent.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 41, 60, 0));
    EXPECT_EQ(1, FramesFrom(from)) << "the marker goes with one frame";
    EXPECT_TRUE(InLastFrame("DrawEllipse").empty());
    ASSERT_EQ(3u, traceCalls.size());
    EXPECT_EQ(-1, traceCalls[2].graph);
    from = fake.log.size();
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 90, 60, 0));
    EXPECT_EQ(from, fake.log.size());
    EXPECT_EQ(3u, traceCalls.size());
}

TEST_F(Trace, MarkerAndLabelStayInsideTheWindowAtEveryCorner) {
    struct Row {
        const char* name;
        CurvePoint a, b;  // a short chain through the corner's point
        int x, y;
    };
    const Row rows[] = {
        {"top left", {0, 2}, {10, 2}, 2, 2},
        {"top right", {245, 2}, {254, 2}, 252, 2},
        {"bottom left", {0, 125}, {10, 125}, 2, 125},
        {"bottom right", {245, 125}, {254, 125}, 252, 125},
        {"middle", {90, 50}, {110, 50}, 100, 50},
    };
    Chains({{rows[0].a, rows[0].b}});
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The callbacks read chains, so swapping the points and updating the caches moves the
        // existing graph; no graph is added for each row.
        chains[0] = {row.a, row.b};
        ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, row.x, row.y, 0));
        ASSERT_EQ(1u, InLastFrame("DrawEllipse").size());
        const Call* box = LabelBoxOfLastFrame();
        ASSERT_NE(nullptr, box);
        EXPECT_GE(box->Arg("left"), 0.0);
        EXPECT_GE(box->Arg("top"), 0.0);
        EXPECT_LE(box->Arg("right"), double(kClientW));
        EXPECT_LE(box->Arg("bottom"), double(kClientH));
        // Beside the marker, never over its centre.
        const bool overX = box->Arg("left") <= row.x && row.x <= box->Arg("right");
        // The marker's centre is covered only if the box spans it in both directions, so sharing
        // the columns or the rows alone is allowed.
        const bool overY = box->Arg("top") <= row.y && row.y <= box->Arg("bottom");
        EXPECT_FALSE(overX && overY);
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 20, 0));  // off the graph, for the next row
    }
}

// The box keeps 8 pixels from the point. For (100, 50) and a box of 40 by 20, left is 100 + 8 and
// top is 50 - 8 - 20 = 22. At x = 190 the right edge would be 238 of 200, so it flips to 190 - 8 -
// 40 = 142. At y = 5 the top would be -23, so it goes below, to 13. The function needs no window,
// hence the plain TEST.
TEST(TraceLabel, GoesRightAndAboveAndFlipsNearEdges) {
    const LabelBox middle = PlaceTraceLabel(100, 50, 40, 20, 200, 100);
    EXPECT_EQ((std::vector<float>{108, 22, 148, 42}),
              (std::vector<float>{middle.left, middle.top, middle.right, middle.bottom}));
    const LabelBox right = PlaceTraceLabel(190, 50, 40, 20, 200, 100);
    EXPECT_EQ(142.0f, right.left);
    const LabelBox top = PlaceTraceLabel(100, 5, 40, 20, 200, 100);
    EXPECT_EQ(13.0f, top.top);
    const LabelBox huge = PlaceTraceLabel(100, 50, 400, 200, 200, 100);
    EXPECT_EQ(0.0f, huge.left) << "a box wider than the window starts at its edge";
    EXPECT_EQ(0.0f, huge.top);
}

// The trace holds on to a world point, not a pixel. Each change of the view must redraw the ring
// where that point now lies, without picking anew under the pointer.
TEST_F(Trace, DragsAndTheWheelKeepTheTracedWorldPoint) {
    Chains({{{20, 50}, {180, 50}}});
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &OnTrace));
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 52, 0));
    ASSERT_EQ(1u, traceCalls.size());
    const Traced point = traceCalls[0];
    // Works out the expected pixel from the world point picked at the start and the view as it is
    // now, so the same check serves after each change. Both sides are floats, as the platform gets
    // them. A failing ASSERT leaves only this lambda.
    auto ringAtPoint = [&] {
        double px = kNaN, py = kNaN;
        EXPECT_EQ(1, Planeplot_WorldToPixel(handle, point.x, point.y, &px, &py));
        const std::vector<const Call*> rings = InLastFrame("DrawEllipse");
        ASSERT_EQ(1u, rings.size());
        EXPECT_EQ(float(px), float(rings[0]->Arg("x")));
        EXPECT_EQ(float(py), float(rings[0]->Arg("y")));
    };
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 52, PLANEPLOT_BUTTON_PAN, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 130, 70, PLANEPLOT_HELD_PAN));
    ringAtPoint();
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 60, 90, PLANEPLOT_HELD_PAN));
    ringAtPoint();
    EXPECT_EQ(1u, traceCalls.size()) << "a drag step picks nothing";
    // Dragged past the left edge: the ring goes, the point stays traced.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, -200, 90, PLANEPLOT_HELD_PAN));
    // The pointer has gone 300 pixels left since the button went down, which puts the point at 100
    // - 300 = -200.
    EXPECT_TRUE(InLastFrame("DrawEllipse").empty());
    // If the point were dropped along with its ring, dragging back into the window below would
    // show nothing.
    EXPECT_TRUE(D().Traced().IsSet());
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 60, 90, PLANEPLOT_HELD_PAN));
    ringAtPoint();
    ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 60, 90, PLANEPLOT_BUTTON_PAN, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 30, 30, PLANEPLOT_WHEEL_NOTCH));
    ringAtPoint();
    ASSERT_EQ(1, Planeplot_SetView(handle, -50.0, 300.0, -50.0, 150.0));
    ringAtPoint();
    // The world point was the same throughout, so the host had nothing new to hear after the first
    // pick.
    EXPECT_EQ(1u, traceCalls.size());
}

// ---- The keyboard

TEST_F(Trace, MoveTraceStepsOverHolesAndStopsAtBothEnds) {
    const CurvePoint kGap{kNaN, kNaN};
    // Graph 0 has a hole at sample 2, so its steps must jump from 1 to 3. Graph 1 lies far from
    // the centre, to show that starting a trace by index has no radius.
    Chains({{{127, 63}, {137, 63}, kGap, {157, 63}, {167, 63}}, {{10, 10}, {12, 10}}});
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &OnTrace));
    EXPECT_EQ(0, Planeplot_MoveTrace(handle, 1)) << "nothing traced";
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 0));
    ASSERT_EQ(1u, traceCalls.size());
    EXPECT_EQ(0.0, traceCalls.back().along) << "the sample nearest the centre (127, 63.5)";
    struct Row {
        int steps;
        double along;  // where the point is afterwards
        bool changes;
    };
    // Each row starts where the one before it ended. Two steps of 1 go from 0 to 1 and then over
    // the hole to 3; 5 more stop at the end, 4. A step that can't move still succeeds but draws
    // nothing and calls nobody. INT_MIN is in the list because an int can't hold its negative.
    const Row rows[] = {{1, 1, true}, {1, 3, true}, {5, 4, true}, {1, 4, false}, {-1, 3, true},
                        {-1, 1, true}, {-10, 0, true}, {-1, 0, false}, {INT_MAX, 4, true}, {INT_MIN, 0, true},
                        {0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.steps);
        const std::size_t from = fake.log.size();
        const std::size_t calls = traceCalls.size();
        ASSERT_EQ(1, Planeplot_MoveTrace(handle, row.steps));
        EXPECT_EQ(row.along, D().Traced().along);
        EXPECT_EQ(row.changes ? 1 : 0, FramesFrom(from));
        EXPECT_EQ(calls + (row.changes ? 1 : 0), traceCalls.size());
    }
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 1));
    EXPECT_EQ(1, traceCalls.back().graph);
    // Of the samples (10, 10) and (12, 10) the second is nearer the centre.
    EXPECT_EQ(1.0, traceCalls.back().along);
    EXPECT_EQ(0, Planeplot_TraceGraph(handle, 2));
    EXPECT_EQ(0, Planeplot_TraceGraph(handle, -1));
    // The two refused indices left the trace on the graph chosen before.
    EXPECT_EQ(1, D().Traced().graph);
}

// In the pixel view the column and world x are the same number, and the function is defined from
// column 90 on. Steps of 1000 therefore stop at 90 and at 255, the last of the 256 samples.
TEST_F(Trace, MoveTraceOnAFunctionGraphGoesOneColumnAStep) {
    host.function = [](int, double x) { return x < 90.0 ? kNaN : 0.5 * x; };
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &OnTrace));
    // Tracing by index works without SetTrace. Here following the pointer stays off, so the mouse
    // moves below pan the view and don't pick.
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 0));
    ASSERT_EQ(1u, traceCalls.size());
    const double start = traceCalls[0].along;
    EXPECT_EQ(start, traceCalls[0].x);
    ASSERT_EQ(1, Planeplot_MoveTrace(handle, 3));
    EXPECT_EQ(start + 3, traceCalls.back().along);
    EXPECT_EQ(0.5 * (start + 3), traceCalls.back().y);
    ASSERT_EQ(1, Planeplot_MoveTrace(handle, -1000));
    EXPECT_EQ(90.0, traceCalls.back().along) << "the first defined column";
    ASSERT_EQ(1, Planeplot_MoveTrace(handle, 1000));
    EXPECT_EQ(double(kClientW), traceCalls.back().along) << "the last column";
    // After a pan the point keeps its world x; the next step is from there.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 10, 0, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 10, 0, PLANEPLOT_BUTTON_PAN, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 0, 0, PLANEPLOT_HELD_PAN));
    ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
    // The last report is from before the pan, at x = 255. Panning ten pixels left puts that x at
    // column 245, so the step back goes to column 244, which is x = 254. Stepping from the old
    // column 255 would land elsewhere.
    const Traced panned = traceCalls.back();
    ASSERT_EQ(1, Planeplot_MoveTrace(handle, -1));
    const Traced stepped = traceCalls.back();
    EXPECT_EQ(std::floor(stepped.along), stepped.along);
    EXPECT_LT(stepped.x, panned.x);
    EXPECT_EQ(panned.x - 1.0, stepped.x) << "one column of one world unit back";
}

// ---- Lifetime and failures

TEST_F(Trace, SettingOutlivesDeinitAndThePointDoesNot) {
    Chains({{{20, 20}, {60, 20}}});
    // The pointer below is 15 pixels from the line, within this radius. The radius isn't set a
    // second time, so the last check of the test depends on its being kept.
    ASSERT_EQ(1, Planeplot_SetTraceRadius(handle, 20));
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 35, 0));
    ASSERT_TRUE(D().Traced().IsSet()) << "within the radius set";
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    EXPECT_FALSE(D().Traced().IsSet());
    PlaneplotBool on = false;
    ASSERT_EQ(1, Planeplot_GetTrace(handle, &on));
    EXPECT_TRUE(on);
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 0)) << "may be set before Init";
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    Init(kClientW, kClientH);
    // View and graphs are set up afresh after the second Init; only the trace setting and its
    // radius are carried over by the drawer.
    PixelView();
    Chains({{{20, 20}, {60, 20}}});
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 35, 0));
    EXPECT_TRUE(D().Traced().IsSet()) << "the radius outlived Deinit";
}

// The traced index goes from 1 to 2 when a graph is inserted before it, and back to 1 when that
// one is deleted. Deleting the traced graph itself ends the trace: the host hears -1 and the ring
// is gone from the frame.
TEST_F(Trace, TurningTraceOffOrDeletingTheGraphRemovesThePoint) {
    Chains({{{20, 20}, {60, 20}}, {{20, 60}, {60, 60}}});
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &OnTrace));
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 60, 0));
    ASSERT_EQ(1, D().Traced().graph);
    ASSERT_EQ(1, Planeplot_InsertParametricGraph(handle, 0));
    EXPECT_EQ(2, D().Traced().graph) << "the index follows its graph";
    ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 0));
    EXPECT_EQ(1, D().Traced().graph);
    ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 1));
    EXPECT_FALSE(D().Traced().IsSet());
    EXPECT_EQ(-1, traceCalls.back().graph);
    EXPECT_TRUE(InLastFrame("DrawEllipse").empty());

    // The graph at row 20 is still there, so there is a point again for switching the trace off to
    // remove.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 20, 0));
    ASSERT_TRUE(D().Traced().IsSet());
    const std::size_t from = fake.log.size();
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 0));
    EXPECT_EQ(1, FramesFrom(from));
    EXPECT_TRUE(InLastFrame("DrawEllipse").empty());
    EXPECT_EQ(-1, traceCalls.back().graph);
}

// Objects made during a frame may fail one at a time. The ring needs none of them, so it has to
// survive each failure, while the label is lost only when its own creation fails.
TEST_F(Trace, EachFailedCreationOfAFrameLeavesTheRingDrawn) {
    Chains({{{20, 20}, {60, 20}}});
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 23, 0));
    // Measures how many creations an undisturbed frame makes, so the loop covers each one however
    // many axis labels there are. More than one is required, or the label would be the only case
    // tested.
    const int before = fake.CreationCalls();
    Paint();
    const int creations = fake.CreationCalls() - before;
    ASSERT_GT(creations, 1);
    for (int k = 1; k <= creations; ++k) {
        SCOPED_TRACE(k);
        // Counts from this call on, so k is a position within the next frame.
        fake.FailCreation(k);
        Paint();
        fake.ClearFailures();
        EXPECT_EQ(1u, InLastFrame("DrawEllipse").size());
        // The trace's label is the frame's last creation.
        EXPECT_EQ(k == creations, LabelBoxOfLastFrame() == nullptr);
    }
    // The same step again, failing by exception this time: it must not escape from the frame, and
    // it costs the label alone.
    fake.FailCreation(creations, Recording::Recorder::kThrowBadAlloc);
    Paint();
    fake.ClearFailures();
    EXPECT_EQ(1u, InLastFrame("DrawEllipse").size());
    EXPECT_EQ(nullptr, LabelBoxOfLastFrame());
    Paint();
    EXPECT_NE(nullptr, LabelBoxOfLastFrame()) << "the next frame has its label again";
}

// A new point counts only once its frame has been drawn. If the frame fails, the old point stays
// and the host isn't told, so the drawer and the host agree on what is traced.
TEST_F(Trace, AFailedFrameKeepsThePointTracedBefore) {
    Chains({{{20, 20}, {60, 20}}, {{100, 50}, {120, 50}}});
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &OnTrace));
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 40, 23, 0));
    // A copy, so it keeps its values when the drawer's own point changes.
    const TracePoint before = D().Traced();
    const std::size_t calls = traceCalls.size();
    struct Row {
        const char* name;
        std::function<int()> call;
    };
    // The rows share one starting point, which works because each call must leave the state as it
    // found it. Switching the trace off is undone as well, as the check of the setting after the
    // loop shows.
    const Row rows[] = {
        {"a move onto another point", [&] { return Planeplot_HandleMouseMove(handle, 45, 23, 0); }},
        {"another graph", [&] { return Planeplot_TraceGraph(handle, 1); }},
        {"a step", [&] { return Planeplot_MoveTrace(handle, 1); }},
        {"trace off", [&] { return Planeplot_SetTrace(handle, 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The frame's target is lost, and so is the one made again.
        fake.FailEvery("EndDraw", Platform2D::kRecreateTarget);
        EXPECT_EQ(0, row.call());
        fake.ClearFailures();
        EXPECT_TRUE(before.SameAs(D().Traced()));
        EXPECT_EQ(calls, traceCalls.size());
    }
    PlaneplotBool on = false;
    ASSERT_EQ(1, Planeplot_GetTrace(handle, &on));
    EXPECT_TRUE(on);
    // Shows that a failed move isn't remembered as done: the same pointer position now draws, and
    // the host gets its one call.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 45, 23, 0)) << "the next move tries again";
    EXPECT_EQ(calls + 1, traceCalls.size());
}

// ---- Bad input

PlaneplotHandle insideHandle = nullptr;
// Filled by the callback below and read after the outer call returns. The callback gets no handle,
// so the test leaves it in a global too.
std::vector<int> insideResults;
// The arguments are ones the exports accept from outside, so a zero can only come from being
// called within a callback. The first two differ in no other way from the calls the keyboard tests
// make.
void PLANEPLOT_CALL CallBackIn(int, double, double, double) {
    int i = 0;
    double d = 0.0;
    PlaneplotBool b = false;
    insideResults = {Planeplot_MoveTrace(insideHandle, 1),       Planeplot_TraceGraph(insideHandle, 0),
                     Planeplot_SetTrace(insideHandle, 0),        Planeplot_GetTrace(insideHandle, &b),
                     Planeplot_SetTraceRadius(insideHandle, 3), Planeplot_SetTraceCallback(insideHandle, nullptr),
                     Planeplot_Pick(insideHandle, 1, 1, 1, &i, &d, &d, &d),
                     Planeplot_PixelToWorld(insideHandle, 1, 1, &d, &d),
                     Planeplot_WorldToPixel(insideHandle, 1, 1, &d, &d)};
}

// The trace of graph 0 is tried while there are no graphs, so that check has to stay ahead of the
// call to Chains.
TEST_F(Trace, BadInputReturnsZeroAndChangesNothing) {
    int i = 0;
    double d = 0.0;
    PlaneplotBool b = false;
    EXPECT_EQ(0, Planeplot_PixelToWorld(nullptr, 1, 1, &d, &d));
    EXPECT_EQ(0, Planeplot_WorldToPixel(nullptr, 1, 1, &d, &d));
    EXPECT_EQ(0, Planeplot_Pick(nullptr, 1, 1, 1, &i, &d, &d, &d));
    EXPECT_EQ(0, Planeplot_SetTrace(nullptr, 1));
    EXPECT_EQ(0, Planeplot_GetTrace(nullptr, &b));
    EXPECT_EQ(0, Planeplot_GetTrace(handle, nullptr));
    EXPECT_EQ(0, Planeplot_SetTraceRadius(nullptr, 1));
    EXPECT_EQ(0, Planeplot_SetTraceCallback(nullptr, &OnTrace));
    EXPECT_EQ(0, Planeplot_MoveTrace(nullptr, 1));
    EXPECT_EQ(0, Planeplot_TraceGraph(nullptr, 0));
    EXPECT_EQ(0, Planeplot_TraceGraph(handle, 0)) << "no graphs";
    EXPECT_EQ(0, Planeplot_SetTraceRadius(handle, -1));
    EXPECT_EQ(0, Planeplot_SetTraceRadius(handle, PLANEPLOT_TRACE_RADIUS_MAX + 1));
    EXPECT_EQ(0, Planeplot_SetTraceRadius(handle, INT_MIN));

    // Calls from inside the trace callback are refused, and the one outside finishes.
    Chains({{{100, 50}, {120, 50}}});
    insideHandle = handle;
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, &CallBackIn));
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 0));
    // One zero for each of the nine exports tried. A new call in the callback needs this number
    // raised.
    EXPECT_EQ(std::vector<int>(9, 0), insideResults);
    // Starts as true, so the check for false shows that the export really wrote its answer.
    PlaneplotBool on = true;
    ASSERT_EQ(1, Planeplot_GetTrace(handle, &on));
    EXPECT_FALSE(on);
    // Sample 1, at (120, 50), is the one nearest the centre of the view.
    EXPECT_EQ(1.0, D().Traced().along) << "the trace started all the same";

    // A pointer at the far ends of int picks nothing and draws nothing.
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, nullptr));
    ASSERT_EQ(1, Planeplot_SetTrace(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 110, 50, 0));
    for (int x : {INT_MIN, INT_MAX}) {
        for (int y : {INT_MIN, INT_MAX}) {
            ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, x, y, 0));
            EXPECT_FALSE(D().Traced().IsSet());
        }
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
