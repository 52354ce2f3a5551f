/*
 * Checks the mapping between client pixels and world coordinates: bounds, scales in world units
 * per pixel, and tick layout. The first tests build a ViewWindow directly and compare it with
 * worked numbers; the later ones send mouse and resize calls through a plot handle and read the
 * resulting view back. Both depend on the fake client rectangle, which has to be set before the
 * construction, init or resize that reads it. The world runs from -1,000,000 to 1,000,000 on both
 * axes, and a smaller scale means a closer view. Drags are measured from the last reported mouse
 * position, so tests send a move without buttons before they press.
 */
#include <cmath>
#include <iomanip>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

class View : public PlaneplotTest {
protected:
    // The client rectangle is set first because the constructor reads it to size the view. A later
    // change to the fake reaches an existing view only through Resize.
    ViewWindow Make(int w, int h) {
        fake.SetClient(kWindow, Platform2D::Rect{0, 0, w, h});
        return ViewWindow(*system, kWindow);
    }
    // Held by the fixture rather than by Make, so it outlives the views that a test body builds
    // from it.
    std::unique_ptr<Platform2D::System> system = Platform2D::CreateSystem();
};

TEST_F(View, InitialViewOf800By600) {
    // The view counts one pixel more than the client in each direction, and starts centred on the
    // origin: 801 * 0.02 = 16.02 units across, so x runs from -8.01 to 8.01.
    const ViewWindow v = Make(800, 600);
    EXPECT_EQ(801, v.width);
    EXPECT_EQ(601, v.height);
    EXPECT_DOUBLE_EQ(-8.01, v.xMin);
    EXPECT_DOUBLE_EQ(8.01, v.xMax);
    EXPECT_DOUBLE_EQ(-6.01, v.yMin);
    EXPECT_DOUBLE_EQ(6.01, v.yMax);
    // Scales and steps are compared exactly because they should be the very constants; the bounds
    // come out of arithmetic and get the few-ulp tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_EQ(0.02, v.scaleX);
    EXPECT_EQ(0.02, v.scaleY);
    EXPECT_EQ(0.1, v.xTicks.step);
    EXPECT_EQ(0.1, v.yTicks.step);
    EXPECT_DOUBLE_EQ(5.0, v.xTicks.stepPixels);
    // Tick indices are multiples of the step, and last is one past the final tick. -8.01 / 0.1 =
    // -80.1 rounds up to -80, and 80.1 rounds up to 81, so the last tick drawn is 80, at 8.0.
    EXPECT_EQ(-80, v.xTicks.first);
    EXPECT_EQ(81, v.xTicks.last);
    EXPECT_EQ(-60, v.yTicks.first);
    EXPECT_EQ(61, v.yTicks.last);
    // Construction asks for the client size once and derives both dimensions from that one answer.
    EXPECT_EQ(1, fake.Count("GetClientRect"));
}

TEST_F(View, TickStepIsTheSmallestPowerOfTenNotBelowFivePixels) {
    struct Row {
        double scale;
        double step;
    };
    // The rows sit on both sides of the five-pixel edge. At 0.02 a step of 0.1 is exactly 5 pixels
    // and is accepted; at 0.021 it would be 4.76, so the step jumps to 1.0, or 47.6 pixels.
    const Row rows[] = {{0.02, 0.1},   {0.021, 1.0}, {0.2, 1.0},     {0.019, 0.1},
                        {1e-3, 0.01},  {3.0, 100.0}, {2.0, 10.0},    {ViewWindow::kMinScale, 1e-5},
                        {1e4, 1e5},    {0.5, 10.0},  {0.0021, 0.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        const TickLayout t = ComputeTickLayout(-1.0, 1.0, row.scale);
        EXPECT_DOUBLE_EQ(row.step, t.step);
        EXPECT_DOUBLE_EQ(row.step / row.scale, t.stepPixels);
        EXPECT_GE(t.stepPixels, 5.0);
        // The upper bound follows from taking the smallest power: at 50 pixels or more, the next
        // lower power of ten would still give at least 5 and would have been chosen.
        EXPECT_LT(t.stepPixels, 50.0);
    }
}

TEST_F(View, TicksIncludeTheMinimumBoundAndExcludeTheMaximum) {
    // Both ends round up, which makes the range half-open. -1.0 / 0.1 gives -10 and is kept, while
    // 1.0 / 0.1 gives 10, the index past the end. With 0.95 the quotients -9.5 and 9.5 become -9
    // and 10, so a tick at 0.9 is still included.
    const TickLayout exact = ComputeTickLayout(-1.0, 1.0, 0.02);
    EXPECT_EQ(-10, exact.first);
    EXPECT_EQ(10, exact.last);
    const TickLayout inside = ComputeTickLayout(-0.95, 0.95, 0.02);
    EXPECT_EQ(-9, inside.first);
    EXPECT_EQ(10, inside.last);
}

TEST_F(View, PanMovesByPixelsTimesScaleAndStopsAtTheWorldLimit) {
    for (bool proportional : {true, false}) {
        SCOPED_TRACE(proportional);
        ViewWindow v = Make(800, 600);
        // Ten pixels at 0.02 shift x by 0.2 and minus five shift y by -0.1. Positive amounts raise
        // the bounds on either axis.
        v.Pan(10, -5, proportional);
        EXPECT_DOUBLE_EQ(-8.01 + 0.2, v.xMin);
        EXPECT_DOUBLE_EQ(6.01 - 0.1, v.yMax);
        v.Pan(100000000, 0, proportional);  // 2,000,000 units to the right
        EXPECT_EQ(1000000.0, v.xMax);
        // Hitting the limit shifts the whole window back instead of cutting off one side, so the
        // span stays 801 * 0.02 = 16.02. The tolerance is wider here because doubles near
        // 1,000,000 are about 1e-10 apart, and that error shows up in the difference.
        EXPECT_NEAR(16.02, v.xMax - v.xMin, 1e-6);
        EXPECT_EQ(0.02, v.scaleX);
        EXPECT_EQ(0.02, v.scaleY);
        v.Pan(0, -100000000, proportional);
        EXPECT_EQ(-1000000.0, v.yMin);
        EXPECT_NEAR(12.02, v.yMax - v.yMin, 1e-6);
        EXPECT_EQ(0.02, v.scaleY);
    }
}

TEST_F(View, ClampNarrowsOnlyAWindowWiderThanTheWorld) {
    ViewWindow v = Make(800, 600);
    v.xMin = -3e6;
    v.xMax = 3e6;
    // A span of 6,000,000 cannot be shifted into a world of 2,000,000, so x is cut to the full
    // world and its scale becomes 2,000,000 / 801, about 2,497. Proportional mode copies that
    // scale to y and rebuilds y around its centre 0, giving a yMax of about 750,312.
    v.ClampToLimits(true);
    EXPECT_EQ(-1e6, v.xMin);
    EXPECT_EQ(1e6, v.xMax);
    EXPECT_EQ(2e6 / 801, v.scaleX);
    EXPECT_EQ(2e6 / 801, v.scaleY);
    EXPECT_DOUBLE_EQ(601 * 2e6 / 801 * 0.5, v.yMax);

    ViewWindow w = Make(800, 600);
    w.xMin = -3e6;
    w.ClampToLimits(false);
    EXPECT_EQ(-1e6, w.xMin);
    EXPECT_EQ(0.02, w.scaleX) << "without proportional only the bounds change";
}

TEST_F(View, ZoomFactorsPerStep) {
    // The factor is 1.01 to the power of the step count, and a negative count gives the
    // reciprocal: 1 / 1.0201 = 0.98029... for -2.
    EXPECT_EQ(1.01, ViewWindow::ZoomFactor(1));
    EXPECT_EQ(0.9900990099009901, ViewWindow::ZoomFactor(-1));
    EXPECT_EQ(1.0201, ViewWindow::ZoomFactor(2));
    EXPECT_EQ(0.9802960494069208, ViewWindow::ZoomFactor(-2));
    EXPECT_EQ(1.0, ViewWindow::ZoomFactor(0));
    // Counts beyond the 32-bit range are legal arguments, since a drag from one end of the 32-bit
    // coordinates to the other covers 4,294,967,295 pixels. The result then underflows to 0 or
    // overflows to infinity, so whoever multiplies a scale by it has to bound the product.
    EXPECT_EQ(0.0, ViewWindow::ZoomFactor(-4000000000LL));
    EXPECT_TRUE(std::isinf(ViewWindow::ZoomFactor(4000000000LL)));
}

TEST_F(View, ProportionalZoomWithCancellingMotionChangesNothing) {
    ViewWindow v = Make(800, 600);
    v.xTicks.first = 12345;  // would be recomputed by any real change
    const double xMin = v.xMin;
    // Proportional zoom adds both motions into one step count, so 5 and -5 make zero and the call
    // leaves bounds and ticks alone. The planted tick index would expose a recomputation that
    // happened to give the same bounds.
    v.Zoom(5, -5, true, 400, 300);
    EXPECT_EQ(xMin, v.xMin);
    EXPECT_EQ(12345, v.xTicks.first);
}

TEST_F(View, IndependentZoomWithoutMotionStillRecomputesTheBounds) {
    ViewWindow v = Make(800, 600);
    v.xMin = -1.0;
    v.xMax = 1.0;  // centre 0, span 2: inconsistent with the scale
    v.xTicks.first = 12345;
    // Without proportional zoom there is no such early exit: the bounds are rebuilt from centre
    // and scale even for zero motion, which replaces the planted span of 2 by 0.02 * 801 = 16.02.
    v.Zoom(0, 0, false, 400, 300);
    EXPECT_DOUBLE_EQ(-0.02 * 801 * 0.5, v.xMin);
    EXPECT_DOUBLE_EQ(0.02 * 801 * 0.5, v.xMax);
    EXPECT_NE(12345, v.xTicks.first);
}

TEST_F(View, ZoomKeepsTheWorldPointUnderTheAnchor) {
    for (bool proportional : {true, false}) {
        SCOPED_TRACE(proportional);
        ViewWindow v = Make(800, 600);
        const double ax = 200, ay = 100;
        // The anchor's share of the window is taken from the client size 800, not the view's 801.
        // For x = 200 that is a quarter, so the fixed point is -8.01 + 16.02 / 4 = -4.005. Pixel y
        // grows downwards and world y upwards, hence 600 - ay.
        const double wx = (v.xMax - v.xMin) * (ax / 800) + v.xMin;
        const double wy = (v.yMax - v.yMin) * ((600 - ay) / 600) + v.yMin;
        // Negative steps zoom in. Proportional mode applies -7 + 3 = -4 steps to both axes, while
        // independent mode applies -7 to x and 3 to y; the anchored point has to hold in either
        // case.
        v.Zoom(-7, 3, proportional, ax, ay);
        EXPECT_NEAR(wx, (v.xMax - v.xMin) * (ax / 800) + v.xMin, 1e-12);
        EXPECT_NEAR(wy, (v.yMax - v.yMin) * ((600 - ay) / 600) + v.yMin, 1e-12);
        EXPECT_DOUBLE_EQ(v.scaleX * 801, v.xMax - v.xMin) << "spans are scale times size";
    }
}

TEST_F(View, ProportionalZoomInStopsAtTheMinimumScale) {
    ViewWindow v = Make(800, 600);
    // Fifty steps in multiply the scale by about 0.61, so some twenty calls take 0.02 down to the
    // minimum. The remaining calls show that it stays there exactly instead of creeping lower.
    for (int i = 0; i < 200; ++i) {
        v.Zoom(-50, 0, true, 400, 300);
    }
    EXPECT_EQ(9.999999974752427e-07, v.scaleX);
    EXPECT_EQ(9.999999974752427e-07, v.scaleY);
}

TEST_F(View, IndependentZoomInHoldsOneFactorBelowTheMinimum) {
    ViewWindow v = Make(800, 600);
    for (int i = 0; i < 200; ++i) {
        v.Zoom(-50, 0, false, 400, 300);
    }
    // However large the step, the scale ends where a one-pixel step would leave it.
    EXPECT_EQ(ViewWindow::kMinScale * 0.9900990099009901, v.scaleX);
    EXPECT_EQ(0.02, v.scaleY) << "horizontal motion zooms only x";
    v.Zoom(-1, 0, false, 400, 300);
    EXPECT_EQ(ViewWindow::kMinScale * 0.9900990099009901, v.scaleX);
    // Stepping out gives 1.01 times the minimum, not the minimum itself: a scale resting below the
    // minimum is first raised to it, and the factor is applied after that.
    v.Zoom(1, 0, false, 400, 300);
    EXPECT_EQ(ViewWindow::kMinScale * 1.01, v.scaleX);
}

TEST_F(View, MakeProportionalTakesTheSmallerScaleAroundTheCentre) {
    ViewWindow v = Make(800, 600);
    v.scaleX = 0.01;
    v.scaleY = 0.04;
    v.xMin = 1.0;
    v.xMax = 3.0;
    v.yMin = -5.0;
    v.yMax = 1.0;
    // The centres (2, -2) stay and both axes take 0.01. x then spans 8.01 units from -2.005, and y
    // spans 6.01 units up to 1.005.
    v.MakeProportional();
    EXPECT_EQ(0.01, v.scaleX);
    EXPECT_EQ(0.01, v.scaleY);
    EXPECT_DOUBLE_EQ(2.0 - 801 * 0.01 * 0.5, v.xMin);
    EXPECT_DOUBLE_EQ(-2.0 + 601 * 0.01 * 0.5, v.yMax);
}

TEST_F(View, ResizeKeepsCentreAndScale) {
    ViewWindow v = Make(800, 600);
    // Moves the centre to (1, 1) first; around the origin, a resize that simply recentred the view
    // would pass unnoticed.
    v.Pan(50, 50, true);
    const double cx = (v.xMin + v.xMax) * 0.5;
    // 1601 is chosen because the extra pixel makes the view 1602 wide, exactly twice 801.
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 1601, 600});
    v.Resize(true);
    EXPECT_EQ(1602, v.width);
    EXPECT_DOUBLE_EQ(cx, (v.xMin + v.xMax) * 0.5);
    EXPECT_DOUBLE_EQ(2 * 801 * 0.02, v.xMax - v.xMin) << "doubling the width doubles the span";
    EXPECT_EQ(0.02, v.scaleX);
}









using WorldLimit = PlaneplotTest;

TEST_F(WorldLimit, AViewPushedAgainstItStaysInsideAndUpright) {
    // A tall window zoomed out about its top-left corner reaches the limit
    // first in y; the x range recomputed around the old centre must not drift
    // out of the world, or widening the window would turn the view inside out.
    Init(400, 800);
    ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 0, 0, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0));
    auto expectSound = [&](const char* when) {
        SCOPED_TRACE(when);
        const ViewWindow& v = View();
        EXPECT_LT(v.xMin, v.xMax);
        EXPECT_LT(v.yMin, v.yMax);
        EXPECT_GE(v.xMin, -1e6);
        EXPECT_LE(v.xMax, 1e6);
        EXPECT_GE(v.yMin, -1e6);
        EXPECT_LE(v.yMax, 1e6);
        EXPECT_GT(v.scaleX, 0.0);
        EXPECT_EQ(v.scaleX, v.scaleY);
    };
    for (int step = 1; step <= 40; ++step) {
        // Each move drags 50 pixels further left, which zooms out by 1.01^50, about 1.64. Forty of
        // them would multiply the scale by hundreds of millions, far beyond what fits the world,
        // so the later moves all work against the limit.
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, -50 * step, 0, PLANEPLOT_HELD_ZOOM));
        expectSound("zooming out");
    }
    EXPECT_EQ(-1e6, View().yMin) << "the limit was reached";
    // With y filling the world, the scale would be 2,000,000 / 801, and 1601 pixels at that scale
    // would need about 4,000,000 units. Widening therefore has to reduce the scale as well as move
    // the bounds.
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 1600, 800});
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    expectSound("widened");
}

// --- the view stays a view under any mouse input

using ViewRule = PlaneplotTest;

// Fails the test with the name of the broken rule, and with the host's x
// range when it was handed a number that is not finite.
void ExpectSoundView(const ViewWindow& v, bool proportional, const FakeState& fake, const std::string& when) {
    // Null means that every rule held; otherwise the text names the broken one.
    const char* broken = BrokenViewRule(v, proportional);
    EXPECT_EQ(nullptr, broken) << when << ": " << (broken ? broken : "") << " (x " << v.xMin << " ... " << v.xMax
                               << ", y " << v.yMin << " ... " << v.yMax << ", scales " << v.scaleX << ", "
                               << v.scaleY << ")";
    // Looks at all updates in the log, not just the latest, so a bad range is first reported by
    // the step that caused it and again by later ones until the log is cleared.
    for (const Call* c : fake.Calls("host:Update")) {
        EXPECT_TRUE(std::isfinite(c->Arg("xMin")) && std::isfinite(c->Arg("xMax")) && c->Arg("xMin") < c->Arg("xMax"))
            << when << ": the host was asked for x " << c->Arg("xMin") << " ... " << c->Arg("xMax");
    }
}

TEST_F(ViewRule, ExtremeMouseInputLeavesASoundView) {
    // Each row on a 200 x 150 client with one function graph; every call is
    // checked, and so is what the row's last step should have left.
    struct Step {
        PlaneplotHandle handle;
        FakeState& fake;
        const ViewWindow& View() const { return *static_cast<Drawer2D*>(handle)->View(); }
    };
    struct Row {
        const char* name;
        int clientWidth;
        // The script receives the checker as an argument. Each plot call is evaluated before the
        // checker's body runs, so the view is inspected right after that call.
        std::function<void(Step&, const std::function<void(int, const char*)>&)> script;
        std::function<void(const ViewWindow&)> expectAfter;
    };
    const Row rows[] = {
        {"one zoom step of 131,070 pixels", 200,
         [](Step& t, const auto& call) {
             call(Planeplot_HandleMouseMove(t.handle, 32767, -32768, 0), "move");
             call(Planeplot_HandleMouseDown(t.handle, 32767, -32768, PLANEPLOT_BUTTON_ZOOM, 0), "press");
             // Left and down both zoom out, so 65,535 pixels on each axis add up to 131,070 steps.
             // The factor overflows to infinity, and the view has to settle on the whole world
             // instead.
             call(Planeplot_HandleMouseMove(t.handle, -32768, 32767, PLANEPLOT_HELD_ZOOM), "zoom out");
             call(Planeplot_HandleMouseUp(t.handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0), "release");
             call(Planeplot_HandleMouseDown(t.handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0), "press pan");
             // The press does not reset the reference position, so this pan covers 32,773 by
             // -32,774 pixels, measured from the end of the zoom.
             call(Planeplot_HandleMouseMove(t.handle, 5, -7, PLANEPLOT_HELD_PAN), "pan");
             call(Planeplot_SetProportionalZoom(t.handle, 0), "independent");
             call(Planeplot_SetProportionalZoom(t.handle, 1), "proportional");
             call(Planeplot_HandleResize(t.handle), "resize");
         },
         [](const ViewWindow& v) {
             EXPECT_EQ(2e6, v.xMax - v.xMin) << "the whole world across";
             EXPECT_EQ(2e6 / 201, v.scaleX);
             EXPECT_EQ(v.scaleX, v.scaleY);
         }},
        {"72 independent zoom-outs of 1,000 pixels, a pan, and back in", 200,
         [](Step& t, const auto& call) {
             call(Planeplot_SetProportionalZoom(t.handle, 0), "independent");
             call(Planeplot_HandleMouseMove(t.handle, 0, 0, 0), "move");
             call(Planeplot_HandleMouseDown(t.handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0), "press");
             for (int i = 1; i <= 72; ++i) {
                 call(Planeplot_HandleMouseMove(t.handle, -1000 * i, 0, PLANEPLOT_HELD_ZOOM), "zoom out");
             }
             call(Planeplot_HandleMouseUp(t.handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0), "release");
             call(Planeplot_HandleMouseDown(t.handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0), "press pan");
             // The last move ended at -72000, so this is a pan of two pixels although the press
             // reported 0.
             call(Planeplot_HandleMouseMove(t.handle, -71998, 0, PLANEPLOT_HELD_PAN), "pan 2 pixels");
             call(Planeplot_HandleMouseMove(t.handle, -71998, 0, 0), "end pan");
             call(Planeplot_HandleMouseDown(t.handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0), "press");
             for (int i = 1; i <= 72; ++i) {
                 call(Planeplot_HandleMouseMove(t.handle, -71998 + 1000 * i, 0, PLANEPLOT_HELD_ZOOM), "zoom in");
             }
         },
         [](const ViewWindow& v) {
             EXPECT_LT(v.scaleX, 0.02) << "zooming back in took effect";
             EXPECT_EQ(0.02, v.scaleY) << "horizontal motion zooms only x";
         }},
        {"a zoom anchored far outside the window", 200,
         [](Step& t, const auto& call) {
             call(Planeplot_SetZoomToMouse(t.handle, 1), "zoom to mouse");
             call(Planeplot_HandleMouseMove(t.handle, 32767, 75, 0), "move");
             call(Planeplot_HandleMouseDown(t.handle, 32767, 75, PLANEPLOT_BUTTON_ZOOM, 0), "press");
             // The anchor lies about 164 window widths to the right, so xMin runs away much faster
             // than the span grows. After 737 steps the factor is about 1,530 and xMin would be
             // near -1,007,000; the step before still leaves it inside.
             for (int i = 1; i <= 737; ++i) {
                 call(Planeplot_HandleMouseMove(t.handle, 32767 - i, 75, PLANEPLOT_HELD_ZOOM), "zoom out");
             }
         },
         [](const ViewWindow& v) {
             EXPECT_EQ(-1e6, v.xMin) << "held at the world's edge the zoom ran into";
             EXPECT_GT(v.scaleX, 0.02) << "still zoomed out";
             EXPECT_EQ(v.scaleX, v.scaleY);
         }},
        {"an independent step of (+99,980, +1,999,994) pixels and back", 200,
         [](Step& t, const auto& call) {
             call(Planeplot_SetProportionalZoom(t.handle, 0), "independent");
             call(Planeplot_HandleMouseMove(t.handle, 0, 0, 0), "move");
             call(Planeplot_HandleMouseDown(t.handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0), "press");
             // Right zooms x in and down zooms y out. Both counts are large enough to push the
             // factor to 0 or infinity, so the scales end on their limits, and the way back swaps
             // the two.
             call(Planeplot_HandleMouseMove(t.handle, 99980, 1999994, PLANEPLOT_HELD_ZOOM), "the step");
             EXPECT_EQ(ViewWindow::kLowestScale, t.View().scaleX) << "x zoomed in as far as a step goes";
             EXPECT_EQ(ViewWindow::kMaxScale, t.View().scaleY) << "y zoomed out as far as a scale goes";
             call(Planeplot_HandleMouseMove(t.handle, 0, 0, PLANEPLOT_HELD_ZOOM), "and back");
         },
         [](const ViewWindow& v) {
             EXPECT_EQ(ViewWindow::kMaxScale, v.scaleX);
             EXPECT_EQ(ViewWindow::kLowestScale, v.scaleY);
         }},
        {"a client 2,147,483,647 pixels wide", 2147483647,
         [](Step& t, const auto& call) {
             call(Planeplot_HandlePaint(t.handle), "paint");
             t.fake.SetClient(kWindow, Platform2D::Rect{0, 0, 200, 150});
             call(Planeplot_HandleResize(t.handle), "narrowed");
         },
         [](const ViewWindow& v) {
             EXPECT_EQ(201, v.width);
             // A fresh view of this size would span 201 * 0.02 = 4.02 units. The huge client
             // forced the scale down to about 0.001 to fit the world, and a span below 2 shows
             // that narrowing kept it.
             EXPECT_LT(v.xMax - v.xMin, 2.0) << "the held scale is kept by the resize";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeState rowFake;
        Host rowHost;
        rowHost.log = &rowFake;
        PlaneplotHandle h = nullptr;
        ASSERT_EQ(1, Planeplot_Create(&h));
        // View() and D() read the fixture's handle, so the row's plot takes its place while h
        // keeps the original until the row ends.
        std::swap(handle, h);
        rowFake.SetClient(kWindow, Platform2D::Rect{0, 0, row.clientWidth, 150});
        auto call = [&](int result, const char* what) {
            EXPECT_EQ(1, result) << what;
            ExpectSoundView(View(), D().GetProportionalZoom(), rowFake, what);
        };
        call(Planeplot_Init(handle, kWindow), "init");
        call(Planeplot_SetUpdateGraphCallback(handle, &Host::Update), "callback");
        if (row.clientWidth == 200) {  // a cache 2^31 samples wide is more memory than there is
            call(Planeplot_AddGraph(handle), "graph");
        }
        Step step{handle, rowFake};
        row.script(step, call);
        row.expectAfter(View());
        // Destroying the row's plot has to leave nothing live in its fake. The fixture's handle
        // goes back before that check.
        EXPECT_EQ(1, Planeplot_Destroy(handle));
        handle = h;
        EXPECT_EQ(std::vector<int>{}, rowFake.Live());
    }
    // The row hosts are gone by now, so the shared pointer and the log have to refer to the
    // fixture's own objects again.
    host.log = &fake;
    Host::current = &host;
}

TEST_F(ViewRule, HoldsAfterEveryStepOfALongSequenceOfExtremeMoves) {
    Init(200, 150);
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    // A fixed sequence: positions at and near the 32-bit ends, small steps,
    // anchors outside the window, both zoom options switched at random, and
    // resizes to sizes from 0 to wider than the world at the initial scale.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    // Keeps the upper 31 bits, because the low bits of such a generator repeat after short
    // periods. Results are never negative, so the remainders below start at 0.
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33);
    };
    auto coordinate = [&]() -> std::int32_t {
        switch (next() % 4) {
        case 0: return static_cast<std::int32_t>(next());                       // anywhere
        case 1: return next() % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
        case 2: return static_cast<std::int32_t>(next() % 400) - 100;           // in and near the window
        default: return static_cast<std::int32_t>(next() % 200001) - 100000;  // far, not extreme
        }
    };
    bool hasGraph = true;
    // At the initial scale of 0.02, 100,000,000 pixels already cover 2,000,000 units, the full
    // width of the world.
    const std::int32_t sizes[] = {0, 1, 150, 200, 4000, 100000000, std::numeric_limits<std::int32_t>::max()};
    for (int i = 0; i < 1200; ++i) {
        const std::uint32_t op = next() % 16;
        std::string what;
        int result = 1;
        if (op < 7) {
            // Separate declarators are evaluated left to right, which keeps the sequence the same
            // everywhere. As two arguments of one call, their order would be up to the compiler.
            const std::int32_t x = coordinate(), y = coordinate();
            what = "move to " + std::to_string(x) + ", " + std::to_string(y);
            result = Planeplot_HandleMouseMove(handle, x, y, next() % 2 ? PLANEPLOT_HELD_ZOOM : PLANEPLOT_HELD_PAN);
        } else if (op < 10) {
            const std::int32_t x = coordinate(), y = coordinate();
            const int button = next() % 3 == 0 ? 0 : 2;
            what = "press " + std::to_string(button) + " at " + std::to_string(x) + ", " + std::to_string(y);
            result = Planeplot_HandleMouseDown(handle, x, y, button, 0);
        } else if (op == 10) {
            what = "release";
            result = Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0);
        } else if (op == 11) {
            what = "proportional zoom";
            result = Planeplot_SetProportionalZoom(handle, next() % 2);
        } else if (op == 12) {
            what = "zoom to mouse";
            result = Planeplot_SetZoomToMouse(handle, next() % 2);
        } else {
            // Wide clients get no graph cache: it would need more memory than there is.
            const std::int32_t w = sizes[next() % 7], h = sizes[next() % 7];
            what = "resize to " + std::to_string(w) + " x " + std::to_string(h);
            fake.SetClient(kWindow, Platform2D::Rect{0, 0, w, h});
            // The graph has to go before the resize that would size its cache for the new width.
            // The flag prevents deleting a graph that is not there or adding a second one.
            if (w > 4000 && hasGraph) {
                ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 0));
                hasGraph = false;
            }
            result = Planeplot_HandleResize(handle);
            // Adding the graph only after a successful resize keeps its result from hiding a
            // failed one.
            if (result == 1 && w <= 4000 && !hasGraph) {
                result = Planeplot_AddGraph(handle);
                hasGraph = true;
            }
        }
        ASSERT_EQ(1, result) << "step " << i << ": " << what;
        // Stops at the first broken step, since later ones would only inherit the damage.
        // Seventeen digits are enough to reproduce the doubles exactly.
        const char* broken = BrokenViewRule(View(), D().GetProportionalZoom());
        ASSERT_EQ(nullptr, broken) << "step " << i << ": " << what << ": " << broken << std::setprecision(17)
                                   << " (x " << View().xMin << " ... " << View().xMax << ", y " << View().yMin
                                   << " ... " << View().yMax << ", scales " << View().scaleX << ", "
                                   << View().scaleY << ")";
        fake.ClearLog();
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
