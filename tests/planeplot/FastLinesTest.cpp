/*
 * Checks the fast-lines setting, under which connected segments reach Direct2D as path geometries
 * instead of one DrawLine each. The fixture replays the fake platform's log of the last frame and
 * rebuilds from it what each DrawGeometry stroked. Tests feed the host chosen samples, switch the
 * setting on, and compare those strokes with expected corner points or with lines taken earlier
 * from a default frame. Setting the option draws a frame itself, so a baseline has to be read
 * before the switch. The setting also outlives Deinit, which matters to tests that run several
 * rows on one handle.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Harness.h"
#include "planeplot/LineBatch.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

using Points = std::vector<std::pair<double, double>>;

// One DrawGeometry of the last frame: the brush, its colour then, the width
// and the figures the geometry was filled with.
struct Stroke {
    int brush = 0;
    // Red, green, blue and alpha in the order SetColor recorded them, so index 3 is the opacity.
    std::vector<double> colour;
    double width = 0;
    std::vector<Points> figures;
    std::vector<double> begins, ends;  // each figure's FigureBegin and FigureEnd
};

// Adds to the shared frame harness the means to read geometries back from the log and to prescribe
// a graph sample by sample.
class FastLines : public Frame {
protected:
    // Replays the frame in call order. Open ties a geometry to its sink, the figure calls fill a
    // Stroke kept under that sink, and DrawGeometry looks the geometry's sink up again to find the
    // figures. Strokes come back in drawing order, which the tests rely on when they index them.
    std::vector<Stroke> Strokes() const {
        std::map<int, int> sinkOf;  // geometry -> its sink
        std::map<int, std::vector<double>> colour;
        std::vector<Stroke> strokes;
        std::map<int, Stroke> filling;  // by sink
        for (const Call* c : LastFrame()) {
            if (c->name == "Open") {
                sinkOf[c->target] = c->created;
            } else if (c->name == "SetColor") {
                // The latest colour per brush. One brush serves several strokes in different
                // colours, so the colour has to be copied at the draw and not looked up after the
                // frame.
                colour[c->target] = c->args;
            } else if (c->name == "BeginFigure") {
                Stroke& s = filling[c->target];
                s.figures.push_back(Points{{c->Arg("x"), c->Arg("y")}});
                s.begins.push_back(c->Arg("begin"));
            } else if (c->name == "AddLines") {
                // Points go to the figure begun last on this sink, so a BeginFigure must have come
                // first; its start point is already the figure's first entry.
                Points& f = filling[c->target].figures.back();
                EXPECT_EQ(c->args.size(), 1 + 2 * std::size_t(c->Arg("count")));
                // The coordinates follow one leading argument: with a count of 2 there are five
                // arguments, and the pairs start at indices 1 and 3.
                for (std::size_t i = 1; i + 1 < c->args.size(); i += 2) f.emplace_back(c->args[i], c->args[i + 1]);
            } else if (c->name == "EndFigure") {
                filling[c->target].ends.push_back(c->Arg("end"));
            } else if (c->name == "DrawGeometry") {
                // A copy, so that brush, colour and width are fixed as they are at this draw,
                // whatever the log changes later in the frame.
                Stroke s = filling[sinkOf[int(c->Arg("geometry"))]];
                s.brush = int(c->Arg("brush"));
                s.colour = colour[s.brush];
                s.width = c->Arg("width");
                EXPECT_EQ(0.0, c->Arg("style")) << "no stroke style";
                strokes.push_back(s);
            }
        }
        return strokes;
    }
    std::vector<Stroke> StrokesWith(int brush) const {
        std::vector<Stroke> with;
        for (const Stroke& s : Strokes()) {
            if (s.brush == brush) with.push_back(s);
        }
        return with;
    }
    // The host's function as a table of its samples by pixel column.
    void Samples(std::vector<double> values) {
        // The table is captured by value and outlives the caller's vector, while the view is read
        // at each call, so the mapping follows the window in force then. A column beyond the table
        // makes at() throw, so the table must cover the whole width: Init(9, 10) goes with ten
        // values.
        host.function = [this, values](int, double x) {
            const double j = (x - View().xMin) * double(View().width) / (View().xMax - View().xMin);
            // Turning a column into x and back seldom gives a whole number; rounding to the
            // nearest keeps 2.9999 from picking sample 2 instead of 3.
            return values.at(std::size_t(std::lround(j)));
        };
    }
    // Sample j of a function graph as the default frame places it.
    std::pair<double, double> At(int j, double y) const {
        // The y passes through float because the drawing calls carry floats; without the cast the
        // exact comparisons would fail in the last digits.
        return {double(j), double(static_cast<float>(static_cast<const Drawer2D*>(handle)->View()->WorldToPixelY(y)))};
    }
    // Fast lines regroup the grid by opacity and so change the order of drawing. Sorting makes two
    // frames comparable as collections of lines, while a line drawn twice or left out still shows.
    std::vector<std::vector<double>> SortedLines() const {
        std::vector<std::vector<double>> lines;
        for (const Call* c : LastFrame()) {
            if (c->name == "DrawLine") lines.push_back(c->args);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(FastLines, IsOffByDefaultAndLivesAcrossDeinitLikeTheZoomOptions) {
    // Starts as true so that the failed read below would be noticed if it wrote its output.
    PlaneplotBool value = true;
    EXPECT_EQ(0, Planeplot_GetFastLines(handle, &value)) << "not initiated";
    // Refused before Init, and without a trace: the first read after Init still finds the setting
    // off.
    EXPECT_EQ(0, Planeplot_SetFastLines(handle, 1));
    EXPECT_TRUE(value) << "written only on success";
    Init(40, 30);
    ASSERT_EQ(1, Planeplot_GetFastLines(handle, &value));
    EXPECT_FALSE(value);
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    EXPECT_EQ(1, fake.Count("BeginDraw")) << "setting it draws one frame";
    ASSERT_EQ(1, Planeplot_GetFastLines(handle, &value));
    EXPECT_TRUE(value);
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    // Cleared so that the true read after the next Init must come from the kept setting and not
    // from this variable's old value.
    value = false;
    EXPECT_EQ(0, Planeplot_GetFastLines(handle, &value));
    Init(40, 30);
    ASSERT_EQ(1, Planeplot_GetFastLines(handle, &value));
    EXPECT_TRUE(value) << "kept across Deinit and Init";
    // 0x100 is nonzero as an int, but its low byte is 0, so the call succeeds and turns the
    // setting off.
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 0x100));
    ASSERT_EQ(1, Planeplot_GetFastLines(handle, &value));
    EXPECT_FALSE(value) << "only the low byte is read";
    EXPECT_EQ(0, Planeplot_GetFastLines(handle, nullptr));
    EXPECT_EQ(0, Planeplot_GetFastLines(nullptr, &value));
    EXPECT_EQ(0, Planeplot_SetFastLines(nullptr, 1));
}

TEST_F(FastLines, OffEverySegmentIsALineUndefinedOnesIncluded) {
    Init(9, 10);
    RegisterAllCallbacks();
    // Ten samples make nine segments. Those touching the NaN or the infinity are counted too,
    // which is the default behaviour the fast path departs from.
    Samples({0, 1, kNaN, 1, 0, kInf, 0, 1, 0, 1});
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    Paint();
    EXPECT_EQ(0, fake.Count("CreatePathGeometry"));
    EXPECT_EQ(0, fake.Count("DrawGeometry"));
    EXPECT_EQ(9u, LinesWith(CurrentBrushes().graph).size());
}

TEST_F(FastLines, EachUnbrokenRunOfAFunctionGraphIsOneGeometry) {
    const double big = 1e300;  // finite, but no float
    struct Row {
        const char* name;
        std::vector<double> samples;
        std::vector<std::pair<int, int>> runs;  // first and last sample of each figure
    };
    // The defined samples alternate between 0 and 1, so each is a corner and none is merged into a
    // straight stretch; a run from 5 to 9 must therefore show five points. A run needs two
    // neighbouring defined samples: infinities at 3 and 6 leave 0 to 2, 4 to 5 and 7 to 9.
    const Row rows[] = {
        {"all defined", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {{0, 9}}},
        {"NaN in the middle", {0, 1, 0, 1, kNaN, 1, 0, 1, 0, 1}, {{0, 3}, {5, 9}}},
        {"two NaNs together", {0, 1, 0, 1, kNaN, kNaN, 0, 1, 0, 1}, {{0, 3}, {6, 9}}},
        {"NaN first and last", {kNaN, 1, 0, 1, 0, 1, 0, 1, 0, kNaN}, {{1, 8}}},
        {"a lone defined sample draws nothing", {0, kNaN, 0, kNaN, 0, 1, 0, 1, 0, 1}, {{4, 9}}},
        {"infinities", {0, 1, 0, kInf, 0, 1, -kInf, 1, 0, 1}, {{0, 2}, {4, 5}, {7, 9}}},
        {"beyond float's range", {0, 1, 0, 1, 0, big, 0, 1, 0, 1}, {{0, 4}, {6, 9}}},
        {"every other sample undefined", {0, kNaN, 0, kNaN, 0, kNaN, 0, kNaN, 0, kNaN}, {}},
        {"nothing defined", std::vector<double>(10, kNaN), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Init(9, 10);
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
        RegisterAllCallbacks();
        Samples(row.samples);
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        Paint();
        const Brushes b = CurrentBrushes();
        EXPECT_EQ(0u, LinesWith(b.graph).size()) << "no line per segment";
        const std::vector<Stroke> strokes = StrokesWith(b.graph);
        ASSERT_EQ(row.runs.size(), strokes.size()) << "one geometry per run, none when nothing runs";
        for (std::size_t r = 0; r < row.runs.size(); ++r) {
            SCOPED_TRACE("run " + std::to_string(r));
            const Stroke& s = strokes[r];
            Points run;
            // The expected figure holds each sample from the run's first to its last, both
            // included, converted the same way as the drawn points.
            for (int j = row.runs[r].first; j <= row.runs[r].second; ++j) run.push_back(At(j, row.samples[std::size_t(j)]));
            EXPECT_EQ(std::vector<Points>{run}, s.figures) << "the run is the geometry's one figure";
            EXPECT_EQ(std::vector<double>{1.0}, s.begins) << "hollow";
            EXPECT_EQ(std::vector<double>{0.0}, s.ends) << "open";
            EXPECT_EQ(2.0, s.width) << "the graph's width";
            EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}), s.colour) << "the graph's colour";
        }
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(FastLines, AParametricGraphBreaksWhereAPointIsUndefined) {
    Init(100, 100);
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    RegisterAllCallbacks();
    host.size = [](int) { return 6; };
    // One bad coordinate is enough to undefine a point: point 2 lacks its x, point 4 its y. Of the
    // six points only 0 and 1 are then neighbours that can be joined.
    host.point = [](int, int j) { return CurvePoint{j == 2 ? kNaN : 0.1 * j, j == 4 ? kInf : -0.1 * j}; };
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    Paint();
    const ViewWindow& v = View();
    auto at = [&](int j) {
        return std::pair<double, double>{double(static_cast<float>(v.WorldToPixelX(0.1 * j))),
                                         double(static_cast<float>(v.WorldToPixelY(-0.1 * j)))};
    };
    const std::vector<Stroke> strokes = StrokesWith(CurrentBrushes().graph);
    ASSERT_EQ(1u, strokes.size());
    EXPECT_EQ((std::vector<Points>{{at(0), at(1)}}), strokes[0].figures)
        << "points 3 and 5 stand alone between undefined ones";
}

TEST_F(FastLines, EachGraphIsItsOwnGeometryInItsOwnColourAndWidth) {
    Init(9, 10);
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    Paint();
    // Both graphs share one brush, recoloured between them, so the strokes are told apart by their
    // order, which is that of adding the graphs.
    const std::vector<Stroke> strokes = StrokesWith(CurrentBrushes().graph);
    ASSERT_EQ(2u, strokes.size());
    EXPECT_EQ(2.0, strokes[0].width);
    EXPECT_EQ(3.0, strokes[1].width);
    ASSERT_EQ(1u, strokes[0].figures.size());
    // The ten samples stand a tenth of the range apart, so the last one, at column 9, has the
    // value at nine tenths of the range and not at xMax.
    EXPECT_EQ((Points{At(0, View().xMin), At(9, View().xMin + 9 * (View().xMax - View().xMin) / 10)}),
              strokes[0].figures[0])
        << "y = x is straight: its ends are its only corners";
}

TEST_F(FastLines, AStraightStretchKeepsOnlyItsCornersAndDuplicatesGo) {
    Init(9, 10);
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    RegisterAllCallbacks();
    // Climbs to 4 at sample 4, stays level to sample 6, then falls to 1 at sample 9. The slope
    // changes at 4 and 6 alone, which leaves four points with the two ends.
    const std::vector<double> samples{0, 1, 2, 3, 4, 4, 4, 3, 2, 1};
    Samples(samples);
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    // A parametric retrace turns back at its far end: that corner stays.
    host.size = [](int) { return 7; };
    // Goes right along the axis to 0.2, back to 0, then off diagonally. The points at 0.2 and its
    // neighbours lie on one line, so a merge that looked at alignment without direction would drop
    // the turn and lose the stretch from 0.1 to 0.2.
    host.point = [](int, int j) {
        const double x[] = {0, 0, 0.1, 0.2, 0.1, 0, 0.3};
        const double y[] = {0, 0, 0, 0, 0, 0, 0.3};
        return CurvePoint{x[j], y[j]};
    };
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    Paint();
    const std::vector<Stroke> strokes = StrokesWith(CurrentBrushes().graph);
    ASSERT_EQ(2u, strokes.size());
    EXPECT_EQ((std::vector<Points>{{At(0, 0), At(4, 4), At(6, 4), At(9, 1)}}), strokes[0].figures);
    const ViewWindow& v = View();
    auto at = [&](double x, double y) {
        return std::pair<double, double>{double(static_cast<float>(v.WorldToPixelX(x))),
                                         double(static_cast<float>(v.WorldToPixelY(y)))};
    };
    EXPECT_EQ((std::vector<Points>{{at(0, 0), at(0.2, 0), at(0, 0), at(0.3, 0.3)}}), strokes[1].figures)
        << "the repeated first point and the straight middles go, the turn stays";
}

// The default frame's grid lines of one direction grouped by their opacity,
// in the order each opacity first appears.
std::vector<std::pair<double, std::vector<Points>>> GridByOpacity(const std::vector<const Call*>& frame, int brush,
                                                                  bool horizontal) {
    // A vector and not a map, because a map would sort by opacity and lose the order of first
    // appearance, which is compared with the order of the geometries.
    std::vector<std::pair<double, std::vector<Points>>> levels;
    double alpha = 0;
    for (const Call* c : frame) {
        if (c->name == "SetColor" && c->target == brush) alpha = c->Arg("a");
        if (c->name != "DrawLine" || c->Arg("brush") != brush || alpha == 1.0) continue;  // alpha 1: the axes
        // Equal y at both ends means a horizontal line; lines of the other direction are skipped,
        // so two calls split the grid between them.
        if ((c->Arg("y0") == c->Arg("y1")) != horizontal) continue;
        auto level = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.first == alpha; });
        if (level == levels.end()) {
            levels.push_back({alpha, {}});
            // push_back may move the vector's storage, so the iterator is taken anew before it is
            // used.
            level = levels.end() - 1;
        }
        level->second.push_back(Points{{c->Arg("x0"), c->Arg("y0")}, {c->Arg("x1"), c->Arg("y1")}});
    }
    return levels;
}

TEST_F(FastLines, TheGridOfEachOpacityIsOneGeometryPerDirection) {
    Init(800, 600);
    Paint();
    const Brushes b = CurrentBrushes();
    // Taken while the setting is still off. The results hold copied coordinates, so they stay
    // usable after the setter below has drawn its own frame.
    const auto horizontal = GridByOpacity(LastFrame(), b.solid, true);
    const auto vertical = GridByOpacity(LastFrame(), b.solid, false);
    ASSERT_GE(horizontal.size(), 2u) << "the scene has more than one opacity";
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    const std::vector<Stroke> strokes = StrokesWith(b.solid);
    ASSERT_EQ(horizontal.size() + vertical.size(), strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        SCOPED_TRACE("geometry " + std::to_string(i));
        // The horizontal levels come first, then the vertical ones: with two of each, strokes 0
        // and 1 are horizontal and stroke 2 is vertical[0]. Each grid line is a two-point figure
        // of its level's geometry.
        const auto& level = i < horizontal.size() ? horizontal[i] : vertical[i - horizontal.size()];
        EXPECT_EQ(level.first, strokes[i].colour[3]);
        EXPECT_EQ(level.second, strokes[i].figures);
        EXPECT_EQ(1.0, strokes[i].width);
    }
    // The axes stay two lines, after the grid.
    std::vector<const Call*> axes = LinesWith(b.solid);
    ASSERT_EQ(2u, axes.size());
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), ColoursOf(b.solid).back());
}

TEST_F(FastLines, TheSinkGoesAfterCloseAndTheGeometryAfterItsDraw) {
    Init(9, 10);
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    // The last geometry and the last sink created belong together, since a sink is opened on its
    // geometry before the next geometry is made.
    const int geometry = fake.Created("CreatePathGeometry").back();
    const int sink = fake.Created("Open").back();
    std::vector<std::string> lifecycle;
    for (const Call* c : LastFrame()) {
        // A creation is found by what it created and the draw by its argument, because neither has
        // the geometry as its target. AddLines is left out, so the sequence does not depend on how
        // the points are delivered.
        const bool mine = c->target == geometry || c->target == sink || c->created == geometry ||
                          (c->name == "DrawGeometry" && c->Arg("geometry") == geometry);
        if (mine && c->name != "AddLines") lifecycle.push_back(c->name + (c->target == sink ? " sink" : ""));
    }
    EXPECT_EQ((std::vector<std::string>{"CreatePathGeometry", "Open", "BeginFigure sink", "EndFigure sink",
                                        "Close sink", "Release sink", "DrawGeometry", "Release"}),
              lifecycle);
    EXPECT_EQ(fake.Count("CreatePathGeometry"), fake.Count("DrawGeometry"));
}

TEST_F(FastLines, AGeometryThePlatformRefusesIsDrawnLineByLine) {
    struct Row {
        const char* name;
        const char* call;
    };
    // The three steps at which building a geometry can be refused. A later step leaves more to
    // give back: after a failed Open there is a geometry to release, after a failed Close also a
    // sink.
    const Row rows[] = {{"no geometry", "CreatePathGeometry"}, {"no sink", "Open"}, {"Close fails", "Close"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Init(200, 150);
        RegisterAllCallbacks();
        // A zigzag: every sample a corner, so the figure's lines are the default frame's.
        std::vector<double> zigzag(201);
        for (std::size_t j = 0; j < zigzag.size(); ++j) zigzag[j] = double(j % 2);
        Samples(zigzag);
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        Paint();
        const auto lines = SortedLines();
        // Objects that live as long as the window are in this list as well, so comparing it
        // afterwards shows just what the failed geometries left behind.
        const std::vector<int> live = fake.Live();
        fake.FailEvery(row.call);
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
        EXPECT_EQ(0, fake.Count("DrawGeometry"));
        EXPECT_EQ(lines, SortedLines()) << "the default frame's lines, grouped";
        EXPECT_EQ(live, fake.Live()) << "nothing leaked";
        EXPECT_EQ(std::vector<int>{}, fake.OverReleased());
        fake.ClearFailures();
        // The setting would survive the Deinit below, and the next row's baseline frame must be
        // drawn with it off.
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 0));
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(FastLines, AnAllocationFailureForAGeometryFailsTheFrameAndLeaksNothing) {
    Init(40, 30);
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const std::vector<int> live = fake.Live();
    // Unlike a refusal by the platform, which falls back to lines, this throws out of the drawing
    // code. It strikes after the geometry was created, so that object must be released on the way
    // out.
    fake.FailCall("Open", FakeState::kThrowBadAlloc);
    // Marks the end of the log, so that the EndDraw counted below belongs to the failing frame.
    const std::size_t from = fake.log.size();
    EXPECT_EQ(0, Planeplot_SetFastLines(handle, 1));
    EXPECT_EQ(1u, CallsFrom(from, "EndDraw").size()) << "the frame is closed all the same";
    EXPECT_EQ(live, fake.Live());
    PlaneplotBool on = true;
    ASSERT_EQ(1, Planeplot_GetFastLines(handle, &on));
    EXPECT_FALSE(on) << "a setting whose frame failed is not kept";
    Paint();
    EXPECT_EQ(0, fake.Count("DrawGeometry")) << "the next frame draws line by line";
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    EXPECT_GT(fake.Count("DrawGeometry"), 0) << "set again, it takes";
}

// Wine strokes only so many segments of one geometry and drops the rest, so
// a longer run is handed over in pieces: every geometry within the bound,
// each going on from the point where the one before stopped, and all of them
// together the segments the default frame draws line by line.
TEST_F(FastLines, ARunLongerThanAGeometryHoldsGoesOnInTheNextOneWhereItStopped) {
    const std::size_t bound = LineBatch::kMaxSegments;
    struct Row {
        const char* name;
        bool parametric;
        bool adaptive;
        std::size_t segments;
        std::size_t geometries;
    };
    // The geometries expected are the segments divided by the bound, rounded up: bound + 1 needs
    // 2, and 2 * bound + 1 needs 3.
    const Row rows[] = {
        {"a curve one short of the bound", true, false, bound - 1, 1},
        {"a curve of exactly the bound", true, false, bound, 1},
        {"a curve one over", true, false, bound + 1, 2},
        {"a curve twice the bound and one over", true, false, 2 * bound + 1, 3},
        {"a function graph wider than the bound", false, false, bound + 1000, 2},
        {"a refined function graph wider than the bound", false, true, bound + 1000, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A zigzag, so that every point is a corner and none is merged away.
        if (row.parametric) {
            Init(200, 150);
            RegisterAllCallbacks();
            // A chain of n segments has n + 1 points.
            host.size = [&row](int) { return int(row.segments) + 1; };
            host.point = [](int, int j) { return CurvePoint{0.001 * j, 0.1 * (j % 2)}; };
            ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        } else {
            // One sample per column; neighbours a pixel apart, which the
            // refinement joins as they are.
            Init(int(row.segments), 100);
            RegisterAllCallbacks();
            std::vector<double> samples(row.segments + 1);
            for (std::size_t j = 0; j < samples.size(); ++j) samples[j] = 0.02 * double(j % 2);
            Samples(samples);
            ASSERT_EQ(1, Planeplot_AddGraph(handle));
            if (row.adaptive) {
                // Nothing in this test turns the option off again; the one adaptive row is the
                // last.
                ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
            }
        }
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 0)) << "the last row's setting outlives its Deinit";
        const int brush = CurrentBrushes().graph;
        std::vector<std::vector<double>> lines;
        // The first four arguments are the two end points; the rest, such as brush and width, have
        // no counterpart in a figure's points.
        for (const Call* c : LinesWith(brush)) lines.emplace_back(c->args.begin(), c->args.begin() + 4);
        ASSERT_EQ(row.segments, lines.size()) << "the default frame draws every segment";
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
        const std::vector<Stroke> strokes = StrokesWith(brush);
        ASSERT_EQ(row.geometries, strokes.size());
        std::vector<std::vector<double>> stroked;
        for (std::size_t g = 0; g < strokes.size(); ++g) {
            SCOPED_TRACE("geometry " + std::to_string(g));
            ASSERT_EQ(1u, strokes[g].figures.size());
            const Points& f = strokes[g].figures[0];
            // A figure is created with its start point, so its size is at least 1 and the
            // subtraction cannot wrap.
            EXPECT_LE(f.size() - 1, bound) << "segments in one geometry";
            for (std::size_t j = 0; j + 1 < f.size(); ++j) {
                stroked.push_back({f[j].first, f[j].second, f[j + 1].first, f[j + 1].second});
            }
        }
        // Compares in order and exactly. The point where one geometry stops must be repeated as
        // the start of the next; otherwise the segment between the two pieces would be missing
        // here.
        EXPECT_EQ(lines, stroked) << "the geometries one after the other are the chain";
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

// With adaptive sampling on as well, the runs are those of the refined chain:
// a geometry breaks where the chain breaks, so no figure crosses a pole.
TEST_F(FastLines, WithAdaptiveSamplingTheRunsBreakWhereTheRefinedChainBreaks) {
    Init();
    RegisterAllCallbacks();
    host.function = [](int, double x) { return std::tan(x); };
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
    ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
    Paint();
    const Brushes b = CurrentBrushes();
    EXPECT_EQ(0u, LinesWith(b.graph).size()) << "no line per segment";
    const std::vector<Stroke> strokes = StrokesWith(b.graph);
    // -8.01 ... 8.01 holds six poles, at odd multiples of pi/2 up to 5 pi/2; the
    // five branches between them at least are runs of their own.
    EXPECT_GE(strokes.size(), 5u);
    const double pi = std::acos(-1.0);
    for (const Stroke& s : strokes) {
        for (const Points& figure : s.figures) {
            for (std::size_t j = 0; j + 1 < figure.size(); ++j) {
                for (int k = -5; k <= 5; k += 2) {
                    // The pole's x turned into a pixel column. For k = 1, pi / 2 lies about 0.598
                    // of the way from -8.01 to 8.01, so the column is that share of the width.
                    const double pole = (k * pi / 2 - View().xMin) / (View().xMax - View().xMin) * View().width;
                    // Both comparisons are strict: a segment crosses when its ends lie on opposite
                    // sides of the pole, not when one end falls on it.
                    EXPECT_FALSE(figure[j].first < pole && pole < figure[j + 1].first)
                        << "a figure crosses the pole at column " << pole;
                }
            }
        }
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
