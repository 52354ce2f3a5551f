/*
 * Runs the offscreen rendering export against a fake platform that logs the calls it gets, and
 * checks both the caller's pixels and the log. A test initialises the drawer, renders, and then
 * reads from the log the order of creations, their arguments, the releases and the objects still
 * alive. The buffer holds a marker byte beforehand, so a refused or failed render can be shown to
 * have written nothing. Ids of the window's own objects are taken before rendering, because a
 * picture must be made without a call on them. Tests that initialise in a loop deinitialise at the
 * end of each pass.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// Unequal sides, so that swapping width and height would change the creation arguments, the
// gradient line and the byte offsets the tests expect.
constexpr int kW = 64;
constexpr int kH = 48;
// Differs from 255, the alpha of a written pixel, so a row that was written can't pass for an
// untouched one.
constexpr std::uint8_t kUntouched = 0xAB;

// The creation calls of one offscreen frame, in their fixed order.
const std::vector<std::string> kOffscreenCreations{
    "WICCreateImagingFactory", "CreateBitmap",          "CreateWicBitmapRenderTarget", "CreateGradientStopCollection",
    "CreateLinearGradientBrush", "CreateSolidColorBrush", "CreateSolidColorBrush",       "CreateSolidColorBrush",
    "CreateSolidColorBrush"};
// And their release, the reverse: brushes, the target, its bitmap, the factory.
const std::vector<std::string> kOffscreenReleases{
    "SolidColorBrush",   "SolidColorBrush",        "SolidColorBrush", "SolidColorBrush", "LinearGradientBrush",
    "GradientStopCollection", "WicBitmapRenderTarget", "WicBitmap",    "ImagingFactory"};

// Keeps the caller's buffer beside the drawer. SetUp doesn't call Init, so each test picks its own
// client size.
class Bitmap : public Frame {
protected:
    // 48 rows of 268 bytes, 12864 in all. Tests that ask for a smaller picture use the front of
    // the same buffer.
    void SetUp() override {
        Frame::SetUp();
        pixels.assign(std::size_t(kH) * Stride(), kUntouched);
    }
    // 256 bytes of pixels and 12 of padding. With the padding, rows copied out as one packed block
    // would be misplaced from the second row on. It is static because a default argument of Render
    // calls it.
    static int Stride() { return kW * 4 + 12; }
    // Passes its arguments on unchecked and returns the export's own result. When the call is
    // expected to succeed, the buffer must hold h * stride bytes.
    int Render(int w = kW, int h = kH, int stride = Stride()) {
        return Planeplot_RenderToBitmap(handle, pixels.data(), w, h, stride);
    }
    bool Untouched() const {
        for (std::uint8_t byte : pixels) {
            if (byte != kUntouched) return false;
        }
        return true;
    }
    // Ids of the window's target and everything it made, as Init left them.
    std::vector<int> WindowObjects() const {
        // Callers index this list: 0 is the target, 2 the solid brush. The stop collection isn't
        // among the brushes, so its id comes from the fake's record of creations. Call this before
        // clearing the log, and before a picture makes a newer collection that back() would find.
        const Brushes b = CurrentBrushes();
        return {b.target, b.gradient, b.solid, b.graph, b.interface, b.label,
                fake.Created("CreateGradientStopCollection").back()};
    }
    // Calls made on any of these objects from log position `from` on.
    std::vector<std::string> CallsOn(const std::vector<int>& ids, std::size_t from = 0) const {
        // The names come in log order. Only the object a call is made on counts, not ids passed as
        // arguments, and a release counts like a drawing call.
        std::vector<std::string> names;
        for (std::size_t i = from; i < fake.log.size(); ++i) {
            for (int id : ids) {
                if (fake.log[i].target == id) names.push_back(fake.log[i].name);
            }
        }
        return names;
    }
    // Works for released ids too, which lets a test name the objects after they are gone.
    std::vector<std::string> Kinds(const std::vector<int>& ids) const {
        std::vector<std::string> kinds;
        for (int id : ids) kinds.push_back(fake.KindOf(id));
        return kinds;
    }
    // Covers whole, cut and broken curves: a sine, a line undefined beyond x = 0.1, and five
    // parametric points whose third has no y, so the curve breaks between (0.1, -0.05) and (0.3,
    // -0.15). Needs Init first. A failing ASSERT here ends this helper, not the test that called
    // it.
    void Scene() {
        RegisterAllCallbacks();
        host.function = [](int index, double x) { return index == 0 ? std::sin(x) : (x > 0.1 ? kNaN : x * 0.5); };
        host.size = [](int) { return 5; };
        host.point = [](int, int j) { return CurvePoint{0.1 * j, j == 2 ? kNaN : -0.05 * j}; };
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    }
    std::vector<std::uint8_t> pixels;
};

TEST_F(Bitmap, MakesItsOwnTargetInAFixedOrderAndReleasesItBeforeReturning) {
    Init(kW, kH);
    const std::vector<int> window = WindowObjects();
    const std::vector<int> liveBefore = fake.Live();
    fake.ClearLog();
    ASSERT_EQ(1, Render());
    // The last two names in the filter aren't in the expected list, so making a window target or a
    // text format for the picture would fail the comparison.
    EXPECT_EQ(kOffscreenCreations,
              Filtered(fake, {"WICCreateImagingFactory", "CreateBitmap", "CreateWicBitmapRenderTarget",
                              "CreateGradientStopCollection", "CreateLinearGradientBrush", "CreateSolidColorBrush",
                              "CreateHwndRenderTarget", "CreateTextFormat"}));
    EXPECT_EQ((std::vector<double>{0x0236}), fake.Calls("WICCreateImagingFactory")[0]->args);
    EXPECT_EQ((std::vector<double>{kW, kH, 0, 2}), fake.Calls("CreateBitmap")[0]->args) << "PBGRA, cached on load";
    const int bitmap = fake.Created("CreateBitmap")[0];
    EXPECT_EQ((std::vector<double>{double(bitmap), 0, 87, 1, 96, 96, 0, 0}),
              fake.Calls("CreateWicBitmapRenderTarget")[0]->args)
        << "default type, B8G8R8A8 premultiplied, 96 dpi";
    const int target = fake.Created("CreateWicBitmapRenderTarget")[0];
    for (const char* name : {"CreateGradientStopCollection", "CreateLinearGradientBrush", "CreateSolidColorBrush"}) {
        for (const Call* c : fake.Calls(name)) EXPECT_EQ(target, c->target) << name << " on the offscreen target";
    }
    // Two stops of five values each end the list: white at position 0 and the pale blue at 1. The
    // f suffixes matter, because the colours are floats widened to double and 0.91 isn't equal to
    // 0.91f.
    EXPECT_EQ((std::vector<double>{2, 0, 0, 0, 1, 1, 1, 1, 1, 0.91f, 0.95f, 0.97f, 1}),
              fake.Calls("CreateGradientStopCollection")[0]->args);
    // The line runs from (0, 0) to (0, 48), straight down the picture.
    EXPECT_EQ((std::vector<double>{0, 0, 0, kH, 0, double(fake.Created("CreateGradientStopCollection")[0])}),
              fake.Calls("CreateLinearGradientBrush")[0]->args)
        << "the window's gradient line";
    // 256 bytes a row and 12288 in all. The caller's stride of 268 plays no part in this copy; it
    // applies when the rows are moved on to the caller's buffer.
    EXPECT_EQ((std::vector<double>{0, double(kW * 4), double(kW * 4 * kH), 1}), fake.Calls("CopyPixels")[0]->args)
        << "the whole bitmap, tightly packed, into the library's own buffer";

    // Everything made is released before the call returns, in reverse order.
    std::vector<int> made;
    // A call that makes nothing has created == 0. Text layouts are left out here and among the
    // releases, because the frame makes them while drawing and they don't belong to the fixed
    // order.
    for (const Call& c : fake.log) {
        if (c.created && fake.KindOf(c.created) != "TextLayout") made.push_back(c.created);
    }
    std::vector<int> released;
    for (int id : fake.ReleaseOrder()) {
        if (fake.KindOf(id) != "TextLayout") released.push_back(id);
    }
    // Compares ids before kinds: the four solid brushes share one kind, so only their ids show
    // that the last one made goes first.
    EXPECT_EQ(std::vector<int>(made.rbegin(), made.rend()), released);
    EXPECT_EQ(kOffscreenReleases, Kinds(released));
    EXPECT_EQ(liveBefore, fake.Live()) << "only the window's objects stay";
    EXPECT_EQ(std::vector<std::string>{}, CallsOn(window)) << "the window's target and brushes are not touched";
}

TEST_F(Bitmap, WritesEveryRowAtTheStrideWithAlpha255AndLeavesThePaddingAlone) {
    Init(kW, kH);
    ASSERT_EQ(1, Render());
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
        // x counts bytes, not pixels. Byte 130 is channel 2 of pixel 32 (130 / 4 and 130 % 4),
        // channel 3 is alpha, and from byte 256 on comes padding that must keep its marker.
        for (int x = 0; x < Stride(); ++x) {
            const std::uint8_t got = pixels[std::size_t(y) * Stride() + x];
            const std::uint8_t want = x >= kW * 4 ? kUntouched
                                      : x % 4 == 3 ? std::uint8_t{255}
                                                   : FakeState::PixelByte(x / 4, y, x % 4);
            // Counts each mismatch but reports only the first five, so a wholly wrong picture
            // doesn't flood the output with thousands of lines.
            if (got != want && ++wrong <= 5) ADD_FAILURE() << "byte " << x << " of row " << y << ": " << int(got);
        }
    }
    EXPECT_EQ(0, wrong);
}

TEST_F(Bitmap, AStrideOfExactlyFourBytesAPixelIsEnough) {
    Init(kW, kH);
    // Exactly 64 * 4 * 48 = 12288 bytes, so the last row has no padding behind it. The checks
    // below read the last pixel: index 12286 is its channel 2 and 12287 its alpha.
    pixels.assign(std::size_t(kW) * 4 * kH, kUntouched);
    ASSERT_EQ(1, Render(kW, kH, kW * 4));
    EXPECT_EQ(FakeState::PixelByte(kW - 1, kH - 1, 2), pixels[pixels.size() - 2]);
    EXPECT_EQ(255, pixels.back());
}

// The frame's calls on one target, from its BeginDraw to its EndDraw, with
// every object named by its part in the frame rather than its id, so that the
// window's frame and an offscreen one compare equal when they draw alike.
std::vector<std::string> NormalisedFrame(const FakeState& fake, int target, const std::map<int, std::string>& roles) {
    // Skips what comes before the frame, such as the creation of the offscreen target and its
    // brushes, which a window's repaint doesn't have. If the target never began a frame, begin
    // reaches the end of the log and the result is empty.
    std::size_t begin = 0;
    while (begin < fake.log.size() && !(fake.log[begin].name == "BeginDraw" && fake.log[begin].target == target)) {
        ++begin;
    }
    // Positions, counted from 0, of the arguments that are object ids. An id missing here would be
    // compared as a number and differ between two equal frames, so a newly used drawing call that
    // takes a brush or layout needs an entry.
    const std::map<std::string, std::vector<std::size_t>> idArgs{
        {"FillRectangle", {4}}, {"DrawLine", {4}},           {"DrawRectangle", {4}},
        {"DrawTextLayout", {2, 3}}, {"DrawGeometry", {0, 1}}, {"CreateTextLayout", {1}}};
    // Id 0 stands for calls made on no object. An object without a role, such as a text layout,
    // goes by its kind, since its id differs from frame to frame.
    auto name = [&](int id) -> std::string {
        if (id == 0) return "system";
        const auto role = roles.find(id);
        return role != roles.end() ? role->second : fake.KindOf(id);
    };
    std::vector<std::string> calls;
    for (std::size_t i = begin; i < fake.log.size(); ++i) {
        const Call& c = fake.log[i];
        std::string line = c.name + " on " + name(c.target) + ":";
        const auto ids = idArgs.find(c.name);
        for (std::size_t a = 0; a < c.args.size(); ++a) {
            const bool isId = ids != idArgs.end() &&
                              std::find(ids->second.begin(), ids->second.end(), a) != ids->second.end();
            // to_string gives six decimals, so smaller differences between the two frames don't
            // count.
            line += " " + (isId ? name(static_cast<int>(c.args[a])) : std::to_string(c.args[a]));
        }
        line += std::string(c.text.begin(), c.text.end());
        calls.push_back(line);
        // Stops at the target's own EndDraw, so the pixel copy and the releases that follow an
        // offscreen frame aren't compared.
        if (c.name == "EndDraw" && c.target == target) break;
    }
    return calls;
}

TEST_F(Bitmap, DrawsTheFrameTheWindowShowsCallForCall) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast lines" : "default lines");
        Init(kW, kH);
        Scene();
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, fast));
        const Brushes w = CurrentBrushes();
        fake.ClearLog();
        Paint();
        const std::vector<std::string> windowFrame = NormalisedFrame(
            fake, w.target,
            {{w.target, "target"}, {w.gradient, "gradient"}, {w.solid, "solid"}, {w.graph, "graph"},
             {w.interface, "interface"}, {w.label, "label"}, {w.format, "format"}});
        fake.ClearLog();
        ASSERT_EQ(1, Render());
        // The brushes share one kind and are told apart only by their order of creation: solid,
        // graph, interface, label. The log was cleared after the window's frame, so these are the
        // picture's own.
        const std::vector<int> brushes = fake.Created("CreateSolidColorBrush");
        ASSERT_EQ(4u, brushes.size());
        const int target = fake.Created("CreateWicBitmapRenderTarget")[0];
        // w.format has a place in this map too, because the picture draws its text with the
        // window's format and makes none itself.
        const std::vector<std::string> offscreenFrame = NormalisedFrame(
            fake, target,
            {{target, "target"}, {fake.Created("CreateLinearGradientBrush")[0], "gradient"}, {brushes[0], "solid"},
             {brushes[1], "graph"}, {brushes[2], "interface"}, {brushes[3], "label"}, {w.format, "format"}});
        // Keeps two empty or nearly empty frames from passing as equal.
        EXPECT_GT(windowFrame.size(), 50u);
        EXPECT_EQ(windowFrame, offscreenFrame);
        // The log now holds only the offscreen frame. Fast lines must draw geometry and default
        // lines must not; how often doesn't matter, so both sides are reduced to 0 or 1.
        EXPECT_EQ(fast ? 1 : 0, fake.Count("DrawGeometry") > 0 ? 1 : 0);
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(Bitmap, BadArgumentsFailAndNeitherDrawNorWrite) {
    Init(kW, kH);
    struct Row {
        const char* name;
        bool nullPixels;
        int w, h, stride;
    };
    // Where the width is wrong, the stride is large enough for it, so the size alone must cause
    // the refusal. In the overflow row the stride is 2147483647 / 48 + 1 = 44739243, and 48 rows
    // of it make 2147483664, just 17 over the limit; one byte less a row would fit.
    const Row rows[] = {
        {"null pixels", true, kW, kH, kW * 4},
        {"one column short", false, kW - 1, kH, kW * 4},
        {"one column more", false, kW + 1, kH, (kW + 1) * 4},
        {"one row short", false, kW, kH - 1, kW * 4},
        {"one row more", false, kW, kH + 1, kW * 4},
        {"the view's size, one more than the client", false, kW + 1, kH + 1, (kW + 1) * 4},
        {"zero size", false, 0, 0, 0},
        {"negative size", false, -kW, -kH, kW * 4},
        {"stride one byte short", false, kW, kH, kW * 4 - 1},
        {"stride zero", false, kW, kH, 0},
        {"negative stride", false, kW, kH, -kW * 4},
        {"stride INT_MIN", false, kW, kH, INT_MIN},
        {"height * stride beyond 0x7FFFFFFF", false, kW, kH, INT_MAX / kH + 1},
        {"stride INT_MAX", false, kW, kH, INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fake.ClearLog();
        // Refills the buffer, so a write in one row of the table isn't reported again in the rows
        // after it.
        pixels.assign(pixels.size(), kUntouched);
        EXPECT_EQ(0, Planeplot_RenderToBitmap(handle, row.nullPixels ? nullptr : pixels.data(), row.w, row.h,
                                              row.stride));
        EXPECT_TRUE(Untouched());
        EXPECT_EQ(std::vector<std::string>{}, fake.Names()) << "no platform or host call at all";
    }
    EXPECT_EQ(0, Planeplot_RenderToBitmap(nullptr, pixels.data(), kW, kH, kW * 4)) << "null handle";
    // From here the arguments are valid ones, which leaves the missing initialisation as the only
    // ground for refusing.
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    fake.ClearLog();
    EXPECT_EQ(0, Render()) << "not initiated";
    EXPECT_EQ(std::vector<std::string>{}, fake.Names());
    EXPECT_TRUE(Untouched());
}

// A size of 0 by 0 equals the client area here, unlike in the table of bad arguments, and must
// still be refused.
TEST_F(Bitmap, AnEmptyClientAreaHasNoPictureToGive) {
    Init(0, 0);
    fake.ClearLog();
    EXPECT_EQ(0, Render(0, 0, 0));
    EXPECT_EQ(0, Render(1, 1, 4)) << "the view's one extra pixel is not the client";
    EXPECT_EQ(std::vector<std::string>{}, fake.Names());
}

TEST_F(Bitmap, AFailureAtEveryCreationStepFailsReleasesAllAndLeavesTheWindowAlone) {
    // The first failure is a returned error code, the second an exception thrown out of the
    // creation call. With nine creation steps this makes 18 passes.
    for (const Platform2D::HResult hr : {Platform2D::kFail, FakeState::kThrowBadAlloc}) {
        for (std::size_t k = 1; k <= kOffscreenCreations.size(); ++k) {
            SCOPED_TRACE(kOffscreenCreations[k - 1] + " (step " + std::to_string(k) + ")" +
                         (hr == Platform2D::kFail ? "" : ", allocation failure"));
            Init(kW, kH);
            Scene();
            const std::vector<int> window = WindowObjects();
            const std::vector<int> liveBefore = fake.Live();
            // Marks the place in the log where the picture starts, so that the calls of Init and
            // Scene aren't counted below.
            const std::size_t from = fake.log.size();
            // The k-th offscreen creation is the k-th creation call, but for
            // the text layouts the frame makes (none before the target draws).
            fake.FailCreation(static_cast<int>(k), hr);
            pixels.assign(pixels.size(), kUntouched);
            EXPECT_EQ(0, Render());
            EXPECT_TRUE(Untouched());
            // An allocation failure throws before the fake can log the call.
            EXPECT_EQ(hr == Platform2D::kFail ? k : k - 1, Filtered(fake, kOffscreenCreations, from).size())
                << "nothing made after the failure";
            EXPECT_EQ(0u, CallsFrom(from, "BeginDraw").size()) << "no frame without its target and brushes";
            EXPECT_EQ(liveBefore, fake.Live()) << "nothing leaked";
            EXPECT_EQ(std::vector<int>{}, fake.OverReleased());
            EXPECT_EQ(std::vector<std::string>{}, CallsOn(window, from));
            std::vector<std::string> releasedKinds;
            for (const Call* c : CallsFrom(from, "Release")) releasedKinds.push_back(fake.KindOf(c->target));
            // Takes the last k - 1 entries of the release list. For k = 3 the factory and the
            // bitmap exist, so the bitmap and then the factory are expected; for k = 1 the range
            // is empty.
            EXPECT_EQ(std::vector<std::string>(kOffscreenReleases.end() - static_cast<std::ptrdiff_t>(k - 1),
                                               kOffscreenReleases.end()),
                      releasedKinds)
                << "what was made, in reverse";

            // The drawer still draws into the window, with the window's brushes.
            fake.ClearLog();
            Paint();
            EXPECT_EQ(window[0], LastFrame().front()->target);
            EXPECT_FALSE(LinesWith(window[2]).empty());
            // Needs no clearing of failures first: the one set for step k was used up by the
            // render that failed.
            EXPECT_EQ(1, Render()) << "and the next picture succeeds";
            ASSERT_EQ(1, Planeplot_Deinit(handle));
            EXPECT_EQ(std::vector<int>{}, fake.Live());
        }
    }
}

TEST_F(Bitmap, AFailedOffscreenFrameOrCopyFailsWithoutTouchingTheWindow) {
    struct Row {
        const char* name;
        const char* call;
        Platform2D::HResult hr;
    };
    // For a window frame, a lost target leads to a new one and another try. For a picture it
    // counts as a plain failure, since its target lives for one call only.
    const Row rows[] = {
        {"EndDraw fails", "EndDraw", Platform2D::kFail},
        {"EndDraw asks for a new target", "EndDraw", Platform2D::kRecreateTarget},
        {"CopyPixels fails", "CopyPixels", Platform2D::kFail},
        {"CopyPixels runs out of memory", "CopyPixels", FakeState::kThrowBadAlloc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Init(kW, kH);
        Scene();
        const std::vector<int> window = WindowObjects();
        const std::vector<int> liveBefore = fake.Live();
        const std::size_t from = fake.log.size();
        fake.FailCall(row.call, row.hr);
        pixels.assign(pixels.size(), kUntouched);
        EXPECT_EQ(0, Render());
        EXPECT_TRUE(Untouched());
        EXPECT_EQ(1u, CallsFrom(from, "EndDraw").size()) << "one frame, not retried";
        EXPECT_EQ(0u, CallsFrom(from, "CreateHwndRenderTarget").size()) << "the window is not recreated";
        EXPECT_EQ(liveBefore, fake.Live());
        EXPECT_EQ(std::vector<std::string>{}, CallsOn(window, from));
        fake.ClearLog();
        Paint();
        // Still the target Init made, so the failure in the picture didn't make the window replace
        // its own.
        EXPECT_EQ(window[0], LastFrame().front()->target);
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(Bitmap, ASurfaceLeftWithoutResourcesIsNotRecreatedByAPicture) {
    Init(kW, kH);
    // Two failures together leave the surface bare: the lost target makes the paint build its
    // resources again, and the refused brushes stop that halfway.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    fake.FailEvery("CreateSolidColorBrush");
    EXPECT_EQ(0, Planeplot_HandlePaint(handle));
    ASSERT_FALSE(D().Surface()->HasResources());
    fake.ClearFailures();
    fake.ClearLog();
    // Size and stride fit the client, so the refusal comes from the missing resources alone,
    // before a platform call is made.
    EXPECT_EQ(0, Render());
    EXPECT_EQ(std::vector<std::string>{}, fake.Names());
    EXPECT_TRUE(Untouched());
    ASSERT_EQ(1, Planeplot_HandlePaint(handle)) << "the next frame recreates the window's objects";
    EXPECT_EQ(1, Render());
}

TEST_F(Bitmap, APictureSeesTheViewOfTheLastResize) {
    Init(kW, kH);
    // Changes what the fake window reports, but the drawer keeps its 64 by 48 view until
    // HandleResize. The stride of 160 is 40 * 4, and 30 such rows fit easily into the buffer.
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 40, 30});
    fake.ClearLog();
    EXPECT_EQ(0, Render(40, 30, 160)) << "the drawer has not been told of the new size";
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    EXPECT_EQ(0, Render()) << "the old size is gone";
    ASSERT_EQ(1, Render(40, 30, 160));
    EXPECT_EQ((std::vector<double>{40, 30, 0, 2}), fake.Calls("CreateBitmap").back()->args);
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
