// Adaptive sampling through the exports: the option itself, and a table of
// functions that the host computes exactly, for sub-intervals as well, whose
// drawn segments are checked against the function itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// Draws functions whose poles, jumps and domain edges are known and holds the recorded lines
// against the functions themselves. Rows() says what each function forbids or requires,
// GraphSegments() takes the last frame's graph lines from the fake's log, and CheckPicture()
// compares the two. UpdatesFrom() sorts the host's update calls into full refreshes and
// sub-intervals, which gives the tests their sample budget. Further tests cover the option's
// lifetime, the order of refresh and frame, and a host with inconsistent answers. The last two
// drive AdaptiveSampler directly, without a drawer.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// One recorded line in pixels. Four doubles leave no padding, which is what lets the tests below
// compare whole segments with memcmp.
struct Segment {
    double x0, y0, x1, y1;
};

// A closed range in world x, not in columns; Excluded() converts a column before asking.
struct Interval {
    double low, high;
    bool Holds(double x) const { return low <= x && x <= high; }
};

// A place in world x where the function stops being defined on one side. The side decides whether
// a chain must reach it with its left or its right end.
struct Edge {
    double x;
    bool definedRight;  // the function is defined to the right of x
};

// A deterministic noise in [-5, 5] of x's bits.
double Noise(double x) {
    // Neighbouring x differ mostly in their low bits, and the shifts and the multiplication spread
    // these over the whole word. The same x still gives the same value, so the checks can evaluate
    // the function again.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdull;
    bits ^= bits >> 33;
    // The remainder is 0 ... 10000, so for example 7500 becomes 7.5 - 5 = 2.5.
    return static_cast<double>(bits % 10001) / 1000.0 - 5.0;
}

// One function together with what its picture must obey. CheckPicture() reads breaks, edges,
// excluded and nothing; the tests also use smooth and nothing to demand that no sub-interval is
// asked for.
struct Row {
    const char* name;
    double (*f)(double);
    std::vector<double> breaks;       // poles and jumps: no segment may span one
    std::vector<Edge> edges;          // domain edges: a chain must end within 0.1 px
    std::vector<Interval> excluded;   // where the picture is not checked (sin 1/x near 0)
    bool smooth = false;              // no extra sample at all
    bool nothing = false;             // nothing defined: no segment at all
};

std::vector<double> HalfOddMultiplesOfPi() {
    std::vector<double> v;
    // k = -4 gives -3.5 pi and k = 3 gives 3.5 pi, so these are the eight poles of the tangent
    // between about -11 and 11.
    for (int k = -4; k <= 3; ++k) v.push_back((k + 0.5) * kPi);
    return v;
}

std::vector<double> Integers() {
    std::vector<double> v;
    for (int k = -9; k <= 9; ++k) v.push_back(k);
    return v;
}

// The table is built on the first call and then kept, so references to its rows stay valid across
// tests. The lambdas capture nothing, which lets them convert to the plain function pointer in
// Row.
const std::vector<Row>& Rows() {
    // Flags that a row leaves out stay false. The square root of 1 - x^2 shows both kinds of edge:
    // it is defined to the right of -1 and to the left of 1.
    static const std::vector<Row> rows = {
        {"sin x", [](double x) { return std::sin(x); }, {}, {}, {}, true},
        {"x^2/10", [](double x) { return x * x / 10; }, {}, {}, {}, true},
        {"tan x", [](double x) { return std::tan(x); }, HalfOddMultiplesOfPi(), {}, {}},
        {"1/x", [](double x) { return 1 / x; }, {0.0}, {}, {}},
        {"1/x^2", [](double x) { return 1 / (x * x); }, {0.0}, {}, {}},
        {"floor x", [](double x) { return std::floor(x); }, Integers(), {}, {}},
        {"sign x", [](double x) { return double((x > 0) - (x < 0)); }, {0.0}, {}, {}},
        {"sqrt x", [](double x) { return std::sqrt(x); }, {}, {{0.0, true}}, {}},
        {"log x", [](double x) { return std::log(x); }, {}, {{0.0, true}}, {}},
        {"sqrt(1-x^2)", [](double x) { return std::sqrt(1 - x * x); }, {}, {{-1.0, true}, {1.0, false}}, {}},
        {"x^9", [](double x) { return std::pow(x, 9); }, {}, {}, {}},
        {"sin(1/x)", [](double x) { return std::sin(1 / x); }, {}, {}, {{-0.3, 0.3}}},
        {"noise", Noise, {}, {}, {{-1e9, 1e9}}},
        {"NaN everywhere", [](double) { return kNaN; }, {}, {}, {}, false, true},
        {"+Inf everywhere", [](double) { return kInf; }, {}, {}, {}, false, true},
        {"-Inf everywhere", [](double) { return -kInf; }, {}, {}, {}, false, true},
        {"+-Inf alternating", [](double x) { return std::fmod(std::fabs(x) * 50, 2) < 1 ? kInf : -kInf; }, {}, {}, {},
         false, true},
    };
    return rows;
}

class AdaptiveSampling : public PlaneplotTest {
protected:
    std::vector<Segment> GraphSegments() {
        // Grid, axes and graphs are all lines to the fake, so the brush tells the graph's apart.
        // It is asked for on each call instead of being remembered from an earlier Init.
        const int brush = CurrentBrushes().graph;
        // Walks back from the end of the log to just behind the last BeginDraw, so lines of
        // earlier frames are left out. Without any BeginDraw the whole log is searched.
        std::size_t begin = fake.log.size();
        while (begin > 0 && fake.log[begin - 1].name != "BeginDraw") --begin;
        std::vector<Segment> segments;
        for (std::size_t i = begin; i < fake.log.size(); ++i) {
            const Call& c = fake.log[i];
            if (c.name == "DrawLine" && c.Arg("brush") == brush) {
                segments.push_back(Segment{c.Arg("x0"), c.Arg("y0"), c.Arg("x1"), c.Arg("y1")});
            }
        }
        return segments;
    }
    // Maps world x to a column that may be fractional: in a view from 0 to 64 on 64 columns, x =
    // 32.5 is column 32.5. WorldX() is the inverse.
    double Column(double x) { return (x - View().xMin) / (View().xMax - View().xMin) * View().width; }
    double WorldX(double column) {
        return View().xMin + column * (View().xMax - View().xMin) / View().width;
    }
    // Pixel y of f, clamped to the band the frame cuts segments to.
    double BandY(double (*f)(double), double column) {
        const double y = f(WorldX(column));
        const double h = View().height;
        // An undefined value stays NaN, so the range check in CheckPicture() fails where a segment
        // crosses a stretch without a function.
        if (std::isnan(y)) return kNaN;
        return std::clamp(View().WorldToPixelY(y), -Adaptive::kMargin, h + Adaptive::kMargin);
    }
    // A column counts as excluded when its world x lies in any of the row's intervals; the ends of
    // an interval belong to it.
    bool Excluded(const Row& row, double column) {
        for (const Interval& i : row.excluded) {
            if (i.Holds(WorldX(column))) return true;
        }
        return false;
    }
    // Every host update after `from`: the one per refresh and the sub-intervals.
    struct Calls {
        int refreshes = 0;
        int subCalls = 0;
        int subSamples = 0;
        int largestSubCount = 0;
    };
    // Classifies calls by the view as it is now. It must therefore run before the view changes
    // again, or a refresh of the earlier view would be counted as a sub-interval.
    Calls UpdatesFrom(std::size_t from) {
        Calls calls;
        for (const Call* c : CallsFrom(from, "host:Update")) {
            const int count = static_cast<int>(c->Arg("count"));
            // Exact comparison of the bounds is meant: a refresh hands over the view's own limits
            // with one sample per column, and a call that differs in any of the three is a
            // sub-interval.
            if (count == View().width && c->Arg("xMin") == View().xMin && c->Arg("xMax") == View().xMax) {
                ++calls.refreshes;
            } else {
                ++calls.subCalls;
                calls.subSamples += count;
                calls.largestSubCount = std::max(calls.largestSubCount, count);
            }
        }
        return calls;
    }
    void CheckPicture(const Row& row);
};

// Compares the last frame with the row in three passes: each segment against the function between
// its ends, each loose end of a chain against the places where one may end, and each domain edge
// against the chains that should reach it. A failed ASSERT leaves only this function, not the
// calling test.
void AdaptiveSampling::CheckPicture(const Row& row) {
    const std::vector<Segment> segments = GraphSegments();
    const double h = View().height;
    const double n = View().width;
    for (const Segment& s : segments) {
        ASSERT_TRUE(std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1));
        ASSERT_LT(s.x0, s.x1) << "segments run left to right";
    }
    // For such a row an empty picture is the whole requirement, and the check for a non-empty one
    // below must not be reached.
    if (row.nothing) {
        EXPECT_EQ(0u, segments.size()) << "nothing defined, nothing drawn";
        return;
    }
    EXPECT_FALSE(segments.empty());
    for (const Segment& s : segments) {
        for (double b : row.breaks) {
            // Strict comparisons let a segment end exactly on the break. With a break at column
            // 400, a line from 399 to 400 passes and one from 399.9 to 400.1 does not.
            const double c = Column(b);
            EXPECT_FALSE(s.x0 < c && c < s.x1) << "a segment from column " << s.x0 << " to " << s.x1
                                               << " spans the break at x = " << b;
        }
        // One excluded end is enough to skip the comparison with the function. The break check
        // above has already been made for such a segment.
        if (Excluded(row, s.x0) || Excluded(row, s.x1)) continue;
        // The function between the ends: within the segment's range, and
        // without a jump that the segment would bridge.
        const double low = std::min(s.y0, s.y1) - 1.5;
        // The allowance of 1.5 pixels on either side covers a function that curves slightly past
        // the straight line between two samples.
        const double high = std::max(s.y0, s.y1) + 1.5;
        constexpr int kSteps = 64;
        double previous = BandY(row.f, s.x0);
        double largestStep = 0;
        for (int k = 1; k < kSteps; ++k) {
            // Divides the segment into 64 steps and looks at the 63 points between the ends.
            const double y = BandY(row.f, s.x0 + (s.x1 - s.x0) * k / kSteps);
            EXPECT_TRUE(low <= y && y <= high) << "f leaves the segment from column " << s.x0 << " to " << s.x1
                                               << ": " << y << " outside " << low << " ... " << high;
            largestStep = std::max(largestStep, std::fabs(y - previous));
            previous = y;
        }
        // A steady climb of 100 pixels moves about 1.6 pixels per step, far below the limit of 53.
        // A jump of the same 100 pixels happens in one step and exceeds it, although each value
        // lies within the segment's range.
        EXPECT_LE(largestStep, std::fabs(s.y1 - s.y0) / 2 + 3) << "f jumps inside the segment from column " << s.x0;
    }
    // Where a chain ends: at the ends of the view, on the band the frame cuts
    // to (the function leaves the window), or at a break or domain edge.
    auto allowedEnd = [&](double x, double y) {
        // Samples sit on columns 0 ... n - 1, so on 800 pixels a complete chain ends at column
        // 799, not 800.
        if (x <= 1e-9 || x >= n - 1 - 1e-9) return true;
        // Both sides are rounded to float, so a coordinate that was narrowed before it was
        // recorded still equals the band's limit.
        if (static_cast<float>(y) == static_cast<float>(-Adaptive::kMargin) ||
            static_cast<float>(y) == static_cast<float>(h + Adaptive::kMargin)) {
            return true;
        }
        if (Excluded(row, x)) return true;
        for (double b : row.breaks) {
            // A break must be closed in on to a hundredth of a pixel, ten times tighter than a
            // domain edge.
            if (std::fabs(x - Column(b)) <= 0.01) return true;
        }
        for (const Edge& e : row.edges) {
            if (std::fabs(x - Column(e.x)) <= 0.1) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Two segments belong to one chain only when the end of the first equals the start of the
        // second exactly, in x and in y. Any difference counts as a gap and makes both ends answer
        // to allowedEnd.
        const bool endsHere = i + 1 == segments.size() || segments[i + 1].x0 != segments[i].x1 ||
                              segments[i + 1].y0 != segments[i].y1;
        const bool startsHere = i == 0 || segments[i - 1].x1 != segments[i].x0 || segments[i - 1].y1 != segments[i].y0;
        // Reads as an implication: only an end where the chain really stops has to be at an
        // allowed place.
        EXPECT_TRUE(!endsHere || allowedEnd(segments[i].x1, segments[i].y1))
            << "the chain ends at column " << segments[i].x1 << ", y " << segments[i].y1;
        EXPECT_TRUE(!startsHere || allowedEnd(segments[i].x0, segments[i].y0))
            << "the chain starts at column " << segments[i].x0 << ", y " << segments[i].y0;
    }
    // The pass above accepts a chain that stops at an edge but would not notice one missing
    // altogether, so here each edge has to be reached by some segment.
    for (const Edge& e : row.edges) {
        const double c = Column(e.x);
        bool reached = false;
        for (const Segment& s : segments) {
            // A function defined to the right of the edge must arrive there with the left end of a
            // segment, otherwise with the right end.
            const double end = e.definedRight ? s.x0 : s.x1;
            const double endY = e.definedRight ? s.y0 : s.y1;
            reached = reached || std::fabs(end - c) <= 0.1;
            // Or the chain leaves the band towards the edge and f stays beyond it (log x).
            const bool onBand = static_cast<float>(endY) == static_cast<float>(-Adaptive::kMargin) ||
                                static_cast<float>(endY) == static_cast<float>(h + Adaptive::kMargin);
            // Only an end on the band and within 40 columns of the edge qualifies, so a chain that
            // left the window far away does not count as reaching it.
            bool beyond = onBand && std::fabs(end - c) < 40;
            // Follows f from the chain's end towards the edge in 256 parts and stops before the
            // edge itself, where log x has no finite value. A NaN on the way makes the comparison
            // false and so ends the search.
            for (int k = 1; beyond && k < 256; ++k) {
                beyond = std::fabs(BandY(row.f, end + (c - end) * k / 256) - endY) < 0.5;
            }
            reached = reached || beyond;
        }
        EXPECT_TRUE(reached) << "no chain reaches the domain edge at x = " << e.x << " (column " << c << ")";
    }
}

// Two windows: on 800 pixels x = 0 and the integers fall half-way between
// columns, on 801 pixels they are columns themselves.
TEST_F(AdaptiveSampling, EveryFunctionOfTheTableIsDrawnRightWithinItsBudget) {
    for (int client : {800, 801}) {
        for (const Row& row : Rows()) {
            SCOPED_TRACE(std::string(row.name) + " on " + std::to_string(client) + " pixels");
            Init(client, 600);
            ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
            double (*f)(double) = row.f;
            host.function = [f](int, double x) { return f(x); };
            ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
            // Taken after the option is set and before the graph is added, so the counts cover
            // just the refresh that AddGraph causes.
            const std::size_t from = fake.log.size();
            ASSERT_EQ(1, Planeplot_AddGraph(handle));
            const Calls calls = UpdatesFrom(from);
            EXPECT_EQ(1, calls.refreshes);
            // The budget is one extra sample per column: on a view 800 columns wide, at most 800
            // samples, or 400 sub-intervals of two.
            EXPECT_LE(calls.subSamples, View().width) << "no more extra samples than columns";
            EXPECT_LE(calls.largestSubCount, 2);
            const auto& record = std::get<FunctionGraph>(D().Graphs()[0]);
            ASSERT_TRUE(record.Refined().IsValid());
            // The host's log and the record's own counter are kept independently, so a sample that
            // is asked for but not counted shows up here.
            EXPECT_EQ(calls.subSamples, record.Refined().ExtraSamples());
            // One point per column plus at most as many extra ones gives the factor of two.
            EXPECT_LE(record.Refined().Points().size(), 2u * static_cast<std::size_t>(View().width));
            if (row.smooth || row.nothing) {
                EXPECT_EQ(0, calls.subCalls) << "nothing to refine";
            }
            CheckPicture(row);
            // Each round closes the drawer again, since the next one calls Init with its own size
            // and reads its graph as Graphs()[0].
            ASSERT_EQ(1, Planeplot_Deinit(handle));
        }
    }
}

// Moves the view so that breaks and edges fall on other columns than after Init, and checks the
// picture after each gesture.
TEST_F(AdaptiveSampling, TheTableStaysRightAfterAPanAndAZoom) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        Init(640, 480);
        ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
        double (*f)(double) = row.f;
        host.function = [f](int, double x) { return f(x); };
        ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 100, PLANEPLOT_BUTTON_PAN, 0));
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 100, 100, PLANEPLOT_HELD_PAN));
        // The move before this one repeats the press position and covers no distance; this one
        // goes 37 pixels to the right and 19 up.
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 137, 81, PLANEPLOT_HELD_PAN));
        CheckPicture(row);
        ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 100, 100, PLANEPLOT_BUTTON_ZOOM, 0));
        // Marks the log before the zoom, so the samples of the initial refresh and of the pan are
        // not charged to the zoom's budget.
        const std::size_t from = fake.log.size();
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 160, 40, PLANEPLOT_HELD_ZOOM));
        EXPECT_LE(UpdatesFrom(from).subSamples, View().width);
        CheckPicture(row);
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(AdaptiveSampling, IsOffByDefaultAndKeptAcrossDeinit) {
    // Starts as true, so that reading false proves the export stored its answer.
    PlaneplotBool value = true;
    ASSERT_EQ(1, Planeplot_GetAdaptiveSampling(handle, &value));
    EXPECT_FALSE(value);
    EXPECT_EQ(0, Planeplot_GetAdaptiveSampling(handle, nullptr));
    EXPECT_EQ(0, Planeplot_GetAdaptiveSampling(nullptr, &value));
    EXPECT_EQ(0, Planeplot_SetAdaptiveSampling(nullptr, 1));
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 0x100)) << "the low byte of 0x100 is 0";
    ASSERT_EQ(1, Planeplot_GetAdaptiveSampling(handle, &value));
    EXPECT_FALSE(value);
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1)) << "set before Init";
    Init();
    ASSERT_EQ(1, Planeplot_GetAdaptiveSampling(handle, &value));
    EXPECT_TRUE(value);
    // The option belongs to the drawer and not to its initialised state, so it must be readable
    // between Deinit and the next Init and still hold afterwards.
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    ASSERT_EQ(1, Planeplot_GetAdaptiveSampling(handle, &value));
    EXPECT_TRUE(value);
    Init();
    ASSERT_EQ(1, Planeplot_GetAdaptiveSampling(handle, &value));
    EXPECT_TRUE(value);
}

TEST_F(AdaptiveSampling, SettingItRefreshesTheFunctionGraphsThenDrawsAndNothingIsAskedInsideAFrame) {
    Init();
    RegisterAllCallbacks();
    host.function = [](int, double x) { return std::tan(x); };
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    // The parametric graph sits at index 1 between two function graphs, so the check of the
    // indices below would notice if it were refreshed as one of them.
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    // Switching off is checked like switching on: it also refreshes and draws. The second 1 shows
    // that the option works again after having been off.
    for (int value : {1, 0, 1}) {
        SCOPED_TRACE(value);
        const std::size_t from = fake.log.size();
        ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, value));
        const std::vector<std::string> names =
            Filtered(fake, {"host:Update", "host:UpdateParametric", "host:Size", "BeginDraw", "EndDraw"}, from);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ("EndDraw", names.back());
        // The first EndDraw after the first BeginDraw must be the last entry. That rules out a
        // second frame as well as host calls after the frame.
        const auto begin = std::find(names.begin(), names.end(), "BeginDraw");
        ASSERT_NE(names.end(), begin);
        EXPECT_EQ(names.end() - 1, std::find(begin, names.end(), "EndDraw")) << "one frame, after the refresh";
        EXPECT_EQ(names.end(), std::find(begin, names.end(), "host:Update")) << "no sample asked for inside the frame";
        EXPECT_EQ(0, std::count(names.begin(), names.end(), "host:UpdateParametric"));
        const Calls calls = UpdatesFrom(from);
        EXPECT_EQ(2, calls.refreshes);
        // The tangent has poles that need refining, so sub-intervals must appear exactly when the
        // option is on.
        EXPECT_EQ(value != 0, calls.subCalls > 0);
        // Sub-intervals belong to the graph being refreshed, right after its own refresh.
        for (const Call* c : CallsFrom(from, "host:Update")) {
            EXPECT_TRUE(c->Arg("index") == 0 || c->Arg("index") == 2);
        }
    }
}

TEST_F(AdaptiveSampling, TurnedOffAgainTheFrameIsTheOneOfADrawerThatNeverHadIt) {
    Init();
    host.function = [](int, double x) { return std::tan(x); };
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    const std::vector<Segment> before = GraphSegments();
    // Without the option, neighbouring columns are simply joined, even across the poles, so the
    // segments are one fewer than the columns.
    ASSERT_EQ(static_cast<std::size_t>(View().width - 1), before.size());
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
    // On 800 columns the limit is 799 + 800 = 1599. Joining all of the at most 1600 points would
    // give 1599 segments, so the strict comparison also asks for at least one gap.
    EXPECT_LT(GraphSegments().size(), before.size() + static_cast<std::size_t>(View().width));
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 0));
    // Taken after switching off, whose own refresh does call the host; the paint that follows must
    // not.
    const std::size_t from = fake.log.size();
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    const std::vector<Segment> after = GraphSegments();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Compared bit for bit, because the frame has to be the same one and not merely close to
        // it.
        ASSERT_EQ(std::memcmp(&before[i], &after[i], sizeof(Segment)), 0) << "segment " << i;
    }
    EXPECT_EQ(0u, CallsFrom(from, "host:Update").size());
    // Capacity is checked and not size, since clearing a vector alone would keep its storage.
    EXPECT_EQ(0u, std::get<FunctionGraph>(D().Graphs()[0]).Refined().Points().capacity()) << "memory given back";
}

// Refinement may add no points and shift none where the samples already describe the curve, so the
// two frames must agree to the last bit.
TEST_F(AdaptiveSampling, ASmoothGraphIsDrawnExactlyAsWithoutIt) {
    Init();
    host.function = [](int, double x) { return std::sin(x); };
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    const std::vector<Segment> before = GraphSegments();
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
    const std::vector<Segment> after = GraphSegments();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(std::memcmp(&before[i], &after[i], sizeof(Segment)), 0) << "segment " << i;
    }
}

// A host that computes tan x for the refresh but misbehaves for sub-intervals.
enum class Misbehaviour { WritesNothing, WritesOne, Huge, NaNAndInfinities, Contradicts, Noise };
// The callback is a plain function without a user pointer, so the test steers it and reads its
// counts through these globals.
Misbehaviour gMisbehaviour = Misbehaviour::WritesNothing;
int gSubCalls = 0;
int gLargestCount = 0;

// Answers a refresh honestly so that the tangent's poles provoke refinement, and misbehaves only
// once sub-intervals are asked for.
void PLANEPLOT_CALL Hostile(int, double xMin, double xMax, double* values, int count) {
    Host::current->log->Record("host:Update", 0, {0, xMin, xMax, double(count)});
    // Sub-intervals ask for at most two samples, so the count alone tells a refresh from them.
    if (count > 2) {
        for (int i = 0; i < count; ++i) values[i] = std::tan(xMin + i * (xMax - xMin) / count);
        return;
    }
    ++gSubCalls;
    gLargestCount = std::max(gLargestCount, count);
    for (int i = 0; i < count; ++i) {
        const double x = xMin + i * (xMax - xMin) / count;
        switch (gMisbehaviour) {
            // Returns with the buffer untouched, so the sampler has to cope with whatever it held
            // before the call.
            case Misbehaviour::WritesNothing: return;
            case Misbehaviour::WritesOne:
                // The first slot is filled and the second is left as it was.
                if (i > 0) return;
                values[i] = std::tan(x);
                break;
            // The sign changes from call to call. Each value is finite, but the difference of two
            // with opposite signs overflows to infinity.
            case Misbehaviour::Huge: values[i] = (gSubCalls % 2 ? 1 : -1) * 1e308; break;
            // Every third call writes only NaN; the others write -Inf first and +Inf second.
            case Misbehaviour::NaNAndInfinities: values[i] = gSubCalls % 3 == 0 ? kNaN : (i ? kInf : -kInf); break;
            // The offset runs through 0, 1000, ... 4000 with the call count, so neighbouring
            // sub-intervals contradict each other as well as the refresh.
            case Misbehaviour::Contradicts: values[i] = -std::tan(x) + 1000 * (gSubCalls % 5); break;
            // Adding the call count makes the noise differ between calls even for the same x, so
            // refining never settles on a value.
            case Misbehaviour::Noise: values[i] = Noise(x + gSubCalls); break;
        }
    }
}

TEST_F(AdaptiveSampling, AHostThatMisbehavesForSubIntervalsCannotMakeItRunAway) {
    const std::pair<Misbehaviour, const char*> rows[] = {
        {Misbehaviour::WritesNothing, "writes nothing"},   {Misbehaviour::WritesOne, "writes one of two"},
        {Misbehaviour::Huge, "writes +-1e308"},            {Misbehaviour::NaNAndInfinities, "writes NaN and infinities"},
        {Misbehaviour::Contradicts, "contradicts the refresh"}, {Misbehaviour::Noise, "writes noise"},
    };
    for (const auto& [misbehaviour, name] : rows) {
        SCOPED_TRACE(name);
        gMisbehaviour = misbehaviour;
        // The counters outlive a round, so they are reset before Init can lead to any new call.
        gSubCalls = 0;
        gLargestCount = 0;
        Init();
        ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Hostile));
        ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        // A second refresh over the first one's result, which shows that the budget starts afresh
        // and does not add up in the record.
        ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
        const auto& record = std::get<FunctionGraph>(D().Graphs()[0]);
        EXPECT_GT(gSubCalls, 0);
        EXPECT_LE(gLargestCount, 2);
        EXPECT_LE(record.Refined().ExtraSamples(), View().width);
        // Each sub-interval is charged as two samples. Two refreshes on 800 columns may take 1600
        // samples, hence at most 800 calls.
        EXPECT_LE(gSubCalls * 2, 2 * View().width) << "two refreshes, each within its budget";
        for (const Segment& s : GraphSegments()) {
            ASSERT_TRUE(std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1));
            // Whatever the host wrote, refined points must stay between the first and the last
            // sampled column.
            ASSERT_TRUE(s.x0 >= 0 && s.x1 <= View().width - 1);
        }
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

// The refinement alone, on a handful of columns.
TEST(AdaptiveSampler, ASingleStepIsFollowedToItsJumpAndBrokenThere) {
    const SampleView view{0.0, 64.0, 64, -1.0, 3.0, 40};  // 10 pixels per unit of y
    std::vector<double> base(64, 0.0);                   // a step at x = 32.5
    // Columns 0 ... 32 hold 0 and columns 33 ... 63 hold 2, so the only jump, 20 pixels high, lies
    // between columns 32 and 33.
    std::fill(base.begin() + 33, base.end(), 2.0);
    int calls = 0;
    AdaptiveSampler sampler;
    RefinedChain chain;
    sampler.Refine(view, base.data(), [&](double xMin, double xMax, double* values, int count) {
        ++calls;
        EXPECT_EQ(2, count);
        // Sample i lies at xMin + i * (xMax - xMin) / count, so two samples fall on the start and
        // the middle of the interval. The range from 32 1/3 to 33 therefore yields the thirds 32
        // 1/3 and 32 2/3, with the step at 32.5 between them.
        for (int i = 0; i < count; ++i) values[i] = xMin + i * (xMax - xMin) / count < 32.5 ? 0.0 : 2.0;
    }, chain);
    ASSERT_TRUE(chain.IsValid());
    EXPECT_EQ(Adaptive::kMaxDepth, calls) << "one call per level, each a third of the last";
    // Each level adds the two inner points of its interval, and the 64 columns themselves are not
    // counted as extra.
    EXPECT_EQ(2 * Adaptive::kMaxDepth, chain.ExtraSamples());
    const auto& p = chain.Points();
    ASSERT_EQ(64u + 2u * Adaptive::kMaxDepth, p.size());
    int breaks = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        EXPECT_LT(p[i].column, p[i + 1].column);
        if (!p[i].joinNext) {
            ++breaks;
            EXPECT_LT(p[i].column, 32.5);
            EXPECT_GT(p[i + 1].column, 32.5);
            // The gap shrinks to a third per level, to 1/9 of a column after two. The factor
            // 1.0001 allows for rounding in the column positions.
            EXPECT_LT(p[i + 1].column - p[i].column, std::pow(3.0, -Adaptive::kMaxDepth) * 1.0001);
        }
    }
    EXPECT_EQ(1, breaks);
    // The last point has no successor, so its flag must not promise one.
    EXPECT_FALSE(p.back().joinNext);
}

// Steepness alone must not break a line. A lone steep column costs one call to see that its inner
// points lie on the chord, and a stretch that is steep but straight costs none.
TEST(AdaptiveSampler, ASteepLineIsJoinedAfterOneLookAndASteepStretchWithoutOne) {
    struct Case {
        const char* name;
        std::vector<double> base;
        int calls;
    };
    const Case cases[] = {
        {"a lone steep column: a third and two thirds lie on the chord", {0.0, 0.0, 2.0, 2.0}, 1},
        {"a steep straight stretch: the columns bend by nothing", {0.0, 1.0, 2.0, 3.0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four columns cover x from 0 to 4 at 10 pixels per unit of y, so the first case rises 20
        // pixels between columns 1 and 2 and is flat on both sides.
        const SampleView view{0.0, 4.0, 4, -1.0, 3.0, 40};
        int calls = 0;
        AdaptiveSampler sampler;
        RefinedChain chain;
        sampler.Refine(view, c.base.data(), [&](double xMin, double xMax, double* values, int count) {
            ++calls;
            // A line through the first samples: 0 up to x = 1, then 2 (x - 1) up to x = 2.
            for (int i = 0; i < count; ++i) {
                const double x = xMin + i * (xMax - xMin) / count;
                // The first case returns 2/3 at x = 4/3 and 4/3 at x = 5/3, both exactly on the
                // chord from 0 to 2. The second case is the line y = x and should not be asked at
                // all.
                values[i] = c.base[1] == 0.0 ? std::clamp(2.0 * (x - 1.0), 0.0, 2.0) : x;
            }
        }, chain);
        EXPECT_EQ(c.calls, calls);
        for (std::size_t i = 0; i + 1 < chain.Points().size(); ++i) {
            EXPECT_TRUE(chain.Points()[i].joinNext) << i;
        }
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
