/*
 * Checks what a painted frame sends to the drawing layer by reading the call log of a fake. A test
 * sets up the plot through Init and the Planeplot_ functions, paints, and then picks lines,
 * colours or texts out of the log by the brush id they used. Adding a graph or setting a callback
 * paints by itself, so some tests read the log without an explicit paint. The last tests script
 * failures of EndDraw or of an allocation and check retry, release and return value. Grid opacity,
 * label text and the label step are also tested directly as plain functions.
 */
#include <cmath>
#include <limits>

#include "Harness.h"
#include "planeplot/Labels.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fixture whose line, colour and text queries start from LastFrame, so a test sees one frame even
// when setup calls painted earlier ones. The pointers they return refer to entries of the fake's
// log, so fetch them again after a new paint or ClearLog.
class Frame : public PlaneplotTest {
protected:
    // The calls of the last frame, from its BeginDraw to its EndDraw.
    std::vector<const Call*> LastFrame() const {
        // Walks backwards until the entry before begin is a BeginDraw. With none in the log, begin
        // reaches 0 and the whole log is returned. Nothing stops at EndDraw: the range runs to the
        // end of the log, so it matches one frame when read straight after a paint.
        std::size_t begin = fake.log.size();
        while (begin > 0 && fake.log[begin - 1].name != "BeginDraw") {
            --begin;
        }
        std::vector<const Call*> calls;
        for (std::size_t i = begin == 0 ? 0 : begin - 1; i < fake.log.size(); ++i) {
            calls.push_back(&fake.log[i]);
        }
        return calls;
    }
    std::vector<const Call*> LinesWith(int brush) const {
        std::vector<const Call*> lines;
        for (const Call* c : LastFrame()) {
            // DrawLine is logged as x0, y0, x1, y1, brush id, width and stroke style, so index 4
            // tells grid and axes from graph segments.
            if (c->name == "DrawLine" && c->args[4] == brush) {
                lines.push_back(c);
            }
        }
        return lines;
    }
    // The colours set on a brush during the last frame.
    std::vector<std::vector<double>> ColoursOf(int brush) const {
        std::vector<std::vector<double>> colours;
        for (const Call* c : LastFrame()) {
            // Here the brush is the object being called, hence target rather than an argument as
            // in DrawLine.
            if (c->name == "SetColor" && c->target == brush) {
                colours.push_back(c->args);
            }
        }
        return colours;
    }
    std::vector<const Call*> Texts() const {
        std::vector<const Call*> texts;
        for (const Call* c : LastFrame()) {
            if (c->name == "DrawTextLayout") {
                texts.push_back(c);
            }
        }
        return texts;
    }
    // ASSERT_EQ returns from this helper alone; after a failed paint the test body carries on and
    // reads whatever the log holds.
    void Paint() { ASSERT_EQ(1, Planeplot_HandlePaint(handle)); }
    // Releases of everything but the per-label text layouts.
    std::vector<int> SurfaceReleases() const {
        std::vector<int> ids;
        // Labels create and release layouts of their own, and these would bury the order in which
        // the surface lets go of its resources.
        for (int id : fake.ReleaseOrder()) {
            if (fake.KindOf(id) != "TextLayout") {
                ids.push_back(id);
            }
        }
        return ids;
    }
};

// Reduces the frame to the sequence of its layers by folding runs of equal calls into one name, so
// the number of lines or labels does not matter for the order.
TEST_F(Frame, LayersComeInTheirFixedOrder) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    Paint();
    const Brushes b = CurrentBrushes();
    std::vector<std::string> layers;
    for (const Call* c : LastFrame()) {
        std::string layer;
        if (c->name == "BeginDraw" || c->name == "EndDraw" || c->name == "FillRectangle" ||
            c->name == "DrawTextLayout" || c->name == "DrawRectangle") {
            layer = c->name;
        } else if (c->name == "DrawLine") {
            // Grid and axes share the solid brush and are told apart by direction: equal y values
            // at both ends mean a horizontal line. A line with another brush counts as a graph
            // segment.
            layer = c->args[4] == b.solid ? (c->args[1] == c->args[3] ? "hline" : "vline") : "graph";
        }
        // The vertical axis follows the vertical grid lines, so both fold into one vline entry;
        // the second hline is the horizontal axis alone.
        if (!layer.empty() && (layers.empty() || layers.back() != layer)) {
            layers.push_back(layer);
        }
    }
    // The axes are a vertical then a horizontal line after the grid.
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "FillRectangle", "hline", "vline", "hline", "DrawTextLayout",
                                        "graph", "DrawRectangle", "EndDraw"}),
              layers);
    const Call& fill = *LastFrame()[1];
    EXPECT_EQ((std::vector<double>{0, 0, 801, 601, double(b.gradient)}), fill.args);
    // The view has 0.02 units per pixel, so 601 rows span -6.01 to 6.01 and hold the ticks -60 to
    // 60, which is 121 lines at a step of 0.1. The 801 columns hold the ticks -80 to 80, which is
    // 161, and the two axes come on top.
    EXPECT_EQ(121u + 161u + 2u, LinesWith(b.solid).size());
    for (const Call* line : LinesWith(b.solid)) {
        EXPECT_EQ(1.0, line->args[5]);
        EXPECT_EQ(0.0, line->args[6]) << "no stroke style";
    }
    EXPECT_EQ((std::vector<double>{0, 0}), LastFrame().back()->args) << "EndDraw with both tags null";
}

TEST_F(Frame, GridAlphaGrowsAtEveryTenthAndHundredthLine) {
    struct Row {
        std::int64_t i;
        double stepPixels;
        float alpha;
    };
    // The values follow stepPixels / 400, times 10 for a multiple of 10 and times 100 for a
    // multiple of 100, capped at 0.5. Tick 10 at 5 pixels gives 50 / 400 = 0.125, and tick 100
    // would give 1.25 and is cut to 0.5. Tick 0 ranks as an ordinary line, though it is divisible
    // by both.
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
    // Lines and colours run in parallel: entry n of both lists belongs to the same grid line,
    // horizontal ones first in rising tick order.
    const std::vector<const Call*> lines = LinesWith(b.solid);
    const std::vector<std::vector<double>> colours = ColoursOf(b.solid);
    ASSERT_EQ(lines.size(), colours.size() + 1);  // one colour per grid line, one for both axes
    // Horizontal line of tick i = -60 + k; the one at 10 * 0.1 = 1.0 is ten times stronger.
    const int k = 10 + 60;
    EXPECT_FLOAT_EQ(0.125f, static_cast<float>(colours[k][3]));
    EXPECT_FLOAT_EQ(0.0125f, static_cast<float>(colours[k + 1][3]));
    // Both sides go through float because the view computes in double while the coordinates are
    // drawn with single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelY(10 * 0.1)), static_cast<float>(lines[k]->args[1]));
    EXPECT_EQ((std::vector<double>{0, lines[k]->args[1], 801, lines[k]->args[1]}),
              std::vector<double>(lines[k]->args.begin(), lines[k]->args.begin() + 4));
    // The 121 horizontal lines take the indices 0 to 120, so index 121 is the vertical line of
    // tick -80.
    const Call& firstVertical = *lines[121];
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelX(-80 * 0.1)), static_cast<float>(firstVertical.args[0]));
    EXPECT_EQ(0, firstVertical.args[1]);
    EXPECT_EQ(601, firstVertical.args[3]);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), colours.back()) << "axes are opaque black";
}

TEST_F(Frame, AxesAreDrawnOnlyInsideTheWindow) {
    Init();
    struct Row {
        const char* name;
        double xMin, xMax, yMin, yMax;
        bool yAxis, xAxis;
    };
    // Pixel 0 counts as inside, the pixel at the full width or height as outside. With x from 0 to
    // 16.02 the y axis falls on pixel 0 and is drawn; with x from -16.02 to 0 it falls on 801 and
    // is left out. Rows grow downwards, so yMin = 0 puts the x axis on 601, outside, and yMax = 0
    // puts it on row 0.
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
        // The bounds are written straight into the live view, which leaves its ticks stale until
        // ComputeTicks runs; the line count below needs them fresh.
        ViewWindow& v = *D().View();
        v.xMin = row.xMin;
        v.xMax = row.xMax;
        v.yMin = row.yMin;
        v.yMax = row.yMax;
        v.ComputeTicks();
        Paint();
        const Brushes b = CurrentBrushes();
        std::vector<const Call*> lines = LinesWith(b.solid);
        // last is one past the final tick, so the differences are line counts: 61 - (-60) = 121
        // for the centred view. Dropping that many lines from the front leaves just the axes.
        const std::size_t grid = static_cast<std::size_t>((v.yTicks.last - v.yTicks.first) +
                                                          (v.xTicks.last - v.xTicks.first));
        ASSERT_GE(lines.size(), grid);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(grid));
        std::size_t at = 0;
        // The y axis comes before the x axis, and at moves on only past an axis that was expected,
        // so a surplus line fails the final size check.
        if (row.yAxis) {
            ASSERT_LT(at, lines.size());
            EXPECT_FLOAT_EQ(static_cast<float>(v.WorldToPixelX(0)), static_cast<float>(lines[at]->args[0]));
            EXPECT_EQ(601, lines[at]->args[3]);
            ++at;
        }
        if (row.xAxis) {
            ASSERT_LT(at, lines.size());
            EXPECT_FLOAT_EQ(static_cast<float>(v.WorldToPixelY(0)), static_cast<float>(lines[at]->args[1]));
            EXPECT_EQ(801, lines[at]->args[2]);
            ++at;
        }
        EXPECT_EQ(at, lines.size());
    }
}

TEST_F(Frame, LabelTextIsPercentMinusSixG) {
    struct Row {
        double v;
        const char16_t* text;
    };
    // The text has six significant digits, left-aligned and padded with spaces to six characters.
    // Rounding hides binary noise, so 0.1 * 3 prints as 0.3, while a longer text such as
    // 1.23457e+08 is not cut.
    const Row rows[] = {{0.0, u"0     "},         {0.5, u"0.5   "},      {1000000.0, u"1e+06 "},
                        {-3 * 0.1, u"-0.3  "},      {-8.0, u"-8    "},     {123456789.0, u"1.23457e+08"},
                        {1e-5, u"1e-05 "},          {0.1 * 3, u"0.3   "},  {kNaN, u"nan   "},
                        {-kInf, u"-inf  "},         {1000.0, u"1000  "},   {-2000.0, u"-2000 "},
                        {20000.0, u"20000 "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(std::u16string(row.text), FormatLabel(row.v));
    }
}

TEST_F(Frame, LabelStepSearchEndsForEveryLayout) {
    const TickLayout initial = ComputeTickLayout(-8.01, 8.01, 0.02);
    // Replaces text measurement with 6 pixels per character, trailing padding excluded, so "-8
    // " counts as 12 pixels.
    auto width = [](const std::u16string& text) {
        std::size_t n = text.size();
        while (n > 0 && text[n - 1] == u' ') {
            --n;
        }
        return 6.0 * static_cast<double>(n);
    };
    struct Row {
        const char* name;
        TickLayout ticks;
        double lo, hi;
        std::function<double(const std::u16string&)> measure;
        bool found;
        int m, p;
    };
    // A step is m * p ticks of 5 pixels, tried as 1, 2, 5, 10 and so on, and a label needs its
    // size plus 10 pixels. Height 15 needs 25, so 5 ticks fit; width 0 needs 10, so 2 ticks do.
    // For the x labels 5 ticks give 25 pixels, too few for the 24 + 10 of -7.5, while 10 ticks
    // give 50.
    const Row rows[] = {
        {"x labels of the initial view", initial, -8.01, 8.01, width, true, 1, 10},
        {"y labels 15 high", initial, -6.01, 6.01, [](const std::u16string&) { return 15.0; }, true, 5, 1},
        {"empty texts still need 10 pixels", initial, -8.01, 8.01, [](const std::u16string&) { return 0.0; }, true,
         2, 1},
        {"no label in the range", initial, 0.01, 0.02, width, true, 1, 1},
        {"NaN size fits", initial, -8.01, 8.01, [](const std::u16string&) { return kNaN; }, true, 1, 1},
        {"infinite size never fits", initial, -8.01, 8.01, [](const std::u16string&) { return kInf; }, false, 0, 0},
        {"zero pixels per tick", TickLayout{0, 0, 0.1, 0.0}, -8.01, 8.01, width, false, 0, 0},
        {"NaN step", TickLayout{0, 0, kNaN, 5.0}, -8.01, 8.01, width, false, 0, 0},
        {"NaN range", initial, kNaN, 8.01, width, false, 0, 0},
        {"infinite range", initial, -kInf, kInf, width, false, 0, 0},
    };
    // A NaN size ends the search at the first step, whereas an infinite one is refused until the
    // search gives up.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int measured = 0;
        const LabelStep step = SearchLabelStep(row.ticks, row.lo, row.hi, [&](const std::u16string& text) {
            ++measured;
            return row.measure(text);
        });
        EXPECT_EQ(row.found, step.found);
        // m and p are compared only after a successful search; the zeros in the failing rows are
        // fillers.
        if (row.found) {
            EXPECT_EQ(row.m, step.m);
            EXPECT_EQ(row.p, step.p);
        }
        // Checking the result alone would not bound the work, so the number of measurements is
        // limited too, also for sizes that cannot fit.
        EXPECT_LT(measured, 30 * kMaxLabelCount);
    }
}

TEST_F(Frame, XLabelsStepUntilEveryTextFitsItsGapAndSitAboveTheBottom) {
    Init();
    Paint();
    std::vector<const Call*> xLabels;
    for (const Call* t : Texts()) {
        // Y labels are drawn at x = 10, and no x label lands there: the one for -8 starts at 0.5 -
        // 6 = -5.5 and the next at 50.5 - 6 = 44.5.
        if (t->args[0] != 10.0f) {
            xLabels.push_back(t);
        }
    }
    // 0.1, 0.2 and 0.5 crowd with 6-pixel characters; 1 (50 pixels) fits: -8 ... 8.
    ASSERT_EQ(17u, xLabels.size());
    EXPECT_EQ(u"-8    ", xLabels.front()->text);
    EXPECT_EQ(u"8     ", xLabels.back()->text);
    EXPECT_EQ(u"0     ", xLabels[8]->text);
    for (const Call* t : xLabels) {
        // The window is 601 high and the fake text 15, which leaves a margin of 11 below the
        // label.
        EXPECT_EQ(601 - 11 - 15, t->args[1]);
    }
    const float width = 6.0f * 1;  // "0" without its trailing spaces
    // Centring uses the visible width: 0 lies at pixel 400.5, so the label starts at 400.5 - 3 =
    // 397.5. Counting the five padding spaces would shift it to the left.
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelX(0.0) - width * 0.5), static_cast<float>(xLabels[8]->args[0]));
    const Brushes b = CurrentBrushes();
    EXPECT_EQ(b.label, xLabels[8]->args[3]);
    EXPECT_EQ(0, xLabels[8]->args[4]);
    EXPECT_TRUE(ColoursOf(b.label).empty()) << "the label brush stays as created";
}

TEST_F(Frame, YLabelsSkipTheBottomStripButAreStillMeasured) {
    Init();
    Paint();
    std::vector<const Call*> yLabels;
    for (const Call* t : Texts()) {
        if (t->args[0] == 10.0f) {
            yLabels.push_back(t);
        }
    }
    // Height 15 + 10 fits the 25-pixel gap of step 0.5; -6 and -5.5 fall into the strip below 601 - 44.
    ASSERT_EQ(23u, yLabels.size());
    EXPECT_EQ(u"6     ", yLabels.back()->text);
    EXPECT_EQ(u"-5    ", yLabels.front()->text);
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelY(-5.0) - 7.5), static_cast<float>(yLabels.front()->args[1]));
    // The limit is 557. The label for -5 sits at 550.5 - 7.5 = 543 and stays; the one for -5.5
    // would sit at 575.5 - 7.5 = 568 and is dropped. Step 0.5 from -6 to 6 gives 25 labels, less
    // the two in the strip.
    for (const Call* t : yLabels) {
        EXPECT_LT(t->args[1], 601 - 20 - 2 * 12);
    }
    // A skipped label shows up as a created layout without a matching DrawTextLayout.
    bool measuredSkipped = false;
    for (const Call* c : LastFrame()) {
        measuredSkipped |= c->name == "CreateTextLayout" && c->text == u"-5.5  ";
    }
    EXPECT_TRUE(measuredSkipped);
    const std::vector<const Call*> frame = LastFrame();
    // The font size is asked for once per frame, not once per label.
    EXPECT_EQ(1, std::count_if(frame.begin(), frame.end(), [](const Call* c) { return c->name == "GetFontSize"; }));
}

TEST_F(Frame, EveryLabelLayoutIsFullLengthBoxedAndReleasedAtOnce) {
    Init();
    const Brushes b = CurrentBrushes();
    fake.ClearLog();
    Paint();
    const auto layouts = fake.Calls("CreateTextLayout");
    ASSERT_FALSE(layouts.empty());
    for (const Call* c : layouts) {
        EXPECT_EQ(c->text.size(), c->args[0]) << "the length counts the trailing spaces";
        EXPECT_EQ(b.format, c->args[1]);
        EXPECT_EQ(65535.0, c->args[2]);
        EXPECT_EQ(65535.0, c->args[3]);
        // A reference count of zero after the paint shows that no label keeps its layout beyond
        // the frame.
        EXPECT_EQ(0, fake.Object(c->created).references);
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
    // Both rectangles use the one interface brush, so its colour has to change between them:
    // half-transparent black at the edge, then half-transparent white one pixel further in. The
    // outer one ends at 800 and 600, the last column and row of an 801 by 601 surface.
    ASSERT_EQ(2u, rects.size());
    EXPECT_EQ((std::vector<double>{0, 0, 800, 600, double(b.interface), 1, 0}), rects[0]->args);
    EXPECT_EQ((std::vector<double>{1, 1, 799, 599, double(b.interface), 1, 0}), rects[1]->args);
    EXPECT_EQ((std::vector<std::vector<double>>{{0, 0, 0, 0.5}, {1, 1, 1, 0.5}}), ColoursOf(b.interface));
}

TEST_F(Frame, AZeroFunctionDrawsWidthMinusOneSegmentsAlongTheXAxis) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Brushes b = CurrentBrushes();
    // Adding the graph has already drawn a frame. Its 801 samples, one per pixel column, are
    // joined by 800 segments, and the value 0 lies at row 6.01 / 0.02 = 300.5.
    const std::vector<const Call*> segments = LinesWith(b.graph);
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
    // ColoursOf covers the last frame alone, so the frames drawn for the first two additions do
    // not add entries.
    EXPECT_EQ((std::vector<std::vector<double>>{{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}), ColoursOf(b.graph));
    for (const Call* line : LinesWith(b.graph)) {
        EXPECT_EQ(1.0, line->args[5]);
    }
    // The host supplies red, green, blue and line width, while alpha stays 1. Installing the
    // callback redraws, so the log can be checked at once.
    host.properties = [](int) { return GraphProperties{0, 0, 1, 3.0}; };
    ASSERT_EQ(1, Planeplot_SetGetGraphPropertiesCallback(handle, &Host::Properties));
    EXPECT_EQ((std::vector<std::vector<double>>(3, {0, 0, 1, 1})), ColoursOf(b.graph));
    EXPECT_EQ(3u * 800u, LinesWith(b.graph).size());
    for (const Call* line : LinesWith(b.graph)) {
        EXPECT_EQ(3.0, line->args[5]);
    }
}

TEST_F(Frame, ParametricPointsArePlacedThroughTheViewAndJoinedInOrder) {
    Init();
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size));
    ASSERT_EQ(1, Planeplot_SetUpdateParametricGraphCallback(handle, &Host::UpdateParametric));
    // n points give n - 1 segments, so a single point draws nothing. The fake host places point k
    // at (k, k), which is where the coordinates checked for four points come from.
    for (int points : {1, 2, 4}) {
        SCOPED_TRACE(points);
        host.size = [points](int) { return points; };
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        const Brushes b = CurrentBrushes();
        const std::vector<const Call*> segments = LinesWith(b.graph);
        ASSERT_EQ(static_cast<std::size_t>(points - 1), segments.size());
        if (points == 4) {
            const Call& last = *segments.back();  // (2, 2) to (3, 3)
            EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelX(2)), static_cast<float>(last.args[0]));
            EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelY(3)), static_cast<float>(last.args[3]));
        }
        // Removing the graph gives the next round index 0 again and keeps old segments out of its
        // count.
        ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 0));
    }
}

TEST_F(Frame, NonFiniteSamplesStillIssueTheirSegments) {
    Init();
    // The function yields NaN close to zero and infinity beyond 4; neither may shorten the list of
    // 800 segments.
    host.function = [](int, double x) { return std::fabs(x) < 0.01 ? kNaN : (x > 4 ? kInf : x); };
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Brushes b = CurrentBrushes();
    const std::vector<const Call*> segments = LinesWith(b.graph);
    ASSERT_EQ(800u, segments.size());
    // Segment 399 ends and segment 400 starts at sample 400, next to x = 0, so the NaN is expected
    // to reach the drawing call as it is.
    EXPECT_TRUE(std::isnan(segments[399]->args[3]) || std::isnan(segments[400]->args[1]));
}

TEST_F(Frame, RecreateTargetRebuildsTheSurfaceAndDrawsTheFrameAgain) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Brushes before = CurrentBrushes();
    fake.ClearLog();
    // Armed after the graph was added, so the failure hits the EndDraw of the explicit paint. The
    // surface is then rebuilt and the whole frame repeated, which is why the host is asked for
    // properties twice, and the paint still reports success.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    Paint();
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "host:Properties", "EndDraw", "CreateHwndRenderTarget",
                                        "BeginDraw", "host:Properties", "EndDraw"}),
              Filtered(fake, {"BeginDraw", "EndDraw", "CreateHwndRenderTarget", "host:Properties"}));
    // The target goes last, after everything else the surface held. target + 1 is the object made
    // right after the target, which Brushes does not carry.
    EXPECT_EQ((std::vector<int>{before.label, before.format, before.target + 1, before.gradient, before.solid,
                                before.graph, before.interface, before.target}),
              SurfaceReleases());
    const Brushes after = CurrentBrushes();
    EXPECT_NE(before.target, after.target);
    // One target, one stop collection, one gradient brush, four solid brushes and one text format
    // make eight: a full set, built once.
    EXPECT_EQ(8, fake.Count("CreateHwndRenderTarget") + fake.Count("CreateGradientStopCollection") +
                     fake.Count("CreateLinearGradientBrush") + fake.Count("CreateSolidColorBrush") +
                     fake.Count("CreateTextFormat"));
}

TEST_F(Frame, ASecondFailureAfterRecreationIsFatalOnlyForThatRender) {
    Init();
    // The first EndDraw asks for a new target, and the second, which closes the repeated frame,
    // fails. On a first attempt kFail would be ignored, but after a recreation it makes the paint
    // return 0.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    fake.FailCall("EndDraw", Platform2D::kFail, 2);
    EXPECT_EQ(0, Planeplot_HandlePaint(handle));
    // A second request for a new target does not start another round either, so a render retries
    // at most once. Render is called directly here because its message can be read, while the
    // exported function gives just 0.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget, 2);
    EXPECT_EQ("Cannot render, fatal error!", MessageOf([&] { D().Render(); }));
    EXPECT_TRUE(D().Surface()->HasResources()) << "the surface keeps the recreated resources";
    // No failure is armed any more, and the recreated surface serves a normal frame.
    Paint();
}

TEST_F(Frame, OtherEndDrawFailuresAreSilentAndNotRetried) {
    Init();
    // Codes other than the recreate request: the paint still returns 1, and neither a second frame
    // nor a release of surface resources follows.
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
    // Taken before the failing frame, so that its EndDraw can be matched to the target the frame
    // began on.
    const int target = CurrentBrushes().target;
    fake.ClearLog();
    // The third label layout throws, which is after BeginDraw and before the border, so the frame
    // breaks off halfway.
    fake.FailCall("CreateTextLayout", FakeState::kThrowBadAlloc, 3);
    EXPECT_EQ(0, Planeplot_HandlePaint(handle));
    EXPECT_EQ((std::vector<std::string>{"BeginDraw", "EndDraw"}), Filtered(fake, {"BeginDraw", "EndDraw"}));
    for (const Call* call : CallsFrom(0, "EndDraw")) {
        EXPECT_EQ(target, call->target);
    }
    EXPECT_EQ(0, fake.Count("DrawRectangle")) << "the frame is left unfinished";
    fake.ClearLog();
    // The failure fires once, so this paint gets through to both border rectangles.
    EXPECT_EQ(1, Planeplot_HandlePaint(handle)) << "the next frame draws whole";
    EXPECT_EQ(2, fake.Count("DrawRectangle"));
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
