/*
 * These tests check how a finished frame reaches the window: drawn straight into a window render
 * target, or drawn into an offscreen bitmap and copied over with SetDIBitsToDevice. The route is
 * fixed at Init, from the mode set earlier or, in automatic mode, from what the platform says
 * about the window. Some tests use the fixture's handle and fake, while others call RecordSession,
 * which runs a complete session on a fake of its own so that whole logs can be compared.
 */
#include "Harness.h"

#include <memory>

namespace QelGraphDrawer::Plane::Testing {
namespace {

using PresentMode2D = PlaneplotTest;

constexpr std::uint32_t kChild = 0x40000000u;  // WS_CHILD

// Copying into the window: the offscreen bitmap and its target take the
// window target's place; the text format follows them.
const std::vector<std::string> kCopyCreationOrder{
    "D2D1CreateFactory",       "DWriteCreateFactory",   "WICCreateImagingFactory", "CreateBitmap",
    "CreateWicBitmapRenderTarget", "CreateGradientStopCollection", "CreateLinearGradientBrush",
    "CreateSolidColorBrush",   "CreateSolidColorBrush", "CreateSolidColorBrush",   "CreateSolidColorBrush",
    "CreateTextFormat"};

// Used as a filter on the log of a frame. The creation calls are in it so that a frame that made a
// target or a bitmap would break the expected sequence.
const std::vector<std::string> kCopyNames{"CreateHwndRenderTarget", "WICCreateImagingFactory", "CreateBitmap",
                                          "CreateWicBitmapRenderTarget", "EndDraw", "CopyPixels", "GetDC",
                                          "SetDIBitsToDevice", "ReleaseDC"};

// The labels' layouts come and go with every frame; the rest is the surface's.
std::vector<std::string> ReleaseKinds(const FakeState& state) {
    // The fake reports releases as object ids. Turning them into kinds lets the expected lists
    // state an order without knowing the numbers.
    std::vector<std::string> kinds;
    for (int id : state.ReleaseOrder()) {
        if (state.KindOf(id) != "TextLayout") {
            kinds.push_back(state.KindOf(id));
        }
    }
    return kinds;
}

// One host's session on a fresh fake, with the mode set first (or left at
// its default): the whole log, names, objects and arguments.
struct Recorded {
    // The three vectors run in parallel: entry i of each describes the same logged call.
    std::vector<std::string> names;
    std::vector<int> targets;
    std::vector<std::vector<double>> args;
    // Kept apart from the calls, since two sessions with equal logs can still differ in whether
    // the platform was asked about the window.
    int questions = 0;
};

// A null mode leaves the drawer at its default. The local fake takes over FakeState::current and
// dies on return, so tests that call this need the PresentMode2DLog fixture. The checks are EXPECT
// because ASSERT can only be used in a function returning void.
Recorded RecordSession(const int* mode, bool wine, std::uint32_t style) {
    FakeState state;
    state.wine = wine;
    state.windowStyles[kWindow] = style;
    state.SetClient(kWindow, Platform2D::Rect{0, 0, 64, 48});
    PlaneplotHandle h = nullptr;
    EXPECT_EQ(1, Planeplot_Create(&h));
    // The mode has to go in before Init, which makes the choice and refuses later changes.
    if (mode) {
        EXPECT_EQ(1, Planeplot_SetPresentMode(h, *mode));
    }
    EXPECT_EQ(1, Planeplot_Init(h, kWindow));
    EXPECT_EQ(1, Planeplot_AddGraph(h));
    EXPECT_EQ(1, Planeplot_HandlePaint(h));
    // A pan drag of 4 pixels across and 2 down, followed by a resize, so that the log covers more
    // than the first paint.
    EXPECT_EQ(1, Planeplot_HandleMouseDown(h, 10, 10, PLANEPLOT_BUTTON_PAN, 0));
    EXPECT_EQ(1, Planeplot_HandleMouseMove(h, 14, 12, PLANEPLOT_HELD_PAN));
    EXPECT_EQ(1, Planeplot_HandleMouseUp(h, 14, 12, PLANEPLOT_BUTTON_PAN, 0));
    state.SetClient(kWindow, Platform2D::Rect{0, 0, 80, 40});
    EXPECT_EQ(1, Planeplot_HandleResize(h));
    EXPECT_EQ(1, Planeplot_Deinit(h));
    EXPECT_EQ(1, Planeplot_Destroy(h));
    // Checked while the fake still exists, and after Destroy, so that the log copied below
    // includes the releases too.
    EXPECT_EQ(std::vector<int>{}, state.Live());
    Recorded r;
    for (const Call& c : state.log) {
        r.names.push_back(c.name);
        r.targets.push_back(c.target);
        r.args.push_back(c.args);
    }
    r.questions = state.presentQuestions;
    return r;
}

// After a recorded session FakeState::current points at a fake that no longer exists. It is set
// back before the base TearDown runs, since the fixture's handle belongs to the fixture's fake.
class PresentMode2DLog : public PresentMode2D {
protected:
    void TearDown() override {
        FakeState::current = &fake;  // the sessions' own fakes have gone
        PresentMode2D::TearDown();
    }
};

TEST_F(PresentMode2D, DefaultsToAutomaticAndRefusesWhatIsNoMode) {
    int mode = -1;
    ASSERT_EQ(1, Planeplot_GetPresentMode(handle, &mode));
    EXPECT_EQ(PLANEPLOT_PRESENT_AUTOMATIC, mode);
    // -1 and 3 lie just outside the modes. 0x101 ends in 01, so it would slip through if only the
    // low byte were read, as it is for the zoom options.
    for (int bad : {-1, 3, 0x101, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(0, Planeplot_SetPresentMode(handle, bad));
        ASSERT_EQ(1, Planeplot_GetPresentMode(handle, &mode));
        EXPECT_EQ(PLANEPLOT_PRESENT_AUTOMATIC, mode);
    }
    EXPECT_EQ(0, Planeplot_GetPresentMode(handle, nullptr));
    EXPECT_EQ(0, Planeplot_SetPresentMode(nullptr, PLANEPLOT_PRESENT_COPY));
    EXPECT_EQ(0, Planeplot_GetPresentMode(nullptr, &mode));
}

// The refused change asks for the other route, so the mode read back and the objects made by the
// second Init both show that copy was kept.
TEST_F(PresentMode2D, IsSetBeforeInitAndKeptAcrossDeinit) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    Init(64, 48);
    EXPECT_EQ(0, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_DIRECT)) << "Init has already chosen";
    int mode = -1;
    ASSERT_EQ(1, Planeplot_GetPresentMode(handle, &mode));
    EXPECT_EQ(PLANEPLOT_PRESENT_COPY, mode);
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    ASSERT_EQ(1, Planeplot_GetPresentMode(handle, &mode));
    EXPECT_EQ(PLANEPLOT_PRESENT_COPY, mode);
    fake.ClearLog();
    Init(64, 48);
    EXPECT_EQ(1, fake.Count("CreateBitmap"));
    EXPECT_EQ(0, fake.Count("CreateHwndRenderTarget"));
}

TEST_F(PresentMode2DLog, DirectModeMakesExactlyTheCallsOfTheDefaultOnAPlainWindow) {
    // The baseline is an automatic session on a top-level window outside Wine. All four
    // combinations of platform and style must match it in call names, targets and arguments.
    const Recorded automatic = RecordSession(nullptr, false, 0);
    const int direct = PLANEPLOT_PRESENT_DIRECT;
    for (bool wine : {false, true}) {
        for (std::uint32_t style : {0u, kChild}) {
            SCOPED_TRACE(std::string(wine ? "Wine" : "Windows") + (style ? ", child" : ", top-level"));
            const Recorded r = RecordSession(&direct, wine, style);
            EXPECT_EQ(automatic.names, r.names);
            EXPECT_EQ(automatic.targets, r.targets);
            EXPECT_EQ(automatic.args, r.args);
            EXPECT_EQ(0, r.questions) << "a mode set asks the platform nothing";
        }
    }
    // Two checks on the baseline itself: it did not take the copy route, and automatic mode does
    // raise the question counter, so the zeros above mean something.
    EXPECT_EQ(0, std::count(automatic.names.begin(), automatic.names.end(), "GetDC"));
    EXPECT_GT(automatic.questions, 0);
}

TEST_F(PresentMode2DLog, AutomaticCopiesOnlyForAChildUnderWine) {
    struct Row {
        const char* name;
        bool wine;
        std::uint32_t style;
        bool copies;
    };
    // Neither Wine nor the child style is enough alone. The last row adds a further style bit to
    // the child bit, so the style must be tested by mask and not by equality.
    const Row rows[] = {{"Windows, top-level", false, 0, false},
                        {"Windows, child", false, kChild, false},
                        {"Wine, top-level", true, 0, false},
                        {"Wine, popup", true, 0x80000000u, false},
                        {"Wine, child", true, kChild | 0x10000000u, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Recorded r = RecordSession(nullptr, row.wine, row.style);
        auto count = [&](const char* name) { return std::count(r.names.begin(), r.names.end(), name); };
        // The session has one Init and one resize. The window target is made once and survives the
        // resize, while the offscreen target is made for each size, hence 1 against 2.
        EXPECT_EQ(row.copies ? 0 : 1, count("CreateHwndRenderTarget"));
        EXPECT_EQ(row.copies ? 2 : 0, count("CreateWicBitmapRenderTarget")) << "Init and the resize";
        EXPECT_EQ(row.copies ? count("EndDraw") : 0, count("SetDIBitsToDevice")) << "every frame is copied";
    }
}

TEST_F(PresentMode2D, CopyModeCreatesTheOffscreenTargetAndCopiesEveryFrame) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    Init(640, 480);
    EXPECT_EQ(kCopyCreationOrder, Filtered(fake, kCopyCreationOrder));
    // The bitmap has the size of the client area, 640 by 480.
    EXPECT_EQ((std::vector<double>{640, 480, 0, 2}), fake.Calls("CreateBitmap")[0]->args);
    EXPECT_EQ(0, fake.presentQuestions) << "copy is what the host asked for";
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    EXPECT_EQ((std::vector<std::string>{"EndDraw", "CopyPixels", "GetDC", "SetDIBitsToDevice", "ReleaseDC"}),
              Filtered(fake, kCopyNames));
    // At 4 bytes a pixel a row takes 2560 bytes and the whole picture 1228800.
    EXPECT_EQ((std::vector<double>{0, 640 * 4, 640 * 480 * 4, 1}), fake.Calls("CopyPixels")[0]->args);
    // The rows top first, 32 bits a pixel as the bitmap holds them.
    EXPECT_EQ((std::vector<double>{0xdc, 640, 480, 480, 640, -480, 0, 1}), fake.Calls("SetDIBitsToDevice")[0]->args);
    // The context given back is the 0xdc that the copy above drew into; each GetDC needs its
    // ReleaseDC.
    EXPECT_EQ((std::vector<double>{double(0x1234), 0xdc}), fake.Calls("ReleaseDC")[0]->args);
    EXPECT_EQ(0, fake.Count("CreateBitmap")) << "nothing is made for a frame";
}

// The copy route draws the frame the window route draws: its text format
// follows the dpi and its brushes the colours, before Init and after.
TEST_F(PresentMode2D, CopyModeKeepsTheDpiAndTheColours) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 192.0f));
    const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
    ASSERT_EQ(1, Planeplot_SetColors(handle, &dark));
    Init(640, 480);
    ASSERT_EQ(1u, fake.Calls("CreateTextFormat").size());
    // The text size is an eighth of the dpi: 192 gives 24 and, after the later change, 144 gives
    // 18. The first was set before Init and the second on a live surface, which has to make a new
    // format.
    EXPECT_EQ(24.0, fake.Calls("CreateTextFormat")[0]->Arg("size"));
    ASSERT_EQ(1, Planeplot_SetDpi(handle, 144.0f));
    EXPECT_EQ(18.0, fake.Calls("CreateTextFormat").back()->Arg("size"));
    const std::vector<const Call*> stops = fake.Calls("CreateGradientStopCollection");
    // back() on an empty vector is undefined, so the test stops here if no stops were created.
    ASSERT_FALSE(stops.empty());
    EXPECT_FLOAT_EQ(dark.gradientTop.red, static_cast<float>(stops.back()->args[4]))
        << "the first stop's colour, after its count, gamma, extend and position";
}

TEST_F(PresentMode2D, CopyModeReleasesInItsOrderAndAResizeRemakesTheOffscreenTarget) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    Init(64, 48);
    fake.ClearLog();
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 100, 30});
    ASSERT_EQ(1, Planeplot_HandleResize(handle));
    EXPECT_EQ((std::vector<double>{100, 30, 0, 2}), fake.Calls("CreateBitmap")[0]->args);
    // Dependents go before what they were made from: the brushes before the target, the target
    // before its bitmap, and the bitmap before the imaging factory.
    const std::vector<std::string> offscreen{"SolidColorBrush", "SolidColorBrush", "SolidColorBrush",
                                             "SolidColorBrush", "LinearGradientBrush", "GradientStopCollection",
                                             "WicBitmapRenderTarget", "WicBitmap", "ImagingFactory"};
    EXPECT_EQ(offscreen, ReleaseKinds(fake)) << "the old size goes once the new one is made";
    // No paint was requested, so this copy comes from HandleResize itself, already at the new
    // size.
    EXPECT_EQ(100, fake.Calls("SetDIBitsToDevice").back()->Arg("width"));
    EXPECT_EQ(30, fake.Calls("SetDIBitsToDevice").back()->Arg("height"));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    // Deinit releases the same offscreen group, with the text format ahead of it and the two
    // factories behind. Those three are absent from the resize list because they do not depend on
    // the size.
    std::vector<std::string> expected{"TextFormat"};
    expected.insert(expected.end(), offscreen.begin(), offscreen.end());
    expected.insert(expected.end(), {"D2DFactory", "WriteFactory"});
    EXPECT_EQ(expected, ReleaseKinds(fake));
}

TEST_F(PresentMode2D, CopyModeFailsEachCreationInTurnAndStaysInitialisable) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    // Step k lets k - 1 creations succeed and fails the next. At step 5, for example, both drawing
    // factories, the imaging factory and the bitmap exist when the target fails, and all four must
    // be released.
    for (std::size_t k = 1; k <= kCopyCreationOrder.size(); ++k) {
        SCOPED_TRACE(kCopyCreationOrder[k - 1] + " (step " + std::to_string(k) + ")");
        fake.ClearLog();
        fake.FailCreation(static_cast<int>(k));
        fake.SetClient(kWindow, Platform2D::Rect{0, 0, 64, 48});
        EXPECT_EQ(0, Planeplot_Init(handle, kWindow));
        fake.ClearFailures();
        EXPECT_FALSE(D().IsInitiated());
        EXPECT_EQ(nullptr, D().Surface());
        // Together these two mean that every object made before the failure was released exactly
        // once: none is left and none was released twice.
        EXPECT_EQ(std::vector<int>{}, fake.Live());
        EXPECT_EQ(std::vector<int>{}, fake.OverReleased());
        EXPECT_EQ(1, Planeplot_Init(handle, kWindow)) << "the drawer can be initiated again";
        EXPECT_EQ(1, Planeplot_HandlePaint(handle));
        EXPECT_EQ(1, fake.Count("SetDIBitsToDevice"));
        // Without this the next round's Init would be refused as a second one, whatever creation
        // was set to fail.
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

// A failed copy still lets HandlePaint answer 1 and does not rebuild the target. The steps after
// the failing one are skipped, except that a context already obtained is still released.
TEST_F(PresentMode2D, ACopyTheWindowRefusesIsNotActedOn) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    Init(64, 48);
    struct Row {
        const char* call;
        std::vector<std::string> made;
    };
    const Row rows[] = {{"CopyPixels", {"EndDraw", "CopyPixels"}},
                        {"GetDC", {"EndDraw", "CopyPixels", "GetDC"}},
                        {"SetDIBitsToDevice", {"EndDraw", "CopyPixels", "GetDC", "SetDIBitsToDevice", "ReleaseDC"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        fake.ClearLog();
        fake.FailCall(row.call);
        EXPECT_EQ(1, Planeplot_HandlePaint(handle));
        EXPECT_EQ(row.made, Filtered(fake, kCopyNames));
        // The failure set above applies to one call, so this second paint runs the full sequence
        // without clearing it.
        fake.ClearLog();
        EXPECT_EQ(1, Planeplot_HandlePaint(handle)) << "the next frame copies again";
        EXPECT_EQ(1, fake.Count("ReleaseDC"));
    }
}

TEST_F(PresentMode2D, APictureInCopyModeIsDrawnOnItsOwnAndNotCopiedToTheWindow) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    Init(64, 48);
    fake.ClearLog();
    // The caller provides the memory: 48 rows of 256 bytes, 12288 in all.
    std::vector<std::uint8_t> pixels(64 * 48 * 4);
    ASSERT_EQ(1, Planeplot_RenderToBitmap(handle, pixels.data(), 64, 48, 64 * 4));
    // This one bitmap is the picture's own; the window's offscreen bitmap was made during Init,
    // before the log was cleared.
    EXPECT_EQ(1, fake.Count("CreateBitmap"));
    EXPECT_EQ(0, fake.Count("GetDC"));
}

TEST_F(PresentMode2D, ARecreatedTargetInCopyModeMakesTheOffscreenObjectsAgain) {
    ASSERT_EQ(1, Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_COPY));
    Init(64, 48);
    fake.ClearLog();
    // The first EndDraw reports a lost target. HandlePaint then remakes the target and draws the
    // frame again within the same call, which gives two EndDraw calls and still a result of 1.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    EXPECT_EQ(1, fake.Count("CreateWicBitmapRenderTarget"));
    EXPECT_EQ(2, fake.Count("EndDraw"));
    EXPECT_EQ(1, fake.Count("SetDIBitsToDevice")) << "only the frame that succeeded is copied";
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
