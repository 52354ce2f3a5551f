// Colour by height: the maps and the box as pure functions, then the drawer
// through the fake: the frame with a map on, what a map change costs, the
// failures that change nothing, and off giving exactly today's calls.

#include <climits>
#include <regex>

#include "Harness.h"
#include "spaceplot/Bounds.h"
#include "spaceplot/ColorMap.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// Colour-by-height is checked at two levels. The first half calls the library's pure functions
// with small tables of cases: a height range becomes a scale, the scale turns a height into t from
// 0 to 1, and t picks a colour from a map's table. The second half drives the exported calls
// against a fake device that records creations, calls and releases, and compares those records
// before and after a map change. Frames are compared through Shapes, which drops object numbers,
// so a frame with remade objects can equal an earlier one.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();

// CIE L* of an sRGB colour (D65).
double Lightness(const Float4& c) {
    // Luminance is a weighted sum of linear light, so each channel is decoded first. An encoded
    // 0.5 becomes about 0.214, and weighting the encoded values directly would give a wrong
    // lightness.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so white gives y = 1 and a lightness of 100.
    const double y = 0.2126729 * linear(c.x) + 0.7151522 * linear(c.y) + 0.0721750 * linear(c.z);
    // The two branches meet at y = 216/24389: the cube root there is 6/29, so 116 * 6/29 - 16 = 8,
    // and the straight line gives 216/27 = 8. The result therefore has no jump that could upset
    // the monotonic check.
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// SPACEPLOT_COLOR_MAP_OFF is left out because it has no table: ColorMapPoints throws for it.
const int kMaps[] = {SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW, SPACEPLOT_COLOR_MAP_GREY};

TEST(ColorMapTest, EndPointsAreTheTablesEndsAndNaNTakesTheLowest) {
    for (int map : kMaps) {
        SCOPED_TRACE(map);
        const ColorMapTable& table = ColorMapPoints(map);
        // Table bytes map to channels as p / 255, and alpha must be exactly 1.
        const auto expect = [](const Float4& c, const Rgb8& p) {
            EXPECT_FLOAT_EQ(c.x, p.r / 255.0f);
            EXPECT_FLOAT_EQ(c.y, p.g / 255.0f);
            EXPECT_FLOAT_EQ(c.z, p.b / 255.0f);
            EXPECT_EQ(c.w, 1.0f);
        };
        expect(ColorAt(table, 0.0), table.front());
        expect(ColorAt(table, 1.0), table.back());
        // Values outside 0..1 clamp to the nearer end; without that they would index outside the
        // table.
        expect(ColorAt(table, -5.0), table.front());
        expect(ColorAt(table, 7.0), table.back());
        // NaN compares false with everything, so a clamp has to be written with it in mind to land
        // on the lowest colour.
        expect(ColorAt(table, std::nan("")), table.front());
        // Halfway falls exactly on a table point, so the middle colour comes back with no blend of
        // its neighbours.
        expect(ColorAt(table, 0.5), table[8]);
    }
}

TEST(ColorMapTest, LightnessRisesMonotonicallyAndEvenly) {
    for (int map : kMaps) {
        SCOPED_TRACE(map);
        const ColorMapTable& table = ColorMapPoints(map);
        // Lightness is never below 0, so the first sample passes against this start value.
        double previous = -1.0;
        for (int i = 0; i <= 1600; ++i) {
            const double l = Lightness(ColorAt(table, i / 1600.0));
            // The small slack absorbs rounding between neighbouring samples. ASSERT stops at the
            // first real fall instead of reporting hundreds of them.
            ASSERT_GE(l, previous - 1e-9) << "t = " << i / 1600.0;
            previous = l;
        }
        // Equal steps of height are near-equal steps of lightness.
        const double span = Lightness(ColorAt(table, 1.0)) - Lightness(ColorAt(table, 0.0));
        // A map of one single colour would pass both the rising check and the even-step check,
        // with all steps equal to 0. This lower limit on the span rules it out.
        EXPECT_GT(span, 60.0);
        for (int k = 0; k < kColorMapSegments; ++k) {
            // k + 1.0 and double(k) force floating-point division; with integers every k below the
            // segment count would give 0.
            const double step = Lightness(ColorAt(table, (k + 1.0) / kColorMapSegments)) -
                                Lightness(ColorAt(table, double(k) / kColorMapSegments));
            // A step may differ from the average by a quarter. With a span of 80 over 16 segments
            // the average is 5, and 3.75 to 6.25 is accepted.
            EXPECT_NEAR(step, span / kColorMapSegments, 0.25 * span / kColorMapSegments) << "segment " << k;
        }
    }
}

TEST(ColorMapTest, OnlyTheHeadersCodesAreMaps) {
    for (int map : {SPACEPLOT_COLOR_MAP_OFF, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW, SPACEPLOT_COLOR_MAP_GREY}) {
        EXPECT_TRUE(IsColorMapCode(map)) << map;
    }
    // The count is one past the last code, and the two extremes catch a range check that narrows
    // or overflows.
    for (int map : {-1, SPACEPLOT_COLOR_MAP_COUNT, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(IsColorMapCode(map)) << map;
        EXPECT_THROW(ColorMapPoints(map), SpaceplotRuntimeException);
    }
    // Off is a valid code but not a valid table, so IsColorMapCode returning true is not enough
    // before calling ColorMapPoints.
    EXPECT_THROW(ColorMapPoints(SPACEPLOT_COLOR_MAP_OFF), SpaceplotRuntimeException);
}

struct P3 {
    float x, y, z;  // host coordinates
};
// BoxOfVertices needs no more of a vertex than its position, so this stands in for the real vertex
// types.
struct V {
    Float4 position;
};
// Points go from host order to world order, through the box, and back through HostBoxOf. The rows
// of the test can then give both points and expected boxes in host coordinates.
Box BoxOfHostPoints(std::initializer_list<P3> points) {
    std::vector<V> vertices;
    for (const P3& p : points) vertices.push_back({{p.x, p.z, p.y, 1.0f}});  // world X, Y, Z = host x, z, y
    return HostBoxOf(BoxOfVertices(vertices.data(), vertices.size()));
}

TEST(BoundsTest, BoxOfDefinedFinitePointsInHostCoordinates) {
    // Box values are listed as xMin, xMax, yMin, yMax, zMin, zMax, empty. A point with one NaN or
    // infinite coordinate is dropped whole: in the NaN row {9, 9, NaN} leaves no trace, so x still
    // ends at 1 and not at 9.
    const struct {
        const char* name;
        std::initializer_list<P3> points;
        bool empty;
        Box box;
    } rows[] = {
        {"none", {}, true, {}},
        {"one point", {{1, 2, 3}}, false, {1, 1, 2, 2, 3, 3, false}},
        {"axes kept apart", {{1, -2, 3}, {-4, 5, -6}}, false, {-4, 1, -2, 5, -6, 3, false}},
        {"NaN points ignored", {{kFloatNaN, 9, 9}, {0, 0, 1}, {9, 9, kFloatNaN}, {1, 1, 2}}, false, {0, 1, 0, 1, 1, 2, false}},
        {"only NaN", {{kFloatNaN, 0, 0}, {0, 0, kFloatNaN}}, true, {}},
        {"flat surface", {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, false, {0, 1, 0, 1, 5, 5, false}},
        {"beyond float range ignored", {{0, 0, kInf}, {0, 0, -kInf}, {2, 3, 4}}, false, {2, 2, 3, 3, 4, 4, false}},
        {"huge", {{-3e38f, 0, -3e38f}, {3e38f, 0, 3e38f}}, false, {-3e38f, 3e38f, 0, 0, -3e38f, 3e38f, false}},
        {"tiny", {{0, 0, 1e-40f}, {0, 0, 2e-40f}}, false, {0, 0, 0, 0, 1e-40f, 2e-40f, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Box box = BoxOfHostPoints(row.points);
        ASSERT_EQ(box.empty, row.empty);
        // The limits of an empty box are not part of the contract and are not compared.
        if (row.empty) continue;
        // Exact comparison is right here because a float widens to double unchanged, the denormal
        // values of the tiny row included.
        EXPECT_EQ((std::vector<double>{box.xMin, box.xMax, box.yMin, box.yMax, box.zMin, box.zMax}),
                  (std::vector<double>{row.box.xMin, row.box.xMax, row.box.yMin, row.box.yMax, row.box.zMin,
                                       row.box.zMax}));
    }
    // Two graphs' boxes merged in the world read as one in the host's axes.
    AxesBox merged;
    // Add takes world X, Y, Z, so the second argument is the height.
    merged.Add(0, 0, 0);
    AxesBox other;
    other.Add(2, 3, -1);  // host (2, -1, 3)
    merged.Add(other);
    // World Z runs from -1 to 0 and becomes host y, while world Y runs from 0 to 3 and becomes
    // host z.
    const Box u = HostBoxOf(merged);
    EXPECT_EQ((std::vector<double>{u.xMin, u.xMax, u.yMin, u.yMax, u.zMin, u.zMax}),
              (std::vector<double>{0, 2, -1, 0, 0, 3}));
    // A box that never had a point added stays empty through the conversion.
    EXPECT_TRUE(HostBoxOf(AxesBox{}).empty);
}

TEST(HeightScaleTest, ZRangeOntoTheMap) {
    // In the ordinary row the range -1..3 is 4 high, so height 1 gives (1 + 1) / 4 = 0.5. Ranges
    // that cannot give a usable scale put every height in the middle, at 0.5. In the huge row the
    // top lies 6e38 above the bottom, more than a float can hold, and must still come out as 1.
    const struct {
        const char* name;
        Box box;
        float heights[3];
        float ts[3];
    } rows[] = {
        {"ordinary", {0, 0, 0, 0, -1, 3, false}, {-1, 1, 3}, {0, 0.5f, 1}},
        {"outside clamps", {0, 0, 0, 0, -1, 3, false}, {-2, 4, kInf}, {0, 1, 1}},
        {"empty: middle", {}, {-1, 0, 100}, {0.5f, 0.5f, 0.5f}},
        {"flat: middle", {0, 0, 0, 0, 5, 5, false}, {5, 4, 6}, {0.5f, 0.5f, 0.5f}},
        {"huge", {0, 0, 0, 0, -3e38, 3e38, false}, {-3e38f, 0, 3e38f}, {0, 0.5f, 1}},
        {"tiny", {0, 0, 0, 0, 1.0, 1.0 + 1.1920929e-7, false}, {1.0f, 1.00000012f, 2}, {0, 1, 1}},
        {"reciprocal beyond float: middle", {0, 0, 0, 0, 1e-40, 2e-40, false}, {1e-40f, 0, 1}, {0.5f, 0.5f, 0.5f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const HeightScale scale = HeightScaleFor(row.box);
        // These numbers go on to the shader as constants. An infinite scale times a height of zero
        // above the bottom would be NaN, so all three must be finite.
        EXPECT_TRUE(std::isfinite(scale.zMin) && std::isfinite(scale.scale) && std::isfinite(scale.bias));
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(HeightToT(scale, row.heights[i]), row.ts[i]) << i;
    }
}

TEST(ColorBarTest, LabelsOnMultiplesOfOneTwoOrFiveInsideTheRange) {
    // The step is the spacing the labels are expected to follow. Between 1.1 and 14.9 there are
    // just two multiples of 5, namely 5 and 10, while at least three labels are required, so
    // labels off the step are allowed too.
    const struct {
        double zMin, zMax, step;
    } rows[] = {{0, 1, 0.2}, {-1, 1, 0.5}, {-10, 10, 5}, {0.013, 0.0179, 0.001}, {-3e38, 3e38, 1e38},
                {1.1, 14.9, 5}, {7, 7.5, 0.1}, {-0.5, 0.5, 0.2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.zMin) + ".." + std::to_string(row.zMax));
        const ColorBarLabels labels = ColorBarLabelsFor(Box{0, 0, 0, 0, row.zMin, row.zMax, false});
        ASSERT_GE(labels.count, 3);
        // The loop below reads the arrays up to count, so a count beyond the maximum has to stop
        // the test here.
        ASSERT_LE(labels.count, kMaxColorBarLabels);
        int multiples = 0;
        for (int i = 0; i < labels.count; ++i) {
            const double v = labels.values[i];
            EXPECT_GE(v, row.zMin);
            EXPECT_LE(v, row.zMax);
            // -0.0 == 0.0 is true, so the sign bit has to be read to tell them apart. A negative
            // zero would show as "-0" on the bar.
            EXPECT_FALSE(v == 0.0 && std::signbit(v)) << "-0 at " << i;
            const double k = v / row.step;
            // Division by a decimal step is inexact: 0.6 / 0.2 gives slightly less than 3. The
            // quotient is therefore compared with its nearest whole number, not tested for
            // equality.
            if (std::abs(k - std::round(k)) < 1e-9) ++multiples;
            EXPECT_GE(labels.clipY[i], kColorBar.bottom);
            EXPECT_LE(labels.clipY[i], kColorBar.top);
            if (i > 0) {
                // Strictly rising positions also prove that no label appears twice.
                EXPECT_GT(labels.clipY[i], labels.clipY[i - 1]);
            }
        }
        EXPECT_GE(multiples, 2);
    }
    // With no range there is nothing to label; with a flat one the single value is labelled once.
    EXPECT_EQ(ColorBarLabelsFor(Box{}).count, 0);
    const ColorBarLabels flat = ColorBarLabelsFor(Box{0, 0, 0, 0, 2, 2, false});
    ASSERT_EQ(flat.count, 1);
    EXPECT_EQ(flat.values[0], 2.0);
}

TEST(ColorBarTest, StripFromLowestAtTheBottomToHighestAtTheTop) {
    const ColorMapTable& table = ColorMapPoints(SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
    const auto v = ColorBarVertices(table);
    // The strip comes first in the array and runs upwards, so its first and last vertices lie on
    // the bar's two ends. The border's vertices follow it.
    EXPECT_EQ(v[0].position.y, kColorBar.bottom);
    EXPECT_EQ(v[kColorBarStripVertices - 1].position.y, kColorBar.top);
    EXPECT_FLOAT_EQ(v[0].color.z, table.front().b / 255.0f);
    EXPECT_FLOAT_EQ(v[kColorBarStripVertices - 1].color.y, table.back().g / 255.0f);
    for (const BackgroundVertex& vertex : v) EXPECT_EQ(vertex.position.z, 0.0f);  // in front of every graph
}

// "Buffer#12" and "Buffer#40" alike.
std::vector<std::string> Shapes(const std::vector<std::string>& texts) {
    std::vector<std::string> shapes;
    // The label stays and its number goes, so "Draw" and "Bind" sequences of remade objects
    // compare equal. The price is that two objects with the same label cannot be told apart.
    for (const std::string& text : texts) shapes.push_back(std::regex_replace(text, std::regex("#[0-9]+"), "#"));
    return shapes;
}

class ColorMapDrawerTest : public DrawerTest {
protected:
    void SetUp() override {
        // The base creates the handle and the fake's state, which the next lines use.
        DrawerTest::SetUp();
        state->SetClientRect(kWindow, {0, 0, 800, 600});
        // Four by three points give twelve values, and 0.5 * 11 - 2 = 3.5 is the highest.
        host.xCount = 4, host.yCount = 3;
        host.fillValues = [](double* v, int x, int y) {
            for (int i = 0; i < x * y; ++i) v[i] = 0.5 * i - 2.0;  // -2 .. 3.5
        };
        // Points are stored as x, y, z triples, hence 3 * n values. They stay within the surface's
        // heights, so the merged z range is the surface's own.
        host.fillCurve = [](double* p, int n) {
            for (int i = 0; i < 3 * n; ++i) p[i] = 0.1 * i;
        };
    }
    // Callbacks are registered before the graphs are added, so both graphs are built from this
    // host's data. The surface gets index 0, which the tests below rely on.
    void Populate() {
        Init();
        host.RegisterAll(handle);
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    }
    int Map() const {
        // -7 is no map code, so a getter that succeeds without writing is noticed.
        int map = -7;
        EXPECT_EQ(Spaceplot_GetColorMap(handle, &map), 1);
        return map;
    }
    bool Made(const std::string& label) const {
        return std::any_of(state->created.begin(), state->created.end(),
                           [&](const std::string& c) { return c.rfind(label + "#", 0) == 0 || c == label; });
    }
    Host host;
};

TEST_F(ColorMapDrawerTest, OffByDefaultAndKeptAcrossDeinit) {
    EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_OFF);
    EXPECT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);  // not initiated: stored
    // Storing a map before Init must not create device objects.
    EXPECT_EQ(state->created, std::vector<std::string>{});
    Populate();
    EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_GREY);
    // Init inside Populate picked up the stored map and built its objects.
    EXPECT_TRUE(drawer().Renderer()->Held().heightVertexShader);
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_GREY);
    Init();
    // Map() reads the drawer's stored value; this reads the renderer's, which is new after each
    // Init and has to be given the map again.
    EXPECT_EQ(drawer().Renderer()->ColorMap(), SPACEPLOT_COLOR_MAP_GREY);
    int* none = nullptr;
    EXPECT_EQ(Spaceplot_GetColorMap(handle, none), 0);
    EXPECT_EQ(Spaceplot_GetColorMap(nullptr, none), 0);
}

TEST_F(ColorMapDrawerTest, MapsOutOfRangeFailAndChangeNothing) {
    Populate();
    // A map other than the default is set first, so falling back to off would show as a change.
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW), 1);
    for (int map : {-1, SPACEPLOT_COLOR_MAP_COUNT, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(map);
        state->calls.clear();
        const std::size_t made = state->created.size();
        EXPECT_EQ(Spaceplot_SetColorMap(handle, map), 0);
        EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
        // Not even a frame may be drawn for a refused map.
        EXPECT_TRUE(state->calls.empty());
        EXPECT_EQ(state->created.size(), made);
    }
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    // Without a renderer the code has just a stored value to protect, and it must refuse bad codes
    // here as well.
    EXPECT_EQ(Spaceplot_SetColorMap(handle, 99), 0);
    EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
    EXPECT_EQ(Spaceplot_SetColorMap(nullptr, 1), 0);
}

TEST_F(ColorMapDrawerTest, SurfacesTakeTheHeightProgramCurvesKeepTheirsAndTheBarIsDrawnLast) {
    Populate();
    // The bytes are copied before the map goes on, for the comparison at the end of the test.
    const std::vector<std::uint8_t> offVertices = Buffer(graph(0).vertexBuffer.Get()).initialData;
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW), 1);
    const std::vector<std::string> frame = PaintFrame();
    const Renderer3D::Objects& held = drawer().Renderer()->Held();
    const std::string heightVS = Label(held.heightVertexShader.Get()), heightCB = Label(held.heightConstantBuffer.Get());
    // Gives the position of the first match, or frame.size() when the call is missing.
    const auto at = [&](const std::string& text) {
        return std::find(frame.begin(), frame.end(), text) - frame.begin();
    };
    const auto update = at("UpdateSubresource(" + heightCB + ", 0, null, 0, 0)");
    const auto bind = at("VSSetConstantBuffers(2, 1, [" + heightCB + "])");
    const auto surface = at("VSSetShader(" + heightVS + ", null, 0)");
    const auto curve = at("VSSetShader(" + Label(held.curveVertexShader.Get()) + ", null, 0)");
    const auto strip = at("Draw(34, 0)");
    const auto border = at("Draw(4, 34)");
    const auto present = at("Present(0, 0)");
    // This and the chain of comparisons below also prove that each of these calls is present: a
    // missing one would have the position frame.size(), which is above present.
    ASSERT_LT(present, static_cast<std::ptrdiff_t>(frame.size()));
    EXPECT_LT(update, bind);
    EXPECT_LT(bind, surface);
    EXPECT_LT(surface, curve);
    EXPECT_LT(curve, strip);
    // Strip and border are consecutive draws from one vertex buffer: 34 vertices from 0, then 4
    // from 34.
    EXPECT_EQ(strip + 1, border);
    EXPECT_LT(border, present);
    EXPECT_EQ(at("IASetInputLayout(" + Label(held.heightInputLayout.Get()) + ")"), surface + 4);
    // A position equal to the frame's size means absent: no surface may still use the plain
    // program.
    EXPECT_EQ(at("VSSetShader(" + Label(held.surfaceVertexShader.Get()) + ", null, 0)"),
              static_cast<std::ptrdiff_t>(frame.size()));
    // Just the vertex stage changes; the surface's pixel program is kept.
    EXPECT_EQ(frame[static_cast<std::size_t>(surface) + 1], "PSSetShader(" + Label(held.surfacePixelShader.Get()) + ", null, 0)");
    EXPECT_NE(at("VSSetConstantBuffers(0, 3, [null, null, null])"), static_cast<std::ptrdiff_t>(frame.size()));
    EXPECT_NE(at("IASetVertexBuffers(0, 1, [" + Label(held.colorBarVertexBuffer.Get()) + "], [32], [0])"),
              static_cast<std::ptrdiff_t>(frame.size()));

    // The constants: the map's points, then the z range of both graphs
    // (surface -2 .. 3.5, curve z = y values 0.1 .. 1.3).
    const auto constants = Read<HeightConstants>(state->calls[static_cast<std::size_t>(update)].data);
    ASSERT_EQ(constants.size(), 1u);
    const ColorMapTable& table = ColorMapPoints(SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
    for (int k = 0; k < kColorMapPoints; ++k) {
        EXPECT_FLOAT_EQ(constants[0].map[k].y, table[static_cast<std::size_t>(k)].g / 255.0f) << k;
    }
    // The constants hold the lowest height, the reciprocal of the range and an offset: 3.5 - (-2)
    // = 5.5 gives 1 / 5.5, and an ordinary range needs no offset.
    EXPECT_EQ(constants[0].height.x, -2.0f);
    EXPECT_FLOAT_EQ(constants[0].height.y, 1.0f / 5.5f);
    EXPECT_EQ(constants[0].height.z, 0.0f);

    // A box the host sets is the range the map spans, axes shown or not;
    // the automatic box again after it.
    const auto heightOf = [&](const std::vector<std::string>& calls) {
        const auto i = std::find(calls.begin(), calls.end(), "UpdateSubresource(" + heightCB + ", 0, null, 0, 0)");
        EXPECT_NE(i, calls.end());
        // The frame just painted is the tail of state->calls: with 50 calls in all and 30 in the
        // frame it starts at 20. Another device call made before this runs would shift the result
        // to the wrong entry.
        const std::size_t first = state->calls.size() - calls.size();
        return Read<HeightConstants>(state->calls[first + static_cast<std::size_t>(i - calls.begin())].data).at(0).height;
    };
    // Cleared so that a Present found below can come from the new box alone.
    state->calls.clear();
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, 0, 1, 0, 1, 10, 20), 1);
    // With only the map on, the new box is a new picture at once.
    EXPECT_TRUE(std::any_of(state->calls.begin(), state->calls.end(),
                            [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; }));
    const Float4 host = heightOf(PaintFrame());
    EXPECT_EQ(host.x, 10.0f);
    // The host's range 10..20 is 10 high, so the scale is 0.1.
    EXPECT_FLOAT_EQ(host.y, 0.1f);
    ASSERT_EQ(Spaceplot_ResetAxesBox(handle), 1);
    // The lowest height returns to the data's -2, so the host's box left nothing behind.
    EXPECT_EQ(heightOf(PaintFrame()).x, -2.0f);

    // The vertices uploaded are the same bytes with the map on or off: the
    // height is the position's.
    ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, 0), 1);
    EXPECT_EQ(Buffer(graph(0).vertexBuffer.Get()).initialData, offVertices);
}

TEST_F(ColorMapDrawerTest, AChangeOfMapMakesOnlyTheBarAgainAndAsksTheHostNothing) {
    Populate();
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW), 1);
    const std::size_t made = state->created.size();
    host.log.clear();
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    // ASSERT, because the next check takes the last created object to be the new bar.
    ASSERT_EQ(state->created.size(), made + 1);
    EXPECT_EQ(state->created.back(), Label(drawer().Renderer()->Held().colorBarVertexBuffer.Get()));
    // The meshes do not depend on the map, so no callback has to run.
    EXPECT_EQ(host.log, std::vector<std::string>{});
    const auto bar = Read<BackgroundVertex>(Buffer(drawer().Renderer()->Held().colorBarVertexBuffer.Get()).initialData);
    ASSERT_EQ(bar.size(), static_cast<std::size_t>(kColorBarVertices));
    // Vertex 0 is the bottom of the bar and holds the new map's lowest colour.
    EXPECT_FLOAT_EQ(bar[0].color.x, ColorMapPoints(SPACEPLOT_COLOR_MAP_GREY)[0].r / 255.0f);
    // The same map again: nothing made, one frame.
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    EXPECT_EQ(state->created.size(), made + 1);
}

TEST_F(ColorMapDrawerTest, OffGivesExactlyTodaysCalls) {
    Populate();
    const std::vector<std::string> today = Shapes(PaintFrame());
    const std::vector<std::string> made = Shapes(state->created);
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    // Without a visible difference here the equality after switching off would prove nothing.
    EXPECT_NE(Shapes(PaintFrame()), today);
    state->releases.clear();
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_OFF), 1);
    // Every colour object given back, and with the bar's labels every label
    // object: six, the atlas's texture and its view.
    EXPECT_EQ(state->releases.size(), 4u + 8u);
    const Renderer3D::Objects& held = drawer().Renderer()->Held();
    EXPECT_FALSE(held.heightVertexShader || held.heightInputLayout || held.heightConstantBuffer ||
                 held.colorBarVertexBuffer || held.labelVertexBuffer || held.labelAtlas);
    EXPECT_TRUE(state->text.Live().empty());
    EXPECT_EQ(Shapes(PaintFrame()), today);
    // Init of a drawer whose map was never turned on makes what it always made.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    // From here the list holds what the second Init creates, and nothing older.
    state->created.clear();
    Init();
    for (const std::string& label : state->created) EXPECT_EQ(label.find("HeightSurface"), std::string::npos) << label;
}

TEST_F(ColorMapDrawerTest, EachFailedCreationOfTurningOnChangesNothing) {
    Populate();
    const std::vector<std::string> today = Shapes(PaintFrame());
    // k names the creation that fails. Raising it by one each time walks through every creation of
    // the call, until k is beyond the last one that matters and the call succeeds.
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        state->FailCreation(k);
        const int result = Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
        // Failures are cleared before the checks, because painting a frame may create objects too.
        state->ClearFailures();
        if (result == 1) {
            EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
            // The labels' text system and six objects; the map's vertex
            // program, layout, constants and bar; the twelfth is the frame's
            // atlas, whose failure leaves that frame without labels.
            EXPECT_EQ(k, 12);
            break;
        }
        // Ends the loop should the call never succeed.
        ASSERT_LT(k, 20);
        EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_OFF);
        const Renderer3D::Objects& held = drawer().Renderer()->Held();
        EXPECT_FALSE(held.heightVertexShader || held.heightInputLayout || held.heightConstantBuffer ||
                     held.colorBarVertexBuffer || held.labelVertexBuffer || held.labelBlend);
        EXPECT_TRUE(state->text.Live().empty());
        // The failed attempt must leave the old picture drawable, not just the old value stored.
        EXPECT_EQ(Shapes(PaintFrame()), today);
    }
    // A failed switch of maps keeps the map drawn.
    const std::vector<std::string> on = Shapes(PaintFrame());
    // Switching maps creates one object, the bar, so failing the first creation is the whole
    // failure case.
    state->FailCreation(1);
    EXPECT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 0);
    state->ClearFailures();
    EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
    EXPECT_EQ(Shapes(PaintFrame()), on);
}

TEST_F(ColorMapDrawerTest, EachFailedCreationOfInitWithAMapLeavesNothing) {
    // Stored before Init, so that the map's objects are among the creations that fail below.
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        state->FailCreation(k);
        const int result = Spaceplot_Init(handle, kWindow);
        state->ClearFailures();
        if (result == 1) {
            EXPECT_TRUE(drawer().Renderer()->Held().colorBarVertexBuffer);
            break;
        }
        ASSERT_LT(k, 40);
        // -1 is neither answer, so the getter has to write 0 itself.
        int initiated = -1;
        ASSERT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
        EXPECT_EQ(initiated, 0);
        // Whatever was created before the failing step has been released, and the next pass can
        // call Init on the same handle again.
        EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
        // The failed Init drops the objects but not the host's choice of map.
        EXPECT_EQ(Map(), SPACEPLOT_COLOR_MAP_GREY);
    }
}

TEST_F(ColorMapDrawerTest, ALostDeviceIsMadeAgainWithTheMap) {
    Populate();
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW), 1);
    const auto old = drawer().Renderer()->Held().heightVertexShader.Get();
    // One Present reports the device as removed; later ones succeed.
    state->FailCall("Present", kDeviceRemoved, 1);
    // Painting still returns 1, since the loss is handled inside the call by building everything
    // anew.
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    state->ClearFailures();
    const Renderer3D::Objects& held = drawer().Renderer()->Held();
    ASSERT_TRUE(held.heightVertexShader);
    // The old pointer is used for comparison alone; it is not followed after the device is gone.
    EXPECT_NE(held.heightVertexShader.Get(), old);
    EXPECT_NE(Label(held.heightVertexShader.Get()).find("HeightSurfaceVS"), std::string::npos);
    EXPECT_EQ(drawer().Renderer()->ColorMap(), SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
    const std::vector<std::string> frame = PaintFrame();
    // The strip's draw shows that the bar came back with the map, not just the surface's program.
    EXPECT_NE(std::find(frame.begin(), frame.end(), "Draw(34, 0)"), frame.end());
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
