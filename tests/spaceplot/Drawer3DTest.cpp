// The drawer through its exports: handles, life cycle, messages, the graph
// list, the callbacks and their order, and the mouse drags.

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using Drawer = DrawerTest;

// Every call sits in the array's initialiser, so all of them run before the first check. No
// fixture is needed, since no drawer is ever made.
TEST(SpaceplotExports, NullHandleFailsEverywhere) {
    const SpaceplotHandle h = nullptr;
    // 7 is neither of the values GetInitiated writes (0 or 1), so finding it unchanged at the end
    // shows that a refused call leaves the out parameter alone.
    int out = 7;
    const std::pair<const char*, int> results[] = {
        {"Destroy", Spaceplot_Destroy(h)},
        {"Init", Spaceplot_Init(h, kWindow)},
        {"Deinit", Spaceplot_Deinit(h)},
        {"GetInitiated", Spaceplot_GetInitiated(h, &out)},
        {"HandleResize", Spaceplot_HandleResize(h)},
        {"HandlePaint", Spaceplot_HandlePaint(h)},
        {"HandleMouseMove", Spaceplot_HandleMouseMove(h, 1, 2, SPACEPLOT_HELD_ROTATE)},
        {"HandleMouseDown", Spaceplot_HandleMouseDown(h, 1, 2, SPACEPLOT_BUTTON_ROTATE, 0)},
        {"HandleMouseUp", Spaceplot_HandleMouseUp(h, 1, 2, SPACEPLOT_RELEASE_ZOOM, 0)},
        {"AddGraph", Spaceplot_AddGraph(h)},
        {"AddParametricGraph", Spaceplot_AddParametricGraph(h)},
        {"AddParametricSurfaceGraph", Spaceplot_AddParametricSurfaceGraph(h)},
        {"DeleteGraph", Spaceplot_DeleteGraph(h, 0)},
        {"UpdateGraphCache", Spaceplot_UpdateGraphCache(h, 0)},
        {"UpdateGraphCaches", Spaceplot_UpdateGraphCaches(h)},
        {"SetGetGraphRangesCallback", Spaceplot_SetGetGraphRangesCallback(h, &Host::Ranges)},
        {"SetGetFunctionGraphPropertiesCallback",
         Spaceplot_SetGetFunctionGraphPropertiesCallback(h, &Host::FunctionProperties)},
        {"SetUpdateFunctionGraphCallback", Spaceplot_SetUpdateFunctionGraphCallback(h, &Host::UpdateFunction)},
        {"SetGetParametricGraph3DPropertiesCallback",
         Spaceplot_SetGetParametricGraph3DPropertiesCallback(h, &Host::CurveProperties)},
        {"SetUpdateParametricGraph3DCallback", Spaceplot_SetUpdateParametricGraph3DCallback(h, &Host::UpdateCurve)},
        {"SetGetParametricSurfaceGraph3DPropertiesCallback",
         Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(h, &Host::SurfaceProperties)},
        {"SetUpdateParametricSurfaceGraph3DCallback",
         Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(h, &Host::UpdateSurface)},
    };
    // EXPECT rather than ASSERT lets the loop go on, and the streamed name tells which export
    // broke the rule.
    for (const auto& [name, result] : results) EXPECT_EQ(result, 0) << name;
    EXPECT_EQ(out, 7);
    EXPECT_EQ(Spaceplot_Create(nullptr), 0);
}

TEST_F(Drawer, LifeCycle) {
    int initiated = 7;
    // A valid handle is not enough: a null out pointer is refused as well. The next call then
    // replaces the 7 with 0, which proves a real write.
    EXPECT_EQ(Spaceplot_GetInitiated(handle, nullptr), 0);
    EXPECT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
    EXPECT_EQ(initiated, 0);
    EXPECT_FALSE(drawer().Renderer());

    EXPECT_EQ(Spaceplot_Init(handle, Platform3D::InvalidWindow()), 0);
    EXPECT_TRUE(state->created.empty());  // refused before anything is made

    Init();
    EXPECT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
    EXPECT_EQ(initiated, 1);
    EXPECT_EQ(drawer().Renderer()->Window(), kWindow);
    EXPECT_TRUE(drawer().Camera() && drawer().Camera()->IsInitiated());
    EXPECT_EQ(drawer().Camera()->Distance(), 20.0f);
    // The device and the number of created objects are taken before the second Init, so that its
    // refusal can be shown to have replaced and made nothing.
    const auto* device = drawer().Renderer()->Held().device.Get();
    const std::size_t created = state->created.size();
    // A misuse is checked twice here: on the C++ object, which reports a message, and through the
    // export, which turns the same failure into a 0.
    EXPECT_EQ(MessageOf([&] { drawer().Init(kWindow); }), "Internal error: cannot initiate, already initiated!");
    EXPECT_EQ(Spaceplot_Init(handle, kWindow), 0);
    EXPECT_EQ(drawer().Renderer()->Held().device.Get(), device);  // the first binding is untouched
    EXPECT_EQ(state->created.size(), created);

    // A graph and a running rotate drag are set up so that Deinit has both something to release
    // and something to keep. The list is empty afterwards, while the drag mode is still found
    // after the next Init.
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
    EXPECT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
    EXPECT_EQ(initiated, 0);
    EXPECT_FALSE(drawer().Renderer() || drawer().Camera());
    EXPECT_TRUE(drawer().Graphs().empty());
    // Comparing with an empty list, rather than asking for empty(), makes a failure print the
    // entries that leaked.
    EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
    EXPECT_EQ(MessageOf([&] { drawer().Deinit(); }), "Internal error: Cannot deinitiate, drawer is not initiated!");
    EXPECT_EQ(Spaceplot_Deinit(handle), 0);

    // A later Init starts afresh with an empty list, keeping the drag state.
    Init();
    EXPECT_TRUE(drawer().Graphs().empty());
    EXPECT_EQ(drawer().GetDragMode(), DragMode::Rotate);
    EXPECT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    // Destroy of an initiated drawer with graphs releases everything (checked by the fixture).
}

// The renderer is built directly on the drawer's platform while the drawer stays uninitiated. Its
// texts for a repeated Init and an early Deinit differ slightly from the drawer's, so the exact
// wording tells which layer refused.
TEST_F(Drawer, RendererMessagesOnTheRendererItself) {
    Renderer3D renderer(drawer().Platform());
    EXPECT_EQ(MessageOf([&] { renderer.Deinit(); }), "Internal error: Cannot deinitiate, not initiated!");
    EXPECT_EQ(MessageOf([&] { renderer.HandleResize(); }), "Internal error: Cannot handle resize, not initiated!");
    // The refused window must leave the renderer uninitiated, or the plain Init that follows would
    // fail as a repeated one.
    EXPECT_EQ(MessageOf([&] { renderer.Init(Platform3D::InvalidWindow()); }), "Internal error: Invalid window handle!");
    renderer.Init(kWindow);
    EXPECT_EQ(MessageOf([&] { renderer.Init(kWindow); }), "Internal error: Cannot initiate, already initiated!");
    // Destroying an initiated renderer de-initialises it (the fixture checks nothing is left).
}

TEST_F(Drawer, OperationsNeedAnInitiatedDrawer) {
    Drawer3D& d = drawer();
    // The lambdas only store the calls; nothing runs until the loop. The comparison is exact, so
    // the "Internal error: " prefix counts: the event and paint calls have it, the graph list
    // calls do not.
    const std::pair<std::function<void()>, const char*> rows[] = {
        {[&] { d.HandleResize(); }, "Internal error: Cannot handle resize, not initiated!"},
        {[&] { d.HandlePaint(); }, "Internal error: Cannot render, not initiated!"},
        {[&] { d.Render(); }, "Internal error: Cannot render, not initiated!"},
        {[&] { d.HandleMouseMove(1, 2, SPACEPLOT_HELD_ROTATE); }, "Internal error: cannot handle mouse up, not initiated!"},
        {[&] { d.HandleMouseUp(SPACEPLOT_RELEASE_ZOOM); }, "Internal error: cannot handle mouse up, not initiated!"},
        {[&] { d.HandleMouseDown(0, 0, SPACEPLOT_BUTTON_ROTATE); }, "Internal error: cannot handle mouse down, not initiated!"},
        {[&] { d.AddGraph(); }, "Cannot add graph, not initiated!"},
        {[&] { d.AddParametricGraph(); }, "Cannot add parametric graph, not initiated!"},
        {[&] { d.AddParametricSurfaceGraph(); }, "Cannot add parametric surface graph, not initiated!"},
        {[&] { d.DeleteGraph(0); }, "Cannot delete graph, not initiated!"},
        {[&] { d.RefreshGraphCache(0); }, "Cannot update graph cache, not initiated!"},
        {[&] { d.RefreshGraphCaches(); }, "Cannot update graph caches, not initiated!"},
    };
    for (const auto& [operation, message] : rows) {
        EXPECT_EQ(MessageOf(operation), message);
    }
    // The refused Add calls must not leave a record behind, nor touch the device.
    EXPECT_TRUE(d.Graphs().empty());
    EXPECT_TRUE(state->created.empty());
    // The refused move recorded no position: the first drag step is measured from the origin.
    Init();
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 10, 0, SPACEPLOT_HELD_ROTATE), 1);
    // From the origin, the move to x = 10 gives 10 pixels of one degree each, about 0.1745
    // radians. Had the refused move to (1, 2) been recorded, only 9 pixels would count.
    EXPECT_FLOAT_EQ(d.Camera()->Yaw(), 10 * 0.017453292f);
}

TEST_F(Drawer, DeleteAndIndexChecks) {
    Init();
    Host host;
    host.RegisterAll(handle);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    // With three graphs the valid indices are 0 to 2. The rows take the neighbour on each side,
    // and the lowest int as an extreme.
    const struct {
        int index;
    } bad[] = {{-1}, {3}, {std::numeric_limits<int>::min()}};
    for (const auto& row : bad) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(MessageOf([&] { drawer().DeleteGraph(row.index); }), "Invalid index of deleted graph!");
        EXPECT_EQ(MessageOf([&] { drawer().RefreshGraphCache(row.index); }), "Invalid index of graph!");
        EXPECT_EQ(Spaceplot_DeleteGraph(handle, row.index), 0);
        EXPECT_EQ(Spaceplot_UpdateGraphCache(handle, row.index), 0);
    }
    EXPECT_EQ(drawer().Graphs().size(), 3u);
    // The labels are read before the delete, because afterwards graph 0's buffers are gone and the
    // other records answer to new indices.
    const std::string second = Label(graph(1).vertexBuffer.Get()), third = Label(graph(2).vertexBuffer.Get());
    const std::string firstVertices = Label(graph(0).vertexBuffer.Get()), firstIndices = Label(graph(0).indexBuffer.Get());
    // The release log keeps growing, so this count marks where the entries of the delete begin.
    // The call log is simply cleared, which leaves only the frame that the delete draws.
    const std::size_t releases = state->releases.size();
    state->calls.clear();
    ASSERT_EQ(Spaceplot_DeleteGraph(handle, 0), 1);
    // The list must match exactly: the vertex buffer goes first, then the index buffer, and
    // nothing else. Closing the gap in the list must therefore not release the buffers of the
    // graphs that move down.
    EXPECT_EQ(std::vector<std::string>(state->releases.begin() + static_cast<long>(releases), state->releases.end()),
              (std::vector<std::string>{firstVertices, firstIndices}));
    ASSERT_EQ(drawer().Graphs().size(), 2u);
    // The former graphs 1 and 2 are drawn, now as 0 and 1.
    std::vector<std::string> drawn;
    for (const std::string& text : state->CallTexts()) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        if (text.rfind("IASetVertexBuffers", 0) == 0) drawn.push_back(text);
    }
    // ASSERT is needed here, since the next lines index drawn[1] and drawn[2].
    ASSERT_EQ(drawn.size(), 3u);  // the background, then the two graphs
    EXPECT_NE(drawn[1].find(second), std::string::npos);
    EXPECT_NE(drawn[2].find(third), std::string::npos);
    host.log.clear();
    ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, 1), 1);
    // Entry 0 is the ranges request, which carries no index. Entry 1 shows that the host is told
    // the current position: the former graph 2 is now asked about as 1.
    EXPECT_EQ(host.log[1], "function properties 1");
}

TEST_F(Drawer, EachKindAsksTheHostInItsOrder) {
    Init();
    Host host;
    host.RegisterAll(handle);
    // The numbers all differ from their neighbours, so a swapped bound or count would show in the
    // logged text.
    host.ranges[0] = -2, host.ranges[1] = 3, host.ranges[2] = -4, host.ranges[3] = 5;
    host.xCount = 6, host.yCount = 7;
    host.count = 9, host.tMin = -1.5, host.tMax = 2.5;
    host.uCount = 4, host.vCount = 3;
    host.uvRanges[0] = 0, host.uvRanges[1] = 6.25, host.uvRanges[2] = -1, host.uvRanges[3] = 1;
    const struct {
        const char* name;
        int (*add)(SpaceplotHandle);
        std::vector<std::string> log;
    } rows[] = {
        {"function", Spaceplot_AddGraph, {"ranges", "function properties 0", "function values 0 -2,3,-4,5 6x7"}},
        {"curve", Spaceplot_AddParametricGraph, {"curve properties 1", "curve points 1 -1.5,2.5 9"}},
        {"surface", Spaceplot_AddParametricSurfaceGraph, {"surface properties 2", "surface points 2 0,6.25,-1,1 4x3"}},
    };
    // The order of the rows matters: the index in each expected text is the record's place in the
    // list, so the function must be added first, the curve second and the surface third.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.log.clear();
        ASSERT_EQ(row.add(handle), 1);
        // The log was cleared just before, so this also shows that an Add asks only about the new
        // record and not about those already in the list.
        EXPECT_EQ(host.log, row.log);
        const BaseGraph& g = graph(drawer().Graphs().size() - 1);
        EXPECT_EQ((std::array<int, 3>{g.red, g.green, g.blue}), (std::array<int, 3>{10, 20, 30}));
    }
    // Any setter refreshes every record of every kind, in list order, and draws one frame.
    host.log.clear();
    // The same callback is registered again, so even a setter that changes nothing triggers the
    // refresh. The expected log is the three rows joined: 3 + 2 + 2 = 7 entries.
    ASSERT_EQ(Spaceplot_SetUpdateParametricGraph3DCallback(handle, &Host::UpdateCurve), 1);
    std::vector<std::string> all;
    for (const auto& row : rows) all.insert(all.end(), row.log.begin(), row.log.end());
    EXPECT_EQ(host.log, all);
    host.log.clear();
    ASSERT_EQ(Spaceplot_UpdateGraphCaches(handle), 1);
    EXPECT_EQ(host.log, all);
}

TEST_F(Drawer, SettersBeforeInitOnlyStoreAndSurviveDeinit) {
    Host host;
    host.RegisterAll(handle);
    // Without an initiated drawer there is nothing to refresh, so registering must not call the
    // host.
    EXPECT_TRUE(host.log.empty());
    Init();
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    Init();
    host.log.clear();
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    // Nothing was registered after the second Init, yet ranges, properties and values are all
    // asked for: three entries, so the callbacks outlived the Deinit.
    EXPECT_EQ(host.log.size(), 3u);
    // A null callback unregisters: the default 100 x 100 grid comes back.
    ASSERT_EQ(Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, nullptr), 1);
    // A 100 x 100 grid has 99 x 99 = 9801 cells, each of two triangles, hence 9801 * 6 = 58806
    // indices. The existing graph changes at once, because the setter refreshes it.
    EXPECT_EQ(graph(0).indexCount, 58806);
    EXPECT_EQ(graph(0).red, 255);
}

TEST_F(Drawer, FailuresPartwayKeepWhatTheyReached) {
    Init();
    Host host;
    host.RegisterAll(handle);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    std::vector<const Platform3D::Buffer*> before;
    for (std::size_t i = 0; i < 3; ++i) before.push_back(graph(i).vertexBuffer.Get());
    // The call log is cumulative, so the test compares the number of presents with a baseline
    // instead of expecting a fixed count.
    const auto presents = [&] {
        return std::count_if(state->calls.begin(), state->calls.end(),
                             [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; });
    };
    const auto frames = presents();

    // The second record's vertex buffer fails: the first is new, the others as they were, no frame.
    host.color[0] = 77;
    // The count runs from here. Each graph creates a vertex buffer and then an index buffer, so
    // calls 1 and 2 serve graph 0 and call 3 is graph 1's vertex buffer.
    state->FailCall("CreateBuffer", Platform3D::kFail, 3);
    EXPECT_EQ(Spaceplot_SetGetGraphRangesCallback(handle, &Host::Ranges), 0);
    EXPECT_NE(graph(0).vertexBuffer.Get(), before[0]);
    EXPECT_EQ(graph(0).red, 77);
    EXPECT_EQ(graph(1).vertexBuffer.Get(), before[1]);
    EXPECT_EQ(graph(2).vertexBuffer.Get(), before[2]);
    // The host now reports 77, so the old 10 shows that the refresh stopped before it reached the
    // third record.
    EXPECT_EQ(graph(2).red, 10);
    EXPECT_EQ(presents(), frames);

    // The same through UpdateGraphCaches.
    state->FailCall("CreateBuffer", Platform3D::kFail, 3);
    // The first failure already replaced graph 0's buffer, so its pointer must be taken again; the
    // old one would differ even if nothing happened now.
    before[0] = graph(0).vertexBuffer.Get();
    EXPECT_EQ(Spaceplot_UpdateGraphCaches(handle), 0);
    EXPECT_NE(graph(0).vertexBuffer.Get(), before[0]);
    EXPECT_EQ(graph(1).vertexBuffer.Get(), before[1]);
    EXPECT_EQ(presents(), frames);

    // An Add whose refresh fails keeps the new record, without a mesh.
    state->FailCall("CreateBuffer", Platform3D::kFail, 1);
    // The return value is 0 although the list has grown. A caller must not conclude that the index
    // is still free: the record sits at 3, and a later refresh can give it its mesh.
    EXPECT_EQ(Spaceplot_AddParametricSurfaceGraph(handle), 0);
    ASSERT_EQ(drawer().Graphs().size(), 4u);
    EXPECT_FALSE(graph(3).hasMesh);
    state->ClearFailures();
    EXPECT_EQ(Spaceplot_UpdateGraphCache(handle, 3), 1);
    EXPECT_TRUE(graph(3).hasMesh);
}

TEST_F(Drawer, HostThatWritesNothingGetsTheDefaults) {
    Init();
    // The unary plus turns the lambda into a plain function pointer. These callbacks leave every
    // out parameter as it came, and no values callback is registered, yet a full mesh must result.
    const auto silentRanges = +[](double*, double*, double*, double*) {};
    const auto silentProperties = +[](int, int*, int*, unsigned char*, unsigned char*, unsigned char*) {};
    ASSERT_EQ(Spaceplot_SetGetGraphRangesCallback(handle, silentRanges), 1);
    ASSERT_EQ(Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, silentProperties), 1);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    EXPECT_EQ(graph(0).indexCount, 58806);
    // The first vertex lies at the lower end of the default x range.
    EXPECT_FLOAT_EQ(Vertices<SurfaceVertex>(0)[0].position.x, -10.0f);
}

TEST_F(Drawer, CallbacksCannotReenterTheDrawer) {
    Init();
    // One graph must exist first, since the setter below calls the intruder only while refreshing
    // a function graph.
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    // The callback has no parameter for user data and a lambda with captures cannot become a
    // function pointer, so the handle and the results travel through statics. They outlive the
    // test, hence the clear when it is run again.
    static SpaceplotHandle reentered;
    static std::vector<int> results;
    reentered = handle;
    results.clear();
    const auto intruder = +[](int, int*, int*, unsigned char*, unsigned char*, unsigned char*) {
        int initiated = 0;
        // A braced list is evaluated from left to right, so GetInitiated has written the flag
        // before the last element reads it. An ordinary argument list would not promise that
        // order.
        results = {Spaceplot_DeleteGraph(reentered, 0),     Spaceplot_Deinit(reentered),
                   Spaceplot_AddGraph(reentered),           Spaceplot_UpdateGraphCaches(reentered),
                   Spaceplot_SetGetGraphRangesCallback(reentered, nullptr), Spaceplot_Destroy(reentered),
                   Spaceplot_GetInitiated(reentered, &initiated), initiated};
    };
    // The properties callback returns nothing, so the defaults stand; the refresh goes on.
    EXPECT_EQ(Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, intruder), 1);
    // The six calls that would change the drawer are refused, Destroy included, so the handle
    // stays valid. GetInitiated only reads and is let through: it returns 1 and reports 1.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    ASSERT_EQ(drawer().Graphs().size(), 1u);
    EXPECT_TRUE(graph(0).hasMesh);
    EXPECT_EQ(Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, nullptr), 1);
}

// ---- Mouse drags reach the camera and redraw

class Drag : public DrawerTest {
protected:
    // The base set-up comes first, then Init, then a move with no button held, which records (100,
    // 50) without starting a drag. If the ASSERT fails, the test body is skipped.
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
        ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 100, 50, 0), 1);  // the last position
    }
    // The camera exists only between Init and Deinit, so the reference must not be kept beyond a
    // Deinit.
    const Camera3D& camera() const { return *drawer().Camera(); }
    // One degree in radians, the turn for each pixel of a rotate drag.
    static constexpr float kDegree = 0.017453292f;
};

TEST_F(Drag, RotateTurnsTheCameraFromTheLastMoveNotFromThePress) {
    const float fov = camera().FieldOfView();
    // The press is far from the last move on purpose. The turn is still 110 - 100 = 10 degrees of
    // yaw and 53 - 50 = 3 of pitch, so a press does not record its position.
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 999, 999, SPACEPLOT_BUTTON_ROTATE, 0), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::Rotate);
    // The extra bit shows that the held flags are tested as a mask and not compared for equality.
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 110, 53, SPACEPLOT_HELD_ROTATE | 0x01), 1);
    EXPECT_FLOAT_EQ(camera().Yaw(), 10 * kDegree);
    EXPECT_FLOAT_EQ(camera().Pitch(), 3 * kDegree);
    EXPECT_EQ(camera().FieldOfView(), fov);
}

TEST_F(Drag, RotateEndsOnlyAtAMoveWithoutItsBit) {
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 110, 53, SPACEPLOT_HELD_ROTATE), 1);
    // Releasing the rotate button does not end the drag, nor lets a zoom start.
    ASSERT_EQ(Spaceplot_HandleMouseUp(handle, 0, 0, 0, 0), 1);
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::Rotate);
    // A move without SPACEPLOT_HELD_ROTATE ends it and turns nothing.
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 200, 200, SPACEPLOT_HELD_ZOOM), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::None);
    EXPECT_FLOAT_EQ(camera().Yaw(), 10 * kDegree);
}

TEST_F(Drag, ZoomWidensByOneStepPerPixelDown) {
    const float fov = camera().FieldOfView();
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::Zoom);
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 100, 60, SPACEPLOT_HELD_ZOOM), 1);
    // The move goes from y = 50 to y = 60, so the field of view grows by 1.005 to the power 10,
    // about 5.1 percent. The tolerance covers float rounding against the double result of pow.
    EXPECT_NEAR(camera().FieldOfView(), fov * std::pow(1.005, 10), 1e-6);
    EXPECT_EQ(camera().Yaw(), 0.0f);
}

TEST_F(Drag, ZoomEndsOnAnUpWithBitTwoOrAMoveWithoutItsBit) {
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0), 1);
    // The flags of an up event are a mask: 1 lacks the bit with value 2 and changes nothing, while
    // 3 contains it and ends the zoom.
    ASSERT_EQ(Spaceplot_HandleMouseUp(handle, 0, 0, 1, 0), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::Zoom);
    ASSERT_EQ(Spaceplot_HandleMouseUp(handle, 0, 0, 3, 0), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::None);
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0), 1);
    // The rotate flag does not keep a zoom alive, nor does it turn the zoom into a rotation.
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 100, 60, SPACEPLOT_HELD_ROTATE), 1);
    EXPECT_EQ(drawer().GetDragMode(), DragMode::None);
}

TEST_F(Drag, OtherButtonsStartNothing) {
    // The button is a single number and not a mask: -1 has every bit set and must still match
    // neither drag. The mode stays None from one round to the next, so no reset is needed.
    for (int button : {1, 3, 4, -1}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, button, 0), 1);
        EXPECT_EQ(drawer().GetDragMode(), DragMode::None);
    }
}

TEST_F(Drag, HostileCoordinatesWrapInsteadOfOverflowing) {
    // This move only places the last position at the lowest int. The next one goes to the highest,
    // a distance of 2^32 - 1 that no int can hold; wrapped to 32 bits it is -1. Plain signed
    // subtraction would be undefined behaviour.
    ASSERT_EQ(Spaceplot_HandleMouseMove(handle, std::numeric_limits<int>::min(), 0, 0), 1);
    ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
    EXPECT_EQ(Spaceplot_HandleMouseMove(handle, std::numeric_limits<int>::max(), 0, SPACEPLOT_HELD_ROTATE), 1);
    EXPECT_TRUE(std::isfinite(camera().Yaw()));
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
