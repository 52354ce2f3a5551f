// The host's view control through the exports: reading, setting and
// resetting the view, and the wheel's zoom with its accumulation of deltas.
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// Drives the exported view calls against a fake platform and host, then checks three things: the
// bounds and scales that result, the calls logged on the way, and the return value of 1 or 0.
// Bounds carries both a requested view and the one read back. Most tests put the drawer in a known
// state, clear the fake's log, make one call and compare the view and the log with expectations
// worked out by hand. The view and the log are shared by the calls of a test, so clearing and
// resetting come before the step being measured. Expected numbers rest on a client of 800 x 600
// giving a view of 801 x 601 pixels, and on a world from -1e6 to 1e6 on both axes.
struct Bounds {
    double xMin, xMax, yMin, yMax;
};

// Everything a frame is drawn from, compared bit for bit.
void ExpectSameView(const ViewState& expected, const ViewState& actual) {
    // EXPECT_EQ on doubles is plain ==, with no tolerance: a difference in the last place fails,
    // and so does a NaN field, even against another NaN.
    EXPECT_EQ(expected.width, actual.width);
    EXPECT_EQ(expected.height, actual.height);
    EXPECT_EQ(expected.xMin, actual.xMin);
    EXPECT_EQ(expected.xMax, actual.xMax);
    EXPECT_EQ(expected.yMin, actual.yMin);
    EXPECT_EQ(expected.yMax, actual.yMax);
    EXPECT_EQ(expected.scaleX, actual.scaleX);
    EXPECT_EQ(expected.scaleY, actual.scaleY);
    EXPECT_EQ(expected.xTicks.first, actual.xTicks.first);
    EXPECT_EQ(expected.xTicks.last, actual.xTicks.last);
    EXPECT_EQ(expected.xTicks.step, actual.xTicks.step);
    EXPECT_EQ(expected.yTicks.first, actual.yTicks.first);
    EXPECT_EQ(expected.yTicks.last, actual.yTicks.last);
    EXPECT_EQ(expected.yTicks.step, actual.yTicks.step);
}

// Close enough for bounds made from a centre and a span: a few roundings.
double Tolerance(double expected) { return 1e-9 + 1e-12 * std::fabs(expected); }

// Starts a test with an initiated drawer, a function graph at index 0 and a parametric graph at
// index 1. Having both kinds lets the log show which of them a view change refreshes.
class ViewControl : public PlaneplotTest {
protected:
    void SetUp() override {
        PlaneplotTest::SetUp();
        Init();
        RegisterAllCallbacks();
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        // Drops the calls made by the setup itself, so that a test which expects an empty log, or
        // an exact sequence, sees just its own.
        fake.ClearLog();
    }
    Bounds Read() {
        // NaN compares unequal to everything, so a bound that GetView reported as written but left
        // alone fails the later EXPECT_EQ or EXPECT_NEAR instead of passing by luck.
        Bounds b{kNaN, kNaN, kNaN, kNaN};
        EXPECT_EQ(1, Planeplot_GetView(handle, &b.xMin, &b.xMax, &b.yMin, &b.yMax));
        return b;
    }
    // The view Init makes for a client of w x h, built beside the drawer's.
    ViewState InitialView(int w, int h) {
        // The reference view reads the same fake window as the drawer under test, so the client
        // size is swapped only while the reference is built and put back before returning. The
        // result is returned by value and doesn't depend on the local system, which is gone by
        // then.
        const Platform2D::Rect saved = fake.ClientOf(kWindow);
        fake.SetClient(kWindow, Platform2D::Rect{0, 0, w, h});
        const std::unique_ptr<Platform2D::System> system = Platform2D::CreateSystem();
        const ViewWindow reference(*system, kWindow);
        fake.SetClient(kWindow, saved);
        return reference;
    }
    // What the refresh of a view change calls, in order.
    std::vector<std::string> Refreshes(std::size_t from = 0) const {
        // GetClientRect, host:Size and host:UpdateParametric are kept by the filter because a
        // plain view change should not cause them: if one occurs it shows up as an extra entry and
        // the comparison fails.
        return Filtered(fake, {"GetClientRect", "host:Update", "host:Size", "host:UpdateParametric", "BeginDraw",
                               "EndDraw"},
                        from);
    }
    // The world point under the client pixel (x, y).
    std::pair<double, double> WorldAt(double x, double y) {
        // Pixel 0 lies on xMin and pixel width - 1 on xMax, while y runs the other way since
        // client rows count downwards. In the initial view, pixel (200, 150) gives x = 16.02 *
        // 200/800 - 8.01 = -4.005 and y = 12.02 * 450/600 - 6.01 = 3.005. The view must be more
        // than one pixel in both directions, or the division is by zero.
        const ViewWindow& v = View();
        return {(v.xMax - v.xMin) * (x / (v.width - 1)) + v.xMin,
                (v.yMax - v.yMin) * (((v.height - 1) - y) / (v.height - 1)) + v.yMin};
    }
    void ExpectSoundView() {
        // A null result means that no rule is broken; otherwise the string names the rule. The
        // message is streamed only when the expectation fails, so a null pointer is not printed.
        const char* broken = BrokenViewRule(View(), D().GetProportionalZoom());
        EXPECT_EQ(nullptr, broken) << broken << " (x " << View().xMin << " ... " << View().xMax << ", y "
                                   << View().yMin << " ... " << View().yMax << ", scales " << View().scaleX << ", "
                                   << View().scaleY << ")";
    }
};

// One host:Update stands for the single function graph of the fixture. The order matters too: the
// cache is refilled before the frame that draws from it.
const std::vector<std::string> kOneRefreshOneFrame{"host:Update", "BeginDraw", "EndDraw"};

// --- GetView

TEST_F(ViewControl, GetViewReadsTheBoundsTheUpdateCallbackIsGiven) {
    const Bounds b = Read();
    EXPECT_EQ(View().xMin, b.xMin);
    EXPECT_EQ(View().xMax, b.xMax);
    EXPECT_EQ(View().yMin, b.yMin);
    EXPECT_EQ(View().yMax, b.yMax);
    // The initial scale is 0.02 a pixel, centred on the origin: 801 * 0.02 / 2 = 8.01 and 601 *
    // 0.02 / 2 = 6.01.
    EXPECT_DOUBLE_EQ(-8.01, b.xMin);
    EXPECT_DOUBLE_EQ(6.01, b.yMax);
    EXPECT_TRUE(fake.log.empty()) << "reading draws nothing and asks nothing";
    // Forces a refresh without changing the view, so the bounds handed to the callback can be
    // compared with those GetView returned before it.
    ASSERT_EQ(1, Planeplot_UpdateGraphCache(handle, 0));
    const Call& update = *fake.Calls("host:Update").back();
    EXPECT_EQ(b.xMin, update.Arg("xMin"));
    EXPECT_EQ(b.xMax, update.Arg("xMax"));
}

// Each output is null in turn. With the last one missing, an implementation that wrote as it went
// would already have changed the first three, so this also pins that the pointers are checked
// before the first write.
TEST_F(ViewControl, GetViewWithAnyNullOutputFailsAndWritesNothing) {
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        double out[4] = {1.5, 2.5, 3.5, 4.5};
        double* p[4] = {&out[0], &out[1], &out[2], &out[3]};
        p[missing] = nullptr;
        EXPECT_EQ(0, Planeplot_GetView(handle, p[0], p[1], p[2], p[3]));
        EXPECT_EQ(1.5, out[0]);
        EXPECT_EQ(2.5, out[1]);
        EXPECT_EQ(3.5, out[2]);
        EXPECT_EQ(4.5, out[3]);
    }
}

// --- SetView

TEST_F(ViewControl, SetViewDerivesTheScalesAndHoldsTheViewAsAZoomStep) {
    constexpr double kMin = ViewWindow::kMinScale;
    // In proportional mode the larger of the two scales wins, so the request stays wholly visible.
    // For x -2 ... 6 and y -1 ... 3, x needs 8/801 = 0.00999 a pixel and y only 4/601 = 0.00666.
    // The y half-span becomes 601 * 0.00999 / 2 = 3.0012, which about the centre 1 gives -2.0012
    // ... 4.0012.
    const double wide = 601 * (8.0 / 801) * 0.5;       // y half-span at the x scale of an 8-unit request
    // Here y asks for more, 10/601 = 0.01664 against 1/801, so x widens to a half-span of about
    // 6.664 around 0.5.
    const double tall = 801 * (10.0 / 601) * 0.5;      // x half-span at the y scale of a 10-unit request
    // An x request of -3e6 ... 3e6 is cut to 2e6 across 801 pixels, about 2497 a pixel. The y
    // half-span at that scale is about 750312, which still fits the world, so y needs no cut of
    // its own.
    const double world = 601 * (2e6 / 801) * 0.5;      // y half-span when x spans the world
    const double outside = 601 * (1e6 / 801) * 0.5;    // y half-span at the x scale of a 1e6-unit request
    struct Row {
        const char* name;
        bool proportional;
        Bounds request;
        Bounds expected;
        double scaleX, scaleY;
    };
    // Scale and bounds are listed apart because they can disagree: in independent mode an x
    // request of 6e6 keeps its scale of 6e6/801 although the bounds are cut to 2e6. The extreme
    // rows aim at the arithmetic: DBL_MAX - (-DBL_MAX) overflows to infinity, and DBL_TRUE_MIN
    // divided by a pixel count rounds to zero, yet both are valid requests that must end at a
    // limit.
    const Row rows[] = {
        {"inside, independent: the request itself", false, {-2, 6, -1, 3}, {-2, 6, -1, 3}, 8.0 / 801, 4.0 / 601},
        {"inside, proportional, wider than tall: y grows about its centre", true, {-2, 6, -1, 3},
         {-2, 6, 1 - wide, 1 + wide}, 8.0 / 801, 8.0 / 801},
        {"inside, proportional, taller than wide: x grows about its centre", true, {0, 1, -5, 5},
         {0.5 - tall, 0.5 + tall, -5, 5}, 10.0 / 601, 10.0 / 601},
        {"below the minimum scale, independent", false, {0, 1e-9, 0, 1e-9},
         {5e-10 - 801 * kMin * 0.5, 5e-10 + 801 * kMin * 0.5, 5e-10 - 601 * kMin * 0.5, 5e-10 + 601 * kMin * 0.5},
         kMin, kMin},
        {"below the minimum scale, proportional", true, {0, 1e-9, 0, 1e-9},
         {5e-10 - 801 * kMin * 0.5, 5e-10 + 801 * kMin * 0.5, 5e-10 - 601 * kMin * 0.5, 5e-10 + 601 * kMin * 0.5},
         kMin, kMin},
        {"one axis below the minimum, independent", false, {0, 1e-9, -1, 1},
         {5e-10 - 801 * kMin * 0.5, 5e-10 + 801 * kMin * 0.5, -1, 1}, kMin, 2.0 / 601},
        {"partly beyond the world, independent: cut at the limits, the scale kept", false, {-3e6, 3e6, -1, 1},
         {-1e6, 1e6, -1, 1}, 6e6 / 801, 2.0 / 601},
        {"partly beyond the world, proportional: cut, then one scale again", true, {-3e6, 3e6, -1, 1},
         {-1e6, 1e6, -world, world}, 2e6 / 801, 2e6 / 801},
        {"wholly beyond the world, independent: slid inside whole", false, {2e6, 3e6, 0, 1}, {0, 1e6, 0, 1},
         1e6 / 801, 1.0 / 601},
        {"wholly beyond the world, proportional", true, {2e6, 3e6, 0, 1}, {0, 1e6, 0.5 - outside, 0.5 + outside},
         1e6 / 801, 1e6 / 801},
        {"the largest doubles, independent: the world at the largest scale", false, {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX},
         {-1e6, 1e6, -1e6, 1e6}, ViewWindow::kMaxScale, ViewWindow::kMaxScale},
        {"the largest doubles, proportional", true, {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX}, {-1e6, 1e6, -world, world},
         2e6 / 801, 2e6 / 801},
        {"the smallest positive span", false, {0, DBL_TRUE_MIN, -DBL_TRUE_MIN, 0},
         {-801 * kMin * 0.5, 801 * kMin * 0.5, -601 * kMin * 0.5, 601 * kMin * 0.5}, kMin, kMin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows must not depend on the view left by the row before. The mode is set before SetView
        // because it decides how the request is fitted.
        ASSERT_EQ(1, Planeplot_ResetView(handle));
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, row.proportional));
        const Bounds& r = row.request;
        ASSERT_EQ(1, Planeplot_SetView(handle, r.xMin, r.xMax, r.yMin, r.yMax));
        const Bounds b = Read();
        EXPECT_NEAR(row.expected.xMin, b.xMin, Tolerance(row.expected.xMin));
        EXPECT_NEAR(row.expected.xMax, b.xMax, Tolerance(row.expected.xMax));
        EXPECT_NEAR(row.expected.yMin, b.yMin, Tolerance(row.expected.yMin));
        EXPECT_NEAR(row.expected.yMax, b.yMax, Tolerance(row.expected.yMax));
        // The expected scales run from kMinScale up to thousands a pixel, so the tolerance is
        // relative; a fixed one would be meaningless at one end.
        EXPECT_NEAR(row.scaleX, View().scaleX, 1e-12 * row.scaleX);
        EXPECT_NEAR(row.scaleY, View().scaleY, 1e-12 * row.scaleY);
        if (row.proportional) {
            // Exact on purpose: proportional mode holds one scale for both axes, not two that were
            // computed separately and happen to be close.
            EXPECT_EQ(View().scaleX, View().scaleY);
        }
        ExpectSoundView();
    }
}

// The scale is compared exactly because the limit should be taken as it is, not recomputed from
// the bounds. The centre is only near, as the bounds are made by adding and subtracting half a
// span.
TEST_F(ViewControl, SetViewBelowTheMinimumScaleLandsOnItExactlyAsAZoomInDoes) {
    for (bool proportional : {true, false}) {
        SCOPED_TRACE(proportional);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
        ASSERT_EQ(1, Planeplot_SetView(handle, 3.0, 3.0 + 1e-12, -7.0, -7.0 + 1e-12));
        EXPECT_EQ(ViewWindow::kMinScale, View().scaleX);
        EXPECT_EQ(ViewWindow::kMinScale, View().scaleY);
        EXPECT_NEAR(3.0, (View().xMin + View().xMax) * 0.5, 1e-12) << "centred on the request";
        EXPECT_NEAR(-7.0, (View().yMin + View().yMax) * 0.5, 1e-12);
    }
    // The same scale as the end of a long proportional zoom-in drag.
    ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 1));
    // Back to 0.02 a pixel, so the drag has to reach the minimum by zooming instead of starting on
    // it.
    ASSERT_EQ(1, Planeplot_ResetView(handle));
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0));
    // Forty moves of 50 pixels make 2000 steps of zooming in, far past the limit, so the scale
    // must stop there and stay. This holds for a proportional drag; an independent zoom may go on
    // to kLowestScale, as the extreme wheel deltas below show.
    for (int i = 1; i <= 40; ++i) {
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 50 * i, 0, PLANEPLOT_HELD_ZOOM));
    }
    EXPECT_EQ(ViewWindow::kMinScale, View().scaleX);
}

TEST_F(ViewControl, SetViewOfTheViewItselfChangesItByRoundingAtMost) {
    for (bool proportional : {true, false}) {
        SCOPED_TRACE(proportional);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
        ASSERT_EQ(1, Planeplot_SetView(handle, -1.25, 3.5, 0.75, 2.0));
        // Read after the first SetView has fitted the request. In proportional mode y was widened
        // by then from 1.25 to about 601 * 4.75/801 = 3.564, so the second call gets a view that
        // already satisfies the mode and has nothing left to fit.
        const Bounds before = Read();
        ASSERT_EQ(1, Planeplot_SetView(handle, before.xMin, before.xMax, before.yMin, before.yMax));
        const Bounds after = Read();
        // Doubles near 3.5 are about 4e-16 apart, so 1e-14 allows a couple of dozen roundings and
        // no real drift.
        EXPECT_NEAR(before.xMin, after.xMin, 1e-14);
        EXPECT_NEAR(before.xMax, after.xMax, 1e-14);
        EXPECT_NEAR(before.yMin, after.yMin, 1e-14);
        EXPECT_NEAR(before.yMax, after.yMax, 1e-14);
    }
}

// The x request needs 80/801, about 0.1 a pixel, five times the initial 0.02. That is enough to
// move the tick step on, which shows that the ticks are derived again and not just the bounds.
TEST_F(ViewControl, SetViewRefreshesTheFunctionGraphsAndDrawsOneFrame) {
    ASSERT_EQ(1, Planeplot_SetView(handle, -20, 60, -10, 30));
    EXPECT_EQ(kOneRefreshOneFrame, Refreshes()) << "no client size is asked for, no parametric graph refreshed";
    const Call& update = *fake.Calls("host:Update")[0];
    EXPECT_EQ(0, update.Arg("index"));
    EXPECT_EQ(View().xMin, update.Arg("xMin"));
    EXPECT_EQ(View().xMax, update.Arg("xMax"));
    // One sample for each pixel column of the view.
    EXPECT_EQ(801, update.Arg("count"));
    EXPECT_EQ(1.0, View().xTicks.step) << "the ticks follow the new scale (0.1 before)";
    EXPECT_EQ(1.0, View().yTicks.step);
}

TEST_F(ViewControl, SetViewWithBadBoundsFailsAndChangesNothing) {
    struct Row {
        const char* name;
        Bounds request;
    };
    // NaN needs rows of its own because each ordered comparison with it is false: a check for max
    // <= min alone would let it pass. The zero rows fix that 0.0 and -0.0 count as an empty span,
    // and the DBL_TRUE_MIN row that a bound inverted by the least amount is refused, though the
    // same tiny span the right way round is accepted.
    const Row rows[] = {
        {"NaN xMin", {kNaN, 1, 0, 1}},
        {"NaN xMax", {0, kNaN, 0, 1}},
        {"NaN yMin", {0, 1, kNaN, 1}},
        {"NaN yMax", {0, 1, 0, kNaN}},
        {"all NaN", {kNaN, kNaN, kNaN, kNaN}},
        {"-inf xMin", {-kInf, 1, 0, 1}},
        {"+inf xMax", {0, kInf, 0, 1}},
        {"-inf yMin", {0, 1, -kInf, 1}},
        {"+inf yMax", {0, 1, 0, kInf}},
        {"+inf xMin", {kInf, kInf, 0, 1}},
        {"the whole line", {-kInf, kInf, -kInf, kInf}},
        {"empty x", {2, 2, 0, 1}},
        {"empty y", {0, 1, -3, -3}},
        {"empty both", {0, 0, 0, 0}},
        {"inverted x", {1, 0, 0, 1}},
        {"inverted y", {0, 1, 1, 0}},
        {"inverted both", {1, -1, 1, -1}},
        {"inverted by the smallest step", {DBL_TRUE_MIN, 0, 0, 1}},
        {"zero and minus zero", {0.0, -0.0, 0, 1}},
    };
    for (bool proportional : {true, false}) {
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
        // A view unlike the initial one, so that a refused call which reset the view, or stored
        // part of the request, would be noticed.
        ASSERT_EQ(1, Planeplot_SetView(handle, -1, 2, -3, 4));
        const ViewState before = View();
        // Cleared once for the whole table: the log has to stay empty across the refused calls.
        fake.ClearLog();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (proportional ? ", proportional" : ", independent"));
            const Bounds& r = row.request;
            EXPECT_EQ(0, Planeplot_SetView(handle, r.xMin, r.xMax, r.yMin, r.yMax));
            ExpectSameView(before, View());
            EXPECT_TRUE(fake.log.empty()) << "nothing refreshed or drawn";
        }
    }
}

// --- ResetView

TEST_F(ViewControl, ResetViewGivesTheViewOfInitAfterAnyChange) {
    // Built independently from the client size, not remembered from the drawer, so the test would
    // also notice if the first view of the drawer were wrong.
    const ViewState initial = InitialView(800, 600);
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // A row must change xMin, which is checked before the reset. The independent zoom switches
    // proportional zoom off and no later row switches it on again, so the remaining resets start
    // from that mode's views.
    const Row rows[] = {
        {"a pan", [&] {
             ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
             ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 123, -45, PLANEPLOT_HELD_PAN));
         }},
        {"an independent zoom", [&] {
             ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 0));
             ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0));
             ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 30, -70, PLANEPLOT_HELD_ZOOM));
         }},
        {"a view set", [&] { ASSERT_EQ(1, Planeplot_SetView(handle, 10, 20, 30, 31)); }},
        {"the wheel", [&] { ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 5, 6, -1200)); }},
        {"the world", [&] { ASSERT_EQ(1, Planeplot_SetView(handle, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Ends whatever drag the previous row left open, since a drag still active would take part
        // in this row's mouse calls. On the first row there is no drag, and both calls must still
        // succeed.
        ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 0, 0, 0));  // ends a pan drag
        row.change();
        ASSERT_NE(initial.xMin, View().xMin) << "the change changed the view";
        fake.ClearLog();
        ASSERT_EQ(1, Planeplot_ResetView(handle));
        ExpectSameView(initial, View());
        EXPECT_EQ(kOneRefreshOneFrame, Refreshes());
    }
}

// The size comes from the last HandleResize, not from the window at the time of the reset. The two
// are made to differ before ResetView is called.
TEST_F(ViewControl, ResetViewUsesTheClientSizeOfTheLastResize) {
    struct Row {
        const char* name;
        int w, h;
    };
    // At 0.02 a pixel a width of INT_MAX would span about 4.3e7, far more than the world's 2e6, so
    // the initial view itself has to be cut. A view is also one pixel larger than its client, and
    // INT_MAX + 1 does not fit an int.
    const Row rows[] = {
        {"smaller", 400, 300}, {"zero-sized", 0, 0}, {"one pixel", 1, 1}, {"wider than the world", INT_MAX, 10},
    };
    // No graph, so that no cache of the widest client is allocated.
    ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 1));
    // The higher index went first, so 0 still names the remaining graph whatever a deletion does
    // to the indices above it.
    ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fake.SetClient(kWindow, Platform2D::Rect{0, 0, row.w, row.h});
        ASSERT_EQ(1, Planeplot_HandleResize(handle));
        ASSERT_EQ(1, Planeplot_SetView(handle, 1, 2, 3, 4));
        // A size the drawer has not been told of yet is not taken.
        fake.SetClient(kWindow, Platform2D::Rect{0, 0, 640, 480});
        fake.ClearLog();
        ASSERT_EQ(1, Planeplot_ResetView(handle));
        // Counted before InitialView runs, because building the reference reads the client size as
        // well.
        EXPECT_EQ(0, fake.Count("GetClientRect"));
        EXPECT_EQ(1, fake.Count("EndDraw"));
        ExpectSameView(InitialView(row.w, row.h), View());
        ExpectSoundView();
    }
}

// --- the wheel

TEST_F(ViewControl, ANotchIsTenStepsOfAZoomDragAboutThePointer) {
    // A notch of 120 equals ten pixels of drag, so the steps are delta / 12. The same zoom is done
    // once by dragging and then by the wheel, and both must give the same view.
    struct Row {
        const char* name;
        bool proportional;
        int delta;
        int moveX, moveY;  // the drag that zooms alike (right zooms x in, up zooms y in)
    };
    const Row rows[] = {
        {"forward, proportional", true, 120, 10, 0},
        {"back, proportional", true, -120, -10, 0},
        {"forward, independent: both axes", false, 120, 10, -10},
        {"back, independent: both axes", false, -120, -10, 10},
        {"three notches, proportional", true, 360, 30, 0},
        {"three notches back, independent", false, -360, -30, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, row.proportional));
        // The reference drag has to zoom about the pointer, as the wheel does, or the two views
        // would have different centres.
        ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 1));
        ASSERT_EQ(1, Planeplot_ResetView(handle));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 200, 150, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 200, 150, PLANEPLOT_BUTTON_ZOOM, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 200 + row.moveX, 150 + row.moveY, PLANEPLOT_HELD_ZOOM));
        ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0));
        // A copy, taken before the resets and wheel calls below change the drawer's own view.
        const ViewState dragged = View();

        // The wheel zooms about the pointer whatever this setting says, so both values must give
        // the one dragged view.
        for (bool toMouse : {false, true}) {
            SCOPED_TRACE(toMouse ? "zoom to mouse on" : "zoom to mouse off");
            ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, toMouse));
            ASSERT_EQ(1, Planeplot_ResetView(handle));
            const auto before = WorldAt(200, 150);
            fake.ClearLog();
            ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 200, 150, row.delta));
            // Exact equality also means that three notches are applied as one zoom of 30 steps.
            // Three zooms of 10 could differ from it by rounding.
            ExpectSameView(dragged, View());
            EXPECT_EQ(kOneRefreshOneFrame, Refreshes());
            // The anchor rule: the world point under pixel (200, 150), about (-4.005, 3.005) at
            // first, must still be under it afterwards.
            const auto after = WorldAt(200, 150);
            EXPECT_NEAR(before.first, after.first, 1e-12);
            EXPECT_NEAR(before.second, after.second, 1e-12);
        }
        // Negative steps zoom in: a delta of 120 gives ZoomFactor(-10), and -360 gives
        // ZoomFactor(30).
        EXPECT_EQ(0.02 * ViewWindow::ZoomFactor(-row.delta / 12), View().scaleX);
        EXPECT_EQ(0.02 * ViewWindow::ZoomFactor(-row.delta / 12), View().scaleY);
    }
}

// Whole notches are taken from the running sum and the rest keeps its sign. For 250 and then 110,
// the first call uses 240 and keeps 10, and the second reaches 120 for a third notch. For 60,
// -120, -60 the sum goes 60, -60, -120, so only the last call zooms, by one notch back.
TEST_F(ViewControl, WheelDeltasAddUpAndTheRestCarriesOver) {
    struct Row {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> frames;  // after each call
        int notches;              // in all, forward positive
    };
    const Row rows[] = {
        {"four quarter notches", {30, 30, 30, 30}, {0, 0, 0, 1}, 1},
        {"four quarter notches back", {-30, -30, -30, -30}, {0, 0, 0, 1}, -1},
        {"a notch less one, then one", {119, 1}, {0, 1}, 1},
        {"a touchpad's fifteen eighths", std::vector<int>(15, 8), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {"back and forth adds up to nothing", {60, -60, 60, -60}, {0, 0, 0, 0}, 0},
        {"two notches at once are one frame", {240}, {1}, 2},
        {"two and a bit, then the rest of a third", {250, 110}, {1, 1}, 3},
        {"the same backwards", {-250, -110}, {1, 1}, -3},
        {"a rest forward, then more back", {100, -220}, {0, 1}, -1},
        {"a rest back is kept with its sign", {60, -120, -60}, {0, 0, 1}, -1},
        {"no delta", {0, 0}, {0, 0}, 0},
    };
    for (bool proportional : {true, false}) {
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (proportional ? ", proportional" : ", independent"));
            // A fresh Init starts with nothing carried over.
            ASSERT_EQ(1, Planeplot_Deinit(handle));
            ASSERT_EQ(1, Planeplot_Init(handle, kWindow));
            // The host:Update count below must equal the frame count, so exactly one function
            // graph has to exist after the new Init.
            ASSERT_EQ(1, Planeplot_AddGraph(handle));
            for (std::size_t i = 0; i < row.deltas.size(); ++i) {
                SCOPED_TRACE(i);
                // Cleared for each delta, so the counts belong to that call alone. They are 0 or
                // 1, however many notches one delta holds.
                fake.ClearLog();
                ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 400, 300, row.deltas[i]));
                EXPECT_EQ(row.frames[i], fake.Count("EndDraw"));
                EXPECT_EQ(row.frames[i], fake.Count("host:Update"));
            }
            // Calculated from the net notches in one step, while the drawer may have zoomed in
            // several, each with its own rounding; hence the tolerance. Pixel (400, 300) is the
            // exact middle of an 801 x 601 view.
            const double expected = 0.02 * ViewWindow::ZoomFactor(-10 * row.notches);
            EXPECT_NEAR(expected, View().scaleX, 1e-14 * expected);
            EXPECT_NEAR(expected, View().scaleY, 1e-14 * expected);
        }
    }
}

TEST_F(ViewControl, ExtremeWheelDeltasNeitherOverflowNorBreakTheView) {
    // INT_MAX is 17895697 notches and 7 over; INT_MIN 17895697 notches and 8 under.
    struct Row {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> frames;
        int x, y;
    };
    // The rests show whether the sum is exact: 7 + 112 = 119 draws nothing, 7 + 113 = 120 draws a
    // frame. With INT_MAX twice, the second sum is INT_MAX + 7, beyond the range of int. Its frame
    // count of 1 also shows that a notch draws even when the zoom has already reached its limit.
    const Row rows[] = {
        {"INT_MAX, then one short of its next notch", {INT_MAX, 112}, {1, 0}, 400, 300},
        {"INT_MAX, then its next notch", {INT_MAX, 113}, {1, 1}, 400, 300},
        {"INT_MIN, then one short of its next notch", {INT_MIN, -111}, {1, 0}, 400, 300},
        {"INT_MIN, then its next notch", {INT_MIN, -112}, {1, 1}, 400, 300},
        {"INT_MAX twice", {INT_MAX, INT_MAX}, {1, 1}, 400, 300},
        {"INT_MIN twice", {INT_MIN, INT_MIN}, {1, 1}, 400, 300},
        {"INT_MAX, then INT_MIN", {INT_MAX, INT_MIN}, {1, 1}, 400, 300},
        {"INT_MIN, then INT_MAX", {INT_MIN, INT_MAX}, {1, 1}, 400, 300},
        {"INT_MAX about a point far outside", {INT_MAX}, {1}, 32767, -32768},
        {"INT_MIN about the most extreme point", {INT_MIN}, {1}, INT_MIN, INT_MAX},
        {"a notch about the most extreme point", {120, 120}, {1, 1}, INT_MAX, INT_MIN},
    };
    for (bool proportional : {true, false}) {
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (proportional ? ", proportional" : ", independent"));
            ASSERT_EQ(1, Planeplot_Deinit(handle));
            ASSERT_EQ(1, Planeplot_Init(handle, kWindow));
            ASSERT_EQ(1, Planeplot_AddGraph(handle));
            for (std::size_t i = 0; i < row.deltas.size(); ++i) {
                SCOPED_TRACE(i);
                fake.ClearLog();
                // The anchors far outside test the pixel-to-world step, where y is subtracted from
                // the height and INT_MIN has no positive counterpart in int.
                ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, row.x, row.y, row.deltas[i]));
                EXPECT_EQ(row.frames[i], fake.Count("EndDraw"));
                ExpectSoundView();
            }
        }
    }
}

TEST_F(ViewControl, ExtremeWheelDeltasEndAtTheScaleLimitsOfAZoomStep) {
    struct Row {
        const char* name;
        bool proportional;
        int delta;
        double scale;
    };
    // The limits depend on the mode. Zooming in stops at kMinScale when proportional but goes on
    // to kLowestScale when independent. Zooming out proportionally stops once x spans the world,
    // 2e6 over 801 pixels, while independent axes go up to kMaxScale.
    const Row rows[] = {
        {"in, proportional: the minimum", true, INT_MAX, ViewWindow::kMinScale},
        {"in, independent: the lowest", false, INT_MAX, ViewWindow::kLowestScale},
        {"out, proportional: the whole world", true, INT_MIN, 2e6 / 801},
        {"out, independent: the largest", false, INT_MIN, ViewWindow::kMaxScale},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, row.proportional));
        ASSERT_EQ(1, Planeplot_ResetView(handle));
        ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 400, 300, row.delta));
        EXPECT_EQ(row.scale, View().scaleX);
        ExpectSoundView();
    }
}

// The smallest view there is, where a mapping that divides by width - 1 would divide by zero. The
// deltas run one after another on the same view, so zooming in and out are both tried from states
// that earlier ones left.
TEST_F(ViewControl, TheWheelWorksOnAZeroSizedClient) {
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 0, 0});
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    for (int delta : {120, -120, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(delta);
        ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, delta));
        ExpectSoundView();
    }
}

// Neither the 60 before Deinit nor the 60 refused after it may count. If either were kept, the
// first 60 after Init would complete a notch and draw; instead it takes two.
TEST_F(ViewControl, InitStartsTheWheelsRestOver) {
    ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, 60));
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    EXPECT_EQ(0, Planeplot_HandleMouseWheel(handle, 0, 0, 60)) << "not initiated: nothing added";
    ASSERT_EQ(1, Planeplot_Init(handle, kWindow));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, 60));
    EXPECT_EQ(0, fake.Count("EndDraw")) << "the 60 before Deinit was dropped";
    ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, 60));
    EXPECT_EQ(1, fake.Count("EndDraw"));
}

// --- the rule at every magnitude

TEST_F(ViewControl, RequestsAndAnchorsFarBeyondTheWorldLeaveViewsThatHoldTheirScales) {
    // A 64 x 48 client: the view is 65 x 49 pixels. Proportional requests far
    // outside are cut to the world's width, 2e6 / 65 a pixel on both axes;
    // independent ones keep their scales, the far axis narrowed to the world.
    constexpr double kWorldWide = 2e6 / 65;
    struct Row {
        const char* name;
        bool proportional;
        Bounds request;
        double scaleX, scaleY;  // NaN: not looked at
        double spanX, spanY;
    };
    // The requests lie where doubles are coarse: near 1e20 neighbours are 16384 apart, near 1e307
    // about 1e291. A world-sized span added to such a centre would be distorted or vanish, leaving
    // bounds that no longer match the scale. The proportional rows expect 2e6/65, about 30769 a
    // pixel, and so a y span of about 1.5e6.
    const Row rows[] = {
        {"y near -1e307, proportional", true, {-1, 1, -2e307, -1e307}, kWorldWide, kWorldWide, 2e6, 49 * kWorldWide},
        {"y near 1e300, proportional", true, {-1, 1, 1e300, 2e300}, kWorldWide, kWorldWide, 2e6, 49 * kWorldWide},
        {"y up to 1e308, proportional", true, {0, 1, 0, 1e308}, kWorldWide, kWorldWide, 2e6, 49 * kWorldWide},
        {"y near -1e20, proportional", true, {-1, 1, -1e20, -1e19}, kWorldWide, kWorldWide, 2e6, 49 * kWorldWide},
        {"y just beyond the world, proportional", true, {-1, 1, 2e6, 1e7}, kWorldWide, kWorldWide, 2e6, 49 * kWorldWide},
        {"y near -1e307, independent", false, {-1, 1, -2e307, -1e307}, 2.0 / 65, ViewWindow::kMaxScale, 2.0, 2e6},
        {"y up to 1e308, independent", false, {0, 1, 0, 1e308}, 1.0 / 65, ViewWindow::kMaxScale, 1.0, 2e6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(1, Planeplot_Deinit(handle));
        // The smaller client is set up anew for each row, so no view or wheel rest carries over
        // from the one before.
        Init(64, 48);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, row.proportional));
        const Bounds& r = row.request;
        ASSERT_EQ(1, Planeplot_SetView(handle, r.xMin, r.xMax, r.yMin, r.yMax));
        ExpectSoundView();
        EXPECT_NEAR(row.scaleX, View().scaleX, 1e-12 * row.scaleX);
        EXPECT_NEAR(row.scaleY, View().scaleY, 1e-12 * row.scaleY);
        const Bounds set = Read();
        // Measured from the bounds, since a scale can be right while the bounds have collapsed.
        EXPECT_NEAR(row.spanX, set.xMax - set.xMin, 1e-9 * row.spanX);
        EXPECT_NEAR(row.spanY, set.yMax - set.yMin, 1e-9 * row.spanY);
        // A notch in about the middle narrows both spans by its factor.
        ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 32, 24, 120));
        ExpectSoundView();
        // In the independent rows y stands at kMaxScale with its bounds cut to the world, so a
        // notch in may lower the scale without narrowing the visible span.
        if (row.proportional) {
            const Bounds in = Read();
            const double f = ViewWindow::ZoomFactor(-10);
            EXPECT_NEAR(f * (set.xMax - set.xMin), in.xMax - in.xMin, 1e-9 * row.spanX);
            EXPECT_NEAR(f * (set.yMax - set.yMin), in.yMax - in.yMin, 1e-9 * row.spanY);
        }
    }
}

TEST_F(ViewControl, NotchesAnchoredFarOutsideTheWindowEndNoFinerThanTheLowestScale) {
    struct Row {
        const char* name;
        int x, y, delta;
    };
    // The start view has about 17.5 units a pixel in x, so an anchor a billion pixels away lies
    // some 1.7e10 units off, far outside the world. Zooming in pulls the view towards it until the
    // world's edge stops it. The delta 24000 is two hundred notches, or 2000 zoom steps.
    const Row rows[] = {
        {"two hundred notches in, a billion pixels above", 32, -1000000000, 24000},
        {"the same, a billion below", 32, 1000000000, 24000},
        {"the same, a billion to the left", -1000000000, 24, 24000},
        {"every notch there is, at the corner of 32 bits", INT_MIN, INT_MAX, INT_MAX},
        {"one notch, far above", 32, -1000000000, 120},
    };
    for (bool proportional : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (proportional ? ", proportional" : ", independent"));
            ASSERT_EQ(1, Planeplot_Deinit(handle));
            Init(64, 48);
            ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
            ASSERT_EQ(1, Planeplot_SetView(handle, -570, 570, -285, 285));
            ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, row.x, row.y, row.delta));
            ExpectSoundView();
            const Bounds b = Read();
            // The scale is worked out from the bounds, because they are what could become too
            // narrow. The slack is for rounding: near 1e6 doubles are about 1e-10 apart, which is
            // noticeable in a very small span.
            EXPECT_GE((b.xMax - b.xMin) / 65, ViewWindow::kLowestScale * (1 - 1e-6));
            EXPECT_GE((b.yMax - b.yMin) / 49, ViewWindow::kLowestScale * (1 - 1e-6));
        }
    }
}

// --- misuse

TEST(ViewControlMisuse, NullHandlesAndUninitiatedDrawersFail) {
    // The fixture is not used here because it calls Init, and the second half of this test needs a
    // drawer that was created but never initiated.
    FakeState fake;
    double a = 1, b = 2, c = 3, d = 4;
    EXPECT_EQ(0, Planeplot_GetView(nullptr, &a, &b, &c, &d));
    EXPECT_EQ(0, Planeplot_SetView(nullptr, 0, 1, 0, 1));
    EXPECT_EQ(0, Planeplot_ResetView(nullptr));
    EXPECT_EQ(0, Planeplot_HandleMouseWheel(nullptr, 0, 0, 120));
    PlaneplotHandle handle = nullptr;
    ASSERT_EQ(1, Planeplot_Create(&handle));
    EXPECT_EQ(0, Planeplot_GetView(handle, &a, &b, &c, &d));
    EXPECT_EQ(0, Planeplot_SetView(handle, 0, 1, 0, 1));
    EXPECT_EQ(0, Planeplot_ResetView(handle));
    EXPECT_EQ(0, Planeplot_HandleMouseWheel(handle, 0, 0, 120));
    // The outputs keep their values after a refused GetView, for the null handle as well as for
    // the drawer without a view.
    EXPECT_EQ(1, a);
    EXPECT_EQ(4, d);
    EXPECT_TRUE(fake.log.empty());
    EXPECT_EQ(1, Planeplot_Destroy(handle));
}

// The wheel's notch makes the drawer refill its cache, which calls the host's function while the
// drawer is still busy. The same four calls would succeed outside the callback, so the zeros can
// come only from being made inside it.
TEST_F(ViewControl, CallsFromInsideACallbackAreRefused) {
    std::vector<int> results;
    host.function = [&](int, double x) {
        // The function runs for many x values, but only the first run makes the nested calls. An
        // empty result at the end would mean that the callback never ran, and the final comparison
        // would fail.
        if (results.empty()) {
            double a = 0, b = 0, c = 0, d = 0;
            results = {Planeplot_GetView(handle, &a, &b, &c, &d), Planeplot_SetView(handle, 0, 1, 0, 1),
                       Planeplot_ResetView(handle), Planeplot_HandleMouseWheel(handle, 0, 0, 120)};
        }
        return x;
    };
    // The outer call must still succeed: refusing the nested calls does not spoil the one in
    // progress.
    ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, 120));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), results);
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
