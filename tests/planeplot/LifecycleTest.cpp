/*
 * These tests drive the Planeplot_ exports through create, init, deinit and destroy, checking what
 * each state allows and what survives a change of state. The fixture supplies a created but
 * uninitiated handle and a fake platform that logs calls and tracks live objects; Init() takes the
 * handle to the initiated state. Exports answer 1 for success and 0 for failure, so where the
 * reason matters a test goes past them to D(), the drawer behind the handle, and reads the text
 * with MessageOf. Many outputs start from a value the call would not write, which shows whether it
 * wrote at all.
 */
#include <cstring>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

using Lifecycle = PlaneplotTest;

TEST_F(Lifecycle, EveryExportButCreateRejectsANullHandle) {
    // 7 is neither a count of an empty plot nor an initiated state, so a getter that wrote before
    // testing the handle would show up at the end.
    int out = 7;
    PlaneplotBool flag = true;
    struct Row {
        const char* name;
        // std::function gives the lambdas with and without captures one common type, so they fit
        // in one array.
        std::function<int()> call;
    };
    // The callback setters and the getters receive valid second arguments, which leaves the null
    // handle as the reason for the 0.
    const Row rows[] = {
        {"Destroy", [] { return Planeplot_Destroy(nullptr); }},
        {"Init", [] { return Planeplot_Init(nullptr, kWindow); }},
        {"Deinit", [] { return Planeplot_Deinit(nullptr); }},
        {"GetInitiated", [&] { return Planeplot_GetInitiated(nullptr, &out); }},
        {"HandleResize", [] { return Planeplot_HandleResize(nullptr); }},
        {"HandlePaint", [] { return Planeplot_HandlePaint(nullptr); }},
        {"HandleMouseMove", [] { return Planeplot_HandleMouseMove(nullptr, 1, 2, PLANEPLOT_HELD_PAN); }},
        {"HandleMouseDown", [] { return Planeplot_HandleMouseDown(nullptr, 1, 2, PLANEPLOT_BUTTON_PAN, 0); }},
        {"HandleMouseUp", [] { return Planeplot_HandleMouseUp(nullptr, 1, 2, PLANEPLOT_RELEASE_ZOOM, 0); }},
        {"SetUpdateGraphCallback", [] { return Planeplot_SetUpdateGraphCallback(nullptr, &Host::Update); }},
        {"SetUpdateParametricGraphCallback",
         [] { return Planeplot_SetUpdateParametricGraphCallback(nullptr, &Host::UpdateParametric); }},
        {"SetGetGraphPropertiesCallback",
         [] { return Planeplot_SetGetGraphPropertiesCallback(nullptr, &Host::Properties); }},
        {"SetGetParametricGraphSizeCallback",
         [] { return Planeplot_SetGetParametricGraphSizeCallback(nullptr, &Host::Size); }},
        {"GetProportionalZoom", [&] { return Planeplot_GetProportionalZoom(nullptr, &flag); }},
        {"SetProportionalZoom", [] { return Planeplot_SetProportionalZoom(nullptr, 1); }},
        {"GetZoomToMouse", [&] { return Planeplot_GetZoomToMouse(nullptr, &flag); }},
        {"SetZoomToMouse", [] { return Planeplot_SetZoomToMouse(nullptr, 1); }},
        {"AddGraph", [] { return Planeplot_AddGraph(nullptr); }},
        {"AddParametricGraph", [] { return Planeplot_AddParametricGraph(nullptr); }},
        {"InsertGraph", [] { return Planeplot_InsertGraph(nullptr, 0); }},
        {"InsertParametricGraph", [] { return Planeplot_InsertParametricGraph(nullptr, 0); }},
        {"DeleteGraph", [] { return Planeplot_DeleteGraph(nullptr, 0); }},
        {"GraphCount", [&] { return Planeplot_GraphCount(nullptr, &out); }},
        {"UpdateGraphCache", [] { return Planeplot_UpdateGraphCache(nullptr, 0); }},
        {"UpdateGraphCaches", [] { return Planeplot_UpdateGraphCaches(nullptr); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(0, row.call());
    }
    // These run after the whole table: no row may have touched its output, called the platform or
    // called back into the host.
    EXPECT_EQ(7, out);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(fake.log.empty());
}

// The fixture's own handle is the first drawer here and other is the second. Only the first is
// initiated, so a state shared between drawers would make the second report 1.
TEST_F(Lifecycle, CreateWithoutAVariableFailsAndEachCreateIsIndependent) {
    EXPECT_EQ(0, Planeplot_Create(nullptr));
    PlaneplotHandle other = nullptr;
    ASSERT_EQ(1, Planeplot_Create(&other));
    EXPECT_NE(handle, other);
    Init();
    // 5 is neither answer, so reading 0 below proves that the call wrote the state of the
    // untouched drawer.
    int initiated = 5;
    ASSERT_EQ(1, Planeplot_GetInitiated(other, &initiated));
    EXPECT_EQ(0, initiated);
    // other is local to this test, so it has to be destroyed here.
    EXPECT_EQ(1, Planeplot_Destroy(other));
}

// The state goes out as a full int. With all four bytes of the pattern nonzero, a one-byte write
// would leave 0xDEADBE00 instead of 0, or 0xDEADBE01 instead of 1.
TEST_F(Lifecycle, GetInitiatedWritesFourBytesInBothStates) {
    std::uint32_t out = 0xDEADBEEF;
    ASSERT_EQ(1, Planeplot_GetInitiated(handle, reinterpret_cast<int*>(&out)));
    EXPECT_EQ(0u, out);
    Init();
    out = 0xDEADBEEF;
    ASSERT_EQ(1, Planeplot_GetInitiated(handle, reinterpret_cast<int*>(&out)));
    EXPECT_EQ(1u, out);
    // A null output fails even on an initiated drawer, where the handle and the state are both
    // good.
    EXPECT_EQ(0, Planeplot_GetInitiated(handle, nullptr));
}

// Each refusal is tried twice: through the export, which shows only the 0, and directly on the
// drawer, which shows the message. Neither attempt may leave a trace in the drawer or on the
// platform.
TEST_F(Lifecycle, InitRejectsTheInvalidWindowAndASecondInit) {
    EXPECT_EQ(0, Planeplot_Init(handle, Platform2D::InvalidWindow()));
    EXPECT_FALSE(D().IsInitiated());
    EXPECT_TRUE(fake.log.empty()) << "nothing is created for window -1";
    EXPECT_EQ("Internal error: invalid window handle!", MessageOf([&] { D().Init(Platform2D::InvalidWindow()); }));

    Init();
    // The count is taken after the good Init, so an object created by either refused attempt below
    // would raise it.
    const std::size_t created = fake.ObjectCount();
    void* other = reinterpret_cast<void*>(std::uintptr_t{0x9999});
    EXPECT_EQ(0, Planeplot_Init(handle, other));
    EXPECT_EQ("Cannot initiate, already initiated!", MessageOf([&] { D().Init(other); }));
    EXPECT_EQ(created, static_cast<std::size_t>(fake.ObjectCount()));
    // Both the view and the surface keep the window of their own, so each is checked: a refused
    // Init must not redirect either of them.
    EXPECT_EQ(kWindow, D().View()->hwnd);
    EXPECT_EQ(kWindow, D().Surface()->Window());
}

// A null window counts as a window here, unlike InvalidWindow(), which Init refuses. The second
// Deinit fails because the first has already returned the drawer to the uninitiated state.
TEST_F(Lifecycle, NullWindowIsAcceptedAndDeinitTwiceFailsTheSecondTime) {
    ASSERT_EQ(1, Planeplot_Init(handle, nullptr));
    EXPECT_EQ(1, Planeplot_Deinit(handle));
    EXPECT_EQ(0, Planeplot_Deinit(handle));
    EXPECT_EQ("Cannot deinitiate, drawer is not initiated!", MessageOf([&] { D().Deinit(); }));
}

// Destroy is called without a Deinit before it, and with a graph still present, so it has to
// release the graph and the surface itself.
TEST_F(Lifecycle, DestroyDeinitiatesAnInitiatedDrawerAndReleasesEverything) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_Destroy(handle));
    // The handle is dead after Destroy and must not stay in the fixture.
    handle = nullptr;
    EXPECT_EQ(std::vector<int>{}, fake.Live());
}

// The first byte receives the option and the second is a guard. 0xCD surviving in the second shows
// that exactly one byte is written, and 0xAB surviving in the first shows that a failed getter
// writes none.
TEST_F(Lifecycle, ZoomOptionsNeedAnInitiatedDrawerAndWriteOneByteOnlyOnSuccess) {
    unsigned char bytes[2] = {0xAB, 0xCD};
    auto* flag = reinterpret_cast<PlaneplotBool*>(bytes);
    EXPECT_EQ(0, Planeplot_GetProportionalZoom(handle, flag));
    EXPECT_EQ(0xAB, bytes[0]);
    // The refused setters ask for the opposite of each default: 0 for proportional zoom and 1 for
    // zoom-to-mouse. Reading 1 and 0 after Init therefore proves that they stored nothing.
    EXPECT_EQ(0, Planeplot_SetProportionalZoom(handle, 0));
    EXPECT_EQ(0, Planeplot_GetZoomToMouse(handle, flag));
    EXPECT_EQ(0, Planeplot_SetZoomToMouse(handle, 1));
    Init();
    ASSERT_EQ(1, Planeplot_GetProportionalZoom(handle, flag));
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(0xCD, bytes[1]);
    ASSERT_EQ(1, Planeplot_GetZoomToMouse(handle, flag));
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(0, Planeplot_GetZoomToMouse(handle, nullptr));
    EXPECT_EQ(0, Planeplot_GetProportionalZoom(handle, nullptr));
}

// The setters take an int but look at its low byte: 0x100 and 0x200 end in 00 and mean false,
// 0x1FF ends in FF and means true. A plain test against zero would take all three as true.
TEST_F(Lifecycle, BoolArgumentsReadOnlyTheLowByte) {
    Init();
    PlaneplotBool flag = true;
    ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 0x100));
    ASSERT_EQ(1, Planeplot_GetZoomToMouse(handle, &flag));
    EXPECT_FALSE(flag);
    ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 0x1FF));
    ASSERT_EQ(1, Planeplot_GetZoomToMouse(handle, &flag));
    EXPECT_TRUE(flag);
    ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 0x200));
    ASSERT_EQ(1, Planeplot_GetProportionalZoom(handle, &flag));
    EXPECT_FALSE(flag);
}

TEST_F(Lifecycle, OptionsAndCallbacksSurviveDeinitButTheGraphsDoNot) {
    Init();
    // Both options are moved away from their defaults, so a reset by Deinit or by the second Init
    // would be visible.
    ASSERT_EQ(1, Planeplot_SetZoomToMouse(handle, 1));
    ASSERT_EQ(1, Planeplot_SetProportionalZoom(handle, 0));
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_Deinit(handle));
    Init();
    int count = -1;
    ASSERT_EQ(1, Planeplot_GraphCount(handle, &count));
    EXPECT_EQ(0, count);
    PlaneplotBool flag = false;
    ASSERT_EQ(1, Planeplot_GetZoomToMouse(handle, &flag));
    EXPECT_TRUE(flag);
    ASSERT_EQ(1, Planeplot_GetProportionalZoom(handle, &flag));
    EXPECT_FALSE(flag);
    // Clearing the log leaves only the callback made by the next AddGraph to be counted.
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    EXPECT_EQ(1, fake.Count("host:Update")) << "the update callback is still registered";
    EXPECT_EQ(-8.01, View().xMin) << "a new Init starts from the initial view";
}

// Each operation is checked by two routes: the export must answer 0, and the direct call must fail
// with the exact text. The handle stays uninitiated throughout, so one drawer serves all rows.
TEST_F(Lifecycle, EveryOperationNeedingAnInitiatedDrawerFailsWithItsMessage) {
    int count = 99;
    PlaneplotBool flag = true;
    struct Row {
        const char* message;
        std::function<int()> viaExport;  // empty where no export reaches the operation alone
        std::function<void(Drawer2D&)> direct;
    };
    // Mouse down and mouse up are expected to fail with the mouse move text, and several add and
    // insert rows share one message too, so the trace text alone does not identify a row.
    const Row rows[] = {
        {"Cannot deinitiate, drawer is not initiated!", [&] { return Planeplot_Deinit(handle); },
         [](Drawer2D& d) { d.Deinit(); }},
        {"Cannot handle resize, not initiated!", [&] { return Planeplot_HandleResize(handle); },
         [](Drawer2D& d) { d.HandleResize(); }},
        {"Cannot render, not initiated!", [&] { return Planeplot_HandlePaint(handle); },
         [](Drawer2D& d) { d.HandlePaint(); }},
        {"Cannot render, not initiated!", nullptr, [](Drawer2D& d) { d.Render(); }},
        {"Internal error: Cannot handle mouse move, not initiated!",
         [&] { return Planeplot_HandleMouseMove(handle, 1, 1, PLANEPLOT_HELD_PAN); },
         [](Drawer2D& d) { d.HandleMouseMove(1, 1, PLANEPLOT_HELD_PAN); }},
        {"Internal error: Cannot handle mouse move, not initiated!",
         [&] { return Planeplot_HandleMouseDown(handle, 1, 1, PLANEPLOT_BUTTON_PAN, 0); },
         [](Drawer2D& d) { d.HandleMouseDown(1, 1, PLANEPLOT_BUTTON_PAN); }},
        {"Internal error: Cannot handle mouse move, not initiated!",
         [&] { return Planeplot_HandleMouseUp(handle, 1, 1, PLANEPLOT_RELEASE_ZOOM, 0); },
         [](Drawer2D& d) { d.HandleMouseUp(PLANEPLOT_RELEASE_ZOOM); }},
        {"Cannot get proportional zoom value, not initiated!",
         [&] { return Planeplot_GetProportionalZoom(handle, &flag); },
         [](Drawer2D& d) { d.GetProportionalZoom(); }},
        {"Cannot set proportional zoom value, not initiated!",
         [&] { return Planeplot_SetProportionalZoom(handle, 1); }, [](Drawer2D& d) { d.SetProportionalZoom(true); }},
        {"Cannot get zoom-to-mouse value, not initiated!", [&] { return Planeplot_GetZoomToMouse(handle, &flag); },
         [](Drawer2D& d) { d.GetZoomToMouse(); }},
        {"Cannot set zoom-to-mouse value, not initiated!", [&] { return Planeplot_SetZoomToMouse(handle, 1); },
         [](Drawer2D& d) { d.SetZoomToMouse(true); }},
        {"Cannot add graph, not initiated!", [&] { return Planeplot_AddGraph(handle); },
         [](Drawer2D& d) { d.AddGraph(); }},
        {"Cannot add graph, not initiated!", [&] { return Planeplot_AddParametricGraph(handle); },
         [](Drawer2D& d) { d.AddParametricGraph(); }},
        {"Cannot insert graph, not initiated!", [&] { return Planeplot_InsertGraph(handle, 0); },
         [](Drawer2D& d) { d.InsertGraph(0); }},
        {"Cannot insert graph, not initiated!", [&] { return Planeplot_InsertParametricGraph(handle, 0); },
         [](Drawer2D& d) { d.InsertParametricGraph(0); }},
        {"Cannot delete graph, not initiated!", [&] { return Planeplot_DeleteGraph(handle, 0); },
         [](Drawer2D& d) { d.DeleteGraph(0); }},
        {"Cannot return graph count, not initiated!", [&] { return Planeplot_GraphCount(handle, &count); },
         [](Drawer2D& d) { d.GraphCount(); }},
        {"Cannot update graph cache, not initiated!", [&] { return Planeplot_UpdateGraphCache(handle, 0); },
         [](Drawer2D& d) { d.RefreshGraphCache(0); }},
        {"Cannot update graph caches, not initiated!", [&] { return Planeplot_UpdateGraphCaches(handle); },
         [](Drawer2D& d) { d.RefreshGraphCaches(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // Calling an empty std::function throws, so the row without an export skips this half.
        if (row.viaExport) {
            EXPECT_EQ(0, row.viaExport());
        }
        EXPECT_EQ(row.message, MessageOf([&] { row.direct(D()); }));
    }
    // The failed getters ran with valid outputs, which must still hold their starting values.
    EXPECT_EQ(99, count);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(fake.log.empty());
}

// Callbacks can be registered before Init, as this is no operation on the plot itself. They first
// run when a graph is added, and one parametric graph asks for its size, its points and its
// properties once each.
TEST_F(Lifecycle, CallbackSettersOnAnUninitiatedDrawerStoreAndCallNothing) {
    RegisterAllCallbacks();
    EXPECT_TRUE(fake.log.empty());
    Init();
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    EXPECT_EQ(1, fake.Count("host:Size"));
    EXPECT_EQ(1, fake.Count("host:UpdateParametric"));
    EXPECT_EQ(1, fake.Count("host:Properties"));
}

TEST_F(Lifecycle, GraphCountWritesTheCount) {
    Init();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
    }
    // -1 cannot be a count, so 3 must have come from the call.
    int count = -1;
    ASSERT_EQ(1, Planeplot_GraphCount(handle, &count));
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, Planeplot_GraphCount(handle, nullptr));
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
