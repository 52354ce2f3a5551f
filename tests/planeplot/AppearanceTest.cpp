/*
 * Tests for the colour set and the dpi of a plot, driven through the Planeplot_ calls while a fake
 * platform logs the drawing calls they cause. A test sets colours or dpi, starts a session or
 * draws a frame, and then compares logged arguments or the view with values worked out from the
 * set or from a table. Both settings can be made before Init and outlive Deinit, and the tests
 * rely on this to start sessions at a chosen dpi. Index positions in the log matter: tests note
 * the log's length before a call and look only at what comes after it. Refused or failed changes
 * are checked by reading the old colours, dpi and view back.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Harness.h"
#include "planeplot/Appearance.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();

// Widens the floats to double in the order in which the log keeps colour arguments. Widening is
// exact, so callers can compare with plain equality.
std::vector<double> Rgba(const PlaneplotColor& c) { return {c.red, c.green, c.blue, c.alpha}; }

// A set in which every colour is its own, so that a call shows which field it took.
PlaneplotColors DistinctColors() {
    // Starting from the original set fills in the size field, which Planeplot_SetColors checks;
    // only the colours are replaced below.
    PlaneplotColors c = PLANEPLOT_COLORS_ORIGINAL;
    PlaneplotColor* all[] = {&c.gradientTop, &c.gradientBottom, &c.grid, &c.axes, &c.labels, &c.borderOuter,
                             &c.borderInner};
    // Steps of 1/32 are exact in binary, so neither the sums nor 1 - v round. The seven named
    // colours take 0.03125 to 0.21875 as red, and the graphs go on from 0.25, so no red occurs
    // twice and every channel stays within 0 to 1.
    float v = 0.03125f;
    for (PlaneplotColor* colour : all) {
        *colour = PlaneplotColor{v, 1.0f - v, v * 2.0f, 0.75f};
        v += 0.03125f;
    }
    for (PlaneplotColor& colour : c.graphs) {
        colour = PlaneplotColor{v, 0.5f, 1.0f - v, 1.0f};
        v += 0.03125f;
    }
    return c;
}

class Appearance : public Frame {
protected:
    // One session from Create to Destroy on a fake of its own: `before` runs
    // before Init; the log it leaves.
    std::vector<Call> Session(const std::function<void(PlaneplotHandle)>& before) {
        std::vector<Call> log;
        {
            // The fake lives only in this block, so each session starts with an empty log. The
            // fixture's own fake must be put back afterwards, or later calls would use a destroyed
            // object.
            FakeState own;
            host.log = &own;
            PlaneplotHandle h = nullptr;
            // EXPECT rather than ASSERT, because an ASSERT returns without a value and so cannot
            // be used in a function that returns the log.
            EXPECT_EQ(1, Planeplot_Create(&h));
            before(h);
            // The client size must be in place before Init. It matches the bitmap rendered further
            // down, 120 by 90 pixels at 4 bytes each, which gives the stride of 480.
            own.SetClient(kWindow, Platform2D::Rect{0, 0, 120, 90});
            EXPECT_EQ(1, Planeplot_Init(h, kWindow));
            EXPECT_EQ(1, Planeplot_SetUpdateGraphCallback(h, &Host::Update));
            EXPECT_EQ(1, Planeplot_AddGraph(h));
            EXPECT_EQ(1, Planeplot_AddGraph(h));
            EXPECT_EQ(1, Planeplot_HandleMouseDown(h, 10, 10, PLANEPLOT_BUTTON_ZOOM, 0));
            EXPECT_EQ(1, Planeplot_HandleMouseMove(h, 20, 13, PLANEPLOT_HELD_ZOOM));
            EXPECT_EQ(1, Planeplot_HandleMouseUp(h, 20, 13, PLANEPLOT_BUTTON_ZOOM, 0));
            EXPECT_EQ(1, Planeplot_HandleMouseDown(h, 20, 13, PLANEPLOT_BUTTON_PAN, 0));
            EXPECT_EQ(1, Planeplot_HandleMouseMove(h, 5, 30, PLANEPLOT_HELD_PAN));
            EXPECT_EQ(1, Planeplot_HandleMouseWheel(h, 30, 40, 240));
            std::vector<std::uint8_t> pixels(120 * 90 * 4);
            EXPECT_EQ(1, Planeplot_RenderToBitmap(h, pixels.data(), 120, 90, 480));
            EXPECT_EQ(1, Planeplot_ResetView(h));
            EXPECT_EQ(1, Planeplot_Deinit(h));
            EXPECT_EQ(1, Planeplot_Destroy(h));
            // Copied out while the fake still exists; the copy is what the caller compares.
            log = own.log;
        }
        // Both pointers still refer to the session's fake, which is gone by now. They go back to
        // the fixture's one, so that a test can run several sessions and then carry on.
        FakeState::current = &fake;
        host.log = &fake;
        return log;
    }
    void ExpectUnchanged(const PlaneplotColors& expected) {
        PlaneplotColors now{};
        // The caller has to state the size first, as Planeplot_GetColors refuses a struct whose
        // size is wrong.
        now.size = sizeof(PlaneplotColors);
        ASSERT_EQ(1, Planeplot_GetColors(handle, &now));
        // Compares the whole struct byte for byte, size field included, so a difference in any
        // colour shows.
        EXPECT_EQ(0, std::memcmp(&expected, &now, sizeof now));
    }
    // Returns the last logged call of that name, or null if there is none. The pointer leads into
    // the log itself, so use it before making calls that add to the log and may move its entries.
    const Call* LastCreation(const std::string& name) const {
        const Call* found = nullptr;
        for (const Call& c : fake.log) {
            if (c.name == name) {
                found = &c;
            }
        }
        return found;
    }
    // Counts frames begun, whether or not they ended well, from log index `from` on.
    int FramesFrom(std::size_t from) const { return static_cast<int>(CallsFrom(from, "BeginDraw").size()); }
};

// The original set, and 96 dpi, set before Init give today's session call for
// call, argument for argument.
TEST_F(Appearance, TheOriginalSetAndNinetySixDpiGiveTheSameCallLog) {
    // The baseline: a session in which neither colours nor dpi are ever set.
    const std::vector<Call> plain = Session([](PlaneplotHandle) {});
    struct Row {
        const char* name;
        std::function<void(PlaneplotHandle)> before;
    } rows[] = {
        {"original set", [](PlaneplotHandle h) {
             const PlaneplotColors original = PLANEPLOT_COLORS_ORIGINAL;
             EXPECT_EQ(1, Planeplot_SetColors(h, &original));
         }},
        {"null set", [](PlaneplotHandle h) { EXPECT_EQ(1, Planeplot_SetColors(h, nullptr)); }},
        {"96 dpi", [](PlaneplotHandle h) { EXPECT_EQ(1, Planeplot_SetDpi(h, 96.0f)); }},
        {"dark then original, 192 then 96", [](PlaneplotHandle h) {
             // Going to other values and back before Init must leave no trace: only the last
             // colours and dpi set may reach the session.
             const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
             EXPECT_EQ(1, Planeplot_SetColors(h, &dark));
             EXPECT_EQ(1, Planeplot_SetDpi(h, 192.0f));
             EXPECT_EQ(1, Planeplot_SetColors(h, nullptr));
             EXPECT_EQ(1, Planeplot_SetDpi(h, 96.0f));
         }},
    };
    // Guards against an empty comparison; two logs that stopped early could be equal and prove
    // nothing.
    ASSERT_GT(plain.size(), 100u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Call> log = Session(row.before);
        // Must be an ASSERT: the loop indexes both logs with one counter, and a longer second log
        // would read past the end of the first.
        ASSERT_EQ(plain.size(), log.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            ASSERT_EQ(plain[i].name, log[i].name) << "call " << i;
            ASSERT_EQ(plain[i].target, log[i].target) << "call " << i << " " << log[i].name;
            ASSERT_EQ(plain[i].args, log[i].args) << "call " << i << " " << log[i].name;
            ASSERT_EQ(plain[i].text, log[i].text) << "call " << i << " " << log[i].name;
        }
    }
}

// Each field reaches exactly the calls that took the fixed colour.
TEST_F(Appearance, EachColourReachesItsCalls) {
    const PlaneplotColors c = DistinctColors();
    ASSERT_EQ(1, Planeplot_SetColors(handle, &c));
    Init(400, 300);
    // One graph more than there are graph colours, so the last one has to wrap round to graphs[0].
    for (int i = 0; i < PLANEPLOT_GRAPH_COLOR_COUNT + 1; ++i) {
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
    }
    Paint();
    const Brushes b = CurrentBrushes();
    const Call* stops = LastCreation("CreateGradientStopCollection");
    ASSERT_NE(nullptr, stops);
    const Call* labelBrush = nullptr;
    // Several solid brushes are created, so the label brush is found by the id its creation
    // returned, not by its place in the log.
    for (const Call& call : fake.log) {
        if (call.name == "CreateSolidColorBrush" && call.created == b.label) {
            labelBrush = &call;
        }
    }
    ASSERT_NE(nullptr, labelBrush);
    // The grid and the axes share one brush that is recoloured as the frame goes on. The axes come
    // last, so the last colour is theirs and those before it belong to the grid; at least two are
    // needed to tell them apart.
    const std::vector<std::vector<double>> solid = ColoursOf(b.solid);
    ASSERT_GE(solid.size(), 2u);
    std::vector<std::vector<double>> graphs;
    for (int i = 0; i < PLANEPLOT_GRAPH_COLOR_COUNT + 1; ++i) {
        graphs.push_back(Rgba(c.graphs[i % PLANEPLOT_GRAPH_COLOR_COUNT]));
    }
    struct Row {
        const char* field;
        std::vector<double> expected;
        std::vector<double> seen;
    } rows[] = {
        {"gradientTop", {0.0, c.gradientTop.red, c.gradientTop.green, c.gradientTop.blue, c.gradientTop.alpha},
         std::vector<double>(stops->args.begin() + 3, stops->args.begin() + 8)},
        {"gradientBottom",
         {1.0, c.gradientBottom.red, c.gradientBottom.green, c.gradientBottom.blue, c.gradientBottom.alpha},
         std::vector<double>(stops->args.begin() + 8, stops->args.begin() + 13)},
        {"labels", Rgba(c.labels), std::vector<double>(labelBrush->args.begin(), labelBrush->args.begin() + 4)},
        {"axes, after the grid", Rgba(c.axes), solid.back()},
        {"borderOuter", Rgba(c.borderOuter), ColoursOf(b.interface).at(0)},
        {"borderInner", Rgba(c.borderInner), ColoursOf(b.interface).at(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(row.expected, row.seen);
    }
    EXPECT_EQ(graphs, ColoursOf(b.graph)) << "graph i takes graphs[i % 8]";
    // Every grid colour is the grid's, its alpha the level's times the grid's.
    const std::vector<std::vector<double>> grid(solid.begin(), solid.end() - 1);
    ASSERT_FALSE(grid.empty());
    for (const std::vector<double>& g : grid) {
        EXPECT_EQ(double(c.grid.red), g[0]);
        EXPECT_EQ(double(c.grid.green), g[1]);
        EXPECT_EQ(double(c.grid.blue), g[2]);
        EXPECT_GT(g[3], 0.0);
        // The grid's own alpha here is 0.75, so no grid line may exceed 0.375.
        EXPECT_LE(g[3], 0.5 * c.grid.alpha);
    }
    // Ties the first grid colour to the first y tick level, so this also fails if the grid lines
    // are drawn in another order.
    EXPECT_EQ(double(GridAlpha(View().yTicks.first, View().yTicks.stepPixels) * c.grid.alpha), grid[0][3]);
}

TEST_F(Appearance, SettingColoursRemakesTheDrawingObjectsAndDrawsOneFrame) {
    Init();
    const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
    // Marks the end of the log, so that the calls made by Init are not counted.
    const std::size_t from = fake.log.size();
    ASSERT_EQ(1, Planeplot_SetColors(handle, &dark));
    EXPECT_EQ(1, FramesFrom(from));
    EXPECT_EQ(0u, CallsFrom(from, "host:Update").size());
    ASSERT_EQ(1u, CallsFrom(from, "CreateGradientStopCollection").size());
    // Argument 4 is the top stop's red, after three leading arguments and the stop's position.
    // Argument 10, used below, is the bottom stop's green.
    EXPECT_EQ(double(dark.gradientTop.red), CallsFrom(from, "CreateGradientStopCollection")[0]->args[4]);
    // Kept across Deinit, and read back whole.
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    ExpectUnchanged(dark);
    // A new session without another Planeplot_SetColors: the gradient it creates has to come from
    // the kept set.
    Init();
    EXPECT_EQ(double(dark.gradientBottom.green), LastCreation("CreateGradientStopCollection")->args[10]);
    ASSERT_EQ(1, Planeplot_SetColors(handle, nullptr));
    ExpectUnchanged(OriginalColors());
}

TEST_F(Appearance, BadSetsFailAndChangeNothing) {
    Init();
    // The set in force differs from the original one, from which the bad sets are made. If a bad
    // set were taken over even in part, the read back would show it.
    const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
    ASSERT_EQ(1, Planeplot_SetColors(handle, &dark));
    struct Row {
        const char* name;
        // Spoils one field of an otherwise valid set, so that a refusal can only come from that
        // field. The size has to match exactly: 4 bytes too many fail just as 4 too few do.
        std::function<void(PlaneplotColors&)> spoil;
    } rows[] = {
        {"size too small", [](PlaneplotColors& c) { c.size -= 4; }},
        {"size too large", [](PlaneplotColors& c) { c.size += 4; }},
        {"size zero", [](PlaneplotColors& c) { c.size = 0; }},
        {"red below 0", [](PlaneplotColors& c) { c.gradientTop.red = -0.001f; }},
        {"green above 1", [](PlaneplotColors& c) { c.grid.green = 1.001f; }},
        {"blue NaN", [](PlaneplotColors& c) { c.axes.blue = kFloatNaN; }},
        {"alpha infinite", [](PlaneplotColors& c) { c.labels.alpha = kFloatInf; }},
        {"border minus infinity", [](PlaneplotColors& c) { c.borderInner.red = -kFloatInf; }},
        {"last graph NaN", [](PlaneplotColors& c) { c.graphs[7].alpha = kFloatNaN; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlaneplotColors bad = PLANEPLOT_COLORS_ORIGINAL;
        row.spoil(bad);
        const std::size_t from = fake.log.size();
        EXPECT_EQ(0, Planeplot_SetColors(handle, &bad));
        // An equal log length means the set was refused before any drawing object was touched or a
        // frame begun.
        EXPECT_EQ(from, fake.log.size()) << "no call made";
        ExpectUnchanged(dark);
    }
    PlaneplotColors out{};
    EXPECT_EQ(0, Planeplot_GetColors(handle, nullptr));
    // A wrong size on the way in must fail and leave the struct alone, so the 8 has to be there
    // still.
    out.size = 8;
    EXPECT_EQ(0, Planeplot_GetColors(handle, &out));
    EXPECT_EQ(8, out.size) << "nothing written";
    EXPECT_EQ(0, Planeplot_SetColors(nullptr, &dark));
}

// A frame that fails leaves the old colours in place; the next frame makes
// the drawing objects again in them.
TEST_F(Appearance, AFailedFrameKeepsTheOldColoursAndDpi) {
    Init();
    const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
    double before[4];
    ASSERT_EQ(1, Planeplot_GetView(handle, &before[0], &before[1], &before[2], &before[3]));
    // The failures strike at different stages: while the gradient or the text format is made, and
    // at the very end of the frame, when everything has been drawn already.
    for (const char* failing : {"CreateGradientStopCollection", "CreateTextFormat", "EndDraw"}) {
        SCOPED_TRACE(failing);
        fake.FailEvery(failing, std::string(failing) == "EndDraw" ? Platform2D::kRecreateTarget : Platform::kFail);
        EXPECT_EQ(0, Planeplot_SetColors(handle, &dark));
        // A dpi change also rescales the view, so undoing it means restoring the view as well; the
        // comparison with `before` checks that.
        EXPECT_EQ(0, Planeplot_SetDpi(handle, 192.0f));
        // Has to come before Paint, which needs creation and EndDraw to work again.
        fake.ClearFailures();
        ExpectUnchanged(OriginalColors());
        float dpi = 0.0f;
        ASSERT_EQ(1, Planeplot_GetDpi(handle, &dpi));
        EXPECT_EQ(96.0f, dpi);
        double after[4];
        ASSERT_EQ(1, Planeplot_GetView(handle, &after[0], &after[1], &after[2], &after[3]));
        EXPECT_EQ(std::vector<double>(before, before + 4), std::vector<double>(after, after + 4));
        Paint();
        // Red of the top stop, 1.0 in the original set. With the font size of 12 below, it shows
        // that the remade objects use the old colours and the old 96 dpi.
        EXPECT_EQ(1.0, LastCreation("CreateGradientStopCollection")->args[4]) << "original top";
        EXPECT_EQ(12.0, LastCreation("CreateTextFormat")->Arg("size"));
    }
}

// ---- dpi ----

struct DpiRow {
    double dpi;
    float fontSize;
    // Whole pixels, with halves rounded up: 11 at 96 dpi becomes 13.75 and so 14 at 120, and 16.5
    // and so 17 at 144. In the same way a yLabelLeft of 10 becomes 12.5 and so 13 at 120.
    std::int32_t xLabelBottom;
    float yLabelLeft;
    std::int32_t yLabelStrip;
    double freeSpace;
    double minTick;
    float lineWidth;
    // World units per pixel, which shrink as the dpi grows: 0.02 / 1.25 = 0.016 at 120 dpi.
    double initialScale;
};
// Font, spacing and widths scale unrounded; the text gaps and margins to whole pixels.
const DpiRow kDpiRows[] = {
    {96, 12.0f, 11, 10.0f, 20, 10.0, 5.0, 1.0f, 0.02},
    {120, 15.0f, 14, 13.0f, 25, 12.5, 6.25, 1.25f, 0.016},
    {144, 18.0f, 17, 15.0f, 30, 15.0, 7.5, 1.5f, 0.02 / 1.5},
    {192, 24.0f, 22, 20.0f, 40, 20.0, 10.0, 2.0f, 0.01},
    {288, 36.0f, 33, 30.0f, 60, 30.0, 15.0, 3.0f, 0.02 / 3.0},
};

TEST(DpiMetricsTable, EveryScaledQuantityAtEachDpi) {
    for (const DpiRow& row : kDpiRows) {
        SCOPED_TRACE(row.dpi);
        const DpiMetrics m = MetricsForDpi(row.dpi);
        EXPECT_EQ(row.dpi / 96.0, m.factor);
        EXPECT_EQ(row.fontSize, m.fontSize);
        EXPECT_EQ(row.xLabelBottom, m.xLabelBottom);
        EXPECT_EQ(row.yLabelLeft, m.yLabelLeft);
        EXPECT_EQ(row.yLabelStrip, m.yLabelStrip);
        // Compared within a few units in the last place, because the table's decimal values and
        // the computed ones may round differently; 0.016 need not be the same double as 0.02 /
        // 1.25.
        EXPECT_DOUBLE_EQ(row.freeSpace, m.labelFreeSpace);
        EXPECT_DOUBLE_EQ(row.minTick, m.minTickPixels);
        EXPECT_EQ(row.lineWidth, m.lineWidth);
        EXPECT_DOUBLE_EQ(row.initialScale, m.initialScale);
    }
    // Default metrics have to agree with those for 96 dpi.
    const DpiMetrics base;
    const DpiMetrics at96 = MetricsForDpi(96.0);
    EXPECT_EQ(0.02, at96.initialScale) << "exactly the constant";
    EXPECT_EQ(base.minTickPixels, at96.minTickPixels);
}

// The same quantities, as the frame hands them to the platform.
TEST_F(Appearance, TheFrameDrawsEveryScaledQuantity) {
    // The last value, 2.0, is the line width the host asks for. It is scaled like the plot's own
    // lines, so at 120 dpi the graph is drawn 2.5 pixels wide.
    host.properties = [](int) { return GraphProperties{0.0, 0.0, 1.0, 2.0}; };
    for (const DpiRow& row : kDpiRows) {
        SCOPED_TRACE(row.dpi);
        // Set before Init, so that the initial view is worked out at this dpi. The Deinit at the
        // end of the loop lets the next row start a session of its own.
        ASSERT_EQ(1, Planeplot_SetDpi(handle, static_cast<float>(row.dpi)));
        Init(400, 300);
        ASSERT_EQ(1, Planeplot_SetGetGraphPropertiesCallback(handle, &Host::Properties));
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        const Brushes b = CurrentBrushes();
        EXPECT_EQ(double(row.fontSize), LastCreation("CreateTextFormat")->Arg("size"));
        for (const Call* line : LinesWith(b.solid)) {
            ASSERT_EQ(double(row.lineWidth), line->args[5]) << "grid and axes";
        }
        for (const Call* line : LinesWith(b.graph)) {
            ASSERT_EQ(2.0 * row.dpi / 96.0, line->args[5]) << "host width in device-independent units";
        }
        std::vector<const Call*> rects;
        for (const Call* c : LastFrame()) {
            if (c->name == "DrawRectangle") {
                rects.push_back(c);
            }
        }
        ASSERT_EQ(2u, rects.size());
        const double w = row.lineWidth;
        // The drawing area counts 401 by 301 pixels for Init(400, 300). At 120 dpi w is 1.25, so
        // the outer border runs from 0, 0 to 399.75, 299.75, and the inner one, one line width
        // further in, from 1.25, 1.25 to 398.5, 298.5.
        EXPECT_EQ((std::vector<double>{0, 0, 401 - w, 301 - w, double(b.interface), w, 0}), rects[0]->args);
        EXPECT_EQ((std::vector<double>{w, w, 401 - 2 * w, 301 - 2 * w, double(b.interface), w, 0}), rects[1]->args);
        // The initial view: the same world on the same physical size.
        EXPECT_DOUBLE_EQ(row.initialScale, View().scaleX);
        // 401 pixels at 0.02 are 8.02 world units at 96 dpi and half of that, 4.01, at 192.
        EXPECT_DOUBLE_EQ(401 * 0.02 * 96.0 / row.dpi, View().xMax - View().xMin);
        // Ticks from minTick to ten times as many pixels apart.
        EXPECT_GE(View().xTicks.stepPixels, row.minTick);
        // The small slack allows for rounding when the spacing lies right at the upper limit.
        EXPECT_LT(View().xTicks.stepPixels, 10.0 * row.minTick + 1e-9);
        // Every x label's bottom lies xLabelBottom rows above the last; every y label starts at yLabelLeft.
        const std::vector<const Call*> texts = Texts();
        ASSERT_FALSE(texts.empty());
        for (const Call* t : texts) {
            // Labels are told apart by their left edge: those starting at yLabelLeft are taken as
            // y labels and skipped.
            if (t->args[0] == double(row.yLabelLeft)) {
                continue;
            }
            EXPECT_LT(t->args[1], 301.0 - row.xLabelBottom) << "x label above its gap";
        }
        // Holds only because the y labels are drawn after the x labels.
        EXPECT_EQ(double(row.yLabelLeft), texts.back()->args[0]) << "the last label is a y label";
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(Appearance, TheViewKeepsItsPhysicalSizeAcrossDpiChanges) {
    Init(400, 300);
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const ViewState at96 = View();
    std::size_t from = fake.log.size();
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 192.0f));
    EXPECT_EQ(1, FramesFrom(from)) << "one frame";
    ASSERT_EQ(1u, CallsFrom(from, "host:Update").size()) << "the function graph refreshed first";
    // Subtracting the address of the first log entry turns each pointer into a log index, so this
    // says that the update came before the frame began.
    EXPECT_LT(CallsFrom(from, "host:Update")[0] - &fake.log[0], CallsFrom(from, "BeginDraw")[0] - &fake.log[0]);
    // Exact equality works because doubling the dpi halves the scale, and halving a double loses
    // nothing here.
    EXPECT_EQ(at96.scaleX / 2.0, View().scaleX);
    EXPECT_EQ((at96.xMin + at96.xMax) * 0.5, (View().xMin + View().xMax) * 0.5) << "centre kept";
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 96.0f));
    // Going from 96 to 192 and back must restore the very same bounds, with no drift from the
    // detour.
    EXPECT_EQ(at96.xMin, View().xMin);
    EXPECT_EQ(at96.xMax, View().xMax);
    EXPECT_EQ(at96.yMin, View().yMin);
    EXPECT_EQ(at96.yMax, View().yMax);
    // ResetView at 144 gives Init's view at 144.
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 144.0f));
    // Moves the view well away first, so that ResetView has something to undo.
    ASSERT_EQ(1, Planeplot_SetView(handle, 3.0, 4.0, 5.0, 6.0));
    ASSERT_EQ(1, Planeplot_ResetView(handle));
    EXPECT_EQ(0.02 / 1.5, View().scaleX);
    EXPECT_DOUBLE_EQ(at96.xMax - at96.xMin, 1.5 * (View().xMax - View().xMin));
    // The same dpi again draws a frame and moves nothing.
    const ViewState before = View();
    // The log mark is taken after View is read, and the repeated dpi must still give one frame.
    from = fake.log.size();
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 144.0f));
    EXPECT_EQ(1, FramesFrom(from));
    EXPECT_EQ(before.xMin, View().xMin);
    EXPECT_EQ(before.scaleY, View().scaleY);
}

TEST_F(Appearance, PansFollowThePointerAndZoomDragsStepPerDeviceIndependentUnit) {
    for (const DpiRow& row : kDpiRows) {
        SCOPED_TRACE(row.dpi);
        ASSERT_EQ(1, Planeplot_SetDpi(handle, static_cast<float>(row.dpi)));
        Init(400, 300);
        const double f = row.dpi / 96.0;
        // A pan of 12 pixels moves the view by 12 pixels' worth of world.
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 100, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 100, PLANEPLOT_BUTTON_PAN, 0));
        const ViewState start = View();
        // The pointer goes 12 pixels to the right and the world follows it, so xMin falls by 12
        // times the scale. The scale already depends on the dpi, hence no factor here.
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 112, 100, PLANEPLOT_HELD_PAN));
        ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 112, 100, PLANEPLOT_BUTTON_PAN, 0));
        EXPECT_DOUBLE_EQ(start.xMin - 12 * start.scaleX, View().xMin);
        // A zoom drag of 4 device-independent units: 4 steps at any dpi.
        const int pixels = static_cast<int>(4 * f);
        // Brings the pointer back to the start with no button held, since the pan ended at 112.
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 100, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 100, PLANEPLOT_BUTTON_ZOOM, 0));
        const double scale = View().scaleX;
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100 - pixels, 100, PLANEPLOT_HELD_ZOOM));
        ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 100 - pixels, 100, PLANEPLOT_BUTTON_ZOOM, 0));
        // Dragging left zooms out: the scale grows by 1.01 to the fourth, about 1.0406. The
        // tolerance is relative to the scale and leaves room for rounding in the steps.
        EXPECT_NEAR(scale * std::pow(1.01, 4.0), View().scaleX, scale * 1e-12);
        if (row.dpi == 96) {
            EXPECT_EQ(scale * ViewWindow::ZoomFactor(4), View().scaleX) << "today's steps, bit for bit";
        }
        // A wheel notch stays ten steps.
        const double beforeWheel = View().scaleX;
        // A negative turn zooms out too, so the scale is multiplied. The wheel counts notches, not
        // pixels, and so takes no dpi factor.
        ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 100, 100, -PLANEPLOT_WHEEL_NOTCH));
        EXPECT_EQ(beforeWheel * ViewWindow::ZoomFactor(10), View().scaleX);
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(Appearance, BadDpiFailsAndChangesNothing) {
    // Not 96, so that falling back to the default after a bad value would be noticed as well.
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 120.0f));
    Init();
    const ViewState before = View();
    // The first two lie just outside the range of 48 to 960. NaN needs its own case because it
    // compares false with both limits, so a check that only asks whether a value is too small or
    // too large would let it pass.
    for (float bad : {47.99f, 960.01f, 0.0f, -96.0f, kFloatNaN, kFloatInf, -kFloatInf}) {
        SCOPED_TRACE(bad);
        const std::size_t from = fake.log.size();
        EXPECT_EQ(0, Planeplot_SetDpi(handle, bad));
        EXPECT_EQ(from, fake.log.size());
        float dpi = 0.0f;
        ASSERT_EQ(1, Planeplot_GetDpi(handle, &dpi));
        EXPECT_EQ(120.0f, dpi);
        EXPECT_EQ(before.scaleX, View().scaleX);
    }
    // The limits themselves are accepted. The second call leaves 960 in force, which is the value
    // expected after Deinit.
    EXPECT_EQ(1, Planeplot_SetDpi(handle, 48.0f));
    EXPECT_EQ(1, Planeplot_SetDpi(handle, 960.0f));
    EXPECT_EQ(0, Planeplot_GetDpi(handle, nullptr));
    EXPECT_EQ(0, Planeplot_SetDpi(nullptr, 96.0f));
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    float dpi = 0.0f;
    ASSERT_EQ(1, Planeplot_GetDpi(handle, &dpi));
    EXPECT_EQ(960.0f, dpi) << "kept across Deinit";
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
