// One frame: the exact context calls in order, the constants written, which
// operations draw a frame, and the failures of a frame.

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

// Checks what a frame does on the fake platform after the drawer has been initiated and the host's
// callbacks registered. The tests read the fake's list of calls, either as a whole to fix the
// exact order of one frame, or by counting presents before and after an operation to see whether
// it drew.
class FrameTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
        host.RegisterAll(handle);
    }
    // Counts over the whole list of calls, so callers compare two readings and must not clear the
    // list in between. A present that is made to fail is counted as well.
    std::ptrdiff_t Presents() const {
        return std::count_if(state->calls.begin(), state->calls.end(),
                             [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; });
    }
    Host host;
};

TEST_F(FrameTest, FrameBindsDrawsPresentsAndUnbindsInOrder) {
    // The host's fields are read when a graph is added. Changing them between the additions gives
    // each graph its own size and colour.
    host.xCount = 3, host.yCount = 2;
    host.color[0] = 255, host.color[1] = 128, host.color[2] = 0;
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    host.xCount = 1;  // no mesh: skipped
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    host.count = 4;
    host.color[0] = 0, host.color[1] = 0, host.color[2] = 255;
    ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);

    // The additions have drawn frames of their own; without clearing, the list would hold those
    // too and the fixed positions used below would be wrong.
    state->calls.clear();
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    const Renderer3D& r = *drawer().Renderer();
    const std::string rtv = Label(r.Held().renderTargetView.Get()), dsv = Label(r.Held().depthStencilView.Get());
    const std::string scene = Label(r.Held().sceneConstantBuffer.Get()), object = Label(r.Held().objectConstantBuffer.Get());
    // The nine calls that draw one graph. Surfaces and curves differ in shaders, input layout,
    // vertex stride and topology, but share the object constant buffer, which is rewritten before
    // each draw and bound to slot 1.
    const auto perGraph = [&](const BaseGraph& g, const std::string& vs, const std::string& ps, const std::string& il,
                              int stride, const char* topology) {
        return std::vector<std::string>{
            "VSSetShader(" + vs + ", null, 0)",
            "PSSetShader(" + ps + ", null, 0)",
            "UpdateSubresource(" + object + ", 0, null, 0, 0)",
            "VSSetConstantBuffers(1, 1, [" + object + "])",
            "IASetInputLayout(" + il + ")",
            "IASetVertexBuffers(0, 1, [" + Label(g.vertexBuffer.Get()) + "], [" + std::to_string(stride) + "], [0])",
            "IASetIndexBuffer(" + Label(g.indexBuffer.Get()) + ", R16Uint, 0)",
            std::string("IASetPrimitiveTopology(") + topology + ")",
            "DrawIndexed(" + std::to_string(g.indexCount) + ", 0, 0)",
        };
    };
    // The 16 calls before the first graph. Depth is cleared a second time after the background, so
    // the background's depth cannot hide a graph. The scene constants are written once and stay
    // bound to slot 0 for all graphs.
    std::vector<std::string> expected = {
        "OMSetRenderTargets(1, [" + rtv + "], " + dsv + ")",
        "ClearRenderTargetView(" + rtv + ", (0, 0, 0, 1))",
        "ClearDepthStencilView(" + dsv + ", 1, 1, 0)",
        "RSSetViewports(1, [(0, 0, 800, 600, 0, 1)])",
        "RSSetState(" + Label(r.Held().rasterizerState.Get()) + ")",
        "VSSetShader(" + Label(r.Held().backgroundVertexShader.Get()) + ", null, 0)",
        "PSSetShader(" + Label(r.Held().backgroundPixelShader.Get()) + ", null, 0)",
        "IASetInputLayout(" + Label(r.Held().backgroundInputLayout.Get()) + ")",
        "IASetVertexBuffers(0, 1, [" + Label(r.Held().backgroundVertexBuffer.Get()) + "], [32], [0])",
        "IASetPrimitiveTopology(TriangleStrip)",
        "Draw(4, 0)",
        "VSSetShader(null, null, 0)",
        "PSSetShader(null, null, 0)",
        "ClearDepthStencilView(" + dsv + ", 1, 1, 0)",
        "UpdateSubresource(" + scene + ", 0, null, 0, 0)",
        "VSSetConstantBuffers(0, 1, [" + scene + "])",
    };
    // Graphs are drawn in the order they were added. Graph 1 has no mesh and leaves no calls at
    // all, not even a change of shader.
    for (const auto& part : {perGraph(graph(0), Label(r.Held().surfaceVertexShader.Get()), Label(r.Held().surfacePixelShader.Get()),
                                      Label(r.Held().surfaceInputLayout.Get()), 32, "TriangleList"),
                             perGraph(graph(2), Label(r.Held().curveVertexShader.Get()), Label(r.Held().curvePixelShader.Get()),
                                      Label(r.Held().curveInputLayout.Get()), 16, "LineList")}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    // Unbinding follows the present. The constant buffers of slots 0 and 1, scene and object, are
    // taken back in one call.
    for (const char* tail : {"Present(0, 0)", "VSSetShader(null, null, 0)", "PSSetShader(null, null, 0)",
                             "VSSetConstantBuffers(0, 2, [null, null])", "RSSetState(null)", "RSSetViewports(0, null)",
                             "OMSetRenderTargets(1, [null], null)"}) {
        expected.push_back(tail);
    }
    EXPECT_EQ(state->CallTexts(), expected);

    // Scene constants: identity, then the camera's matrices and light, row by row.
    const Camera3D& camera = *drawer().Camera();
    // Position 14 is the UpdateSubresource of the scene buffer in the list above. It holds 52
    // floats: three matrices of 16 and a light of 4.
    const auto sceneBytes = Read<float>(state->calls[14].data);
    ASSERT_EQ(sceneBytes.size(), 52u);
    const Matrix4 parts[] = {Matrix4::Identity(), camera.GetCameraMatrix(), camera.GetProjectionMatrix()};
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < 16; ++i) EXPECT_EQ(sceneBytes[static_cast<std::size_t>(16 * m + i)], parts[m].m[i]) << m << " " << i;
    }
    const Float4 light = camera.GetLightPosition();
    EXPECT_EQ((std::vector<float>(sceneBytes.begin() + 48, sceneBytes.end())),
              (std::vector<float>{light.x, light.y, light.z, light.w}));
    // The comparison with the camera alone would also pass if both were wrong, so the light of an
    // untouched camera is fixed in numbers too.
    EXPECT_EQ((std::vector<float>(sceneBytes.begin() + 48, sceneBytes.end())), (std::vector<float>{0, 0, -20, 0}));
    // Object constants: each colour byte over 255 in float, alpha 1.
    EXPECT_EQ(Read<float>(state->calls[18].data), (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(128.0f / 255.0f, 0.5019608f);
    // Nine calls after the first graph's constants, 18 + 9 = 27, come those of the curve: 0, 0,
    // 255 becomes 0, 0, 1.
    EXPECT_EQ(Read<float>(state->calls[27].data), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(FrameTest, EveryVisibleChangeDrawsOneFrame) {
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    // The rows run in order on one drawer and depend on each other. Two graphs exist at the start
    // and three are added, so the delete at 4 takes the surface just added. The updates come
    // before the callbacks are set to null, and a mouse step needs the press in the row before it.
    const struct {
        const char* name;
        std::function<int()> call;
        int frames;
    } rows[] = {
        {"paint", [&] { return Spaceplot_HandlePaint(handle); }, 1},
        {"resize", [&] { return Spaceplot_HandleResize(handle); }, 1},
        {"add function", [&] { return Spaceplot_AddGraph(handle); }, 1},
        {"add curve", [&] { return Spaceplot_AddParametricGraph(handle); }, 1},
        {"add surface", [&] { return Spaceplot_AddParametricSurfaceGraph(handle); }, 1},
        {"delete", [&] { return Spaceplot_DeleteGraph(handle, 4); }, 1},
        {"update one", [&] { return Spaceplot_UpdateGraphCache(handle, 0); }, 1},
        {"update all", [&] { return Spaceplot_UpdateGraphCaches(handle); }, 1},
        {"set ranges", [&] { return Spaceplot_SetGetGraphRangesCallback(handle, nullptr); }, 1},
        {"set function properties", [&] { return Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, nullptr); }, 1},
        {"set function update", [&] { return Spaceplot_SetUpdateFunctionGraphCallback(handle, nullptr); }, 1},
        {"set curve properties", [&] { return Spaceplot_SetGetParametricGraph3DPropertiesCallback(handle, nullptr); }, 1},
        {"set curve update", [&] { return Spaceplot_SetUpdateParametricGraph3DCallback(handle, nullptr); }, 1},
        {"set surface properties",
         [&] { return Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(handle, nullptr); }, 1},
        {"set surface update", [&] { return Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(handle, nullptr); }, 1},
        {"move without drag", [&] { return Spaceplot_HandleMouseMove(handle, 5, 5, SPACEPLOT_HELD_ROTATE); }, 0},
        {"rotate press", [&] { return Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0); }, 0},
        {"rotate step", [&] { return Spaceplot_HandleMouseMove(handle, 9, 5, SPACEPLOT_HELD_ROTATE); }, 1},
        {"rotate end", [&] { return Spaceplot_HandleMouseMove(handle, 9, 5, 0); }, 0},
        {"zoom press", [&] { return Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0); }, 0},
        {"zoom step", [&] { return Spaceplot_HandleMouseMove(handle, 9, 15, SPACEPLOT_HELD_ZOOM); }, 1},
        {"zoom release", [&] { return Spaceplot_HandleMouseUp(handle, 0, 0, SPACEPLOT_RELEASE_ZOOM, 0); }, 0},
    };
    // Each call has to succeed whether it draws or not. A press, a release or a move without a
    // drag returns 1 with no frame, so the result alone does not tell whether something was drawn.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Read again for each row, so that the frames of earlier rows are not counted.
        const auto before = Presents();
        EXPECT_EQ(row.call(), 1);
        EXPECT_EQ(Presents() - before, row.frames);
    }
}

TEST_F(FrameTest, FailedPresentIsNotAFailure) {
    const auto before = Presents();
    // Every present fails from here on, not just the next one, so both operations below meet the
    // failure.
    state->FailEvery("Present");
    EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_EQ(Spaceplot_AddGraph(handle), 1);
    // One attempt for the paint and one for the added graph: a failed present is not tried again
    // within the same call.
    EXPECT_EQ(Presents() - before, 2);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
