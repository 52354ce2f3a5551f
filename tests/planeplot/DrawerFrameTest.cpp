/*
 * Checks what a frame sends to the drawing platform, by reading back the calls a fake records
 * instead of any pixels. A test sets up a drawer and its graphs through the exports, lets a frame
 * be drawn, then picks out calls by name and by brush, since the grid and the axes share one brush
 * and the graphs use another. The first tests fix the order, geometry and colours of the layers.
 * The later ones make chosen calls fail and check which failures rebuild the surface, which are
 * passed over and which reach the caller.
 */
#include <cmath>
#include <limits>

#include "Harness.h"
#include "planeplot/Labels.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// The layers of a frame in order, a run of calls of one layer as one: the
// calls that are no lines by name, the others as `lineLayer` names them
// (an empty name leaves a call out).
template <class LineLayer>
std::vector<std::string> LayersOf(const std::vector<const Call*>& frame, LineLayer lineLayer) {
    std::vector<std::string> layers;
    for (const Call* c : frame) {
        std::string layer;
        if (c->name == "BeginDraw" || c->name == "EndDraw" || c->name == "FillRectangle" ||
            c->name == "DrawTextLayout" || c->name == "DrawRectangle") {
            layer = c->name;
        } else {
            layer = lineLayer(*c);
        }
        if (!layer.empty() && (layers.empty() || layers.back() != layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

TEST_F(Frame, LayersComeInTheirFixedOrder) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    Paint();
    const Brushes b = CurrentBrushes();
    // The solid brush draws both grid and axes, so lines are told apart by direction. The 121
    // horizontal grid lines give one "hline", the 161 vertical ones run on into the y axis as one
    // "vline", and the x axis gives the second "hline".
    const std::vector<std::string> layers = LayersOf(LastFrame(), [&](const Call& c) -> std::string {
        if (c.name != "DrawLine") return "";
        return c.Arg("brush") == b.solid ? (c.Arg("y0") == c.Arg("y1") ? "hline" : "vline") : "graph";
    });
    // The axes are a vertical then a horizontal line after the grid.
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "FillRectangle", "hline", "vline", "hline", "DrawTextLayout",
                                        "graph", "DrawRectangle", "EndDraw"}),
              layers);
    const Call& fill = *LastFrame()[1];
    EXPECT_EQ((std::vector<double>{0, 0, 801, 601, double(b.gradient)}), fill.args);
    // Ticks lie 0.1 apart: -60 to 60 fit within 6.01 in y, which is 121 lines, and -80 to 80
    // within 8.01 in x, which is 161. The last 2 are the axes.
    EXPECT_EQ(121u + 161u + 2u, LinesWith(b.solid).size());
    for (const Call* line : LinesWith(b.solid)) {
        EXPECT_EQ(1.0, line->Arg("width"));
        EXPECT_EQ(0.0, line->Arg("style")) << "no stroke style";
    }
    EXPECT_EQ((std::vector<double>{0, 0}), LastFrame().back()->args) << "EndDraw with both tags null";
}

// Gathered into geometries, the grid and the graphs keep their places
// among the layers that are not lines.
TEST_F(Frame, FastLinesKeepTheLayersInTheirFixedOrder) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    const Brushes b = CurrentBrushes();
    const std::vector<std::string> layers = LayersOf(LastFrame(), [&](const Call& c) -> std::string {
        if (c.name == "DrawLine") return c.Arg("brush") == b.solid ? "axis" : "graph line";
        if (c.name == "DrawGeometry") return c.Arg("brush") == b.solid ? "grid" : c.Arg("brush") == b.graph ? "graphs" : "other";
        return "";
    });
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "FillRectangle", "grid", "axis", "DrawTextLayout", "graphs",
                                        "DrawRectangle", "EndDraw"}),
              layers);
    EXPECT_EQ(2u, LinesWith(b.solid).size()) << "the axes stay two lines";
}

TEST_F(Frame, GridAlphaGrowsAtEveryTenthAndHundredthLine) {
    struct Row {
        std::int64_t i;
        double stepPixels;
        float alpha;
    };
    const Row rows[] = {{1, 5, 0.0125f},   {0, 5, 0.0125f},  {-7, 5, 0.0125f}, {10, 5, 0.125f}, {-10, 5, 0.125f},
                        {20, 5, 0.125f},   {100, 5, 0.5f},   {-300, 5, 0.5f},  {1, 40, 0.1f},   {10, 40, 0.5f},
                        {1, 50, 0.125f},   {7, 0, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.i);
        EXPECT_FLOAT_EQ(row.alpha, GridAlpha(row.i, row.stepPixels));
    }
}

TEST_F(Frame, GridLinesSpanTheViewAtTheirTicks) {
    Init();
    Paint();
    const Brushes b = CurrentBrushes();
    const std::vector<const Call*> lines = LinesWith(b.solid);
    const std::vector<std::vector<double>> colours = ColoursOf(b.solid);
    ASSERT_EQ(lines.size(), colours.size() + 1);  // one colour per grid line, one for both axes
    // Horizontal line of tick i = -60 + k; the one at 10 * 0.1 = 1.0 is ten times stronger.
    const int k = 10 + 60;
    // Tick 10 sits at index 70. Over the grid the colours run parallel to the lines, so one index
    // serves both lists; index 71 is tick 11, an ordinary line.
    EXPECT_FLOAT_EQ(0.125f, static_cast<float>(colours[k][3]));
    EXPECT_FLOAT_EQ(0.0125f, static_cast<float>(colours[k + 1][3]));
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelY(10 * 0.1)), static_cast<float>(lines[k]->Arg("y0")));
    EXPECT_EQ((std::vector<double>{0, lines[k]->Arg("y0"), 801, lines[k]->Arg("y0")}),
              (std::vector<double>{lines[k]->Arg("x0"), lines[k]->Arg("y0"), lines[k]->Arg("x1"), lines[k]->Arg("y1")}));
    // The horizontal lines take indexes 0 to 120, so 121 is the vertical line of tick -80, at x =
    // -8.0.
    const Call& firstVertical = *lines[121];
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelX(-80 * 0.1)), static_cast<float>(firstVertical.Arg("x0")));
    EXPECT_EQ(0, firstVertical.Arg("y0"));
    EXPECT_EQ(601, firstVertical.Arg("y1"));
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), colours.back()) << "axes are opaque black";
}

TEST_F(Frame, AxesAreDrawnOnlyInsideTheWindow) {
    Init();
    struct Row {
        const char* name;
        double xMin, xMax, yMin, yMax;
        bool yAxis, xAxis;
    };
    // Every row keeps the extent of 16.02 by 12.02, so the scales stay valid although only the
    // limits are replaced. The rule is half-open: an axis at pixel 0 is drawn, one at a position
    // equal to the width or height is not.
    const Row rows[] = {
        {"centred", -8.01, 8.01, -6.01, 6.01, true, true},
        {"x range positive", 1.0, 17.02, -6.01, 6.01, false, true},
        {"y axis on pixel 0", 0.0, 16.02, -6.01, 6.01, true, true},
        {"y axis on the right edge", -16.02, 0.0, -6.01, 6.01, false, true},
        {"x axis on row height", -8.01, 8.01, 0.0, 12.02, true, false},
        {"x axis on row 0", -8.01, 8.01, -12.02, 0.0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ViewWindow& v = *D().View();
        v.xMin = row.xMin;
        v.xMax = row.xMax;
        v.yMin = row.yMin;
        v.yMax = row.yMax;
        // Writing the limits directly leaves the ticks at their previous values until they are
        // computed again, and the grid count below is taken from them.
        v.ComputeTicks();
        Paint();
        const Brushes b = CurrentBrushes();
        std::vector<const Call*> lines = LinesWith(b.solid);
        // `last` is one past the final tick, so the difference is the number of lines. The grid is
        // drawn first, so cutting that many from the front leaves just the axes.
        const std::size_t grid = static_cast<std::size_t>((v.yTicks.last - v.yTicks.first) +
                                                          (v.xTicks.last - v.xTicks.first));
        ASSERT_GE(lines.size(), grid);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(grid));
        std::size_t at = 0;
        if (row.yAxis) {
            ASSERT_LT(at, lines.size());
            EXPECT_FLOAT_EQ(static_cast<float>(v.WorldToPixelX(0)), static_cast<float>(lines[at]->Arg("x0")));
            EXPECT_EQ(601, lines[at]->Arg("y1"));
            ++at;
        }
        if (row.xAxis) {
            ASSERT_LT(at, lines.size());
            EXPECT_FLOAT_EQ(static_cast<float>(v.WorldToPixelY(0)), static_cast<float>(lines[at]->Arg("y0")));
            EXPECT_EQ(801, lines[at]->Arg("x1"));
            ++at;
        }
        // Nothing may remain after the expected axes; this is how a row with `false` shows that
        // its axis was not drawn.
        EXPECT_EQ(at, lines.size());
    }
}






TEST_F(Frame, TheBorderIsDarkOutsideAndLightInside) {
    Init();
    Paint();
    const Brushes b = CurrentBrushes();
    std::vector<const Call*> rects;
    for (const Call* c : LastFrame()) {
        if (c->name == "DrawRectangle") {
            rects.push_back(c);
        }
    }
    ASSERT_EQ(2u, rects.size());
    // The outer rectangle runs to 800 and 600, one less than the view's 801 by 601, and the second
    // lies one pixel further in. The trailing values are the brush, the stroke width and a null
    // stroke style.
    EXPECT_EQ((std::vector<double>{0, 0, 800, 600, double(b.interface), 1, 0}), rects[0]->args);
    EXPECT_EQ((std::vector<double>{1, 1, 799, 599, double(b.interface), 1, 0}), rects[1]->args);
    EXPECT_EQ((std::vector<std::vector<double>>{{0, 0, 0, 0.5}, {1, 1, 1, 0.5}}), ColoursOf(b.interface));
}

TEST_F(Frame, AZeroFunctionDrawsWidthMinusOneSegmentsAlongTheXAxis) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Brushes b = CurrentBrushes();
    const std::vector<const Call*> segments = LinesWith(b.graph);
    // The 801 samples, one per pixel column, are joined by 800 segments, and segment j runs from
    // column j to j + 1.
    ASSERT_EQ(800u, segments.size());
    const float row = static_cast<float>(View().WorldToPixelY(0.0));
    for (std::size_t j = 0; j < segments.size(); ++j) {
        EXPECT_EQ((std::vector<double>{double(j), row, double(j + 1), row, double(b.graph), 1.0, 0.0}),
                  segments[j]->args);
    }
}

TEST_F(Frame, DefaultColoursAndHostPropertiesColourTheSegments) {
    Init();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
    }
    const Brushes b = CurrentBrushes();
    EXPECT_EQ((std::vector<std::vector<double>>{{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}), ColoursOf(b.graph));
    for (const Call* line : LinesWith(b.graph)) {
        EXPECT_EQ(1.0, line->Arg("width"));
    }
    // One callback now answers for all three graphs, so each loses its default colour. No Paint
    // follows the registration, so the setter itself has to draw the frame checked here.
    host.properties = [](int) { return GraphProperties{0, 0, 1, 3.0}; };
    ASSERT_EQ(1, Planeplot_SetGetGraphPropertiesCallback(handle, &Host::Properties));
    EXPECT_EQ((std::vector<std::vector<double>>(3, {0, 0, 1, 1})), ColoursOf(b.graph));
    EXPECT_EQ(3u * 800u, LinesWith(b.graph).size());
    for (const Call* line : LinesWith(b.graph)) {
        EXPECT_EQ(3.0, line->Arg("width"));
    }
}

TEST_F(Frame, ParametricPointsArePlacedThroughTheViewAndJoinedInOrder) {
    Init();
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size));
    ASSERT_EQ(1, Planeplot_SetUpdateParametricGraphCallback(handle, &Host::UpdateParametric));
    // n points give n - 1 segments: 4 points give 3, and a single point draws nothing at all.
    for (int points : {1, 2, 4}) {
        SCOPED_TRACE(points);
        host.size = [points](int) { return points; };
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        const Brushes b = CurrentBrushes();
        const std::vector<const Call*> segments = LinesWith(b.graph);
        ASSERT_EQ(static_cast<std::size_t>(points - 1), segments.size());
        if (points == 4) {
            const Call& last = *segments.back();  // (2, 2) to (3, 3)
            EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelX(2)), static_cast<float>(last.Arg("x0")));
            EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelY(3)), static_cast<float>(last.Arg("y1")));
        }
        // Deleting the graph keeps the next pass to one graph; otherwise the old segments would be
        // counted along with the new ones.
        ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 0));
    }
}

TEST_F(Frame, NonFiniteSamplesStillIssueTheirSegments) {
    Init();
    // Samples lie about 0.02 apart, so the 0.01 limit catches just the middle one, column 400,
    // whose x is zero up to rounding.
    host.function = [](int, double x) { return std::fabs(x) < 0.01 ? kNaN : (x > 4 ? kInf : x); };
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Brushes b = CurrentBrushes();
    const std::vector<const Call*> segments = LinesWith(b.graph);
    ASSERT_EQ(800u, segments.size());
    // Sample 400 is the end of segment 399 and the start of segment 400; finding NaN there shows
    // that the value is passed on and not replaced.
    EXPECT_TRUE(std::isnan(segments[399]->Arg("y1")) || std::isnan(segments[400]->Arg("y0")));
}

TEST_F(Frame, RecreateTargetRebuildsTheSurfaceAndDrawsTheFrameAgain) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Brushes before = CurrentBrushes();
    fake.ClearLog();
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    Paint();
    // The properties callback runs once per attempt, so the frame is drawn again from its start
    // and not resumed.
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "host:Properties", "EndDraw", "CreateHwndRenderTarget",
                                        "BeginDraw", "host:Properties", "EndDraw"}),
              Filtered(fake, {"BeginDraw", "EndDraw", "CreateHwndRenderTarget", "host:Properties"}));
    // Ids are handed out in creation order, so `target + 1` is the gradient stop collection, made
    // right after the target. The target itself goes last, after everything that was made from it.
    EXPECT_EQ((std::vector<int>{before.label, before.format, before.target + 1, before.gradient, before.solid,
                                before.graph, before.interface, before.target}),
              SurfaceReleases());
    const Brushes after = CurrentBrushes();
    EXPECT_NE(before.target, after.target);
    EXPECT_EQ(8, fake.Count("CreateHwndRenderTarget") + fake.Count("CreateGradientStopCollection") +
                     fake.Count("CreateLinearGradientBrush") + fake.Count("CreateSolidColorBrush") +
                     fake.Count("CreateTextFormat"));
}

TEST_F(Frame, ASecondFailureAfterRecreationIsFatalOnlyForThatRender) {
    Init();
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    // The same code on its own is passed over silently, but as the answer to the redrawn frame it
    // makes the call fail.
    fake.FailCall("EndDraw", Platform2D::kFail, 2);
    EXPECT_EQ(0, Planeplot_HandlePaint(handle));
    // A second request for recreation is not followed by a third attempt; one retry per render is
    // the limit.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget, 2);
    EXPECT_EQ("Cannot render, fatal error!", MessageOf([&] { D().Render(); }));
    EXPECT_TRUE(D().Surface()->HasResources()) << "the surface keeps the recreated resources";
    Paint();
}

TEST_F(Frame, OtherEndDrawFailuresAreSilentAndNotRetried) {
    Init();
    // The last value, 1, is no failure by HRESULT rules, since its top bit is clear, yet it is not
    // zero either. All three are treated alike: result 1, a single attempt and nothing released.
    for (Platform2D::HResult hr : {Platform2D::kFail, static_cast<Platform2D::HResult>(0x88990001u),
                                   static_cast<Platform2D::HResult>(1)}) {
        SCOPED_TRACE(hr);
        fake.ClearLog();
        fake.FailCall("EndDraw", hr);
        EXPECT_EQ(1, Planeplot_HandlePaint(handle));
        EXPECT_EQ(1, fake.Count("BeginDraw"));
        EXPECT_EQ(std::vector<int>{}, SurfaceReleases());
    }
}

// Nothing the frame itself does can fail, but an allocation can, in the
// drawer (label texts) and in the real layer (its wrappers): the frame is
// still closed on the target it began on before the error leaves.
TEST_F(Frame, AFrameInterruptedByAnAllocationFailureIsEndedBeforeTheErrorLeaves) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const int target = CurrentBrushes().target;
    fake.ClearLog();
    // The third text layout throws, at a point where the frame has begun and drawn its grid but
    // not yet its border.
    fake.FailCall("CreateTextLayout", FakeState::kThrowBadAlloc, 3);
    EXPECT_EQ(0, Planeplot_HandlePaint(handle));
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "EndDraw"}), Filtered(fake, {"BeginDraw", "EndDraw"}));
    for (const Call* call : CallsFrom(0, "EndDraw")) {
        EXPECT_EQ(target, call->target);
    }
    EXPECT_EQ(0, fake.Count("DrawRectangle")) << "the frame is left unfinished";
    fake.ClearLog();
    EXPECT_EQ(1, Planeplot_HandlePaint(handle)) << "the next frame draws whole";
    EXPECT_EQ(2, fake.Count("DrawRectangle"));
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
