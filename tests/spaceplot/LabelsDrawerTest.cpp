// The labels of the axes and the colour bar through the exports and the
// frame: where they stand, that no two kept overlap at any camera angle or
// window size, what they say, their size at the dpi, and that their atlas
// is laid out anew only when the texts change.

#include <set>

#include "AxesFixture.h"
#include "common/LabelFormat.h"
#include "spaceplot/AxesLabels.h"
#include "spaceplot/Bounds.h"
#include "spaceplot/ColorMap.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

// Drives the drawer through its exported calls and then reads the labels and atlas that the
// resulting frame left behind. Resize, SetAxes, SetColorMap and SetCamera change the state;
// Labels(), Kept() and Texts() give different views of the same label list, and Atlas() gives the
// slots and a generation count that rises with each new layout. The tests mostly read straight
// after a setter returns, so they rely on the setter having drawn its frame. Positions are
// compared in pixels with the origin at the top left.
class LabelsDrawerTest : public AxesDrawerTest {
protected:
    // The fake window's client rectangle must change first, because the resize export is given no
    // size of its own. A failing ASSERT here only leaves this helper; the calling test goes on.
    void Resize(int width, int height) {
        state->SetClientRect(kWindow, {0, 0, width, height});
        ASSERT_EQ(Spaceplot_HandleResize(handle), 1);
    }
    const std::vector<ScreenLabel>& Labels() const { return drawer().Labels(); }
    // The pointers lead into the drawer's own label list and keep its order. Use them before the
    // next call that draws a frame, since a new placement may replace what they point at.
    std::vector<const ScreenLabel*> Kept(LabelKind kind) const {
        std::vector<const ScreenLabel*> kept;
        for (const ScreenLabel& l : Labels())
            if (l.place.kept && l.kind == kind) kept.push_back(&l);
        return kept;
    }
    // Labels that were not kept are included, and repeated texts collapse to one. That makes the
    // size of this set comparable with the number of atlas slots.
    std::set<std::u16string> Texts() const {
        std::set<std::u16string> texts;
        for (const ScreenLabel& l : Labels()) texts.insert(ToString(l.text));
        return texts;
    }
};

// Checks each pair once, as j stays below i. Touching edges count as apart: a label at x 0 with
// width 10 and another at x 10 pass. Labels that were not kept are skipped, for their position is
// never drawn.
void ExpectApartAndOnScreen(const std::vector<ScreenLabel>& labels, double width, double height) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelPlacement& l = labels[i].place;
        if (!l.kept) continue;
        EXPECT_TRUE(l.x >= 0 && l.y >= 0 && l.x + l.size.width <= width && l.y + l.size.height <= height) << i;
        for (std::size_t j = 0; j < i; ++j) {
            const LabelPlacement& k = labels[j].place;
            if (!k.kept) continue;
            const bool apart = l.x >= k.x + k.size.width || k.x >= l.x + l.size.width || l.y >= k.y + k.size.height ||
                               k.y >= l.y + l.size.height;
            EXPECT_TRUE(apart) << "labels " << j << " and " << i;
        }
    }
}

TEST_F(LabelsDrawerTest, NoneWithAxesAndColourMapOff) {
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_TRUE(Labels().empty());
    // Generation 0 means that a frame without labels has not laid out an atlas at all.
    EXPECT_EQ(drawer().Atlas().Generation(), 0u);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    // No paint call stands between the setter and this check, so the labels must be there when
    // Spaceplot_SetAxes returns.
    EXPECT_FALSE(Labels().empty());
    // Off again: the next frame places none.
    ASSERT_EQ(Spaceplot_SetAxes(handle, 0), 1);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(LabelsDrawerTest, NeverOverlapOverASweepOfCameraAnglesAndWindowSizes) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW), 1);
    struct Size {
        int width, height;
    };
    // The smallest window takes part only in the overlap checks; the counts further down start at
    // a width of 320.
    for (const Size size : {Size{800, 600}, Size{320, 200}, Size{120, 90}}) {
        Resize(size.width, size.height);
        int ticks = 0, names = 0, frames = 0;
        for (int step = 0; step < 48; ++step) {
            // 47 steps of 0.131 make 6.157 radians, just short of a full turn. The pitch swings on
            // its own sine within 1.4 radians, short of looking straight up or down, so the pairs
            // of angles do not repeat in step with the yaw.
            const float yaw = static_cast<float>(step) * 0.131f;
            const float pitch = 1.4f * std::sin(static_cast<float>(step) * 0.37f);
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " yaw " << yaw << " pitch " << pitch);
            ASSERT_EQ(Spaceplot_SetCamera(handle, pitch, yaw, 0.8f), 1);
            ExpectApartAndOnScreen(Labels(), size.width, size.height);
            // Nor on the colour bar's strip and its frame.
            const double left = (kColorBar.left - kColorBar.frame + 1.0) * 0.5 * size.width;
            const double right = (kColorBar.right + kColorBar.frame + 1.0) * 0.5 * size.width;
            // Clip y points up and pixel y down, hence 1.0 minus the clip value. The frame widens
            // the strip outwards on both sides. A clip y of 0.5 in a window 600 high gives (1.0 -
            // 0.5) * 0.5 * 600 = 150.
            const double top = (1.0 - kColorBar.top - kColorBar.frame) * 0.5 * size.height;
            const double bottom = (1.0 - kColorBar.bottom + kColorBar.frame) * 0.5 * size.height;
            for (const ScreenLabel& l : Labels()) {
                const LabelPlacement& p = l.place;
                // Strict comparisons, so a label that merely touches the frame is not on the
                // strip.
                const bool onStrip = p.x < right && left < p.x + p.size.width && p.y < bottom && top < p.y + p.size.height;
                EXPECT_FALSE(p.kept && l.kind != LabelKind::ColorBar && onStrip);
            }
            ticks += static_cast<int>(Kept(LabelKind::Tick).size());
            names += static_cast<int>(Kept(LabelKind::AxisName).size());
            ++frames;
        }
        // The counts are sums over the 48 frames, so a single crowded angle may show fewer. More
        // than 144 ticks are needed, and more than 72 names, which is an average above one and a
        // half of the three.
        if (size.width >= 320) {
            // Most frames show labels on every axis, and most of the names.
            EXPECT_GT(ticks, 3 * frames) << size.width;
            EXPECT_GT(2 * names, 3 * frames) << size.width;
        }
    }
}

TEST_F(LabelsDrawerTest, TicksSayTheirValuesBesideTheNearestEdgeAndNamesSayTheHostsAxes) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    // Each axis gets a different range, so a tick text taken from the wrong axis can fall outside
    // the bounds checked below.
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, -1, 1, -2, 2, 0, 5), 1);
    ASSERT_EQ(Spaceplot_SetCamera(handle, 0.5f, 0.7f, 0.8f), 1);
    std::set<std::u16string> names;
    for (const ScreenLabel* l : Kept(LabelKind::AxisName)) names.insert(ToString(l->text));
    EXPECT_EQ(names, (std::set<std::u16string>{u"x", u"y", u"z"}));
    const AxesBox box = drawer().CurrentAxesBox();
    // The matrices are read after SetCamera, so they are the ones the labels were placed with.
    const Matrix4 view = drawer().Camera()->GetCameraMatrix();
    const Matrix4 projection = drawer().Camera()->GetProjectionMatrix();
    const Viewport viewport = drawer().Camera()->GetViewport();
    const Float4 eye = EyeOf(view);
    ASSERT_FALSE(Kept(LabelKind::Tick).empty());
    for (const ScreenLabel* l : Kept(LabelKind::Tick)) {
        // The text is a tick value as the 2D labels write it, standing within
        // two label heights of that value's point on the nearest edge.
        const std::u16string text = ToString(l->text);
        // Narrowing each UTF-16 unit to a char works only for ASCII texts. std::stod throws on a
        // text that does not start with a number, and that fails the test too.
        std::string ascii(text.begin(), text.end());
        const double value = std::stod(ascii);
        // A round trip: the parsed value must format to the very same text, which ties the label
        // to the shared formatter.
        EXPECT_EQ(FormatLabel(value), text);
        // The start point fixes the two coordinates that stay constant along the edge. Only the
        // component of the label's own axis is then replaced by the tick value, which moves the
        // point along that edge.
        std::array<double, 3> p = NearestEdgeStart(box, eye, l->axis);
        EXPECT_GE(value, box.lo[l->axis]);
        EXPECT_LE(value, box.hi[l->axis]);
        p[l->axis] = value;
        const ScreenPoint s = Project(view, projection, viewport, p[0], p[1], p[2]);
        const double cx = l->place.x + l->place.size.width / 2, cy = l->place.y + l->place.size.height / 2;
        // Half the width is allowed on top of the two heights because a wide label has its centre
        // further from the edge. A label of 40 by 16 pixels may be up to 20 + 32 = 52 pixels away.
        EXPECT_LT(std::hypot(cx - s.x, cy - s.y), 0.5 * l->place.size.width + 2.0 * l->place.size.height) << ascii;
    }
}

TEST_F(LabelsDrawerTest, ColourBarLabelsBesideTheStripWithOrWithoutAxes) {
    Resize(800, 600);
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    // The expected values come from the same function and box for both passes below, so switching
    // the axes on must not change the bar's labels.
    const ColorBarLabels expected = ColorBarLabelsFor(HostBoxOf(drawer().CurrentAxesBox()));
    // Without a minimum, an empty list would let the loop below pass without checking anything.
    ASSERT_GE(expected.count, 3);
    for (const bool axes : {false, true}) {
        SCOPED_TRACE(axes);
        ASSERT_EQ(Spaceplot_SetAxes(handle, axes ? 1 : 0), 1);
        const std::vector<const ScreenLabel*> bar = Kept(LabelKind::ColorBar);
        ASSERT_EQ(static_cast<int>(bar.size()), expected.count);
        if (!axes) {
            EXPECT_EQ(Kept(LabelKind::Tick).size() + Kept(LabelKind::AxisName).size(), 0u);
        }
        const double stripLeft = (kColorBar.left + 1.0) * 0.5 * 800;
        for (int i = 0; i < expected.count; ++i) {
            // The match is by index, so the drawer must list the bar's labels in the order of the
            // expected values.
            const LabelPlacement& p = bar[static_cast<std::size_t>(i)]->place;
            EXPECT_EQ(ToString(bar[static_cast<std::size_t>(i)]->text), FormatLabel(expected.values[i]));
            // The labels are aligned on their right edge: clip x 0.82 is pixel 1.82 * 0.5 * 800 =
            // 728 for every text, however wide.
            EXPECT_NEAR(p.x + p.size.width, (0.82 + 1.0) * 0.5 * 800, 1e-4);
            EXPECT_LT(p.x + p.size.width, stripLeft);
            EXPECT_NEAR(p.y + p.size.height / 2, (1.0 - expected.clipY[i]) * 0.5 * 600, 1e-4);
        }
    }
    // The axes are still on from the last pass, so only the bar's labels are checked for being
    // gone.
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_OFF), 1);
    EXPECT_TRUE(Kept(LabelKind::ColorBar).empty());
}

TEST_F(LabelsDrawerTest, SizedByTheDpi) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_FALSE(Labels().empty());
    const double height96 = Labels().front().place.size.height;
    // A point is 1/72 inch, so at 96 dpi a size in points is multiplied by 96 / 72 = 4 / 3; 12
    // points would be 16 pixels.
    EXPECT_DOUBLE_EQ(height96, kAxesLabelFontSize * 4.0 / 3.0);
    const std::uint64_t generation = drawer().Atlas().Generation();
    ASSERT_EQ(Spaceplot_SetDpi(handle, 192.0f), 1);
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_DOUBLE_EQ(Labels().front().place.size.height, 2.0 * height96);
    // A new size is a new atlas, its shelves twice as high.
    EXPECT_GT(drawer().Atlas().Generation(), generation);
    EXPECT_GE(drawer().Atlas().Slots().front().height, 2 * 16u);
}

TEST_F(LabelsDrawerTest, TheAtlasChangesWithTheTextsAndNotWithEachRotationStep) {
    Resize(800, 600);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetCamera(handle, 0.4f, 0.6f, 0.8f), 1);
    std::set<std::u16string> texts = Texts();
    std::uint64_t generation = drawer().Atlas().Generation();
    int layouts = 0;
    const int steps = 60;
    for (int step = 1; step <= steps; ++step) {
        // Sixty steps of 0.002 turn the camera by only 0.12 radians in all, so the set of texts
        // should rarely change.
        ASSERT_EQ(Spaceplot_SetCamera(handle, 0.4f, 0.6f + 0.002f * static_cast<float>(step), 0.8f), 1);
        const std::set<std::u16string> now = Texts();
        const std::uint64_t g = drawer().Atlas().Generation();
        // A layout exactly when the texts differ from the last frame's.
        EXPECT_EQ(g != generation, now != texts) << step;
        layouts += g != generation ? 1 : 0;
        texts = now;
        generation = g;
    }
    // steps / 10 is 6, so at most five of the sixty frames may lay out the atlas.
    EXPECT_LT(layouts, steps / 10);
    // Every slot holds a distinct text, inside the atlas, and no two overlap.
    const std::vector<AtlasSlot>& slots = drawer().Atlas().Slots();
    ASSERT_EQ(slots.size(), Texts().size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_LE(slots[i].x + slots[i].width, kAtlasWidth);
        EXPECT_LE(slots[i].y + slots[i].height, drawer().Atlas().Height());
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(slots[i].text == slots[j].text);
            const bool apart = slots[i].x >= slots[j].x + slots[j].width || slots[j].x >= slots[i].x + slots[i].width ||
                               slots[i].y >= slots[j].y + slots[j].height || slots[j].y >= slots[i].y + slots[i].height;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
    for (const ScreenLabel& l : Labels()) {
        // The bound is asserted before the slot is used as an index on the next line.
        ASSERT_LT(l.slot, slots.size());
        EXPECT_TRUE(slots[l.slot].text == l.text);
    }
    // A new box is new texts: one layout, then none while the camera stands.
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, 0, 7, 0, 7, 0, 7), 1);
    // generation still holds the value of the last rotation step, so this counts the layouts
    // caused by the new box alone.
    EXPECT_EQ(drawer().Atlas().Generation(), generation + 1);
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_EQ(drawer().Atlas().Generation(), generation + 1);
}

TEST_F(LabelsDrawerTest, ALostDeviceOrANewInitLaysTheAtlasOutOnceMore) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    // A copy, not a reference: the atlas is laid out again below and must be compared with what it
    // held before.
    const std::vector<AtlasSlot> slots = drawer().Atlas().Slots();
    const std::uint64_t generation = drawer().Atlas().Generation();
    const auto sameSlots = [&] {
        const std::vector<AtlasSlot>& now = drawer().Atlas().Slots();
        if (now.size() != slots.size()) return false;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(now[i].text == slots[i].text) || now[i].x != slots[i].x || now[i].y != slots[i].y) return false;
        return true;
    };
    // The next Present reports a removed device, yet the paint must return 1: the drawer recovers
    // within that call and fills an atlas again.
    state->FailCall("Present", Platform3D::kDeviceRemoved, 1);
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    state->ClearFailures();
    EXPECT_EQ(drawer().Atlas().Generation(), generation + 1);
    EXPECT_TRUE(sameSlots());
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_EQ(drawer().Atlas().Generation(), generation + 1);
    // Deinit leaves no labels; the next Init's first frame lays them out again.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_TRUE(Labels().empty());
    Init();
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_TRUE(Labels().empty());  // no graphs, no box, no bar's range
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    // The count goes on across Deinit and Init. The test sets neither axes nor colour map again,
    // so both settings must have outlived the Deinit for the slots to match.
    EXPECT_EQ(drawer().Atlas().Generation(), generation + 2);
    EXPECT_TRUE(sameSlots());
    EXPECT_FALSE(Labels().empty());
}

TEST_F(LabelsDrawerTest, DegenerateBoxesPlaceFiniteLabels) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    struct Row {
        double x0, x1, y0, y1, z0, z1;
    };
    // The rows are a single point, a box flat in y, a range of tiny numbers, and one whose extent
    // of 6e38 is beyond the largest float, about 3.4e38.
    for (const Row r : {Row{0, 0, 0, 0, 0, 0}, Row{-1, 1, 2, 2, -1, 1}, Row{1e-30, 2e-30, 0, 1, 0, 1},
                        Row{-3e38, 3e38, 0, 1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << r.x0 << " " << r.x1 << " " << r.y0);
        ASSERT_EQ(Spaceplot_SetAxesBox(handle, r.x0, r.x1, r.y0, r.y1, r.z0, r.z1), 1);
        // Zero and a quarter turn look along the box's sides, and 2.5 is an oblique view.
        for (const float yaw : {0.0f, 1.5707964f, 2.5f}) {
            ASSERT_EQ(Spaceplot_SetCamera(handle, 0.3f, yaw, 0.8f), 1);
            for (const ScreenLabel& l : Labels()) {
                if (l.place.kept) {
                    EXPECT_TRUE(std::isfinite(l.place.x) && std::isfinite(l.place.y));
                }
                EXPECT_LE(l.text.length, kMaxLabelChars);
            }
            ExpectApartAndOnScreen(Labels(), drawer().Camera()->GetViewport().width,
                                   drawer().Camera()->GetViewport().height);
        }
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
