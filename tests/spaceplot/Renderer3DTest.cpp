// The Direct3D objects of a drawer: what is created with which description,
// what a failure at each step leaves, the release order, and resizing.

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// The renderer's objects in the order they must be given back.
std::vector<const Object*> ReleaseOrder(const Renderer3D& r) {
    // The 19 pointers are borrowed, and an empty holder gives null. This is not creation order
    // reversed: the surface group is made before the curve and background groups and is also given
    // back before them, and the background group alone returns its vertex shader before its pixel
    // shader. The tests compare release logs with this list element by element.
    return {r.Held().sceneConstantBuffer.Get(),    r.Held().objectConstantBuffer.Get(),  r.Held().rasterizerState.Get(),
            r.Held().surfaceInputLayout.Get(),     r.Held().surfacePixelShader.Get(),    r.Held().surfaceVertexShader.Get(),
            r.Held().curveInputLayout.Get(),       r.Held().curvePixelShader.Get(),      r.Held().curveVertexShader.Get(),
            r.Held().backgroundInputLayout.Get(),  r.Held().backgroundVertexShader.Get(), r.Held().backgroundPixelShader.Get(),
            r.Held().backgroundVertexBuffer.Get(), r.Held().depthStencilView.Get(),      r.Held().depthBuffer.Get(),
            r.Held().renderTargetView.Get(),       r.Held().context.Get(),               r.Held().swapChain.Get(),
            r.Held().device.Get()};
}

// The swap chain's buffer is the first texture made.
std::string FirstTexture(const Fake3D::State& state) {
    for (const std::string& label : state.created) {
        if (label.rfind("Texture2D", 0) == 0) return label;
    }
    return "none";
}

// Objects are compared by label, because a label stays readable in the logs once the object is
// gone. backBuffer must be set from FirstTexture before OwnerReleases can leave that buffer out.
class RendererTest : public DrawerTest {
protected:
    // Asks the renderer for what it holds now, so it has to run before the Deinit under test.
    std::vector<std::string> ReleaseLabels() const {
        std::vector<std::string> labels;
        for (const Object* o : ReleaseOrder(*drawer().Renderer())) labels.push_back(Label(o));
        return labels;
    }
    // Releases except those of the swap chain's buffer, which every fetch takes and gives back.
    std::vector<std::string> OwnerReleases(std::size_t from = 0) const {
        std::vector<std::string> releases;
        for (std::size_t i = from; i < state->releases.size(); ++i) {
            if (state->releases[i] != backBuffer) releases.push_back(state->releases[i]);
        }
        return releases;
    }
    std::string backBuffer;
};

TEST_F(RendererTest, InitCreatesEverythingAsDescribed) {
    Fake3D::Shaders().featureLevel = 0x9300;  // the level follows the shader set
    Init();
    // Set before the first assertion: a failing ASSERT returns from the test at once, and the
    // shader set is reached without any drawer, so a level left at 0x9300 could reach other tests.
    Fake3D::Shaders().featureLevel = 0xa000;
    ASSERT_EQ(state->deviceRequests.size(), 1u);
    const auto& request = state->deviceRequests[0];
    EXPECT_TRUE(request.adapterNull && request.softwareNull);
    EXPECT_EQ(request.driverType, DriverType::Hardware);
    EXPECT_EQ(request.flags, 0u);
    EXPECT_EQ(request.featureLevels, std::vector<FeatureLevel>{FeatureLevel::Level9_3});
    EXPECT_EQ(request.sdkVersion, 7u);
    const SwapChainDesc& d = request.swapChainDesc;
    EXPECT_EQ(d.bufferDesc.width, 800u);
    EXPECT_EQ(d.bufferDesc.height, 600u);
    EXPECT_EQ(d.bufferDesc.refreshRate.numerator, 60u);
    EXPECT_EQ(d.bufferDesc.refreshRate.denominator, 1u);
    EXPECT_EQ(d.bufferDesc.format, Format::R8G8B8A8Unorm);
    EXPECT_EQ(d.bufferDesc.scanlineOrdering, ScanlineOrder::Unspecified);
    EXPECT_EQ(d.bufferDesc.scaling, Scaling::Unspecified);
    EXPECT_EQ(d.sampleDesc.count, 1u);
    EXPECT_EQ(d.sampleDesc.quality, 0u);
    EXPECT_EQ(d.bufferUsage, kUsageRenderTargetOutput);
    EXPECT_EQ(d.bufferCount, 1u);
    EXPECT_EQ(d.outputWindow, kWindow);
    EXPECT_EQ(d.windowed, 1);
    EXPECT_EQ(d.swapEffect, SwapEffect::Discard);
    EXPECT_EQ(d.flags, 0u);

    ASSERT_EQ(state->textureDescs.size(), 1u);
    const Texture2DDesc& depth = state->textureDescs[0];
    EXPECT_EQ(depth.width, 800u);
    EXPECT_EQ(depth.height, 600u);
    EXPECT_EQ(depth.mipLevels, 1u);
    EXPECT_EQ(depth.arraySize, 1u);
    EXPECT_EQ(depth.format, Format::D24UnormS8Uint);
    // Direct3D 11 wants a depth buffer that is bound together with a render target to agree with
    // it in size and sample count, hence 800 x 600 and 1 as in the swap chain above.
    EXPECT_EQ(depth.sampleDesc.count, 1u);
    EXPECT_EQ(depth.usage, Usage::Default);
    EXPECT_EQ(depth.bindFlags, kBindDepthStencil);
    EXPECT_EQ(depth.cpuAccessFlags | depth.miscFlags, 0u);
    ASSERT_EQ(state->depthStencilViewDescs.size(), 1u);
    EXPECT_EQ(state->depthStencilViewDescs[0].format, Format::D24UnormS8Uint);
    EXPECT_EQ(state->depthStencilViewDescs[0].viewDimension, DsvDimension::Texture2D);
    EXPECT_EQ(state->depthStencilViewDescs[0].flags | state->depthStencilViewDescs[0].mipSlice, 0u);

    // Shaders and layouts in their order; each layout checked against its own vertex program.
    std::vector<std::string> programs;
    for (const std::string& label : state->created) {
        if (label.find("Shader:") != std::string::npos || label.find("InputLayout:") != std::string::npos) {
            programs.push_back(label.substr(0, label.find('#')));
        }
    }
    // Each group creates its input layout last, because CreateInputLayout checks the elements
    // against the compiled vertex program. The layout's label carries the name of that program,
    // which shows that no layout was checked against another group's shader.
    EXPECT_EQ(programs, (std::vector<std::string>{"VertexShader:SurfaceVS", "PixelShader:SurfacePS",
                                                  "InputLayout:SurfaceVS", "VertexShader:CurveVS",
                                                  "PixelShader:CurvePS", "InputLayout:CurveVS",
                                                  "VertexShader:BackgroundVS", "PixelShader:BackgroundPS",
                                                  "InputLayout:BackgroundVS"}));
    const std::vector<std::vector<std::string>> semantics = {{"POSITION", "NORMAL"}, {"POSITION"}, {"POSITION", "COLOR"}};
    ASSERT_EQ(state->inputLayouts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(state->inputLayoutShaders[i]);
        ASSERT_EQ(state->inputLayouts[i].size(), semantics[i].size());
        for (std::size_t e = 0; e < semantics[i].size(); ++e) {
            const InputElementDesc& element = state->inputLayouts[i][e];
            EXPECT_EQ(std::string(element.semanticName), semantics[i][e]);
            EXPECT_EQ(element.semanticIndex, 0u);
            // Each element is four floats, 16 bytes, and is appended to the one before. A surface
            // or background vertex is therefore 32 bytes with its second element at offset 16, and
            // a curve vertex is 16 bytes.
            EXPECT_EQ(element.format, Format::R32G32B32A32Float);
            EXPECT_EQ(element.inputSlot, 0u);
            EXPECT_EQ(element.alignedByteOffset, kAppendAlignedElement);
            EXPECT_EQ(element.inputSlotClass, InputClassification::PerVertexData);
            EXPECT_EQ(element.instanceDataStepRate, 0u);
        }
    }

    ASSERT_EQ(state->rasterizerDescs.size(), 1u);
    const RasterizerDesc& rs = state->rasterizerDescs[0];
    EXPECT_EQ(rs.fillMode, FillMode::Solid);
    EXPECT_EQ(rs.cullMode, CullMode::None);
    EXPECT_EQ(rs.frontCounterClockwise, 1);
    EXPECT_EQ(rs.depthBias, 0);
    EXPECT_EQ(rs.depthBiasClamp, 0.0f);
    EXPECT_EQ(rs.slopeScaledDepthBias, 0.0f);
    EXPECT_EQ(rs.depthClipEnable, 1);
    EXPECT_EQ(rs.scissorEnable | rs.multisampleEnable | rs.antialiasedLineEnable, 0);

    // Scene constants, object constants, then the background quad with its four vertices.
    ASSERT_EQ(state->buffers.size(), 3u);
    // Direct3D 11 needs constant buffer sizes in multiples of 16: 208 is 13 times 16. The quad
    // takes 4 vertices of 8 floats of 4 bytes, 128 bytes. The constant buffers start without data;
    // the quad gets its data at creation.
    const struct {
        std::uint32_t bytes, bind;
        bool data;
    } buffers[] = {{208, kBindConstantBuffer, false}, {16, kBindConstantBuffer, false}, {128, kBindVertexBuffer, true}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const BufferDesc& desc = state->buffers[i]->desc;
        EXPECT_EQ(desc.byteWidth, buffers[i].bytes);
        EXPECT_EQ(desc.usage, Usage::Default);
        EXPECT_EQ(desc.bindFlags, buffers[i].bind);
        EXPECT_EQ(desc.cpuAccessFlags | desc.miscFlags | desc.structureByteStride, 0u);
        EXPECT_EQ(state->buffers[i]->hasInitialData, buffers[i].data);
    }
    // Each vertex is a position followed by a colour. The two corners at y = -1 are white and the
    // two at y = 1 a pale blue, which makes a vertical gradient. No arithmetic touches the values,
    // so floats can be compared exactly.
    const auto quad = Read<float>(state->buffers[2]->initialData);
    EXPECT_EQ(quad, (std::vector<float>{-1, -1, 0, 1, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, 1,
                                        -1, 1, 0, 1, 0.91f, 0.95f, 0.97f, 1, 1, 1, 0, 1, 0.91f, 0.95f, 0.97f, 1}));
    const Renderer3D& r = *drawer().Renderer();
    // Ties each holder to the position checked above; a holder given the wrong one of the three
    // buffers would pass the size checks and fail here.
    EXPECT_EQ(r.Held().sceneConstantBuffer.Get(), state->buffers[0]);
    EXPECT_EQ(r.Held().objectConstantBuffer.Get(), state->buffers[1]);
    EXPECT_EQ(r.Held().backgroundVertexBuffer.Get(), state->buffers[2]);
    EXPECT_TRUE(r.IsInitiated());
    EXPECT_EQ(r.Window(), kWindow);
    // Init draws nothing.
    EXPECT_TRUE(state->calls.empty());
}

// Pass k makes the k-th failable call of Init fail, so each partial state is met once, and the
// same drawer must then still be able to initiate.
TEST_F(RendererTest, FailureAtEachCreationStepReleasesWhatExistedAndAllowsAnotherInit) {
    // A successful run names the objects; a fresh drawer numbers its objects the same way.
    Init();
    const std::vector<std::string> order = ReleaseLabels();
    const int calls = state->FailableCalls();
    // These 19 calls are not the 19 objects of ReleaseOrder. The first call yields device, swap
    // chain and context together, two objects more than calls, and the swap chain's buffer is
    // fetched twice without being kept, two calls more than objects.
    ASSERT_EQ(calls, 19);
    // messages[k - 1] belongs to failing call k. The back buffer appears twice because it is
    // fetched once for the render target view, call 2, and again before the depth buffer is
    // created, call 4.
    const char* const messages[] = {
        "Internal error: cannot initiate device and swap chain",
        "Internal error: cannot access backbuffer!",
        "Internal error: cannot create RenderTargetView!",
        "Internal error: cannot access backbuffer!",
        "Internal error: cannot create depth buffer!",
        "Internal error: cannot create depth stencil view!",
        "Internal error: cannot create vertex shader!",
        "Internal error: cannot create pixel shader!",
        "Internal error: cannot create input layout!",
        "Internal error: cannot create vertex shader!",
        "Internal error: cannot create pixel shader!",
        "Internal error: cannot create input layout!",
        "Internal error: cannot create vertex shader!",
        "Internal error: cannot create pixel shader!",
        "Internal error: cannot create input layout!",
        "Internal error: Cannot create rasterizer desc!",
        "Internal error: cannot create constant buffer!",
        "Internal error: cannot create object constant buffer!",
        "Internal error: cannot create background vertex buffer.",
    };
    ASSERT_EQ(std::size(messages), static_cast<std::size_t>(calls));
    backBuffer = FirstTexture(*state);  // made with the swap chain
    for (int k = 1; k <= calls; ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k));
        SpaceplotHandle other = nullptr;
        ASSERT_EQ(Spaceplot_Create(&other), 1);
        const auto fresh = Fake3D::LatestState();
        fresh->FailNth(k);
        Drawer3D& d = *static_cast<Drawer3D*>(other);
        EXPECT_EQ(MessageOf([&] { d.Init(kWindow); }), messages[k - 1]);
        // A failed Init takes the whole drawer back to uninitiated, unlike a failed resize, which
        // keeps the drawer initiated with an emptied renderer.
        EXPECT_FALSE(d.IsInitiated());
        EXPECT_FALSE(d.Renderer());
        EXPECT_FALSE(d.Camera());
        EXPECT_EQ(fresh->Leaks(), std::vector<std::string>{});
        // Exactly the objects made so far, each once, in the release order.
        std::vector<std::string> expected;
        // Filtering the full order by what was created keeps the right order for each partial set.
        // If call 5, the depth buffer, fails with device, context, swap chain and render target
        // view made, the list is render target view, context, swap chain, device. If nothing was
        // made, it is empty.
        for (const std::string& label : order) {
            if (std::find(fresh->created.begin(), fresh->created.end(), label) != fresh->created.end()) {
                expected.push_back(label);
            }
        }
        std::vector<std::string> released;
        for (const std::string& label : fresh->releases) {
            if (label != backBuffer) released.push_back(label);
        }
        EXPECT_EQ(released, expected);
        // The same failure through the export is a plain 0, and the drawer can be initiated afterwards.
        fresh->FailNth(k);
        // The failure is armed again because the direct call above used it up. It hits once, so
        // the Init after this one runs to the end.
        EXPECT_EQ(Spaceplot_Init(other, kWindow), 0);
        EXPECT_EQ(Spaceplot_Init(other, kWindow), 1);
        EXPECT_TRUE(d.IsInitiated());
        EXPECT_EQ(Spaceplot_Destroy(other), 1);
        EXPECT_EQ(fresh->Leaks(), std::vector<std::string>{});
        EXPECT_EQ(fresh->misuse, std::vector<std::string>{});
    }
}

TEST_F(RendererTest, DeinitReleasesGraphsThenTheRendererInOrder) {
    Init();
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    // Read before Deinit, since the records vanish with it. Each graph gives back its vertex
    // buffer and then its index buffer.
    std::vector<std::string> expected = {Label(graph(0).vertexBuffer.Get()), Label(graph(0).indexBuffer.Get()),
                                         Label(graph(1).vertexBuffer.Get()), Label(graph(1).indexBuffer.Get())};
    for (const std::string& label : ReleaseLabels()) expected.push_back(label);
    backBuffer = FirstTexture(*state);
    const std::size_t releasesBefore = state->releases.size();
    const std::size_t callsBefore = state->calls.size();
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(OwnerReleases(releasesBefore), expected);
    // Exactly one context call is expected. ClearState unbinds everything, because a Direct3D 11
    // context holds references to bound objects and would keep them alive beyond their owner's
    // release.
    ASSERT_EQ(state->calls.size(), callsBefore + 1);
    EXPECT_EQ(state->calls.back().text, "ClearState()");
    EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
    EXPECT_FALSE(drawer().Renderer());
    EXPECT_TRUE(drawer().Graphs().empty());
}

TEST_F(RendererTest, ResizeRecreatesTheSizeDependentObjectsAtTheNewSize) {
    Init();
    const Renderer3D& r = *drawer().Renderer();
    const std::string oldTarget = Label(r.Held().renderTargetView.Get());
    const std::string oldDepth = Label(r.Held().depthBuffer.Get());
    const std::string oldView = Label(r.Held().depthStencilView.Get());
    state->SetClientRect(kWindow, {0, 0, 640, 360});
    const std::size_t releasesBefore = state->releases.size();
    state->calls.clear();
    ASSERT_EQ(Spaceplot_HandleResize(handle), 1);
    // Zero width and height tell DXGI to take the client size of the window; a zero count and
    // Unknown keep the buffer count and format.
    EXPECT_EQ(state->resizeCalls, std::vector<std::string>{"ResizeBuffers(0, 0, 0, Unknown, 0)"});
    ASSERT_FALSE(state->calls.empty());
    // ResizeBuffers fails while anything still refers to the old buffers, and a bound render
    // target view is such a reference. Hence ClearState comes before other context calls, and the
    // three size-dependent objects are the first to be released, the depth stencil view before its
    // texture.
    EXPECT_EQ(state->calls.front().text, "ClearState()");
    const std::vector<std::string> firstReleases(state->releases.begin() + static_cast<long>(releasesBefore),
                                                 state->releases.begin() + static_cast<long>(releasesBefore) + 3);
    EXPECT_EQ(firstReleases, (std::vector<std::string>{oldView, oldDepth, oldTarget}));
    EXPECT_NE(Label(r.Held().renderTargetView.Get()), oldTarget);
    ASSERT_EQ(state->textureDescs.size(), 2u);
    EXPECT_EQ(state->textureDescs[1].width, 640u);
    EXPECT_EQ(state->textureDescs[1].height, 360u);
    // The camera read the new size too: the frame fills the new client area.
    const auto texts = state->CallTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "RSSetViewports(1, [(0, 0, 640, 360, 0, 1)])"), texts.end());
    EXPECT_EQ(state->misuse, std::vector<std::string>{});
}

// The drawer has two levels of state here: it stays initiated while its renderer is emptied. Each
// row breaks one step of the resize and then shows which calls fail and which still work.
TEST_F(RendererTest, FailedResizeReleasesTheRendererAndLaterCallsFailUntilReinit) {
    // nth counts from the moment the failure is armed, so GetBuffer 1 and 2 are the two fetches of
    // the resize, not those of the Init before it. The rows follow the order in which the resize
    // takes its steps.
    const struct {
        const char* method;
        int nth;
        const char* message;
    } rows[] = {
        {"ResizeBuffers", 1, "Internal error: cannot resize buffers!"},
        {"GetBuffer", 1, "Internal error: cannot access backbuffer!"},
        {"CreateRenderTargetView", 1, "Internal error: cannot create RenderTargetView!"},
        {"GetBuffer", 2, "Internal error: cannot access backbuffer!"},
        {"CreateTexture2D", 1, "Internal error: cannot create depth buffer!"},
        {"CreateDepthStencilView", 1, "Internal error: cannot create depth stencil view!"},
    };
    Host host;
    host.RegisterAll(handle);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + std::to_string(row.nth));
        Init();
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        const float yaw = drawer().Camera()->Yaw();
        const std::size_t presents = std::count_if(state->calls.begin(), state->calls.end(),
                                                   [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; });
        state->FailCall(row.method, Platform3D::kFail, row.nth);
        EXPECT_EQ(MessageOf([&] { drawer().HandleResize(); }), row.message);
        // Without this, the later failures could come from the armed fake instead of from the
        // emptied renderer.
        state->ClearFailures();
        EXPECT_TRUE(drawer().IsInitiated());
        ASSERT_TRUE(drawer().Renderer());
        EXPECT_FALSE(drawer().Renderer()->IsInitiated());
        // Even a failure at the last step drops the objects that a resize does not recreate, such
        // as the device, the shaders and the constant buffers. The whole renderer is given back,
        // not just its size-dependent part.
        for (const Object* o : ReleaseOrder(*drawer().Renderer())) EXPECT_EQ(o, nullptr);
        int initiated = 0;
        EXPECT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
        EXPECT_EQ(initiated, 1);

        // Everything that would touch the released objects fails cleanly.
        EXPECT_EQ(MessageOf([&] { drawer().Render(); }), "Internal error: Cannot render, renderer not initiated!");
        EXPECT_EQ(MessageOf([&] { drawer().UpdateGraphCache(0); }),
                  "Internal error: cannot upload mesh, renderer not initiated!");
        EXPECT_EQ(Spaceplot_HandlePaint(handle), 0);
        EXPECT_EQ(Spaceplot_HandleResize(handle), 0);
        EXPECT_EQ(Spaceplot_AddParametricGraph(handle), 0);
        EXPECT_EQ(Spaceplot_UpdateGraphCache(handle, 0), 0);
        EXPECT_EQ(Spaceplot_UpdateGraphCaches(handle), 0);
        EXPECT_EQ(Spaceplot_SetGetGraphRangesCallback(handle, &Host::Ranges), 0);
        EXPECT_EQ(Spaceplot_DeleteGraph(handle, 0), 0);  // the record goes, the frame fails
        // A move without a held button and a button press both succeed, since neither needs a
        // frame. They fix (0, 0) as the start of the drag that follows.
        EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 0, 0, 0), 1);
        EXPECT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
        EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 10, 0, SPACEPLOT_HELD_ROTATE), 0);
        const float turned = drawer().Camera()->Yaw();
        EXPECT_NE(turned, yaw);  // the camera turned, the frame failed
        // The failed step recorded no position: the same move turns the camera again.
        EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 10, 0, SPACEPLOT_HELD_ROTATE), 0);
        // Both moves go to x = 10 and are measured from x = 0, so each adds the same angle. Had
        // the failed one stored its position, the second difference would be 0.
        EXPECT_FLOAT_EQ(drawer().Camera()->Yaw() - turned, turned - yaw);
        EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 10, 0, 0), 1);
        // No frame was presented since the count was taken. The log grows over all rows, so the
        // comparison is with that count and not with 0.
        EXPECT_EQ(std::count_if(state->calls.begin(), state->calls.end(),
                                [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; }),
                  static_cast<std::ptrdiff_t>(presents));

        // Deinit and Init recover.
        EXPECT_EQ(Spaceplot_Deinit(handle), 1);
        EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
        Init();
        EXPECT_EQ(Spaceplot_AddGraph(handle), 1);
        EXPECT_EQ(Spaceplot_HandleResize(handle), 1);
        EXPECT_EQ(Spaceplot_Deinit(handle), 1);
    }
}

// Right minus left is 2147483647 + 2147483648 = 4294967295, too large for a signed 32-bit number
// but exactly 0xFFFFFFFF unsigned. Bottom minus top is -10 - 10 = -20, which must become 0 and not
// the wrapped 4294967276.
TEST_F(RendererTest, ExtremeClientRectanglesGiveNoWrappedBufferSize) {
    state->SetClientRect(kWindow, {std::numeric_limits<std::int32_t>::min(), 10, std::numeric_limits<std::int32_t>::max(), -10});
    Init();
    const SwapChainDesc& d = state->deviceRequests[0].swapChainDesc;
    EXPECT_EQ(d.bufferDesc.width, 0xFFFFFFFFu);
    EXPECT_EQ(d.bufferDesc.height, 0u);  // inverted: empty
}

// With no height the aspect ratio has a zero divisor; adding graphs, painting, resizing and
// zooming still have to report success.
TEST_F(RendererTest, ZeroHeightClientAreaFailsNothing) {
    state->SetClientRect(kWindow, {0, 0, 300, 0});
    Init();
    EXPECT_EQ(state->deviceRequests[0].swapChainDesc.bufferDesc.height, 0u);
    EXPECT_EQ(Spaceplot_AddGraph(handle), 1);
    EXPECT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_EQ(Spaceplot_HandleResize(handle), 1);
    EXPECT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0), 1);
    EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 0, 5, SPACEPLOT_HELD_ZOOM), 1);
    state->SetClientRect(kWindow, {0, 0, 0, 0});
    EXPECT_EQ(Spaceplot_HandleResize(handle), 1);
    state->SetClientRect(kWindow, {0, 0, 300, 200});
    EXPECT_EQ(Spaceplot_HandleResize(handle), 1);
    const auto texts = state->CallTexts();
    // The log is not cleared in this test, so a count of 1 says that the last resize drew once at
    // 300 x 200 and that no earlier frame had that size.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "RSSetViewports(1, [(0, 0, 300, 200, 0, 1)])"), 1);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
