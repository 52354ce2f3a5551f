// The label texts the step search formats are the ones drawn: the search
// keeps exactly the texts of the step it settles on, a frame after a pan or a
// zoom draws the new view's texts and never the last frame's, and the kept
// slots are overwritten in place. And each chain of segments joins its
// points end to start.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "Harness.h"
#include "planeplot/Labels.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<std::u16string> Kept(const LabelTexts& kept) {
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < kept.Count(); ++i) texts.push_back(kept.At(i));
    return texts;
}

TEST(LabelTexts, TheSearchKeepsTheTextsOfTheStepItSettlesOn) {
    const TickLayout initial = ComputeTickLayout(-8.01, 8.01, 0.02);
    struct Row {
        const char* name;
        double lo, hi;
        std::function<double(const std::u16string&)> measure;
    };
    const Row rows[] = {
        {"6-pixel characters: step 1 after 0.1, 0.2 and 0.5 crowd", -8.01, 8.01,
         [](const std::u16string& t) { return 6.0 * static_cast<double>(t.size()); }},
        {"15 high: step 0.5", -6.01, 6.01, [](const std::u16string&) { return 15.0; }},
        {"no label in the range", 0.01, 0.02, [](const std::u16string&) { return 0.0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelTexts kept;
        std::vector<std::u16string> lastMeasured;
        double lastStep = 0;
        const LabelStep step = SearchLabelStep(
            initial, row.lo, row.hi,
            [&](const std::u16string& text) {
                lastMeasured.push_back(text);
                return row.measure(text);
            },
            &kept);
        ASSERT_TRUE(step.found);
        lastStep = step.Step(initial);
        const LabelRange range = ComputeLabelRange(row.lo, row.hi, lastStep);
        std::vector<std::u16string> expected;
        for (std::int64_t i = range.first; i < range.last; ++i) {
            expected.push_back(FormatLabel(static_cast<double>(i) * lastStep));
        }
        EXPECT_EQ(expected, Kept(kept));
        // They are the texts the search measured last, in order.
        ASSERT_LE(expected.size(), lastMeasured.size());
        EXPECT_EQ(expected, std::vector<std::u16string>(lastMeasured.end() - static_cast<std::ptrdiff_t>(expected.size()),
                                                       lastMeasured.end()));
    }
}

TEST(LabelTexts, AFailedSearchKeepsNoStaleTexts) {
    const TickLayout initial = ComputeTickLayout(-8.01, 8.01, 0.02);
    LabelTexts kept;
    kept.Add(123.0);
    const LabelStep step =
        SearchLabelStep(initial, -8.01, 8.01, [](const std::u16string&) { return kInf; }, &kept);
    EXPECT_FALSE(step.found);
    for (std::size_t i = 0; i < kept.Count(); ++i) EXPECT_NE(u"123   ", kept.At(i));
}

TEST(LabelTexts, SlotsAreOverwrittenInPlace) {
    LabelTexts kept;
    kept.Add(123456789.0);  // longer than any string keeps inline
    kept.Add(-0.5);
    const char16_t* first = kept.At(0).data();
    kept.Clear();
    EXPECT_EQ(0u, kept.Count());
    kept.Add(987654321.0);
    kept.Add(2.0);
    EXPECT_EQ(first, kept.At(0).data());
    EXPECT_EQ((std::vector<std::u16string>{u"9.87654e+08", u"2     "}), Kept(kept));
}

class LabelFrames : public PlaneplotTest {
protected:
    // The texts drawn by the last frame, and the texts of every layout it made.
    std::vector<std::u16string> Drawn(bool yAxis) const {
        std::vector<std::u16string> texts;
        std::u16string layoutText;
        std::size_t begin = fake.log.size();
        while (begin > 0 && fake.log[begin - 1].name != "BeginDraw") --begin;
        for (std::size_t i = begin; i < fake.log.size(); ++i) {
            const Call& c = fake.log[i];
            if (c.name == "CreateTextLayout") layoutText = c.text;
            if (c.name == "DrawTextLayout" && (c.Arg("x") == 10.0f) == yAxis) texts.push_back(layoutText);
        }
        return texts;
    }
    // What the x axis must show: the labels of the view at the step the
    // 6-pixel characters of the fake allow, worked out here.
    std::vector<std::u16string> ExpectedX() {
        const ViewState& v = View();
        LabelTexts unused;
        const LabelStep step = SearchLabelStep(v.xTicks, v.xMin, v.xMax, [](const std::u16string& t) {
            std::size_t n = t.size();
            while (n > 0 && t[n - 1] == u' ') --n;
            return 6.0 * static_cast<double>(n);
        });
        std::vector<std::u16string> texts;
        if (!step.found) return texts;
        const double s = step.Step(v.xTicks);
        const LabelRange range = ComputeLabelRange(v.xMin, v.xMax, s);
        for (std::int64_t i = range.first; range.valid && i < range.last; ++i) {
            texts.push_back(FormatLabel(static_cast<double>(i) * s));
        }
        return texts;
    }
};

TEST_F(LabelFrames, EachFrameDrawsItsOwnViewsTexts) {
    Init();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first frame", [] {}},
        {"after a pan of 300 pixels", [this] {
             ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
             ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 300, 0, PLANEPLOT_HELD_PAN));
             ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 300, 0, 0));
         }},
        {"after a zoom far out", [this] {
             ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 300, 0, PLANEPLOT_BUTTON_ZOOM, 0));
             ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 300, 300, PLANEPLOT_HELD_ZOOM));
             ASSERT_EQ(1, Planeplot_HandleMouseUp(handle, 300, 300, PLANEPLOT_RELEASE_ZOOM, 0));
         }},
    };
    std::vector<std::u16string> previous;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_EQ(1, Planeplot_HandlePaint(handle));
        const std::vector<std::u16string> drawn = Drawn(false);
        EXPECT_EQ(ExpectedX(), drawn);
        EXPECT_NE(previous, drawn) << "the view changed, so must its labels";
        EXPECT_FALSE(Drawn(true).empty());
        previous = drawn;
    }
}

TEST_F(LabelFrames, EverySegmentStartsWhereTheLastEnded) {
    Init(40, 30);
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size));
    ASSERT_EQ(1, Planeplot_SetUpdateParametricGraphCallback(handle, &Host::UpdateParametric));
    host.function = [](int, double x) { return std::sin(x); };
    host.size = [](int) { return 5; };
    host.point = [](int, int j) { return CurvePoint{0.5 * j - 1.0, j % 2 == 0 ? 1.0 : -2.0}; };
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    const int graphBrush = CurrentBrushes().graph;
    std::vector<const Call*> lines;
    std::size_t begin = fake.log.size();
    while (begin > 0 && fake.log[begin - 1].name != "BeginDraw") --begin;
    for (std::size_t i = begin; i < fake.log.size(); ++i) {
        if (fake.log[i].name == "DrawLine" && fake.log[i].Arg("brush") == graphBrush) lines.push_back(&fake.log[i]);
    }
    // One segment fewer than the view has columns for the function, then 4 for the curve.
    const ViewState& v = View();
    const std::size_t columns = static_cast<std::size_t>(v.width);
    ASSERT_EQ(columns - 1 + 4, lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const bool curve = k >= columns - 1;
        const int j = static_cast<int>(curve ? k - (columns - 1) : k);
        const auto pointAt = [&](int n) -> std::pair<float, float> {
            if (curve) {
                const CurvePoint p = host.point(1, n);
                return {static_cast<float>(v.WorldToPixelX(p.x)), static_cast<float>(v.WorldToPixelY(p.y))};
            }
            const double x = v.xMin + n * (v.xMax - v.xMin) / static_cast<double>(columns);
            return {static_cast<float>(n), static_cast<float>(v.WorldToPixelY(std::sin(x)))};
        };
        const auto from = pointAt(j), to = pointAt(j + 1);
        EXPECT_EQ(from.first, static_cast<float>(lines[k]->Arg("x0")));
        EXPECT_EQ(from.second, static_cast<float>(lines[k]->Arg("y0")));
        EXPECT_EQ(to.first, static_cast<float>(lines[k]->Arg("x1")));
        EXPECT_EQ(to.second, static_cast<float>(lines[k]->Arg("y1")));
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing

namespace QelGraphDrawer::Plane::Testing {
namespace {

// The label formatter against the C library's own "%-6g", over every label
// value a step of 1, 2 or 5 times a power of ten can give near the origin,
// the decimals of seven digits on either side of a rounding tie, the edges
// of the fixed and the exponent notation, and doubles of arbitrary bits.
TEST(LabelTexts, FormattingEqualsPrintfForEveryKindOfValue) {
    std::vector<double> values = {0.0, -0.0, 0.9999952, 9999952.0, 99999.52, 0.099999952, 9.999951e-5,
                                  999999.5, 9999995.0, 0.00009999995, 0.0001, 0.00001, 99999.95, 123456.5,
                                  1e15, 1e16, 1e308, 1.7976931348623157e308, 2.2250738585072014e-308,
                                  4.9406564584124654e-324, 1e-310};
    for (int k = -320; k <= 308; ++k) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double s = m * std::pow(10.0, k);
            for (int i = -60; i <= 60; ++i) values.push_back(i * s);
        }
    }
    for (long d = 1000005; d < 10000000; d += 99991) {
        for (int k = -12; k <= 12; k += 3) {
            char text[32];
            std::snprintf(text, sizeof text, "%lde%d", d, k);
            const double v = std::strtod(text, nullptr);
            values.insert(values.end(), {v, std::nextafter(v, 1e300), std::nextafter(v, -1e300)});
        }
    }
    // And doubles of every exponent with arbitrary digits.
    std::mt19937_64 bits(12);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t b = bits();
        double v = 0;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    std::vector<std::string> wrong;
    for (double v : values) {
        for (double signed_ : {v, -v}) {
            char expected[64];
            const int n = std::snprintf(expected, sizeof expected, "%-6g", signed_);
            const std::u16string text = FormatLabel(signed_);
            if (std::string(text.begin(), text.end()) != std::string(expected, static_cast<std::size_t>(n)) &&
                wrong.size() < 10) {
                char item[64];
                std::snprintf(item, sizeof item, "%.17g", signed_);
                wrong.push_back(item);
            }
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, wrong);
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
