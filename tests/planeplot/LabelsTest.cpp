// The label texts, the label step search and where the labels sit.
#include <cmath>
#include <limits>

#include "Harness.h"
#include "planeplot/Labels.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// The format keeps six significant digits and pads on the right to six characters. 123456789
// becomes 1.23457e+08, which is 11 characters and gets no padding, and -3 * 0.1, which is not
// exactly -0.3 as a double, still rounds to a clean -0.3.
TEST_F(Frame, LabelTextIsPercentMinusSixG) {
    struct Row {
        double v;
        const char16_t* text;
    };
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
    // Counts 6 pixels a character without the padding, so "-8    " is 12 wide and not 36.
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
    // The initial layout has a tick each 0.1 at 5 pixels, and a label needs its size plus 10
    // pixels. Step 0.5 gives 25 pixels, too few for "-7.5" (24 + 10), while step 1 gives 50, hence
    // m 1 and p 10. A height of 15 needs 25, which step 0.5 meets exactly, so an equal gap fits.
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int measured = 0;
        const LabelStep step = SearchLabelStep(row.ticks, row.lo, row.hi, [&](const std::u16string& text) {
            ++measured;
            return row.measure(text);
        });
        EXPECT_EQ(row.found, step.found);
        // Rows that expect no step carry 0, 0 as filler, which is not compared.
        if (row.found) {
            EXPECT_EQ(row.m, step.m);
            EXPECT_EQ(row.p, step.p);
        }
        // Bounds the work of searches that fail as well, so a layout that can never fit must give
        // up instead of trying ever larger steps.
        EXPECT_LT(measured, 30 * kMaxLabelCount);
    }
}

TEST_F(Frame, XLabelsStepUntilEveryTextFitsItsGapAndSitAboveTheBottom) {
    Init();
    Paint();
    std::vector<const Call*> xLabels;
    for (const Call* t : Texts()) {
        // Labels of the y axis are drawn at x = 10, which is how the two axes are told apart.
        if (t->Arg("x") != 10.0f) {
            xLabels.push_back(t);
        }
    }
    // 0.1, 0.2 and 0.5 crowd with 6-pixel characters; 1 (50 pixels) fits: -8 ... 8.
    ASSERT_EQ(17u, xLabels.size());
    EXPECT_EQ(u"-8    ", xLabels.front()->text);
    EXPECT_EQ(u"8     ", xLabels.back()->text);
    // With 17 labels from -8 to 8, index 8 is the middle one.
    EXPECT_EQ(u"0     ", xLabels[8]->text);
    for (const Call* t : xLabels) {
        EXPECT_EQ(601 - 11 - 15, t->Arg("y"));
    }
    const float width = 6.0f * 1;  // "0" without its trailing spaces
    // The text is centred without its padding: "0" is 6 wide, so it starts 3 pixels left of the
    // origin.
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelX(0.0) - width * 0.5), static_cast<float>(xLabels[8]->Arg("x")));
    const Brushes b = CurrentBrushes();
    EXPECT_EQ(b.label, xLabels[8]->Arg("brush"));
    EXPECT_EQ(0, xLabels[8]->Arg("options"));
    EXPECT_TRUE(ColoursOf(b.label).empty()) << "the label brush stays as created";
}

TEST_F(Frame, YLabelsSkipTheBottomStripButAreStillMeasured) {
    Init();
    Paint();
    std::vector<const Call*> yLabels;
    for (const Call* t : Texts()) {
        if (t->Arg("x") == 10.0f) {
            yLabels.push_back(t);
        }
    }
    // Height 15 + 10 fits the 25-pixel gap of step 0.5; -6 and -5.5 fall into the strip below 601 - 44.
    ASSERT_EQ(23u, yLabels.size());
    EXPECT_EQ(u"6     ", yLabels.back()->text);
    EXPECT_EQ(u"-5    ", yLabels.front()->text);
    EXPECT_FLOAT_EQ(static_cast<float>(View().WorldToPixelY(-5.0) - 7.5), static_cast<float>(yLabels.front()->Arg("y")));
    for (const Call* t : yLabels) {
        EXPECT_LT(t->Arg("y"), 601 - 20 - 2 * 12);
    }
    bool measuredSkipped = false;
    for (const Call* c : LastFrame()) {
        // The layout of -5.5 is created although the label is not drawn, so skipping happens after
        // measuring.
        measuredSkipped |= c->name == "CreateTextLayout" && c->text == u"-5.5  ";
    }
    EXPECT_TRUE(measuredSkipped);
    const std::vector<const Call*> frame = LastFrame();
    // The font size is asked for once in the frame, not once per label.
    EXPECT_EQ(1, std::count_if(frame.begin(), frame.end(), [](const Call* c) { return c->name == "GetFontSize"; }));
}

TEST_F(Frame, EveryLabelLayoutIsFullLengthBoxedAndReleasedAtOnce) {
    Init();
    // The ids are read from the creation entries in the log, so this must come before ClearLog.
    const Brushes b = CurrentBrushes();
    fake.ClearLog();
    Paint();
    const auto layouts = fake.Calls("CreateTextLayout");
    // Without this the loop would pass on an empty list.
    ASSERT_FALSE(layouts.empty());
    for (const Call* c : layouts) {
        EXPECT_EQ(c->text.size(), c->Arg("length")) << "the length counts the trailing spaces";
        EXPECT_EQ(b.format, c->Arg("format"));
        EXPECT_EQ(65535.0, c->Arg("maxWidth"));
        EXPECT_EQ(65535.0, c->Arg("maxHeight"));
        EXPECT_EQ(0, fake.Object(c->created).references);
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
