/*
 * Draws a 3D graph scene with Direct3D 11 into a window, into host memory, or into a single pixel
 * for picking. Create builds the device objects in dependency order, and ReleaseAll takes them
 * down after a failure, at the end or on a lost device. DrawFrame and DrawToMemory both go through
 * DrawScene, which layers background, graphs, axes, colour bar and labels; Pick draws just the
 * graphs again and decodes which one was hit. Finished frames reach the window by a swap chain
 * present or, when copies is set, by a read-back copied into it. The flags initiated, lost,
 * samples, colorMap and axesEnabled decide which objects must exist and which calls are accepted.
 */
#include "spaceplot/Renderer3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <variant>

#include "common/PresentMode.h"

#include "spaceplot/Bounds.h"
#include "spaceplot/ColorMap.h"
#include "spaceplot/Exceptions.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer::Space {

using namespace Platform3D;

namespace {

// Each element is four floats, and kAppendAlignedElement puts it right after the one before: the
// first at byte 0, a second at byte 16. That matches vertex structs made of one or two Float4
// members with nothing else between them.
constexpr InputElementDesc Element(const char* semantic) {
    return {semantic, 0, Format::R32G32B32A32Float, 0, kAppendAlignedElement, InputClassification::PerVertexData, 0};
}

// These lists must stay in step with the vertex structs, and their lengths with the element counts
// passed to CreateInputLayout: 2, 1 and 2 in CreatePipelines.
constexpr InputElementDesc kSurfaceElements[] = {Element("POSITION"), Element("NORMAL")};
constexpr InputElementDesc kCurveElements[] = {Element("POSITION")};
constexpr InputElementDesc kBackgroundElements[] = {Element("POSITION"), Element("COLOR")};

// D3D11_MAX_MULTISAMPLE_SAMPLE_COUNT
constexpr std::uint32_t kMaxSampleCount = 32;

Float4 ColorOf(const SpaceplotColor& c) { return Float4{c.red, c.green, c.blue, c.alpha}; }

// The quad over the whole target, y = -1 its bottom row.
struct BackgroundQuad {
    BackgroundVertex vertices[4];
};
// The corners come in strip order, bottom left, bottom right, top left, top right, so that two
// triangles cover the target. Each row has one colour, so interpolation gives a vertical gradient
// from bottom to top.
BackgroundQuad QuadOf(const SpaceplotColors& colors) {
    const Float4 top = ColorOf(colors.backgroundTop);
    const Float4 bottom = ColorOf(colors.backgroundBottom);
    return BackgroundQuad{{{{-1.0f, -1.0f, 0.0f, 1.0f}, bottom},
                           {{1.0f, -1.0f, 0.0f, 1.0f}, bottom},
                           {{-1.0f, 1.0f, 0.0f, 1.0f}, top},
                           {{1.0f, 1.0f, 0.0f, 1.0f}, top}}};
}
// Four vertices of 32 bytes each. The whole struct is uploaded as the buffer and stepped through
// by sizeof(BackgroundVertex), so padding would shift the corners.
static_assert(sizeof(BackgroundQuad) == 128);

// What the window is drawn in. The copy route draws blue first, the order of
// GDI's plain 32-bit rows: they go to the window as they are, where red first
// has GDI convert every pixel of every frame (under Wine nearly all that the
// copy itself costs).
Format WindowColorFormat(bool copies) { return copies ? Format::B8G8R8A8Unorm : Format::R8G8B8A8Unorm; }

}  // namespace

Renderer3D::Renderer3D(System& system) : system(system) {}

// Deinit also clears the context's state, but throws when there is nothing to deinitiate, hence
// the test. The ReleaseAll after it serves a renderer that is not initiated and finds nothing left
// to release after Deinit.
Renderer3D::~Renderer3D() {
    if (initiated) {
        Deinit();
    }
    ReleaseAll();
}

// The window and the route are stored before Create because the device, the targets and the depth
// buffer are all made according to them. They stay stored when the device is lost, which is what
// lets Recreate do without them as arguments.
void Renderer3D::Init(WindowHandle newWindow, std::uint32_t newSamples, std::int32_t newColorMap, bool copyToWindow) {
    if (initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot initiate, already initiated!");
    }
    if (IsInvalidWindow(newWindow)) {
        throw SpaceplotRuntimeException("Internal error: Invalid window handle!");
    }
    window = newWindow;
    copies = copyToWindow;
    Create(newSamples, newColorMap);
}

// Works only between LoseDevice and the next successful Create. If Create throws, lost stays true,
// so the call can be repeated. Sample count and colour map must be passed again because losing the
// device resets both.
void Renderer3D::Recreate(std::uint32_t newSamples, std::int32_t newColorMap) {
    if (!lost) {
        throw SpaceplotRuntimeException("Internal error: Cannot recreate, the device is not lost!");
    }
    Create(newSamples, newColorMap);
}

// Each step uses what earlier ones made: everything needs the device, and the depth buffer takes
// its size from the window's buffer. An exception from these steps releases whatever exists by
// then, so the renderer is either complete or empty.
void Renderer3D::Create(std::uint32_t newSamples, std::int32_t newColorMap) {
    try {
        CreateDeviceAndSwapChain();
        CreateRenderTarget();
        CreateDepthBuffer();
        CreatePipelines();
        CreateRasterizerState();
        CreateConstantBuffers();
        CreateBackgroundVertexBuffer();
        // Axes may have been switched on while there was no device. SetAxesEnabled then only
        // prepared the CPU storage, and the vertex buffer is made here.
        if (axesEnabled) {
            CreateAxesObjects();
        }
        // Set before the colour map because SetColorMap refuses to run on a renderer that is not
        // initiated. The handler below takes it back if a later step throws.
        initiated = true;
        SetColorMap(newColorMap);
        if (LabelsShown()) {
            CreateLabelObjects();
        }
    } catch (...) {
        ReleaseAll();
        initiated = false;
        throw;
    }
    // SetSampleCount returns early when the count equals samples, so this must say 1, the state
    // the objects are really in, before a higher count is asked for.
    samples = 1;
    if (newSamples > 1) {
        // The window draws either way: a count this device cannot make, or
        // whose targets fail to be made this time, leaves it at one sample
        // (the drawer keeps the count asked for). A lost device, though,
        // draws nothing at any count.
        try {
            SetSampleCount(newSamples);
        } catch (const SpaceplotDeviceLostException&) {
            // Same clean-up as for a failure in the main steps: without a device the objects
            // already made are of no use, and the caller gets the exception to act on.
            ReleaseAll();
            initiated = false;
            throw;
        } catch (const SpaceplotRuntimeException&) {
        }
    }
    // Cleared last, after everything that may throw, so that a failed attempt at recreation still
    // counts as lost.
    lost = false;
}

// Clearing the context's state first drops its bindings, so the objects released next are not kept
// alive by it. The window handle is forgotten as well, so drawing again takes a new Init rather
// than Recreate.
void Renderer3D::Deinit() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot deinitiate, not initiated!");
    }
    objects.context->ClearState();
    ReleaseAll();
    window = InvalidWindow();
    initiated = false;
    lost = false;
    samples = 1;
}

// Unlike Deinit this keeps the window and the route and sets lost, the condition Recreate checks.
// It may be called with nothing made, for instance after Create has already released everything,
// so the context is tested first.
void Renderer3D::LoseDevice() {
    if (objects.context) {
        objects.context->ClearState();
    }
    ReleaseAll();
    initiated = false;
    lost = true;
    samples = 1;
}

// Rebuilds whatever depends on the window's size and keeps device, programs, meshes and sample
// count. The order is fixed: unbind, release the references to the old buffer, resize, then make
// the target, the depth buffer and the multisampled set, which read their size from the new
// buffer.
void Renderer3D::HandleResize() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot handle resize, not initiated!");
    }
    objects.context->ClearState();
    // The swap chain resizes only once nothing refers to its buffer.
    ReleaseMultisampling();
    // ReleaseMultisampling has just dropped the back buffer held for resolving, and the render
    // target view below is the other reference kept to it. samples is left alone so that the same
    // count can be made again further down.
    objects.depthStencilView.Reset();
    objects.depthBuffer.Reset();
    objects.renderTargetView.Reset();
    try {
        if (copies) {
            ReleaseCopyTargets();
        } else {
            // Zero for count and size and Unknown for the format keep the buffer count and format
            // and take the size from the window's client area.
            ThrowIfFailed(objects.swapChain->ResizeBuffers(0, 0, 0, Format::Unknown, 0), "Internal error: cannot resize buffers!");
        }
        CreateRenderTarget();
        CreateDepthBuffer();
        if (samples > 1) {
            CreateMultisampling(samples);
        }
    } catch (const SpaceplotDeviceLostException&) {
        // Deinit is skipped on purpose here: it would forget the window and clear lost. Passing
        // the exception on leaves the caller free to call LoseDevice and then Recreate.
        throw;
    } catch (...) {
        // After any other failure the targets are incomplete, so the whole renderer is given up.
        // Later calls such as UploadMesh then fail on their initiated check instead of using
        // missing objects.
        Deinit();
        throw;
    }
}

// The copy route needs a device but no swap chain, since its frames are drawn into a texture of
// its own; the window's size enters later, in CreateCopyTargets. The other route makes both in one
// call, sized to the client area.
void Renderer3D::CreateDeviceAndSwapChain() {
    if (copies) {
        const FeatureLevel level = static_cast<FeatureLevel>(CompiledShaders().featureLevel);
        ThrowIfFailed(system.D3D11CreateDevice(nullptr, DriverType::Hardware, nullptr, 0, &level, 1, kSdkVersion,
                                               objects.device.Put(), nullptr, objects.context.Put()),
                      "Internal error: cannot initiate device");
        return;
    }
    Rect client{};
    system.GetClientRect(window, &client);
    SwapChainDesc desc{};
    desc.bufferDesc.width = Platform::Extent(client.left, client.right);
    desc.bufferDesc.height = Platform::Extent(client.top, client.bottom);
    desc.bufferDesc.refreshRate = {60, 1};
    // Must agree with WindowColorFormat(false): DrawFrame resolves multisampled frames into this
    // buffer in that format.
    desc.bufferDesc.format = Format::R8G8B8A8Unorm;
    desc.bufferDesc.scanlineOrdering = ScanlineOrder::Unspecified;
    desc.bufferDesc.scaling = Scaling::Unspecified;
    // The swap chain's buffer has one sample whatever count is set. Multisampling happens in a
    // separate target that is resolved into this buffer, so changing the count never touches the
    // swap chain.
    desc.sampleDesc = {1, 0};
    desc.bufferUsage = kUsageRenderTargetOutput;
    desc.bufferCount = 1;
    desc.outputWindow = window;
    desc.windowed = 1;
    desc.swapEffect = SwapEffect::Discard;
    desc.flags = 0;
    // Exactly one level: the one the embedded shader programs were compiled for.
    const FeatureLevel level = static_cast<FeatureLevel>(CompiledShaders().featureLevel);
    ThrowIfFailed(system.D3D11CreateDeviceAndSwapChain(nullptr, DriverType::Hardware, nullptr, 0, &level, 1,
                                                       kSdkVersion, &desc, objects.swapChain.Put(), objects.device.Put(), nullptr,
                                                       objects.context.Put()),
                  "Internal error: cannot initiate device and swap chain");
}

// The back buffer reference is local and goes away on return, while the view keeps the buffer
// alive. Releasing that view is therefore enough to let go of this reference before a resize.
void Renderer3D::CreateRenderTarget() {
    if (copies) {
        CreateCopyTargets();
        return;
    }
    Ref<Texture2D> backBuffer;
    ThrowIfFailed(objects.swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
    ThrowIfFailed(objects.device->CreateRenderTargetView(backBuffer.Get(), nullptr, objects.renderTargetView.Put()),
                  "Internal error: cannot create RenderTargetView!");
}

// The size is read from the buffer that is drawn to, not from the window, because colour and depth
// targets bound together must have equal dimensions, and the window may have changed since the
// buffer was made. This one serves frames with one sample.
void Renderer3D::CreateDepthBuffer() {
    const Texture2DDesc backBufferDesc = WindowBufferDesc();
    Texture2DDesc desc{};
    desc.width = backBufferDesc.width;
    desc.height = backBufferDesc.height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = Format::D24UnormS8Uint;
    desc.sampleDesc = {1, 0};
    desc.usage = Usage::Default;
    desc.bindFlags = kBindDepthStencil;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = 0;
    ThrowIfFailed(objects.device->CreateTexture2D(desc, nullptr, objects.depthBuffer.Put()),
                  "Internal error: cannot create depth buffer!");
    const DepthStencilViewDesc viewDesc{Format::D24UnormS8Uint, DsvDimension::Texture2D, 0, 0};
    ThrowIfFailed(objects.device->CreateDepthStencilView(objects.depthBuffer.Get(), &viewDesc, objects.depthStencilView.Put()),
                  "Internal error: cannot create depth stencil view!");
}

void Renderer3D::CreatePipelines() {
    // The Ref members are references to the slots in objects, so the loop below fills those
    // directly. If it throws halfway, the slots already filled are released by the handler in
    // Create.
    struct Pipeline {
        const ShaderBytecode& vs;
        const ShaderBytecode& ps;
        const InputElementDesc* elements;
        std::uint32_t elementCount;
        Ref<VertexShader>& vertexShader;
        Ref<PixelShader>& pixelShader;
        Ref<InputLayout>& layout;
    };
    const ShaderSet& shaders = CompiledShaders();
    const Pipeline pipelines[] = {
        {shaders.surfaceVS, shaders.surfacePS, kSurfaceElements, 2, objects.surfaceVertexShader,
         objects.surfacePixelShader, objects.surfaceInputLayout},
        {shaders.curveVS, shaders.curvePS, kCurveElements, 1, objects.curveVertexShader, objects.curvePixelShader,
         objects.curveInputLayout},
        {shaders.backgroundVS, shaders.backgroundPS, kBackgroundElements, 2, objects.backgroundVertexShader,
         objects.backgroundPixelShader, objects.backgroundInputLayout},
    };
    for (const Pipeline& p : pipelines) {
        ThrowIfFailed(objects.device->CreateVertexShader(p.vs.data, p.vs.size, nullptr, p.vertexShader.Put()),
                      "Internal error: cannot create vertex shader!");
        ThrowIfFailed(objects.device->CreatePixelShader(p.ps.data, p.ps.size, nullptr, p.pixelShader.Put()),
                      "Internal error: cannot create pixel shader!");
        // The layout is checked against the input signature in the vertex program's bytecode,
        // which is why that is passed again here. A layout therefore belongs to its vertex
        // program, and a change to one must be matched in the other.
        ThrowIfFailed(objects.device->CreateInputLayout(p.elements, p.elementCount, p.vs.data, p.vs.size, p.layout.Put()),
                      "Internal error: cannot create input layout!");
    }
}

void Renderer3D::CreateRasterizerState() { objects.rasterizerState = CreateRasterizer(false); }

// Culling is off, so a surface shows from both sides whatever the winding of its triangles. The
// single-sample and the multisampled state differ in one flag alone, which keeps the geometry the
// same at every sample count.
Ref<RasterizerState> Renderer3D::CreateRasterizer(bool multisample) {
    RasterizerDesc desc{};
    desc.fillMode = FillMode::Solid;
    desc.cullMode = CullMode::None;
    desc.frontCounterClockwise = 1;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.depthClipEnable = 1;
    desc.scissorEnable = 0;
    desc.multisampleEnable = multisample ? 1 : 0;
    desc.antialiasedLineEnable = 0;
    Ref<RasterizerState> state;
    ThrowIfFailed(objects.device->CreateRasterizerState(desc, state.Put()),
                  "Internal error: Cannot create rasterizer desc!");
    return state;
}

// Both are default-usage buffers rewritten by UpdateSubresource without a box, which reads the
// buffer's full size from the source: 208 bytes of scene constants, 16 bytes of object constants.
// Constant buffer sizes must be multiples of 16; 208 is 13 times 16.
void Renderer3D::CreateConstantBuffers() {
    BufferDesc desc{208, Usage::Default, kBindConstantBuffer, 0, 0, 0};
    ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, objects.sceneConstantBuffer.Put()),
                  "Internal error: cannot create constant buffer!");
    desc.byteWidth = 16;
    ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, objects.objectConstantBuffer.Put()),
                  "Internal error: cannot create object constant buffer!");
}

void Renderer3D::CreateBackgroundVertexBuffer() {
    objects.backgroundVertexBuffer = MakeBackgroundVertexBuffer(colors);
}

// Returns the buffer instead of storing it, so that SetColors can have the new one in hand before
// it gives up the old one.
Ref<Buffer> Renderer3D::MakeBackgroundVertexBuffer(const SpaceplotColors& from) {
    const BackgroundQuad quad = QuadOf(from);
    const BufferDesc desc{sizeof(quad), Usage::Default, kBindVertexBuffer, 0, 0, 0};
    const SubresourceData data{quad.vertices, 0, 0};
    Ref<Buffer> buffer;
    ThrowIfFailed(objects.device->CreateBuffer(desc, &data, buffer.Put()),
                  "Internal error: cannot create background vertex buffer.");
    return buffer;
}

// Without a device the colours are just remembered, and the next Create builds the quad from them.
// The axes need no update here because DrawAxes derives its palette from the colours at every
// frame.
void Renderer3D::SetColors(const SpaceplotColors& newColors) {
    // Made before anything changes: a buffer that cannot be made leaves the old one and the old colours.
    if (objects.device) {
        Ref<Buffer> buffer = MakeBackgroundVertexBuffer(newColors);
        objects.backgroundVertexBuffer = std::move(buffer);
    }
    colors = newColors;
}

// Copes with any subset of the objects, since Create calls it after a failure at any step. The
// device goes last, after all that was made from it. Releasing the height colours also sets
// colorMap to 0, whereas window, colours and axesEnabled are kept.
void Renderer3D::ReleaseAll() {
    ReleaseLabelObjects();
    ReleasePickObjects();
    ReleaseHeightColors();
    objects.axesVertexBuffer.Reset();
    ReleaseMultisampling();
    objects.sceneConstantBuffer.Reset();
    objects.objectConstantBuffer.Reset();
    objects.rasterizerState.Reset();
    objects.surfaceInputLayout.Reset();
    objects.surfacePixelShader.Reset();
    objects.surfaceVertexShader.Reset();
    objects.curveInputLayout.Reset();
    objects.curvePixelShader.Reset();
    objects.curveVertexShader.Reset();
    objects.backgroundInputLayout.Reset();
    objects.backgroundVertexShader.Reset();
    objects.backgroundPixelShader.Reset();
    objects.backgroundVertexBuffer.Reset();
    objects.depthStencilView.Reset();
    objects.depthBuffer.Reset();
    objects.renderTargetView.Reset();
    ReleaseCopyTargets();
    objects.context.Reset();
    objects.swapChain.Reset();
    objects.device.Reset();
}

// Both buffers are made in locals and handed to the record together at the end, so a failure
// leaves its previous mesh in place. The data is copied when the buffers are created, which frees
// the workspace for the next mesh.
void Renderer3D::UploadMesh(BaseGraph& record, const void* vertices, std::uint32_t vertexBytes,
                            const IndexList& indices, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // After a failed resize the renderer has given its device back.
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot upload mesh, renderer not initiated!");
    }
    const BufferDesc vertexDesc{vertexBytes, Usage::Default, kBindVertexBuffer, 0, 0, 0};
    const SubresourceData vertexData{vertices, 0, 0};
    Ref<Buffer> vertexBuffer;
    ThrowIfFailed(objects.device->CreateBuffer(vertexDesc, &vertexData, vertexBuffer.Put()),
                  "Internal error: cannot create vertex buffer.");
    // The byte size follows the index width: 6 indices take 12 bytes when narrow and 24 when wide.
    // The format given to SetMesh below must follow the same choice, or the draw would read the
    // indices at the wrong width.
    const BufferDesc indexDesc{indices.Count() * indices.ElementSize(), Usage::Default, kBindIndexBuffer, 0, 0, 0};
    const SubresourceData indexData{indices.Data(), 0, 0};
    Ref<Buffer> indexBuffer;
    ThrowIfFailed(objects.device->CreateBuffer(indexDesc, &indexData, indexBuffer.Put()),
                  "Internal error: cannot create index buffer.");
    record.SetMesh(std::move(vertexBuffer), std::move(indexBuffer), static_cast<int>(indices.Count()),
                   indices.Wide() ? Format::R32Uint : Format::R16Uint, r, g, b);
}

// Overload resolution chooses between the two versions. The visitors pass each record with its own
// type, so a ParametricGraph comes here and is drawn as lines, while other graph types convert to
// BaseGraph and are drawn as triangles.
Renderer3D::Pipeline Renderer3D::PipelineFor(const ParametricGraph&) const {
    return {objects.curveVertexShader.Get(), objects.curvePixelShader.Get(), objects.curveInputLayout.Get(),
            sizeof(CurveVertex), PrimitiveTopology::LineList};
}

// With a colour map on, only the vertex program and its layout change. Pixel program, stride and
// topology stay the same, so a mesh uploaded before the map was switched on can be drawn as it is.
Renderer3D::Pipeline Renderer3D::PipelineFor(const BaseGraph&) const {
    if (colorMap != 0) {
        return {objects.heightVertexShader.Get(), objects.surfacePixelShader.Get(), objects.heightInputLayout.Get(),
                sizeof(SurfaceVertex), PrimitiveTopology::TriangleList};
    }
    return {objects.surfaceVertexShader.Get(), objects.surfacePixelShader.Get(), objects.surfaceInputLayout.Get(),
            sizeof(SurfaceVertex), PrimitiveTopology::TriangleList};
}

// Draws either straight into the window's buffer or into the multisampled target, which is then
// resolved into that buffer. After that the frame is presented or copied, depending on the route.
void Renderer3D::DrawFrame(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs) {
    if (LabelsShown()) {
        PrepareLabelFrame(viewport);
    }
    if (samples > 1) {
        DrawScene(objects.multisampleTargetView.Get(), objects.multisampleDepthStencilView.Get(),
                  objects.multisampleRasterizerState.Get(), viewport, scene, graphs);
        // The resolve needs a destination with one sample and the same size and format.
        // CreateMultisampling ensures this by taking both from the buffer chosen here.
        Texture2D* const resolved = copies ? objects.copyTarget.Get() : objects.backBuffer.Get();
        objects.context->ResolveSubresource(resolved, 0, objects.multisampleTarget.Get(), 0,
                                            WindowColorFormat(copies));
    } else {
        DrawScene(objects.renderTargetView.Get(), objects.depthStencilView.Get(), objects.rasterizerState.Get(),
                  viewport, scene, graphs);
    }

    if (copies) {
        // The copy target is unbound before it is read, so it is no longer an output of the
        // pipeline when its contents are copied.
        Unbind();
        CopyFrameToWindow();
        return;
    }
    // The frame is shown at once. Of the present's results only a lost
    // device is acted on: an occluded window or a passing failure draws the
    // next frame as usual.
    const HResult presented = objects.swapChain->Present(0, 0);

    // Comes before the check so that the bindings are dropped even when the exception is thrown.
    Unbind();
    if (IsDeviceLost(presented)) {
        throw SpaceplotDeviceLostException("Internal error: the device was lost at present!");
    }
}

// Shared by window frames and pictures in memory, which differ in their targets, viewport and
// rasteriser state. Target and depth view must have the same size and sample count. The pipeline
// is left bound on return, so the callers follow up with Unbind.
void Renderer3D::DrawScene(RenderTargetView* target, DepthStencilView* depth, RasterizerState* rasterizer,
                           const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs) {
    DeviceContext& context = *objects.context.Get();
    context.OMSetRenderTargets(1, &target, depth);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The clear covers the whole target regardless of the viewport, so whatever lies outside the
    // viewport stays black while the quad fills the inside.
    context.ClearRenderTargetView(target, black);
    context.ClearDepthStencilView(depth, kClearDepth, 1.0f, 0);
    context.RSSetViewports(1, &viewport);
    context.RSSetState(rasterizer);

    DrawBackground();
    // The quad wrote depth 0 everywhere; the graphs start from an empty depth buffer.
    context.ClearDepthStencilView(depth, kClearDepth, 1.0f, 0);

    // Vertex constant slots are fixed for the whole scene: 0 for the scene, written once here, 1
    // for the object, rewritten for each draw, and 2 for the height colours when a map is on.
    context.UpdateSubresource(objects.sceneConstantBuffer.Get(), 0, nullptr, &scene, 0, 0);
    Buffer* sceneBuffer = objects.sceneConstantBuffer.Get();
    context.VSSetConstantBuffers(0, 1, &sceneBuffer);
    if (colorMap != 0) {
        BindHeightColors();
    }
    for (const Graph& graph : graphs) {
        std::visit(
            [&](const auto& record) {
                // A graph that has not been given a mesh yet is skipped, so DrawMesh can count on
                // both buffers being there.
                if (record.hasMesh) {
                    DrawMesh(record, PipelineFor(record));
                }
            },
            graph);
    }
    // The axes stand among the graphs, with depth; the colour bar in front of everything.
    if (axesEnabled) {
        DrawAxes();
    }
    if (colorMap != 0) {
        DrawColorBar();
    }
    // The labels over everything, the bar's beside it.
    if (LabelsShown()) {
        DrawLabels();
    }
}

// Leaves the context without programs, constants, viewport or targets after a pass. Slot 2 is
// included only with a colour map on, because BindHeightColors uses it only then. Called while
// objects.context exists, and before any copy from a target just drawn.
void Renderer3D::Unbind() {
    DeviceContext& context = *objects.context.Get();
    context.VSSetShader(nullptr, nullptr, 0);
    context.PSSetShader(nullptr, nullptr, 0);
    Buffer* const noBuffers[3] = {nullptr, nullptr, nullptr};
    context.VSSetConstantBuffers(0, colorMap != 0 ? 3 : 2, noBuffers);
    context.RSSetState(nullptr);
    context.RSSetViewports(0, nullptr);
    RenderTargetView* const noTarget = nullptr;
    context.OMSetRenderTargets(1, &noTarget, nullptr);
}

// Draws the scene at a size of its own without touching the window's targets, then reads it back
// through a staging texture. The host's memory must hold height rows, stride bytes apart, with 4 *
// width bytes written in each; bytes between rows are left alone.
void Renderer3D::DrawToMemory(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs,
                              std::uint32_t width, std::uint32_t height, std::uint8_t* pixels, std::size_t stride) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot draw to memory, renderer not initiated!");
    }
    // Everything is made before anything is drawn: a failure leaves the
    // host's memory and the window as they were.
    Targets drawn = CreateTargets(width, height, samples);
    Ref<Texture2D> resolved;
    if (samples > 1) {
        resolved = CreateColorTexture(width, height, 1, Usage::Default, kBindRenderTarget, 0);
    }
    // The CPU cannot map a render target of default usage, so the finished picture is copied into
    // this staging texture, which can be read but not drawn to.
    Ref<Texture2D> staging = CreateColorTexture(width, height, 1, Usage::Staging, 0, kCpuAccessRead);
    if (LabelsShown()) {
        PrepareLabelFrame(viewport);
    }
    DeviceContext& context = *objects.context.Get();
    DrawScene(drawn.colorView.Get(), drawn.depthView.Get(),
              samples > 1 ? objects.multisampleRasterizerState.Get() : objects.rasterizerState.Get(), viewport,
              scene, graphs);
    if (samples > 1) {
        context.ResolveSubresource(resolved.Get(), 0, drawn.color.Get(), 0, Format::R8G8B8A8Unorm);
    }
    Unbind();
    context.CopyResource(staging.Get(), samples > 1 ? resolved.Get() : drawn.color.Get());
    MappedSubresource mapped{};
    ThrowIfFailed(context.Map(staging.Get(), 0, MapType::Read, 0, &mapped),
                  "Internal error: cannot read the picture back!");
    // The driver may pad rows but must not shorten them. The product is taken in 64 bits, since 4
    // times a width of 2^30 would wrap to 0 in 32 bits and let any pitch pass.
    if (mapped.data == nullptr || mapped.rowPitch < 4 * static_cast<std::uint64_t>(width)) {
        context.Unmap(staging.Get(), 0);
        throw SpaceplotRuntimeException("Internal error: the picture read back has no rows!");
    }
    // The targets hold RGBA; the host asked for BGRA, opaque.
    for (std::uint32_t y = 0; y < height; ++y) {
        // Source and destination advance by their own row lengths. At width 3 a row holds 12 bytes
        // of pixels, yet the mapped rows may lie much further apart, so one running pointer for
        // the whole picture would drift.
        const std::uint8_t* from = static_cast<const std::uint8_t*>(mapped.data) + std::size_t{y} * mapped.rowPitch;
        std::uint8_t* to = pixels + std::size_t{y} * stride;
        for (std::uint32_t x = 0; x < width; ++x, from += 4, to += 4) {
            // Swaps red and blue and forces alpha to 255. Pure red, stored as 255, 0, 0, 255,
            // arrives as 0, 0, 255, 255.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = 255;
        }
    }
    context.Unmap(staging.Get(), 0);
}

// A count of 1 is plain release and needs no question to the device. For others samples changes
// only after the new targets exist, so an exception leaves the old count in force with its
// objects. A count of 0 is turned down by SupportsSamples and ends in the exception.
void Renderer3D::SetSampleCount(std::uint32_t count) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot change multisampling, renderer not initiated!");
    }
    if (count == samples) {
        return;
    }
    if (count == 1) {
        ReleaseMultisampling();
        samples = 1;
        return;
    }
    if (!SupportsSamples(count)) {
        throw SpaceplotRuntimeException("Invalid sample count: the device has no such multisampling!");
    }
    CreateMultisampling(count);
    samples = count;
}

// A count is usable only if the colour format and the depth format both have it, because the two
// are bound together. A lost device throws instead of answering false, so that Create can tell it
// apart from a count that is merely unavailable.
bool Renderer3D::SupportsSamples(std::uint32_t count) {
    if (count < 2 || count > kMaxSampleCount) {
        return false;
    }
    // A picture drawn to memory is red first at any route, so the copy
    // route's own format is asked about besides.
    const Format formats[] = {Format::R8G8B8A8Unorm, Format::D24UnormS8Uint, WindowColorFormat(true)};
    for (const Format format : std::span<const Format>(formats, copies ? 3 : 2)) {
        std::uint32_t levels = 0;
        const HResult hr = objects.device->CheckMultisampleQualityLevels(format, count, &levels);
        if (IsDeviceLost(hr)) {
            throw SpaceplotDeviceLostException("Internal error: the device was lost while asked for samples!");
        }
        // The call can succeed and still report no quality levels, which means that the count is
        // not available. At least one level makes quality 0 valid, the one used by all textures
        // here.
        if (Failed(hr) || levels == 0) {
            return false;
        }
    }
    return true;
}

Ref<Texture2D> Renderer3D::CreateColorTexture(std::uint32_t width, std::uint32_t height, std::uint32_t count,
                                              Usage usage, std::uint32_t bindFlags, std::uint32_t cpuAccessFlags,
                                              Format format) {
    const Texture2DDesc desc{width, height, 1, 1, format, {count, 0}, usage, bindFlags, cpuAccessFlags, 0};
    Ref<Texture2D> texture;
    ThrowIfFailed(objects.device->CreateTexture2D(desc, nullptr, texture.Put()),
                  "Internal error: cannot create a colour target!");
    return texture;
}

// Makes a colour and a depth texture of equal size and sample count, with their views. The set is
// returned by value, and if a step throws, the references already taken are dropped with the
// local.
Renderer3D::Targets Renderer3D::CreateTargets(std::uint32_t width, std::uint32_t height, std::uint32_t count,
                                              Format colorFormat) {
    Targets targets;
    targets.color = CreateColorTexture(width, height, count, Usage::Default, kBindRenderTarget, 0, colorFormat);
    ThrowIfFailed(objects.device->CreateRenderTargetView(targets.color.Get(), nullptr, targets.colorView.Put()),
                  "Internal error: cannot create RenderTargetView!");
    const Texture2DDesc depthDesc{width, height, 1, 1, Format::D24UnormS8Uint, {count, 0}, Usage::Default,
                                  kBindDepthStencil, 0, 0};
    ThrowIfFailed(objects.device->CreateTexture2D(depthDesc, nullptr, targets.depth.Put()),
                  "Internal error: cannot create depth buffer!");
    // The view's dimension must match the texture: a multisampled depth texture cannot be seen
    // through a plain 2D view.
    const DepthStencilViewDesc viewDesc{Format::D24UnormS8Uint,
                                        count > 1 ? DsvDimension::Texture2DMS : DsvDimension::Texture2D, 0, 0};
    ThrowIfFailed(objects.device->CreateDepthStencilView(targets.depth.Get(), &viewDesc, targets.depthView.Put()),
                  "Internal error: cannot create depth stencil view!");
    return targets;
}

// Builds the set that DrawFrame uses when samples is above 1. Size and format come from the
// window's own buffer so that the resolve fits. The caller sets samples itself, after this has
// returned.
void Renderer3D::CreateMultisampling(std::uint32_t count) {
    // Made in locals: a failure at any step leaves the pipeline as it was.
    Ref<Texture2D> backBuffer;
    Texture2DDesc backBufferDesc{};
    if (copies) {
        // Resolved straight into the copy target: there is no swap chain buffer to hold.
        objects.copyTarget->GetDesc(&backBufferDesc);
    } else {
        ThrowIfFailed(objects.swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
        backBuffer->GetDesc(&backBufferDesc);
    }
    Targets targets = CreateTargets(backBufferDesc.width, backBufferDesc.height, count, WindowColorFormat(copies));
    Ref<RasterizerState> rasterizer = CreateRasterizer(true);
    // The old set goes only now that the new one is complete, so both exist for a moment. Nothing
    // below can fail for want of a resource: it just moves references into place.
    ReleaseMultisampling();
    // Held so that each frame can resolve into it without asking the swap chain again. It has to
    // be released before the swap chain resizes, and it is empty on the copy route.
    objects.backBuffer = std::move(backBuffer);
    objects.multisampleTarget = std::move(targets.color);
    objects.multisampleTargetView = std::move(targets.colorView);
    objects.multisampleDepthBuffer = std::move(targets.depth);
    objects.multisampleDepthStencilView = std::move(targets.depthView);
    objects.multisampleRasterizerState = std::move(rasterizer);
}

// Does not change samples. HandleResize depends on that to know which count to make again, while
// SetSampleCount sets it to 1 itself.
void Renderer3D::ReleaseMultisampling() {
    // Views before what they view, the swap chain's buffer last.
    objects.multisampleRasterizerState.Reset();
    objects.multisampleDepthStencilView.Reset();
    objects.multisampleDepthBuffer.Reset();
    objects.multisampleTargetView.Reset();
    objects.multisampleTarget.Reset();
    objects.backBuffer.Reset();
}

// Serves the background quad and the colour bar alike: both buffers hold BackgroundVertex strips,
// position and colour, and need no object constants.
void Renderer3D::BindBackgroundPrograms(Buffer* vertexBuffer) {
    BindLineOrStrip(objects.backgroundVertexShader.Get(), objects.backgroundPixelShader.Get(),
                    objects.backgroundInputLayout.Get(), vertexBuffer, sizeof(BackgroundVertex),
                    PrimitiveTopology::TriangleStrip);
}

void Renderer3D::BindLineOrStrip(VertexShader* vertexShader, PixelShader* pixelShader, InputLayout* layout,
                                 Buffer* vertexBuffer, std::uint32_t stride, PrimitiveTopology topology) {
    DeviceContext& context = *objects.context.Get();
    context.VSSetShader(vertexShader, nullptr, 0);
    context.PSSetShader(pixelShader, nullptr, 0);
    context.IASetInputLayout(layout);
    const std::uint32_t offset = 0;
    context.IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    context.IASetPrimitiveTopology(topology);
}

void Renderer3D::DrawBackground() {
    DeviceContext& context = *objects.context.Get();
    BindBackgroundPrograms(objects.backgroundVertexBuffer.Get());
    // Four strip vertices give the two triangles of the quad.
    context.Draw(4, 0);
    context.VSSetShader(nullptr, nullptr, 0);
    context.PSSetShader(nullptr, nullptr, 0);
}

// Turns the record's colour bytes into fractions of 1, so 51 becomes 0.2 and 255 becomes 1. Alpha
// is always 1, so graphs are opaque.
void Renderer3D::DrawMesh(const BaseGraph& record, const Pipeline& pipeline) {
    const Float4 color{static_cast<float>(record.red) / 255.0f, static_cast<float>(record.green) / 255.0f,
                       static_cast<float>(record.blue) / 255.0f, 1.0f};
    DrawMesh(record, pipeline, color);
}

// The four constants mean what the bound programs take them for: a colour in a frame, the graph's
// number in a pick. One buffer is rewritten before every draw; the context keeps updates and draws
// in order, so each draw sees its own values.
void Renderer3D::DrawMesh(const BaseGraph& record, const Pipeline& pipeline, const Float4& objectConstants) {
    DeviceContext& context = *objects.context.Get();
    static_assert(sizeof(objectConstants) == 16);  // "ObjectConstantBuffer"
    context.VSSetShader(pipeline.vertexShader, nullptr, 0);
    context.PSSetShader(pipeline.pixelShader, nullptr, 0);
    context.UpdateSubresource(objects.objectConstantBuffer.Get(), 0, nullptr, &objectConstants, 0, 0);
    Buffer* objectBuffer = objects.objectConstantBuffer.Get();
    context.VSSetConstantBuffers(1, 1, &objectBuffer);
    context.IASetInputLayout(pipeline.inputLayout);
    Buffer* vertexBuffer = record.vertexBuffer.Get();
    const std::uint32_t offset = 0;
    context.IASetVertexBuffers(0, 1, &vertexBuffer, &pipeline.stride, &offset);
    context.IASetIndexBuffer(record.indexBuffer.Get(), record.indexFormat, 0);
    context.IASetPrimitiveTopology(pipeline.topology);
    context.DrawIndexed(static_cast<std::uint32_t>(record.indexCount), 0, 0);
}

// ---- Picking
//
// The pick draws the frame's graphs once more, into one pixel: the frame's
// viewport is moved so that the asked-for pixel lands on the only pixel of a
// 1 x 1 target, which leaves the rasteriser facing exactly the primitives
// and pixel centres of the frame (same depth test, same holes, curves as
// wide as drawn). The target keeps the world point and the graph's number
// as 32-bit floats; one 1 x 1 staging copy reads them back. Nothing is kept
// per graph and nothing is made until a host first picks.

namespace {

// Only the position is read, even from surface vertices that carry a normal too. The stride comes
// from the graph's own pipeline, 32 bytes for surfaces and 16 for curves, so one layout steps
// correctly through both.
constexpr InputElementDesc kPickElements[] = {Element("POSITION")};
// 4 floats: the world point and the graph's number plus one.
constexpr std::uint32_t kPickPixelBytes = 16;

}  // namespace

void Renderer3D::CreatePickObjects() {
    // Made in locals: a failure at any step leaves the renderer as it was.
    const ShaderSet& shaders = CompiledShaders();
    PickObjects made;
    ThrowIfFailed(objects.device->CreateVertexShader(shaders.pickVS.data, shaders.pickVS.size, nullptr,
                                                     made.vertexShader.Put()),
                  "Internal error: cannot create vertex shader!");
    ThrowIfFailed(objects.device->CreatePixelShader(shaders.pickPS.data, shaders.pickPS.size, nullptr,
                                                    made.pixelShader.Put()),
                  "Internal error: cannot create pixel shader!");
    ThrowIfFailed(objects.device->CreateInputLayout(kPickElements, 1, shaders.pickVS.data, shaders.pickVS.size,
                                                    made.inputLayout.Put()),
                  "Internal error: cannot create input layout!");
    const Texture2DDesc targetDesc{1, 1, 1, 1, Format::R32G32B32A32Float, {1, 0}, Usage::Default,
                                   kBindRenderTarget, 0, 0};
    ThrowIfFailed(objects.device->CreateTexture2D(targetDesc, nullptr, made.target.Put()),
                  "Internal error: cannot create the pick target!");
    ThrowIfFailed(objects.device->CreateRenderTargetView(made.target.Get(), nullptr, made.targetView.Put()),
                  "Internal error: cannot create RenderTargetView!");
    const Texture2DDesc depthDesc{1, 1, 1, 1, Format::D24UnormS8Uint, {1, 0}, Usage::Default, kBindDepthStencil, 0, 0};
    ThrowIfFailed(objects.device->CreateTexture2D(depthDesc, nullptr, made.depth.Put()),
                  "Internal error: cannot create depth buffer!");
    const DepthStencilViewDesc viewDesc{Format::D24UnormS8Uint, DsvDimension::Texture2D, 0, 0};
    ThrowIfFailed(objects.device->CreateDepthStencilView(made.depth.Get(), &viewDesc, made.depthView.Put()),
                  "Internal error: cannot create depth stencil view!");
    const Texture2DDesc stagingDesc{1, 1, 1, 1, Format::R32G32B32A32Float, {1, 0}, Usage::Staging, 0,
                                    kCpuAccessRead, 0};
    ThrowIfFailed(objects.device->CreateTexture2D(stagingDesc, nullptr, made.staging.Put()),
                  "Internal error: cannot create the pick's read-back texture!");
    // The members arrive all at once, so a filled staging texture means the whole set is there.
    // Pick relies on this when it tests that one member.
    pick = std::move(made);
}

// Emptying the staging reference also makes the next Pick build the set anew, on whatever device
// exists by then.
void Renderer3D::ReleasePickObjects() {
    // Views before what they view, the programs last.
    pick.staging.Reset();
    pick.depthView.Reset();
    pick.depth.Reset();
    pick.targetView.Reset();
    pick.target.Reset();
    pick.inputLayout.Reset();
    pick.pixelShader.Reset();
    pick.vertexShader.Reset();
}

// Reports the graph seen at pixel (x, y) and the world point there, by the same depth test as the
// frame. Background, axes, bar and labels are not drawn, so they can neither be picked nor hide a
// graph. The viewport and scene must be those of the frame for the pixel to match.
Renderer3D::Picked Renderer3D::Pick(const Viewport& viewport, const SceneConstants& scene,
                                    const std::vector<Graph>& graphs, std::uint32_t x, std::uint32_t y) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot pick, renderer not initiated!");
    }
    if (!pick.staging) {
        CreatePickObjects();
    }
    DeviceContext& context = *objects.context.Get();
    RenderTargetView* target = pick.targetView.Get();
    context.OMSetRenderTargets(1, &target, pick.depthView.Get());
    // Zero in the fourth component means that no graph covered the pixel. This is why graphs are
    // numbered from 1 when drawn below.
    const float nothing[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context.ClearRenderTargetView(target, nothing);
    context.ClearDepthStencilView(pick.depthView.Get(), kClearDepth, 1.0f, 0);
    // Whole pixels only: the shift keeps every pixel centre where the frame has it.
    const Viewport shifted{viewport.topLeftX - static_cast<float>(x), viewport.topLeftY - static_cast<float>(y),
                           viewport.width, viewport.height, viewport.minDepth, viewport.maxDepth};
    context.RSSetViewports(1, &shifted);
    // The one-sample rasteriser whatever the frame's count: the pick sees a pixel's centre.
    context.RSSetState(objects.rasterizerState.Get());
    context.UpdateSubresource(objects.sceneConstantBuffer.Get(), 0, nullptr, &scene, 0, 0);
    Buffer* sceneBuffer = objects.sceneConstantBuffer.Get();
    context.VSSetConstantBuffers(0, 1, &sceneBuffer);
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        std::visit(
            [&](const auto& record) {
                if (record.hasMesh) {
                    // Stride and topology are kept from the graph's own pipeline so that the same
                    // primitives are formed; the programs and the layout are replaced by those
                    // that write point and number instead of colour.
                    Pipeline pipeline = PipelineFor(record);
                    pipeline.vertexShader = pick.vertexShader.Get();
                    pipeline.pixelShader = pick.pixelShader.Get();
                    pipeline.inputLayout = pick.inputLayout.Get();
                    // Exact in a float for every list a host can hold (below 2^24 graphs).
                    const Float4 number{static_cast<float>(i + 1), 0.0f, 0.0f, 0.0f};
                    DrawMesh(record, pipeline, number);
                }
            },
            graphs[i]);
    }
    Unbind();
    context.CopyResource(pick.staging.Get(), pick.target.Get());
    MappedSubresource mapped{};
    ThrowIfFailed(context.Map(pick.staging.Get(), 0, MapType::Read, 0, &mapped),
                  "Internal error: cannot read the pick back!");
    if (mapped.data == nullptr || mapped.rowPitch < kPickPixelBytes) {
        context.Unmap(pick.staging.Get(), 0);
        throw SpaceplotRuntimeException("Internal error: the pick read back has no pixel!");
    }
    float pixel[4];
    // Copied out before Unmap, after which the mapped address is no longer valid.
    std::memcpy(pixel, mapped.data, sizeof pixel);
    context.Unmap(pick.staging.Get(), 0);
    return DecodePick(pixel, graphs.size());
}

// Maps the fourth float back to a list index, -1 for none, in which case the point is filled with
// NaN. With 3 graphs, 2.9999 rounds to 3 and gives index 2, while 0 gives -1.
Renderer3D::Picked Renderer3D::DecodePick(const float pixel[4], std::size_t graphCount) {
    // The number is the same at every vertex, yet interpolated it may arrive a few ulps off.
    const double number = pixel[3];
    // Written as a negated range so that NaN, which fails every comparison, is rejected too. With
    // 3 graphs the accepted values lie strictly between -0.5 and 3.5, which rounding turns into 0
    // to 3, so the index is always in the list.
    if (!(number > -0.5 && number < static_cast<double>(graphCount) + 0.5)) {
        throw SpaceplotRuntimeException("Internal error: the pick read back no graph of the list!");
    }
    const auto graph = static_cast<std::int32_t>(std::lround(number)) - 1;
    if (graph < 0) {
        const float none = std::numeric_limits<float>::quiet_NaN();
        return {-1, {none, none, none, none}};
    }
    return {graph, {pixel[0], pixel[1], pixel[2], 1.0f}};
}

// Colour by height. The surfaces keep their vertices as they are: the
// height program reads the height from the position, and the map and the
// box's z range reach it as constants written each frame, so a new mesh, a
// new box or a new map never uploads a vertex again.

void Renderer3D::SetColorMap(std::int32_t map) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot set the colour map, renderer not initiated!");
    }
    if (!IsColorMapCode(map)) {
        throw SpaceplotRuntimeException("Invalid colour map!");
    }
    if (map == colorMap) {
        return;
    }
    if (map == 0) {
        ReleaseHeightColors();
        colorMap = 0;
        // Asked after colorMap has become 0, so the answer is for the new state: label objects
        // stay if something other than the bar still needs them.
        if (!LabelsShown()) {
            ReleaseLabelObjects();
        }
        return;
    }
    // The bar's labels need the label objects; made first, and given back
    // again if the map's own objects cannot be made.
    const bool madeLabels = !objects.labelVertexBuffer;
    CreateLabelObjects();
    try {
        MakeHeightColors(map);
    } catch (...) {
        if (madeLabels) {
            ReleaseLabelObjects();
        }
        throw;
    }
}

void Renderer3D::MakeHeightColors(std::int32_t map) {
    // Made in locals: a failure at any step leaves the pipeline as it was.
    Ref<VertexShader> vertexShader;
    Ref<InputLayout> layout;
    Ref<Buffer> constants;
    // Programs, layout and constants are the same for every map and are made once, with the first.
    // Changing from one map to another replaces nothing but the bar's vertices.
    if (!objects.heightVertexShader) {
        const ShaderBytecode& vs = CompiledShaders().heightSurfaceVS;
        ThrowIfFailed(objects.device->CreateVertexShader(vs.data, vs.size, nullptr, vertexShader.Put()),
                      "Internal error: cannot create vertex shader!");
        // The vertices have the same form as for plain surfaces, but the layout is made against
        // this program's own bytecode and kept beside it.
        ThrowIfFailed(objects.device->CreateInputLayout(kSurfaceElements, 2, vs.data, vs.size, layout.Put()),
                      "Internal error: cannot create input layout!");
        const BufferDesc desc{sizeof(HeightConstants), Usage::Default, kBindConstantBuffer, 0, 0, 0};
        ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, constants.Put()),
                      "Internal error: cannot create height constant buffer!");
    }
    const auto bar = ColorBarVertices(ColorMapPoints(map));
    const BufferDesc barDesc{sizeof(bar), Usage::Default, kBindVertexBuffer, 0, 0, 0};
    const SubresourceData barData{bar.data(), 0, 0};
    Ref<Buffer> barBuffer;
    ThrowIfFailed(objects.device->CreateBuffer(barDesc, &barData, barBuffer.Put()),
                  "Internal error: cannot create colour bar vertex buffer.");
    // The locals are filled only if the objects were made in this call. Moving them
    // unconditionally would overwrite the existing ones with empty references on every later
    // change of map.
    if (vertexShader) {
        objects.heightVertexShader = std::move(vertexShader);
        objects.heightInputLayout = std::move(layout);
        objects.heightConstantBuffer = std::move(constants);
    }
    objects.colorBarVertexBuffer = std::move(barBuffer);
    // Set last, once everything that the drawing code expects for a nonzero map is in place.
    colorMap = map;
}

// The code goes back to 0 together with the objects, so PipelineFor and DrawScene never choose
// height programs that are gone. After a lost device the map therefore has to be given again, as
// Recreate's argument.
void Renderer3D::ReleaseHeightColors() {
    objects.colorBarVertexBuffer.Reset();
    objects.heightConstantBuffer.Reset();
    objects.heightInputLayout.Reset();
    objects.heightVertexShader.Reset();
    colorMap = 0;
}

// Computed from the current map and heightRange for each scene, then bound to slot 2 once for all
// surfaces. DrawMesh writes only slot 1, so the binding holds through the whole list of graphs.
void Renderer3D::BindHeightColors() {
    DeviceContext& context = *objects.context.Get();
    const HeightConstants constants = MakeHeightConstants(ColorMapPoints(colorMap), HeightScaleFor(heightRange));
    context.UpdateSubresource(objects.heightConstantBuffer.Get(), 0, nullptr, &constants, 0, 0);
    Buffer* heightBuffer = objects.heightConstantBuffer.Get();
    context.VSSetConstantBuffers(2, 1, &heightBuffer);
}

void Renderer3D::DrawColorBar() {
    // Drawn last at depth 0, in front of every graph: first the strip, then
    // the frame, which the strip's depth keeps to the border around it.
    // The bar's labels (ColorBarLabelsFor) belong to the text route that
    // draws on top of the scene, and are placed at their clipY beside the strip.
    DeviceContext& context = *objects.context.Get();
    BindBackgroundPrograms(objects.colorBarVertexBuffer.Get());
    // Both shapes live in one buffer: the strip's vertices first, then the four of the frame,
    // which is why the second draw starts at kColorBarStripVertices. Two draws are needed because
    // a single one would join them into one strip.
    context.Draw(kColorBarStripVertices, 0);
    context.Draw(4, kColorBarStripVertices);
}

// ---- Axes ----------------------------------------------------------------

namespace {

// The grid a shade darker than the background's palest, the edges near black.

}  // namespace

// Switching on does all that can fail before axesEnabled changes, so an exception leaves the axes
// off. Without a device only the line storage is prepared, and Create makes the buffers later.
void Renderer3D::SetAxesEnabled(bool on) {
    if (on == axesEnabled) {
        return;
    }
    if (on) {
        // Storage first: a frame with axes on allocates nothing.
        axesLines.resize(kMaxAxesLineVertices);
        if (initiated) {
            CreateAxesObjects();
            try {
                CreateLabelObjects();
            } catch (...) {
                // CreateLabelObjects failed after the axes' buffer had been made. Dropping the
                // buffer restores the state from before the call.
                objects.axesVertexBuffer.Reset();
                throw;
            }
        }
    } else {
        objects.axesVertexBuffer.Reset();
    }
    axesEnabled = on;
    // Old lines are not carried over: nothing is drawn until SetAxesLines supplies new ones.
    axesCounts = {};
    // With axesEnabled already changed this tells whether the labels are still wanted, for
    // instance by a colour bar.
    if (!LabelsShown()) {
        ReleaseLabelObjects();
    }
}

// Sized for the largest set of lines, so a frame rewrites the start of the buffer and never needs
// a bigger one. It starts without contents; DrawAxes uploads every vertex it draws.
void Renderer3D::CreateAxesObjects() {
    const BufferDesc desc{kMaxAxesLineVertices * static_cast<std::uint32_t>(sizeof(CurveVertex)), Usage::Default,
                          kBindVertexBuffer, 0, 0, 0};
    Ref<Buffer> buffer;
    ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, buffer.Put()),
                  "Internal error: cannot create the axes' vertex buffer.");
    objects.axesVertexBuffer = std::move(buffer);
}

// Takes the vertices as weak grid, strong grid, then edges, where grid counts both kinds and major
// the strong ones. They are copied, so the caller's array may go away. A set that does not fit, or
// comes while the axes are off, results in no lines rather than old ones.
void Renderer3D::SetAxesLines(const CurveVertex* vertices, AxesLineCounts counts) {
    const std::uint32_t total = counts.grid + counts.edges;
    // Requiring major to be at most grid keeps the subtraction in DrawAxes from wrapping below
    // zero, which would give a huge vertex count.
    if (!axesEnabled || total > kMaxAxesLineVertices || counts.major > counts.grid) {
        axesCounts = {};
        return;
    }
    std::copy(vertices, vertices + total, axesLines.begin());
    axesCounts = counts;
}

// Uploads the current lines once, then draws three ranges of the same buffer, each in its own
// colour. With no lines it returns before the upload, which needs a range that is not empty.
void Renderer3D::DrawAxes() {
    const std::uint32_t total = axesCounts.grid + axesCounts.edges;
    if (total == 0 || !objects.axesVertexBuffer) {
        return;
    }
    // The lines are curves in fixed colours: the curve programs draw them.
    BindRewrittenVertices(objects.axesVertexBuffer.Get(), axesLines.data(),
                          total * static_cast<std::uint32_t>(sizeof(CurveVertex)), objects.curveVertexShader.Get(),
                          objects.curvePixelShader.Get(), objects.curveInputLayout.Get(), sizeof(CurveVertex),
                          PrimitiveTopology::LineList);
    DeviceContext& context = *objects.context.Get();
    // The colour goes into the object constant buffer, which BindRewrittenVertices has bound to
    // slot 1. An empty range is skipped together with its update.
    const auto drawInColor = [&](const Float4& color, std::uint32_t count, std::uint32_t start) {
        if (count > 0) {
            context.UpdateSubresource(objects.objectConstantBuffer.Get(), 0, nullptr, &color, 0, 0);
            context.Draw(count, start);
        }
    };
    // The edges first: the outermost grid lines lie on them, at the same
    // depth, and the depth test then keeps the edges' colour. Then the
    // strong grid lines before the weak: where they cross, the strong one shows.
    const std::uint32_t weak = axesCounts.grid - axesCounts.major;
    const AxesPalette palette = AxesPaletteFor(colors);
    drawInColor(palette.edge, axesCounts.edges, axesCounts.grid);
    drawInColor(palette.strongGrid, axesCounts.major, weak);
    drawInColor(palette.weakGrid, weak, 0);
}

// For geometry that changes between frames. It rewrites the start of the buffer, which must hold
// at least bytes bytes, and binds it for drawing. Slot 1 gets the object constants, but their
// values are left to the caller, who writes them before each draw.
void Renderer3D::BindRewrittenVertices(Buffer* vertexBuffer, const void* vertices, std::uint32_t bytes,
                                       VertexShader* vertexShader, PixelShader* pixelShader, InputLayout* layout,
                                       std::uint32_t stride, PrimitiveTopology topology) {
    DeviceContext& context = *objects.context.Get();
    // For a buffer the box counts in bytes from left to right, with 1 for the other two extents.
    // Without it the update would read the buffer's full size from the source, however few
    // vertices are in use: 64 line vertices need only 1024 bytes.
    const Platform3D::Box written{0, 0, 0, bytes, 1, 1};
    context.UpdateSubresource(vertexBuffer, 0, &written, vertices, 0, 0);
    BindLineOrStrip(vertexShader, pixelShader, layout, vertexBuffer, stride, topology);
    Buffer* objectBuffer = objects.objectConstantBuffer.Get();
    context.VSSetConstantBuffers(1, 1, &objectBuffer);
}

// ---- Frames copied into the window ----------------------------------------

Texture2DDesc Renderer3D::WindowBufferDesc() {
    Texture2DDesc desc{};
    if (copies) {
        objects.copyTarget->GetDesc(&desc);
        return desc;
    }
    Ref<Texture2D> backBuffer;
    ThrowIfFailed(objects.swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
    backBuffer->GetDesc(&desc);
    return desc;
}

// Makes the copy route's counterpart of the back buffer, a target to draw into and a staging
// texture to read from. Both get the same size and format, which CopyResource requires.
void Renderer3D::CreateCopyTargets() {
    Rect client{};
    system.GetClientRect(window, &client);
    // A texture has at least one pixel each way; a collapsed client copies nothing.
    const std::uint32_t width = std::max(Platform::Extent(client.left, client.right), 1u);
    const std::uint32_t height = std::max(Platform::Extent(client.top, client.bottom), 1u);
    const Format format = WindowColorFormat(true);
    objects.copyTarget = CreateColorTexture(width, height, 1, Usage::Default, kBindRenderTarget, 0, format);
    ThrowIfFailed(objects.device->CreateRenderTargetView(objects.copyTarget.Get(), nullptr,
                                                         objects.renderTargetView.Put()),
                  "Internal error: cannot create RenderTargetView!");
    objects.copyStaging = CreateColorTexture(width, height, 1, Usage::Staging, 0, kCpuAccessRead, format);
}

// Leaves renderTargetView alone, although it views copyTarget. Both callers, HandleResize and
// ReleaseAll, reset that view first.
void Renderer3D::ReleaseCopyTargets() {
    objects.copyStaging.Reset();
    objects.copyTarget.Reset();
}

// The size comes from the texture rather than from the window, which may have changed since the
// last resize was handled; it then still matches the mapped rows.
void Renderer3D::CopyFrameToWindow() {
    DeviceContext& context = *objects.context.Get();
    Texture2DDesc desc{};
    objects.copyTarget->GetDesc(&desc);
    context.CopyResource(objects.copyStaging.Get(), objects.copyTarget.Get());
    MappedSubresource mapped{};
    // Mapping for reading with no flags waits until the GPU has finished the copy, so the frame is
    // complete when its rows are handed on.
    const HResult hr = context.Map(objects.copyStaging.Get(), 0, MapType::Read, 0, &mapped);
    if (IsDeviceLost(hr)) {
        throw SpaceplotDeviceLostException("Internal error: the device was lost at the copy!");
    }
    // As with a present, a passing failure is not acted on: the next frame copies again.
    if (Failed(hr)) {
        return;
    }
    if (mapped.data != nullptr) {
        CopyToWindow(system, window, mapped.data, desc.width, desc.height, mapped.rowPitch);
    }
    // The staging texture must be unmapped before the next frame can copy into it. A failed Map
    // has returned earlier, so this always pairs with one that succeeded.
    context.Unmap(objects.copyStaging.Get(), 0);
}

}  // namespace QelGraphDrawer::Space
