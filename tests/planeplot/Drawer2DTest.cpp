// The drawer's mouse handling: the drag states, pans and zooms through the
// exports, and what each step refreshes and draws.
#include <cmath>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// --- the drag state machine, through the exports

class Drag : public PlaneplotTest {
protected:
    // Graph 0 is a function graph and graph 1 a parametric one, so the tests can tell which kind a
    // step refreshes. The log is cleared last, which leaves only the test's own calls to count.
    void SetUp() override {
        PlaneplotTest::SetUp();
        Init();
        RegisterAllCallbacks();
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 100, 0));  // sets the last position
        fake.ClearLog();
    }
};

TEST_F(Drag, PanDragMovesTheContentWithTheMouseAndRefreshesFunctionGraphsOnly) {
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 100, PLANEPLOT_BUTTON_PAN, 0));
    EXPECT_EQ(DragMode::Pan, D().GetDragMode());
    EXPECT_TRUE(fake.log.empty()) << "a press draws nothing";
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 110, 95, PLANEPLOT_HELD_PAN));
    // One pixel is 0.02 world units, so 10 pixels make 0.2 and 5 make 0.1: xMin goes from -8.01 to
    // -8.21 and yMax from 6.01 to 5.91.
    EXPECT_DOUBLE_EQ(-8.01 - 0.2, View().xMin);  // right by 10: the view moves left
    EXPECT_DOUBLE_EQ(6.01 - 0.1, View().yMax);   // up by 5: the view moves down
    EXPECT_EQ((std::vector<std::string>{"host:Update", "BeginDraw", "EndDraw"}),
              Filtered(fake, {"host:Update", "host:Size", "host:UpdateParametric", "BeginDraw", "EndDraw"}));
    const Call& update = *fake.Calls("host:Update")[0];
    EXPECT_EQ(0, update.Arg("index"));
    EXPECT_DOUBLE_EQ(View().xMin, update.Arg("xMin"));
    EXPECT_DOUBLE_EQ(View().xMax, update.Arg("xMax"));
    // One sample per pixel column of a view that is one wider than the 800 pixel client area.
    EXPECT_EQ(801, update.Arg("count"));

    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 110, 95, PLANEPLOT_HELD_PAN));
    EXPECT_EQ(1, fake.Count("host:Update")) << "even a move that does not move refreshes and draws";
    EXPECT_EQ(1, fake.Count("EndDraw"));
}

TEST_F(Drag, PanEndsOnlyAtAMoveWithoutItsFlag) {
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 100, PLANEPLOT_BUTTON_PAN, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 100, 100, 0, 0));
    EXPECT_EQ(DragMode::Pan, D().GetDragMode());
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 30, 40, PLANEPLOT_BUTTON_ZOOM, 0));
    EXPECT_EQ(DragMode::Pan, D().GetDragMode()) << "the zoom button only records its start point";
    // The move lacks the pan flag, so it ends the drag before any panning or drawing. The zoom
    // press made during the pan does not turn into a zoom either, although its button is reported
    // as held.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 120, 100, PLANEPLOT_HELD_ZOOM));
    EXPECT_EQ(DragMode::None, D().GetDragMode());
    EXPECT_TRUE(fake.log.empty());
    const double xMin = View().xMin;
    // With no drag mode set, the held pan flag alone cannot start a pan; that takes a press.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 200, 100, PLANEPLOT_HELD_PAN));
    EXPECT_EQ(xMin, View().xMin);
}

TEST_F(Drag, ZoomDragStepsOncePerPixelAboutTheCentre) {
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 10, 10, PLANEPLOT_BUTTON_ZOOM, 0));
    EXPECT_EQ(DragMode::Zoom, D().GetDragMode());
    const double cx = (View().xMin + View().xMax) * 0.5;
    // The step is measured from the last move, (100, 100) in SetUp, and not from the press at (10,
    // 10): 103 - 100 gives 3, where the press would give 93.
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 103, 100, PLANEPLOT_HELD_ZOOM));  // right by 3: zoom in
    EXPECT_EQ(0.02 * ViewWindow::ZoomFactor(-3), View().scaleX);
    // Only x moved, yet both scales change, because proportional zoom is on here without having
    // been set.
    EXPECT_EQ(View().scaleX, View().scaleY);
    // Pixel 400 is halfway along 0..800, the middle column, so the world value there must still be
    // cx.
    const double fx = 400.0 / 800.0;
    EXPECT_NEAR(cx, (View().xMax - View().xMin) * fx + View().xMin, 1e-12);
    EXPECT_EQ(1, fake.Count("host:Update"));
    EXPECT_EQ(0, fake.Count("host:Size"));
}

TEST_F(Drag, ZoomToMouseKeepsThePressPointStill) {
    ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 1));
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 200, 150, PLANEPLOT_BUTTON_ZOOM, 0));
    // Maps a pixel to world coordinates, with y flipped because pixel rows grow downwards. In the
    // starting view (200, 150) gives -8.01 + 16.02 * 0.25 = -4.005 and -6.01 + 12.02 * 0.75 =
    // 3.005.
    auto worldAt = [&](double ax, double ay) {
        const ViewWindow& v = View();
        return std::pair{(v.xMax - v.xMin) * (ax / 800) + v.xMin, (v.yMax - v.yMin) * ((600 - ay) / 600) + v.yMin};
    };
    const auto before = worldAt(200, 150);
    // Counted from the last x of 100 the moves are -10, -10, +50 and +170, so the point is held
    // while zooming out as well as in, and any drift would add up from step to step.
    for (int x : {90, 80, 130, 300}) {
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, x, 100, PLANEPLOT_HELD_ZOOM));
        const auto now = worldAt(200, 150);
        EXPECT_NEAR(before.first, now.first, 1e-12);
        EXPECT_NEAR(before.second, now.second, 1e-12);
    }
}

TEST_F(Drag, ZoomEndsOnAnUpWithBitTwoOrAMoveWithoutItsFlag) {
    struct Row {
        const char* name;
        std::function<int()> end;
        DragMode after;
    };
    const Row rows[] = {
        {"up 2", [&] { return Planeplot_HandleMouseUp(handle, 0, 0, 2, 0); }, DragMode::None},
        {"up 3", [&] { return Planeplot_HandleMouseUp(handle, 0, 0, 3, 0); }, DragMode::None},
        {"up 1", [&] { return Planeplot_HandleMouseUp(handle, 0, 0, 1, 0); }, DragMode::Zoom},
        {"up 0", [&] { return Planeplot_HandleMouseUp(handle, 0, 0, 0, 0); }, DragMode::Zoom},
        {"move 0x08", [&] { return Planeplot_HandleMouseMove(handle, 100, 100, PLANEPLOT_HELD_PAN); }, DragMode::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows such as "up 1" leave the zoom running, so it is released first and every row's
        // press starts from the same state.
        ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 0, 0, PLANEPLOT_RELEASE_ZOOM, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0));
        ASSERT_EQ(1, row.end());
        EXPECT_EQ(row.after, D().GetDragMode());
    }
}

TEST_F(Drag, OtherButtonsStartNothing) {
    for (int button : {1, 3, -1, 4}) {
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, button, 0));
        EXPECT_EQ(DragMode::None, D().GetDragMode()) << button;
    }
}

TEST_F(Drag, SetProportionalZoomMakesTheViewProportionalAndRedraws) {
    ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_ZOOM, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 90, PLANEPLOT_HELD_ZOOM));  // up by 10: y zooms in
    const double scaleY = View().scaleY;
    EXPECT_EQ(0.02, View().scaleX);
    EXPECT_LT(scaleY, 0.02);
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 1));
    // x takes over the y scale, the one the drag had changed; y does not go back to 0.02.
    EXPECT_EQ(scaleY, View().scaleX);
    EXPECT_EQ(scaleY, View().scaleY);
    EXPECT_EQ((std::vector<std::string>{"host:Update", "BeginDraw", "EndDraw"}),
              Filtered(fake, {"host:Update", "host:Size", "BeginDraw", "EndDraw"}));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 0));
    EXPECT_EQ(scaleY, View().scaleX) << "switching off changes nothing in the view";
    EXPECT_EQ(1, fake.Count("EndDraw"));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 1));
    EXPECT_TRUE(fake.log.empty()) << "zoom-to-mouse neither refreshes nor draws";
}

TEST_F(Drag, ResizeResizesEveryCacheThenRefreshesAllThenDraws) {
    // The parametric cache follows the host's count of 50 and the function graph's cache the view
    // width, so the two sizes checked below differ.
    host.size = [](int) { return 50; };
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 640, 480});
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    // The view counts one pixel more than the client area each way, while the render target and
    // the gradient's end point take 640 and 480 unchanged.
    EXPECT_EQ(641, View().width);
    EXPECT_EQ(481, View().height);
    EXPECT_EQ(641, CacheSize(D().Graphs()[0]));
    EXPECT_EQ(50, CacheSize(D().Graphs()[1]));
    // The target and the gradient are resized before the host is asked for samples, and the size
    // callback comes before the parametric update, which fills a cache of that size.
    EXPECT_EQ((std::vector<std::string>{"GetClientRect", "GetClientRect", "Resize", "SetStartPoint", "SetEndPoint",
                                        "host:Update", "host:Size", "host:UpdateParametric", "BeginDraw", "EndDraw"}),
              Filtered(fake, {"GetClientRect", "Resize", "SetStartPoint", "SetEndPoint", "host:Update", "host:Size",
                              "host:UpdateParametric", "BeginDraw", "EndDraw"}));
    EXPECT_EQ((std::vector<double>{640, 480}), fake.Calls("Resize")[0]->args);
    EXPECT_EQ((std::vector<double>{0, 0}), fake.Calls("SetStartPoint")[0]->args);
    EXPECT_EQ((std::vector<double>{0, 480}), fake.Calls("SetEndPoint")[0]->args);
    EXPECT_EQ(641, fake.Calls("host:Update")[0]->Arg("count"));
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
