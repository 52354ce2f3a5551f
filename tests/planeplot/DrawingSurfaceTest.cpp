/*
 * Checks the life of the drawing surface's platform objects: which are made, with what values, in
 * what order they go and what is left when a step fails. The two factories live as long as the
 * surface, while the eight objects bound to the window come with Init and are released and made
 * anew when the platform asks for it. A failed recreation leaves the surface initiated but without
 * resources, and the next draw or resize tries again. The tests make chosen creation calls fail
 * and compare the fake's record of live and released objects.
 */
#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

using Surface = PlaneplotTest;

// Step k of the tests below is entry k - 1. The solid brushes are not all together: three come
// before the text format and the label brush after it, so a name alone does not identify a step.
const std::vector<std::string> kCreationOrder{
    "D2D1CreateFactory",     "DWriteCreateFactory",   "CreateHwndRenderTarget", "CreateGradientStopCollection",
    "CreateLinearGradientBrush", "CreateSolidColorBrush", "CreateSolidColorBrush", "CreateSolidColorBrush",
    "CreateTextFormat",      "CreateSolidColorBrush"};

// Runs parallel to kCreationOrder, entry for entry. Steps 1 and 3 share one text, so that message
// alone does not tell the factory from the render target.
const char* const kCreationMessages[] = {
    "Cannot initialize Direct2D!",      "Cannot initialize Direct Write!",         "Cannot initialize Direct2D!",
    "Cannot create gradient stop collection!", "Cannot create linear gradient brush!", "Cannot create solid color brush!",
    "Cannot create graph brush!",       "Cannot create interface brush!",          "Cannot create text format!",
    "Cannot create label brush!"};

// The promised release order of the window-bound objects, by kind and position.
std::vector<std::string> ReleaseKinds(const FakeState& fake) {
    std::vector<std::string> kinds;
    for (int id : fake.ReleaseOrder()) {
        kinds.push_back(fake.KindOf(id));
    }
    return kinds;
}

TEST_F(Surface, InitCreatesEveryResourceWithItsFixedValues) {
    Init(640, 480);
    EXPECT_EQ(kCreationOrder,
              Filtered(fake, kCreationOrder));  // every creation, in order
    EXPECT_EQ((std::vector<double>{0, 0, 0}), fake.Calls("D2D1CreateFactory")[0]->args);
    EXPECT_EQ((std::vector<double>{0, 1}), fake.Calls("DWriteCreateFactory")[0]->args);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 96, 96, 0, 0, double(0x1234), 640, 480, 0}),
              fake.Calls("CreateHwndRenderTarget")[0]->args);
    // After the count of 2 and two zeros come the stops, five values each: position, then red,
    // green, blue and alpha. White at 0 turns into a pale blue at 1.
    EXPECT_EQ((std::vector<double>{2, 0, 0, 0, 1, 1, 1, 1, 1, 0.91f, 0.95f, 0.97f, 1}),
              fake.Calls("CreateGradientStopCollection")[0]->args);
    const Brushes b = CurrentBrushes();
    // The gradient runs straight down from (0, 0) to (0, 480), the full client height. The last
    // argument is the stop collection, whose id follows the target's.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 480, 0, double(b.target + 1)}),
              fake.Calls("CreateLinearGradientBrush")[0]->args);
    // All four start as opaque black; the colour a frame needs is set on the brush while drawing.
    for (const Call* brush : fake.Calls("CreateSolidColorBrush")) {
        EXPECT_EQ((std::vector<double>{0, 0, 0, 1, 0}), brush->args);
    }
    const Call& format = *fake.Calls("CreateTextFormat")[0];
    EXPECT_EQ(u"Calibri", format.text);
    EXPECT_EQ(u"en-US", format.text2);
    EXPECT_EQ((std::vector<double>{0, 400, 0, 5, 12}), format.args);
    EXPECT_EQ((std::vector<double>{0}), fake.Calls("SetTextAlignment")[0]->args);
    EXPECT_EQ(0, fake.Count("BeginDraw")) << "Init draws nothing";
}

TEST_F(Surface, DeinitReleasesInThePromisedOrderThenTheFactories) {
    Init();
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    EXPECT_EQ((std::vector<std::string>{"SolidColorBrush", "TextFormat", "GradientStopCollection",
                                        "LinearGradientBrush", "SolidColorBrush", "SolidColorBrush",
                                        "SolidColorBrush", "HwndRenderTarget", "D2DFactory", "WriteFactory"}),
              ReleaseKinds(fake));
    const std::vector<int> brushes = fake.Created("CreateSolidColorBrush");
    const std::vector<int> order = fake.ReleaseOrder();
    // The kinds cannot tell the four solid brushes apart, so the ids do: the label brush, made
    // last, goes first, and the other three go in the order they were made.
    EXPECT_EQ(brushes[3], order[0]);
    EXPECT_EQ((std::vector<int>{brushes[0], brushes[1], brushes[2]}), std::vector<int>(order.begin() + 4, order.begin() + 7));
    EXPECT_EQ(std::vector<int>{}, fake.Live());
}

TEST_F(Surface, AFailureAtEveryCreationStepUndoesInitCompletely) {
    for (std::size_t k = 1; k <= kCreationOrder.size(); ++k) {
        SCOPED_TRACE(kCreationOrder[k - 1] + " (step " + std::to_string(k) + ")");
        // Clearing the log limits the release list to this round, since the Deinit that ended the
        // previous round released ten objects too.
        fake.ClearLog();
        fake.FailCreation(static_cast<int>(k));
        fake.SetClient(kWindow, Platform2D::Rect{0, 0, 800, 600});
        EXPECT_EQ(0, Planeplot_Init(handle, kWindow));
        EXPECT_FALSE(D().IsInitiated());
        EXPECT_EQ(nullptr, D().View());
        EXPECT_EQ(nullptr, D().Surface());
        EXPECT_EQ(std::vector<int>{}, fake.Live());
        EXPECT_EQ(std::vector<int>{}, fake.OverReleased());
        // What was made is released in the promised order, the factories last.
        std::vector<std::string> expected;
        // Step k itself failed, so only k - 1 objects were made. For k = 9, the text format, that
        // is eight: both factories, the target, the stop collection, the gradient brush and three
        // solid brushes.
        const std::vector<std::string> made(kCreationOrder.begin(), kCreationOrder.begin() + (k - 1));
        auto madeCount = [&](const std::string& name) {
            return static_cast<std::size_t>(std::count(made.begin(), made.end(), name));
        };
        if (madeCount("CreateSolidColorBrush") == 4) expected.push_back("SolidColorBrush");
        if (madeCount("CreateTextFormat")) expected.push_back("TextFormat");
        if (madeCount("CreateGradientStopCollection")) expected.push_back("GradientStopCollection");
        if (madeCount("CreateLinearGradientBrush")) expected.push_back("LinearGradientBrush");
        for (std::size_t i = 0; i < std::min<std::size_t>(3, madeCount("CreateSolidColorBrush")); ++i) {
            expected.push_back("SolidColorBrush");
        }
        if (madeCount("CreateHwndRenderTarget")) expected.push_back("HwndRenderTarget");
        if (madeCount("D2D1CreateFactory")) expected.push_back("D2DFactory");
        if (madeCount("DWriteCreateFactory")) expected.push_back("WriteFactory");
        EXPECT_EQ(expected, ReleaseKinds(fake));
        // The armed failure was used up by the first Init, so this one goes through, and the
        // Deinit after it leaves the drawer ready for the next k.
        EXPECT_EQ(1, Planeplot_Init(handle, kWindow)) << "the drawer can be initiated again";
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

TEST_F(Surface, EachCreationStepFailsWithItsOwnMessage) {
    auto system = Platform2D::CreateSystem();
    for (std::size_t k = 1; k <= kCreationOrder.size(); ++k) {
        SCOPED_TRACE(kCreationMessages[k - 1]);
        fake.FailCreation(static_cast<int>(k));
        EXPECT_EQ(kCreationMessages[k - 1], MessageOf([&] {
                      // The constructor makes the two factories and Init the other eight objects,
                      // so both run inside the lambda: steps 1 and 2 already throw from the
                      // constructor.
                      DrawingSurface surface(*system);
                      surface.Init(kWindow);
                  }));
        fake.ClearFailures();
    }
    // In each round the surface has been destroyed or was never completed, so even a first factory
    // whose successor failed must have been released.
    EXPECT_EQ(std::vector<int>{}, fake.Live());
}

TEST_F(Surface, FailureAtTheTextFormatReleasesTheRestAndKeepsTheFactories) {
    auto system = Platform2D::CreateSystem();
    DrawingSurface surface(*system);
    fake.ClearLog();
    fake.FailCall("CreateTextFormat");
    EXPECT_EQ("Cannot create text format!", MessageOf([&] { surface.Init(kWindow); }));
    EXPECT_EQ((std::vector<std::string>{"GradientStopCollection", "LinearGradientBrush", "SolidColorBrush",
                                        "SolidColorBrush", "SolidColorBrush", "HwndRenderTarget"}),
              ReleaseKinds(fake));
    EXPECT_FALSE(surface.IsInitiated());
    // The surface still exists and holds the factories for its whole life; a failed Init gives up
    // only what Init itself had made.
    EXPECT_EQ(2u, fake.Live().size()) << "the two factories";
}

TEST_F(Surface, StateMessagesOfTheSurface) {
    auto system = Platform2D::CreateSystem();
    DrawingSurface surface(*system);
    EXPECT_EQ("Internal error: Cannot deinitiate, not initiated!", MessageOf([&] { surface.Deinit(); }));
    EXPECT_EQ("Internal error: Cannot reinitiate, not initiated!", MessageOf([&] { surface.Reinit(); }));
    EXPECT_EQ("Internal error: Cannot handle resize, not initiated!", MessageOf([&] { surface.HandleResize(); }));
    EXPECT_EQ("Internal error: Invalid window handle!", MessageOf([&] { surface.Init(Platform2D::InvalidWindow()); }));
    EXPECT_TRUE(Platform2D::IsInvalidWindow(surface.Window())) << "hwnd stays as it was";
    surface.Init(kWindow);
    const int objects = fake.ObjectCount();
    EXPECT_EQ("Internal error: Cannot initiate, already initiated!", MessageOf([&] { surface.Init(kWindow); }));
    EXPECT_EQ(objects, fake.ObjectCount());
    EXPECT_EQ(0, fake.Count("Release"));
}

TEST_F(Surface, DestroyingAnUninitiatedSurfaceReleasesOnlyTheFactories) {
    auto system = Platform2D::CreateSystem();
    { DrawingSurface surface(*system); }
    EXPECT_EQ((std::vector<std::string>{"D2DFactory", "WriteFactory"}), ReleaseKinds(fake));
}

TEST_F(Surface, ReinitMakesNewObjectsSizedToTheCurrentClientArea) {
    Init();
    const Brushes before = CurrentBrushes();
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, 320, 200});
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandleResize(handle));  // the view learns the new size first
    // Armed after the resize, which draws a frame of its own and would otherwise use the failure
    // up.
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    const Brushes after = CurrentBrushes();
    EXPECT_NE(before.target, after.target);
    const Call& target = *fake.Calls("CreateHwndRenderTarget")[0];
    EXPECT_EQ(320, target.Arg("width"));
    EXPECT_EQ(200, target.Arg("height"));
    EXPECT_EQ((std::vector<double>{0, 0, 0, 200, 0, double(after.target + 1)}),
              fake.Calls("CreateLinearGradientBrush")[0]->args);
    EXPECT_EQ(u"Calibri", fake.Calls("CreateTextFormat")[0]->text);
    EXPECT_EQ(12, fake.Calls("CreateTextFormat")[0]->Arg("size"));
}

TEST_F(Surface, ARecreationThatFailsIsRetriedByTheNextRenderOrResize) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
    // Each recreation makes the target, the stop collection and the gradient brush, then fails at
    // the first solid brush and gives the three back. That is why every call below shows one
    // target creation and still ends with two live objects.
    fake.FailEvery("CreateSolidColorBrush");
    EXPECT_EQ(0, Planeplot_HandlePaint(handle));
    // Being initiated and having resources are separate states. Staying initiated is what lets a
    // later call rebuild the objects instead of being refused.
    EXPECT_TRUE(D().Surface()->IsInitiated());
    EXPECT_FALSE(D().Surface()->HasResources());
    EXPECT_EQ(2u, fake.Live().size()) << "only the factories are left";

    struct Row {
        const char* name;
        std::function<int()> call;
    };
    const Row rows[] = {
        {"paint", [&] { return Planeplot_HandlePaint(handle); }},
        {"resize", [&] { return Planeplot_HandleResize(handle); }},
        {"pan", [&] {
             // The press only sets the drag mode and draws nothing, so the recreation counted for
             // this row comes from the move.
             Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0);
             return Planeplot_HandleMouseMove(handle, 5, 5, PLANEPLOT_HELD_PAN);
         }},
        {"add", [&] { return Planeplot_AddGraph(handle); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fake.ClearLog();
        EXPECT_EQ(0, row.call());
        EXPECT_EQ(0, fake.Count("BeginDraw")) << "nothing draws with missing objects";
        EXPECT_EQ(0, fake.Count("Resize"));
        EXPECT_EQ(1, fake.Count("CreateHwndRenderTarget")) << "each call tries the recreation again";
        EXPECT_EQ(2u, fake.Live().size());
    }
    fake.ClearFailures();
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_HandlePaint(handle)) << "the drawer recovers once the platform lets it";
    EXPECT_EQ(1, fake.Count("BeginDraw"));
    EXPECT_TRUE(D().Surface()->HasResources());
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    EXPECT_EQ(std::vector<int>{}, fake.Live());
}

TEST_F(Surface, ARecreationFailingAtAnyStepLeavesOnlyTheFactoriesUntilItSucceeds) {
    Init();
    // The frame's text layouts are creation calls too, so each step is named
    // with its occurrence among the calls of that name.
    const std::vector<std::string> steps(kCreationOrder.begin() + 2, kCreationOrder.end());
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        const std::string& name = steps[k - 1];
        SCOPED_TRACE(name + " (step " + std::to_string(k) + ")");
        fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
        // The third argument picks the occurrence. For step 8 the name is CreateSolidColorBrush,
        // found four times in steps 1 to 8, so the fourth such call fails; the text format of step
        // 7 occurs once and gets 1.
        fake.FailCall(name, Platform2D::kFail,
                      static_cast<int>(std::count(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), name)));
        fake.ClearLog();
        EXPECT_EQ(0, Planeplot_HandlePaint(handle));
        // The failing call is recorded too, so step k shows k calls; more would mean that creation
        // went on after the failure.
        EXPECT_EQ(k, static_cast<std::size_t>(fake.Count("CreateHwndRenderTarget") +
                                              fake.Count("CreateGradientStopCollection") +
                                              fake.Count("CreateLinearGradientBrush") +
                                              fake.Count("CreateSolidColorBrush") + fake.Count("CreateTextFormat")));
        EXPECT_FALSE(D().Surface()->HasResources());
        EXPECT_EQ(2u, fake.Live().size()) << "only the factories";
        EXPECT_EQ(std::vector<int>{}, fake.OverReleased());
        fake.ClearLog();
        ASSERT_EQ(1, Planeplot_HandlePaint(handle));
        // The target is made once and the frame drawn once. This also gives the next k a complete
        // set of objects to lose.
        EXPECT_EQ((std::vector<std::string>{"CreateHwndRenderTarget", "BeginDraw", "EndDraw"}),
                  Filtered(fake, {"CreateHwndRenderTarget", "BeginDraw", "EndDraw"}));
    }
}

TEST_F(Surface, TwoDrawersShareNothing) {
    Init();
    void* otherWindow = reinterpret_cast<void*>(std::uintptr_t{0x5678});
    // A client area 100 pixels wide gives a view of 101 columns, so the sample counts 801 and 101
    // below tell which drawer asked for the update.
    fake.SetClient(otherWindow, Platform2D::Rect{0, 0, 100, 80});
    PlaneplotHandle other = nullptr;
    ASSERT_EQ(1, Planeplot_Create(&other));
    ASSERT_EQ(1, Planeplot_Init(other, otherWindow));
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(other, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(other));
    const auto updates = fake.Calls("host:Update");
    ASSERT_EQ(2u, updates.size());
    EXPECT_EQ(801, updates[0]->Arg("count"));
    EXPECT_EQ(101, updates[1]->Arg("count"));
    const std::size_t live = fake.Live().size();
    ASSERT_EQ(1, Planeplot_Destroy(other));
    // The ten are two factories, the target, the stop collection, the gradient brush, four solid
    // brushes and the text format. Destroy is called here without a Deinit before it and releases
    // them itself.
    EXPECT_EQ(live - 10, fake.Live().size()) << "destroying one drawer releases exactly its ten objects";
    ASSERT_EQ(1, Planeplot_HandlePaint(handle));
    int count = 0;
    ASSERT_EQ(1, Planeplot_GraphCount(handle, &count));
    EXPECT_EQ(1, count);
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
