// The axes through the exports and the fake: off by default with exactly
// the frame of before; on, one vertex buffer made and the box's lines drawn
// after the graphs; the host's box and its refusals; the setting across
// Deinit, failed creations and a lost device.

#include <regex>

#include "AxesFixture.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

TEST_F(AxesDrawerTest, OffByDefaultAndOffAgainDrawsTheFrameOfBefore) {
    EXPECT_EQ(Axes(), 0);
    EXPECT_EQ(AxesBuffer(), nullptr);
    const std::vector<std::string> before = PaintFrame();
    const std::size_t created = state->created.size();
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    // The lines' buffer, the labels' six objects, and the atlas's texture
    // and view from the frame drawn.
    EXPECT_EQ(state->created.size(), created + 1 + 6 + 2);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 0), 1);
    EXPECT_EQ(AxesBuffer(), nullptr);
    EXPECT_EQ(drawer().Renderer()->Held().labelVertexBuffer.Get(), nullptr);
    EXPECT_TRUE(state->text.Live().empty());
    EXPECT_EQ(PaintFrame(), before);
    EXPECT_EQ(Axes(), 0);
    // The host's box with the axes off draws nothing and changes no frame.
    state->calls.clear();
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, 0, 1, 0, 1, 0, 1), 1);
    ASSERT_EQ(Spaceplot_ResetAxesBox(handle), 1);
    EXPECT_TRUE(state->calls.empty());
    EXPECT_EQ(PaintFrame(), before);
}

TEST_F(AxesDrawerTest, OnDrawsTheBoxLinesAfterTheGraphsInTwoColours) {
    const std::vector<std::string> off = PaintFrame();
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    EXPECT_EQ(Axes(), 1);
    ASSERT_NE(AxesBuffer(), nullptr);
    const auto& desc = Buffer(AxesBuffer()).desc;
    EXPECT_EQ(desc.byteWidth, kMaxAxesLineVertices * sizeof(CurveVertex));
    EXPECT_EQ(desc.bindFlags, kBindVertexBuffer);
    const std::vector<std::string> on = PaintFrame();
    // The frame of before, with the axes' calls between the last graph's draw and the present.
    const auto drawIndexed = std::find_if(on.begin(), on.end(), [](const std::string& c) { return c.rfind("DrawIndexed", 0) == 0; });
    ASSERT_NE(drawIndexed, on.end());
    const std::size_t head = static_cast<std::size_t>(drawIndexed - on.begin()) + 1;
    ASSERT_GT(on.size(), off.size());
    EXPECT_TRUE(std::equal(on.begin(), on.begin() + head, off.begin()));
    EXPECT_TRUE(std::equal(on.end() - (off.size() - head), on.end(), off.begin() + head));
    std::vector<std::string> draws;
    for (const std::string& c : on)
        if (c.rfind("Draw(", 0) == 0) draws.push_back(c);
    // The background, the edges, the strong grid lines (on -10 and 0 here),
    // the weak ones and the labels.
    ASSERT_EQ(draws.size(), 5u);
    std::size_t kept = 0;
    for (const ScreenLabel& label : drawer().Labels()) kept += label.place.kept ? 1 : 0;
    EXPECT_GT(kept, 3u);
    EXPECT_EQ(draws[4], "Draw(" + std::to_string(6 * kept) + ", 0)");
    EXPECT_EQ(EdgeBox(), World(-10, 10.0 / 3.0, -10, 0, -10, 10.0 / 3.0));
    const std::vector<CurveVertex> lines = AxesVertices();
    const std::size_t grid = lines.size() - 24;
    EXPECT_EQ(draws[1], "Draw(24, " + std::to_string(grid) + ")");
    std::size_t major = 0, weak = 0;
    ASSERT_EQ(std::sscanf(draws[2].c_str(), "Draw(%zu, %zu)", &major, &weak), 2);
    EXPECT_GT(major, 0u);
    EXPECT_GT(weak, 0u);
    EXPECT_EQ(major + weak, grid);
    EXPECT_EQ(draws[3], "Draw(" + std::to_string(weak) + ", 0)");
    // Each a colour of its own: the edges darkest, the weak lines lightest.
    std::vector<float> colours;
    const std::string constants = "UpdateSubresource(" + Label(drawer().Renderer()->Held().objectConstantBuffer.Get()) + ",";
    for (const Fake3D::Call& c : state->calls)
        if (c.text.rfind(constants, 0) == 0) colours.push_back(Read<float>(c.data).at(0));
    ASSERT_GE(colours.size(), 4u);
    const std::size_t e = colours.size() - 4;  // the edges', strong, weak, then the labels'
    EXPECT_LT(colours[e], colours[e + 1]);
    EXPECT_LT(colours[e + 1], colours[e + 2]);
    EXPECT_GT(lines.size(), 24u);
}

// The lines and labels read on either background: on the original one dark
// edges and text, on the dark set light ones; the edges stand out most from
// the background, then the strong grid lines, then the weak ones.
TEST_F(AxesDrawerTest, TheLinesAndLabelsStandOutFromEitherBackground) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL, dark = SPACEPLOT_COLORS_DARK;
    for (const bool isDark : {false, true}) {
        const SpaceplotColors& set = isDark ? dark : original;
        SCOPED_TRACE(isDark ? "dark" : "original");
        ASSERT_EQ(Spaceplot_SetColors(handle, &set), 1);
        PaintFrame();
        std::vector<std::vector<float>> colours;
        const std::string constants = "UpdateSubresource(" + Label(drawer().Renderer()->Held().objectConstantBuffer.Get()) + ",";
        for (const Fake3D::Call& c : state->calls)
            if (c.text.rfind(constants, 0) == 0) colours.push_back(Read<float>(c.data));
        ASSERT_GE(colours.size(), 4u);
        const std::size_t e = colours.size() - 4;  // the edges', strong, weak, then the labels'
        const double background = 0.5 * (set.backgroundTop.green + set.backgroundBottom.green);
        const auto contrast = [&](std::size_t i) { return std::fabs(colours[i][1] - background); };
        EXPECT_GT(contrast(e), contrast(e + 1));
        EXPECT_GT(contrast(e + 1), contrast(e + 2));
        EXPECT_GT(contrast(e + 2), 0.05);
        EXPECT_GT(contrast(e + 3), 0.6);  // the text
        // Light on dark, dark on light.
        EXPECT_EQ(colours[e][1] > background, isDark);
        EXPECT_EQ(colours[e + 3][1] > background, isDark);
    }
}

TEST_F(AxesDrawerTest, TheGraphsBoxFollowsTheirMeshesAndIgnoresUndefinedPoints) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    host.fillValues = [](double* values, int xCount, int yCount) {
        for (int i = 0; i < xCount * yCount; ++i) values[i] = i == 0 ? kNaN : i;
    };
    ASSERT_EQ(Spaceplot_UpdateGraphCaches(handle), 1);
    // Point 0 (x -10, y -10) is undefined; the others still span every x and y.
    EXPECT_EQ(EdgeBox(), World(-10, 10.0 / 3.0, -10, 0, 1, 5));
    host.count = 2;
    host.fillCurve = [](double* p, int) {
        const double points[6] = {20, 1, -30, 21, 2, -31};
        std::copy(points, points + 6, p);
    };
    ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    // A curve's points go to the world as they are.
    AxesBox expected = World(-10, 10.0 / 3.0, -10, 0, 1, 5);
    expected.Add(20, 1, -30);
    expected.Add(21, 2, -31);
    EXPECT_EQ(EdgeBox(), expected);
    ASSERT_EQ(Spaceplot_DeleteGraph(handle, 1), 1);
    ASSERT_EQ(Spaceplot_DeleteGraph(handle, 0), 1);
    // An empty list draws no box.
    PaintFrame();
    EXPECT_TRUE(AxesVertices().empty());
    EXPECT_EQ(std::count_if(state->calls.begin(), state->calls.end(),
                            [](const Fake3D::Call& c) { return c.text.rfind("Draw(", 0) == 0; }),
              1);
}

TEST_F(AxesDrawerTest, HostBoxInHostCoordinatesAndItsRefusals) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, -1, 2, -3, 4, -5, 6), 1);
    EXPECT_EQ(EdgeBox(), World(-1, 2, -3, 4, -5, 6));
    EXPECT_EQ(drawer().CurrentAxesBox(), World(-1, 2, -3, 4, -5, 6));
    const std::vector<std::string> frame = PaintFrame();
    struct Row {
        const char* name;
        double b[6];
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {"NaN", {kNaN, 1, 0, 1, 0, 1}},     {"inverted x", {1, 0, 0, 1, 0, 1}},
        {"inverted z", {0, 1, 0, 1, 1, -1}}, {"beyond float", {0, 1e39, 0, 1, 0, 1}},
        {"infinite", {-inf, 1, 0, 1, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state->calls.clear();
        EXPECT_EQ(Spaceplot_SetAxesBox(handle, row.b[0], row.b[1], row.b[2], row.b[3], row.b[4], row.b[5]), 0);
        EXPECT_TRUE(state->calls.empty());
        EXPECT_EQ(PaintFrame(), frame);
    }
    for (int bad : {2, -1}) {
        EXPECT_EQ(Spaceplot_SetAxes(handle, bad), 0);
        EXPECT_EQ(Axes(), 1);
    }
    EXPECT_EQ(Spaceplot_GetAxes(handle, nullptr), 0);
    // A flat box on z: drawn, with its edges on one plane.
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, -1, 2, -3, 4, 0.5, 0.5), 1);
    EXPECT_EQ(EdgeBox(), World(-1, 2, -3, 4, 0.5, 0.5));
    ASSERT_EQ(Spaceplot_ResetAxesBox(handle), 1);
    EXPECT_EQ(EdgeBox(), World(-10, 10.0 / 3.0, -10, 0, -10, 10.0 / 3.0));
}

TEST_F(AxesDrawerTest, TheGridFollowsTheCameraAndDrawsOnlyOnTheFarFaces) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, -1, 1, -1, 1, -1, 1), 1);
    for (const float yaw : {0.3f, 2.0f, 3.5f, 5.5f}) {
        for (const float pitch : {-1.0f, 0.4f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
            ASSERT_EQ(Spaceplot_SetCamera(handle, pitch, yaw, 0.8f), 1);
            const Float4 eye = EyeOf(drawer().Camera()->GetCameraMatrix());
            const std::array<bool, 3> far = BackFaces(World(-1, 1, -1, 1, -1, 1), eye);
            const std::vector<CurveVertex> lines = AxesVertices();
            ASSERT_GT(lines.size(), 24u);
            for (std::size_t i = 0; i + 24 < lines.size(); ++i) {
                const float p[3] = {lines[i].position.x, lines[i].position.y, lines[i].position.z};
                bool onFar = false;
                for (int a = 0; a < 3; ++a) onFar = onFar || p[a] == (far[a] ? 1.0f : -1.0f);
                EXPECT_TRUE(onFar) << i;
            }
        }
    }
}

TEST_F(AxesDrawerTest, KeptAcrossDeinitAndMadeByInit) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(Axes(), 1);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 0), 1);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, 0, 1, 0, 1, 0, 1), 1);
    Init();
    EXPECT_NE(AxesBuffer(), nullptr);
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_EQ(EdgeBox(), World(0, 1, 0, 1, 0, 1));
}

// Init with axes on, every creation failed in turn: 0 and nothing left; the
// lines' buffer, the labels' text system and their six objects more than
// without axes; then Init again draws with them.
TEST_F(AxesDrawerTest, EveryCreationOfInitWithAxesFailedInTurn) {
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    int failing[2] = {0, 0};
    for (int on : {0, 1}) {
        SCOPED_TRACE(on ? "axes on" : "axes off");
        ASSERT_EQ(Spaceplot_SetAxes(handle, on), 1);
        for (int k = 1;; ++k) {
            SCOPED_TRACE("failing creation " + std::to_string(k));
            state->FailCreation(k);
            const int result = Spaceplot_Init(handle, kWindow);
            state->ClearFailures();
            if (result == 1) {
                break;
            }
            ++failing[on];
            EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
            int initiated = -1;
            ASSERT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
            EXPECT_EQ(initiated, 0);
        }
        EXPECT_EQ(AxesBuffer() != nullptr, on == 1);
        ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    }
    EXPECT_GT(failing[0], 10);
    EXPECT_EQ(failing[1], failing[0] + 8);
    Init();
}

// Turning the axes on fails at its creation or at its frame: 0, still off,
// nothing left, the frame of before.
TEST_F(AxesDrawerTest, TurningOnThatFailsChangesNothing) {
    const std::vector<std::string> frame = PaintFrame();
    const int before = state->FailableCalls();
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    const int calls = state->FailableCalls() - before;
    // The lines' buffer, the text system, the labels' six objects, the
    // frame's atlas texture and view, and the present.
    EXPECT_EQ(calls, 11);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 0), 1);
    const std::vector<std::string> leaks = state->Leaks();
    state->FailCreation(1);
    EXPECT_EQ(Spaceplot_SetAxes(handle, 1), 0);
    state->ClearFailures();
    EXPECT_EQ(Axes(), 0);
    EXPECT_EQ(AxesBuffer(), nullptr);
    EXPECT_EQ(state->Leaks(), leaks);
    EXPECT_EQ(PaintFrame(), frame);
}

TEST_F(AxesDrawerTest, ALostDeviceMakesTheAxesBufferAgain) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    const std::string first = Label(AxesBuffer());
    state->FailCall("Present", kDeviceRemoved);
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    ASSERT_NE(AxesBuffer(), nullptr);
    EXPECT_NE(Label(AxesBuffer()), first);
    EXPECT_EQ(EdgeBox(), World(-10, 10.0 / 3.0, -10, 0, -10, 10.0 / 3.0));
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
