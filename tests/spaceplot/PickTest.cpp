// Picking: the one-pixel pass a pick draws, its objects made once and given
// back with the device, the pixel read back decoded into a graph and a world
// point, the arguments refused, and what a failure at each of its platform
// calls leaves.

#include <climits>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// The window is small and wider than high, so swapped axes show. The expected viewport texts below
// spell out 8 and 6, so they have to change along with these.
constexpr int kW = 8, kH = 6;
// No pick can give this index, since a successful one gives -1 or a position in the list of
// graphs.
constexpr int kUntouchedIndex = -77;
// Exactly representable as a float, so it can be compared with ==, and different from every
// coordinate the tests put into the pixel.
constexpr float kUntouchedWorld = 123.5f;

// The outputs of one pick, preset so that a write shows.
struct Outputs {
    int index = kUntouchedIndex;
    float x = kUntouchedWorld, y = kUntouchedWorld, z = kUntouchedWorld;
    // One written output is enough to make this false. A written NaN shows too, because NaN equals
    // nothing.
    bool Untouched() const {
        return index == kUntouchedIndex && x == kUntouchedWorld && y == kUntouchedWorld && z == kUntouchedWorld;
    }
};

// The fake device draws no real pixels: a test presets the pixel that the pick will read back, and
// checks the drawing through the recorded calls instead.
class PickTest : public DrawerTest {
protected:
    // The window gets its size before Init, so the drawer starts with 8 by 6. The graph at index 0
    // is then a surface of triangles and the one at index 1 a curve of lines, which gives the pick
    // two kinds of mesh.
    void SetUp() override {
        DrawerTest::SetUp();
        state->SetClientRect(kWindow, {0, 0, kW, kH});
        Init();
        host.RegisterAll(handle);
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    }
    int Pick(int x, int y, Outputs& out) { return Spaceplot_Pick(handle, x, y, &out.index, &out.x, &out.y, &out.z); }
    // The first three values are the world point, the fourth is the graph's index plus one, with 0
    // for nothing drawn: 2 stands for the graph at index 1.
    void SetPixel(float x, float y, float z, float number) {
        state->floatPixel[0] = x, state->floatPixel[1] = y, state->floatPixel[2] = z, state->floatPixel[3] = number;
    }
    // Plain pointers in the order of creation, without a reference of their own. After the drawer
    // has given the objects up they may be compared but not followed.
    std::vector<const Object*> PickHeld() const {
        const Renderer3D::PickObjects& p = drawer().Renderer()->HeldPick();
        return {p.vertexShader.Get(), p.pixelShader.Get(), p.inputLayout.Get(), p.target.Get(),
                p.targetView.Get(), p.depth.Get(), p.depthView.Get(), p.staging.Get()};
    }
    // True only if all eight are empty, so a pick that stopped halfway and kept some of its
    // objects is noticed.
    bool NoPickObjects() const {
        for (const Object* o : PickHeld())
            if (o) return false;
        return true;
    }
    std::vector<std::string> CreatedSince(std::size_t from) const {
        return {state->created.begin() + static_cast<std::ptrdiff_t>(from), state->created.end()};
    }
    Host host;
};

TEST_F(PickTest, FramesMakeNothingOfThePickUntilAHostPicks) {
    PaintFrame();
    EXPECT_TRUE(NoPickObjects());
    // The labels are searched as well, because an object made and released again would no longer
    // be held but would still be on record.
    for (const std::string& label : state->created) EXPECT_EQ(label.find("Pick"), std::string::npos) << label;
}

TEST_F(PickTest, TheFirstPickMakesItsObjectsAndDrawsEveryGraphIntoOnePixel) {
    // Kept for the last check of this test: the pick borrows the drawer's context and must leave
    // nothing behind that changes the window's frame.
    const std::vector<std::string> paint = PaintFrame();
    const std::size_t firstNew = state->created.size(), firstTexture = state->textureDescs.size();
    SetPixel(1.5f, -2.0f, 0.25f, 2.0f);
    state->calls.clear();
    Outputs out;
    ASSERT_EQ(Pick(3, 2, out), 1);
    // The pixel's number 2 minus one gives index 1.
    EXPECT_EQ(out.index, 1);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 0.25f);

    const std::vector<std::string> made = CreatedSince(firstNew);
    ASSERT_EQ(made.size(), 8u);
    // The depth texture, made[5], is left out because the calls name only its view.
    const std::string vs = made[0], ps = made[1], layout = made[2], target = made[3], targetView = made[4],
                      depthView = made[6], staging = made[7];
    // Only the part up to the number sign is compared, 20 characters here, so the running number
    // behind it may be anything.
    EXPECT_EQ(vs.substr(0, 20), "VertexShader:PickVS#");
    EXPECT_EQ(ps.substr(0, 19), "PixelShader:PickPS#");
    EXPECT_EQ(layout.substr(0, 19), "InputLayout:PickVS#");
    // The pick needs nothing but the position, whose four floats take 16 bytes. That lets one
    // layout serve both meshes, the one with 32 bytes per vertex and the one with 16.
    ASSERT_EQ(state->inputLayouts.back().size(), 1u);
    EXPECT_STREQ(state->inputLayouts.back()[0].semanticName, "POSITION");
    EXPECT_EQ(state->inputLayouts.back()[0].format, Format::R32G32B32A32Float);

    // One pixel each: a float target, its depth buffer and the staging copy the CPU reads.
    ASSERT_EQ(state->textureDescs.size() - firstTexture, 3u);
    // A staging texture can be read by the CPU but cannot be bound to the pipeline, hence its bind
    // flags of 0; the other two are the reverse. This is why the target has to be copied before it
    // can be read.
    struct Expected {
        Format format;
        Usage usage;
        std::uint32_t bind, cpu;
    } expected[] = {{Format::R32G32B32A32Float, Usage::Default, kBindRenderTarget, 0},
                    {Format::D24UnormS8Uint, Usage::Default, kBindDepthStencil, 0},
                    {Format::R32G32B32A32Float, Usage::Staging, 0, kCpuAccessRead}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Texture2DDesc& d = state->textureDescs[firstTexture + i];
        EXPECT_EQ(d.width, 1u);
        EXPECT_EQ(d.height, 1u);
        EXPECT_EQ(d.mipLevels, 1u);
        EXPECT_EQ(d.arraySize, 1u);
        EXPECT_EQ(d.format, expected[i].format);
        EXPECT_EQ(d.sampleDesc.count, 1u);
        EXPECT_EQ(d.usage, expected[i].usage);
        EXPECT_EQ(d.bindFlags, expected[i].bind);
        EXPECT_EQ(d.cpuAccessFlags, expected[i].cpu);
    }

    // The frame's viewport moved by the pixel, the frame's rasteriser and
    // scene, each graph's mesh with the pick's programs and its number; no
    // background, no present; then the read-back.
    const Renderer3D::Objects& o = drawer().Renderer()->Held();
    const std::string scene = Label(o.sceneConstantBuffer.Get()), object = Label(o.objectConstantBuffer.Get());
    // The viewport keeps the window's full size and moves by minus the picked position, so window
    // pixel (3, 2) lands on (0, 0), the only pixel of the target. Clearing the target to zeros
    // makes the fourth value 0, which reads as no graph wherever nothing is drawn.
    std::vector<std::string> calls = {
        "OMSetRenderTargets(1, [" + targetView + "], " + depthView + ")",
        "ClearRenderTargetView(" + targetView + ", (0, 0, 0, 0))",
        "ClearDepthStencilView(" + depthView + ", 1, 1, 0)",
        "RSSetViewports(1, [(-3, -2, 8, 6, 0, 1)])",
        "RSSetState(" + Label(o.rasterizerState.Get()) + ")",
        "UpdateSubresource(" + scene + ", 0, null, 0, 0)",
        "VSSetConstantBuffers(0, 1, [" + scene + "])",
    };
    struct Mesh {
        std::size_t index;
        std::uint32_t stride;
        const char* topology;
    } meshes[] = {{0, 32, "TriangleList"}, {1, 16, "LineList"}};
    // The meshes are the graphs' own buffers, drawn in list order with the same index counts as
    // stored in the graphs; only programs, layout and the object's constants belong to the pick.
    for (const Mesh& m : meshes) {
        const BaseGraph& g = graph(m.index);
        calls.insert(calls.end(),
                     {"VSSetShader(" + vs + ", null, 0)", "PSSetShader(" + ps + ", null, 0)",
                      "UpdateSubresource(" + object + ", 0, null, 0, 0)",
                      "VSSetConstantBuffers(1, 1, [" + object + "])", "IASetInputLayout(" + layout + ")",
                      "IASetVertexBuffers(0, 1, [" + Label(g.vertexBuffer.Get()) + "], [" + std::to_string(m.stride) +
                          "], [0])",
                      "IASetIndexBuffer(" + Label(g.indexBuffer.Get()) + ", " + Fake3D::FormatName(g.indexFormat) +
                          ", 0)",
                      "IASetPrimitiveTopology(" + std::string(m.topology) + ")",
                      "DrawIndexed(" + std::to_string(g.indexCount) + ", 0, 0)"});
    }
    // Programs, constants, state and targets are unbound before the copy, so the target is no
    // longer bound for output when it is read from. The 1 in the map call is the read access.
    calls.insert(calls.end(), {"VSSetShader(null, null, 0)", "PSSetShader(null, null, 0)",
                               "VSSetConstantBuffers(0, 2, [null, null])", "RSSetState(null)", "RSSetViewports(0, null)",
                               "OMSetRenderTargets(1, [null], null)", "CopyResource(" + staging + ", " + target + ")",
                               "Map(" + staging + ", 0, 1, 0)", "Unmap(" + staging + ", 0)"});
    // The whole list is compared, so a present, a background draw or a resolve would fail here
    // without being looked for.
    EXPECT_EQ(state->CallTexts(), calls);

    // The numbers 1 and 2 reach the programs where the colour would; the scene is the frame's.
    std::vector<std::vector<float>> numbers;
    // The call texts of these updates are all alike, so the graphs can be told apart only by the
    // bytes recorded with each call.
    for (const Fake3D::Call& call : state->calls)
        if (call.text == "UpdateSubresource(" + object + ", 0, null, 0, 0)") numbers.push_back(Read<float>(call.data));
    EXPECT_EQ(numbers, (std::vector<std::vector<float>>{{1, 0, 0, 0}, {2, 0, 0, 0}}));

    // A second pick makes nothing; the window's frame is as before.
    const std::size_t afterFirst = state->created.size();
    // The opposite corner is picked, so the objects are shown to serve any pixel and not only the
    // one they were first made for.
    ASSERT_EQ(Pick(kW - 1, kH - 1, out), 1);
    EXPECT_EQ(state->created.size(), afterFirst);
    EXPECT_EQ(PaintFrame(), paint);
}

TEST_F(PickTest, ThePixelReadBackDecodesIntoAGraphAndAWorldPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The number is rounded before it is used: a value just above 2 still gives index 1, one just
    // below 1 gives index 0, and 0.25 becomes 0 and so -1. With two graphs, 2.5 and 3 lie past the
    // list, and those are refused like negative, infinite and NaN values. The index of a refused
    // row is not looked at.
    struct Row {
        const char* name;
        float number;
        bool ok;
        int index;
    } rows[] = {
        {"nothing drawn", 0.0f, true, -1},
        {"first graph", 1.0f, true, 0},
        {"last graph", 2.0f, true, 1},
        {"a few ulps above", std::nextafter(2.0f, 3.0f), true, 1},
        {"a few ulps below", std::nextafter(1.0f, 0.0f), true, 0},
        {"nearly nothing", 0.25f, true, -1},
        {"past the list", 3.0f, false, 0},
        {"just past the list", 2.5f, false, 0},
        {"negative", -1.0f, false, 0},
        {"NaN", nan, false, 0},
        {"infinite", std::numeric_limits<float>::infinity(), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPixel(-4.0f, 7.5f, 1e-3f, row.number);
        Outputs out;
        ASSERT_EQ(Pick(1, 1, out), row.ok ? 1 : 0);
        if (!row.ok) {
            // The drawing and the read have gone through by then; the number still has to be
            // judged before the first output is written.
            EXPECT_TRUE(out.Untouched());
            continue;
        }
        EXPECT_EQ(out.index, row.index);
        if (row.index < 0) {
            // With no graph hit the world point is NaN, although the pixel holds -4, 7.5 and
            // 0.001: its coordinates count only together with a graph. isnan is needed because NaN
            // does not equal itself.
            EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
        } else {
            EXPECT_EQ(out.x, -4.0f);
            EXPECT_EQ(out.y, 7.5f);
            EXPECT_EQ(out.z, 1e-3f);
        }
    }
}

TEST_F(PickTest, BadArgumentsFailAndNeitherDrawNorWrite) {
    Outputs warm;
    // A successful pick first, so that the pick's objects exist and the rows below are refused for
    // their arguments alone.
    ASSERT_EQ(Pick(0, 0, warm), 1);
    struct Row {
        const char* name;
        int x, y;
        // One output at a time is null and the others are valid, which shows that all four are
        // checked before the first is written.
        int nullOutput;  // 0: none, 1..4: that output
    } rows[] = {
        {"left of the window", -1, 0, 0},     {"above the window", 0, -1, 0},
        {"right of the window", kW, 0, 0},    {"below the window", 0, kH, 0},
        {"smallest x", INT_MIN, 0, 0},        {"smallest y", 0, INT_MIN, 0},
        {"largest x", INT_MAX, 0, 0},         {"largest y", 0, INT_MAX, 0},
        {"both smallest", INT_MIN, INT_MIN, 0}, {"both largest", INT_MAX, INT_MAX, 0},
        {"no index", 1, 1, 1},                {"no world x", 1, 1, 2},
        {"no world y", 1, 1, 3},              {"no world z", 1, 1, 4},
    };
    // Valid positions run from 0 to 7 across and 0 to 5 down, so 8 and 6 are the first ones
    // outside. The extreme integers would overflow if a position were negated or added to before
    // it is checked.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Outputs out;
        const std::size_t created = state->created.size();
        state->calls.clear();
        EXPECT_EQ(Spaceplot_Pick(handle, row.x, row.y, row.nullOutput == 1 ? nullptr : &out.index,
                                 row.nullOutput == 2 ? nullptr : &out.x, row.nullOutput == 3 ? nullptr : &out.y,
                                 row.nullOutput == 4 ? nullptr : &out.z),
                  0);
        EXPECT_TRUE(state->calls.empty());
        EXPECT_EQ(state->created.size(), created);
        EXPECT_TRUE(out.Untouched());
    }
    Outputs out;
    EXPECT_EQ(Spaceplot_Pick(nullptr, 1, 1, &out.index, &out.x, &out.y, &out.z), 0);
    EXPECT_TRUE(out.Untouched());
}

TEST_F(PickTest, TheCornersOfTheWindowArePickedAndNotInitiatedFails) {
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{0, kH - 1}, std::pair{kW - 1, kH - 1}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        state->calls.clear();
        Outputs out;
        ASSERT_EQ(Pick(x, y, out), 1);
        // The viewport is the fourth call, after the binding of the targets and the two clears.
        // The corner (7, 5) gives -7 and -5, and 0 stays 0 because the negation is done on
        // integers.
        EXPECT_EQ(state->CallTexts()[3], "RSSetViewports(1, [(" + std::to_string(-x) + ", " + std::to_string(-y) +
                                              ", 8, 6, 0, 1)])");
    }
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    Outputs out;
    EXPECT_EQ(Pick(1, 1, out), 0);
    EXPECT_TRUE(out.Untouched());
}

TEST_F(PickTest, APickFromInsideACallbackIsRefused) {
    // Preset to -1, so that the 0 expected below proves both that the callback ran and that the
    // pick inside it was refused.
    int inside = -1;
    Outputs out;
    host.fillValues = [&](double*, int, int) { inside = Spaceplot_Pick(handle, 1, 1, &out.index, &out.x, &out.y, &out.z); };
    // The update that called back still succeeds: the refused pick does not disturb the operation
    // it was made from.
    ASSERT_EQ(Spaceplot_UpdateGraphCaches(handle), 1);
    EXPECT_EQ(inside, 0);
    EXPECT_TRUE(out.Untouched());
    EXPECT_TRUE(NoPickObjects());
}

// Each platform call of a first pick that can fail, failed in turn: 0,
// nothing written, nothing of the pick left made (a failed read keeps what
// was made, for the next pick), and the window draws as before.
TEST_F(PickTest, FailureAtEachCallLeavesTheDrawerDrawing) {
    const int before = state->FailableCalls();
    Outputs out;
    ASSERT_EQ(Pick(2, 2, out), 1);
    const int calls = state->FailableCalls() - before;
    EXPECT_EQ(calls, 9);  // 8 creations, the map
    // The measuring pick has made the objects, and only a new device gets rid of them. Without
    // this the failures below would meet a pick that has nothing left to create.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    Init();
    host.RegisterAll(handle);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    const std::vector<std::string> frame = PaintFrame();
    // The live objects of a drawer that draws but has not picked yet, which is the state every
    // failed creation has to return to.
    const std::vector<std::string> held = state->Leaks();
    // Since a failed creation leaves nothing made, each round up to 8 is a first pick again. The
    // map, call 9, has to come last because its round keeps the objects.
    for (int k = 1; k <= calls; ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k));
        Outputs failed;
        state->FailNth(k);
        EXPECT_EQ(Pick(2, 2, failed), 0);
        state->ClearFailures();
        EXPECT_TRUE(failed.Untouched());
        if (k < calls) {
            EXPECT_EQ(state->Leaks(), held);
            EXPECT_TRUE(NoPickObjects());
        } else {
            for (const Object* o : PickHeld()) EXPECT_NE(o, nullptr);
        }
        EXPECT_EQ(PaintFrame(), frame);
    }
    SetPixel(0.5f, 0.5f, 0.5f, 1.0f);
    // The drawer has just been through nine failures, and the next pick still works with the
    // objects kept from the last one.
    ASSERT_EQ(Pick(2, 2, out), 1);
    EXPECT_EQ(out.index, 0);
}

TEST_F(PickTest, ADeviceLostAtTheReadIsMadeAgainAndThePickTakenAgain) {
    Outputs out;
    ASSERT_EQ(Pick(1, 1, out), 1);
    // Kept for comparison only; the recovery releases these objects.
    const std::vector<const Object*> first = PickHeld();
    const Object* device = drawer().Renderer()->Held().device.Get();
    SetPixel(2.0f, 3.0f, 4.0f, 1.0f);
    host.log.clear();
    // Only one map fails, so the pick can lose the device, have it made again and read
    // successfully at the second try, all within the one call below.
    state->FailCall("Map", kDeviceRemoved);
    ASSERT_EQ(Pick(1, 1, out), 1);
    EXPECT_EQ(out.index, 0);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_NE(drawer().Renderer()->Held().device.Get(), device);
    // The objects belong to the lost device, so keeping any set from before would mix two devices.
    EXPECT_NE(PickHeld(), first);
    for (const Object* o : PickHeld()) EXPECT_NE(o, nullptr);
    // Every graph fetched from the host again, as a recovery does.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "function properties 0"), 1);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "curve properties 1"), 1);

    // Lost for good: 0, nothing written; the next pick makes everything again.
    state->FailEvery("Map", kDeviceRemoved);
    Outputs lost;
    EXPECT_EQ(Pick(1, 1, lost), 0);
    EXPECT_TRUE(lost.Untouched());
    state->ClearFailures();
    ASSERT_EQ(Pick(1, 1, lost), 1);
    EXPECT_EQ(lost.index, 0);
}

TEST_F(PickTest, WithMultisamplingThePickSeesOneSample) {
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 4), 1);
    // This is the drawer's first pick, so its textures are made while multisampling is on and the
    // loop below has something to check.
    const std::size_t firstTexture = state->textureDescs.size();
    state->calls.clear();
    Outputs out;
    ASSERT_EQ(Pick(1, 1, out), 1);
    for (std::size_t i = firstTexture; i < state->textureDescs.size(); ++i)
        EXPECT_EQ(state->textureDescs[i].sampleDesc.count, 1u);
    // The fifth call sets the rasterizer state, and it has to be the one-sample state, which is
    // still held next to the multisampled one. Averaging samples would blend the numbers of
    // neighbouring graphs into one that belongs to neither.
    EXPECT_EQ(state->CallTexts()[4], "RSSetState(" + Label(drawer().Renderer()->Held().rasterizerState.Get()) + ")");
    for (const std::string& call : state->CallTexts()) EXPECT_EQ(call.find("Resolve"), std::string::npos) << call;
}

TEST_F(PickTest, NoGraphsShowsTheBackground) {
    // The last graph goes first, so the index of the other is not affected.
    ASSERT_EQ(Spaceplot_DeleteGraph(handle, 1), 1);
    ASSERT_EQ(Spaceplot_DeleteGraph(handle, 0), 1);
    state->calls.clear();
    Outputs out;
    ASSERT_EQ(Pick(4, 3, out), 1);
    // An empty list is not an error: the pick succeeds and reports that no graph was hit.
    EXPECT_EQ(out.index, -1);
    EXPECT_TRUE(std::isnan(out.x));
    const std::vector<std::string> calls = state->CallTexts();
    // Looks for calls that begin with Draw, so that a draw of any kind would be counted and not
    // only the indexed one.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Draw", 0) == 0; }),
              0);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
