/*
 * Feeds the plane drawer oversized caches, empty and enormous client areas, non-finite view
 * numbers, extreme mouse positions, failing platform calls and callbacks that call back in. The
 * tests act through the C functions, which answer 1 or 0, and then look behind them with D() and
 * View() at the graphs and the view. The fake platform supplies client rectangles and failures,
 * and logs its calls together with the host's "host:" calls, so ClearLog comes just before a step
 * whose calls are counted. Several tests end by restoring good input, to show that a failure
 * leaves the drawer usable.
 */
#include <cmath>
#include <limits>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

using BadInput = PlaneplotTest;

// Checks bounds and scales of both axes, because dividing by an axis of no length would leave an
// infinity or a NaN in one of them.
bool Finite(const ViewWindow& v) {
    return std::isfinite(v.xMin) && std::isfinite(v.xMax) && std::isfinite(v.yMin) && std::isfinite(v.yMax) &&
           std::isfinite(v.scaleX) && std::isfinite(v.scaleY);
}

TEST_F(BadInput, AParametricSizeWhoseBytesDoNotFitFailsAndKeepsTheCache) {
    Init();
    RegisterAllCallbacks();
    host.size = [](int) { return 3; };
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    // At 16 bytes a point, kIntMax points need far more than 2^31 - 1 bytes. The update has to
    // fail before it touches the three cached points, asks the host for new ones or starts a
    // frame.
    host.size = [](int) { return kIntMax; };
    fake.ClearLog();
    EXPECT_EQ(0, Planeplot_UpdateGraphCache(handle, 0));
    const auto& kept = std::get<ParametricGraph>(D().Graphs()[0]);
    EXPECT_EQ(3, kept.GetCacheSize());
    EXPECT_EQ(2.0, kept.Data()[2].x);
    EXPECT_EQ(0, fake.Count("host:UpdateParametric"));
    EXPECT_EQ(0, fake.Count("BeginDraw"));

    // The add reports failure but its record stays in the list, so the count becomes 2. Refreshing
    // all caches then fails for as long as the host asks for kIntMax, and succeeds once it asks
    // for 2.
    EXPECT_EQ(0, Planeplot_AddParametricGraph(handle));
    ASSERT_EQ(2, D().GraphCount());
    EXPECT_EQ(801, CacheSize(D().Graphs()[1])) << "the new record keeps its first size";
    EXPECT_NE(nullptr, std::get<ParametricGraph>(D().Graphs()[1]).Data());
    EXPECT_EQ(0, Planeplot_UpdateGraphCaches(handle));
    host.size = [](int) { return 2; };
    ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
    EXPECT_EQ(2, CacheSize(D().Graphs()[1]));
}

// A function sample takes 8 bytes and a parametric point 16. For functions the limit is 2147483647
// / 8 = 268435455; one more makes exactly 2^31 bytes, which a signed 32-bit product cannot hold.
// The limit itself is not tried, as accepting it would allocate nearly 2 GiB.
TEST_F(BadInput, CacheSizesAreCheckedInSixtyFourBitsBeforeAllocating) {
    struct Row {
        const char* name;
        std::function<void(int)> resize;
        std::function<int()> size;
        int largest;  // the largest size whose byte count fits 2^31 - 1
    };
    FunctionGraph f;
    ParametricGraph p;
    const Row rows[] = {
        {"function", [&](int n) { f.SetCacheSize(n); }, [&] { return f.GetCacheSize(); }, 0x7FFFFFFF / 8},
        {"parametric", [&](int n) { p.SetCacheSize(n); }, [&] { return p.GetCacheSize(); }, 0x7FFFFFFF / 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A small known size first, so that the check after each throw can tell an untouched cache
        // from a cleared one.
        row.resize(5);
        for (int n : {kIntMax, row.largest + 1}) {
            EXPECT_THROW(row.resize(n), std::bad_alloc) << n;
            EXPECT_EQ(5, row.size());
        }
    }
}

TEST_F(BadInput, ZeroSizedClientAreaWorksWithoutHangingOrFailing) {
    Init(0, 0);
    RegisterAllCallbacks();
    // The view counts an empty axis as one pixel, which keeps its width and height usable as
    // divisors.
    EXPECT_EQ(1, View().width);
    EXPECT_EQ(1, View().height);
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    EXPECT_EQ(1, CacheSize(D().Graphs()[0]));
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    for (bool zoomToMouse : {false, true}) {
        for (int proportional : {1, 0}) {
            SCOPED_TRACE(proportional);
            ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, zoomToMouse));
            ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, proportional));
            ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 5, 7, PLANEPLOT_BUTTON_ZOOM, 0));
            ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 30, -20, PLANEPLOT_HELD_ZOOM));
            ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0));
            EXPECT_TRUE(Finite(View())) << "a one-pixel axis zooms about its middle";
            ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
            ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 9, 9, PLANEPLOT_HELD_PAN));
            // This pan gets no button-up; a move with no button held follows instead, as when the
            // release happened elsewhere.
            ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 9, 9, 0));
            EXPECT_TRUE(Finite(View()));
        }
    }
    fake.SetClient(kWindow, Platform2D::Rect{5, 5, 5, 5});
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    fake.SetClient(kWindow, Platform2D::Rect{10, 10, 0, 0});  // inverted: treated as empty
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    EXPECT_EQ(1, View().width);
    // Only the view is raised to one pixel: the platform's Resize still receives the true 0 by 0.
    EXPECT_EQ((std::vector<double>{0, 0}), fake.Calls("Resize").back()->args);
}

TEST_F(BadInput, AWindowThatCannotBeAskedCountsAsZeroSized) {
    // Set before Init, so that the very first size query already fails.
    fake.FailEvery("GetClientRect");
    Init();
    EXPECT_EQ(1, View().width);
    EXPECT_EQ(1, View().height);
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
}

TEST_F(BadInput, NonFiniteViewNumbersDrawNoTicksOrLabelsAndNeverFail) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    struct Row {
        const char* name;
        double xMin, xMax, scaleX;
    };
    const Row rows[] = {
        {"NaN bound", kNaN, 8.0, 0.02},
        {"infinite bound", -kInf, 8.0, 0.02},
        {"infinite scale", -1e6, 1e6, kInf},
        {"zero scale", 1.0, 1.0, 0.0},
        {"NaN scale", -8.0, 8.0, kNaN},
        {"negative scale", -8.0, 8.0, -0.02},
        {"enormous range", -1e300, 1e300, 0.02},
        {"denormal scale", -1e-300, 1e-300, 4.9e-324},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ViewWindow& v = *D().View();
        v.xMin = row.xMin;
        v.xMax = row.xMax;
        v.scaleX = row.scaleX;
        // Writing the fields directly does not recompute the ticks. Equal first and last mean an
        // empty range, the required result even for 2e300 / 0.02 pixels, a count no int can hold.
        v.ComputeTicks();
        EXPECT_EQ(v.xTicks.first, v.xTicks.last);
        fake.ClearLog();
        ASSERT_EQ(1, Planeplot_HandlePaint(handle));
        ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
        for (const Call* text : fake.Calls("DrawTextLayout")) {
            // The rows spoil only the x axis, so labels of the intact y axis may still appear, all
            // at x = 10.
            EXPECT_EQ(10.0f, text->Arg("x")) << "only y labels remain";
        }
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 3, 3, PLANEPLOT_HELD_PAN));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 3, 3, 0));
        // Back to a consistent axis: 16.02 / 0.02 = 801 pixels, matching the 801 samples of the
        // default window.
        D().View()->xMin = -8.01;
        D().View()->xMax = 8.01;
        D().View()->scaleX = D().View()->scaleY = 0.02;
    }
}

TEST_F(BadInput, ExtremeMousePositionsNeitherOverflowNorHang) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    struct Row {
        const char* name;
        int button, flags, proportional;
    };
    const Row rows[] = {{"pan", 0, 0x08, 1},
                        {"pan independent", 0, 0x08, 0},
                        {"zoom", 2, 0x20, 1},
                        {"zoom independent", 2, 0x20, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, row.proportional));
        // Successive positions lie 2^32 - 1 pixels apart on both axes, so subtracting them as ints
        // would overflow.
        for (auto [x, y] : {std::pair{kIntMax, kIntMin}, std::pair{kIntMin, kIntMax}, std::pair{kIntMax, kIntMin}}) {
            ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, x, y, row.button, 0));
            ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, x, y, row.flags));
            const ViewWindow& v = View();
            EXPECT_LE(-1e6, v.xMin);
            EXPECT_GE(1e6, v.xMax);
            EXPECT_FALSE(std::isnan(v.xMin));
        }
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 0, 0, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0));
        // Back to a sane view for the next row.
        ASSERT_EQ(1, Planeplot_Deinit(handle));
        Init();
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
    }
}

TEST_F(BadInput, AnEnormousClientAreaFailsTheResizeWithoutWritingPastACache) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    // The true width is 2^32 - 1, which the view caps at kIntMax. The view takes the new size
    // although the resize fails, while the cache keeps its 801 samples.
    fake.SetClient(kWindow, Platform2D::Rect{kIntMin, kIntMin, kIntMax, kIntMax});
    EXPECT_EQ(0, Planeplot_HandleResize(handle)) << "2^31 - 1 samples do not fit";
    EXPECT_EQ(kIntMax, View().width);
    EXPECT_EQ(801, CacheSize(D().Graphs()[0]));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
    EXPECT_EQ(0, Planeplot_HandleMouseMove(handle, 1, 1, PLANEPLOT_HELD_PAN)) << "the refresh cannot size the cache either";
    // Asking the host to fill kIntMax samples would write past the 801 that exist, so it must not
    // be called at all.
    EXPECT_EQ(0, fake.Count("host:Update"));
    EXPECT_EQ(801, CacheSize(D().Graphs()[0]));
    // With its only graph gone there is no cache left to size, so the same huge view can be drawn.
    ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 0));  // draws the huge view: bounded ticks and labels
    EXPECT_LE(fake.Count("DrawLine"), 2 * kMaxTickCount + 2);
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 640, 480});
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    EXPECT_EQ(641, CacheSize(D().Graphs()[0]));
}

TEST_F(BadInput, FailedTextLayoutsMeasureNothingAndDrawNothing) {
    Init();
    fake.FailEvery("CreateTextLayout");
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    EXPECT_EQ(0, fake.Count("DrawTextLayout"));
    // Layouts must be created again here, or the failing GetMetrics would never be reached.
    fake.ClearFailures();
    fake.FailEvery("GetMetrics");
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    EXPECT_GT(fake.Count("DrawTextLayout"), 0) << "unmeasured labels are placed as if empty";
    EXPECT_EQ(1, fake.Count("EndDraw"));
}


TEST_F(BadInput, CallbacksCannotReenterTheDrawer) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    std::vector<int> results;
    host.function = [&](int, double) {
        // Only the first sample tries the calls; later ones find results filled and just return
        // 1.0.
        if (results.empty()) {
            int initiated = 0;
            int count = 0;
            // Braced elements are evaluated left to right, so the last one reads initiated after
            // Planeplot_GetInitiated has written it.
            results = {Planeplot_DeleteGraph(handle, 0),  Planeplot_Deinit(handle),
                       Planeplot_AddGraph(handle),        Planeplot_UpdateGraphCaches(handle),
                       Planeplot_GraphCount(handle, &count), Planeplot_SetUpdateGraphCallback(handle, nullptr),
                       Planeplot_Destroy(handle),         Planeplot_GetInitiated(handle, &initiated),
                       initiated};
        }
        return 1.0;
    };
    // The refresh that called back goes on and fills the whole cache.
    ASSERT_EQ(1, Planeplot_UpdateGraphCache(handle, 0));
    // The seven refused calls give 0; only Planeplot_GetInitiated answers inside a callback, with
    // 1 for success and 1 for the state.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1}));
    ASSERT_EQ(1, D().GraphCount());
    const auto& graph = std::get<FunctionGraph>(D().Graphs()[0]);
    EXPECT_EQ(1.0, graph.Data()[800]);
    int count = 0;
    EXPECT_EQ(1, Planeplot_GraphCount(handle, &count)) << "outside the callback the drawer answers again";
    EXPECT_EQ(1, count);
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
