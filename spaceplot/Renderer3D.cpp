#include "spaceplot/Renderer3D.h"

#include <cstdint>
#include <utility>
#include <variant>

#include "spaceplot/Exceptions.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer::Space {

using namespace Platform3D;

namespace {

constexpr InputElementDesc Element(const char* semantic) {
    return {semantic, 0, Format::R32G32B32A32Float, 0, kAppendAlignedElement, InputClassification::PerVertexData, 0};
}

constexpr InputElementDesc kSurfaceElements[] = {Element("POSITION"), Element("NORMAL")};
constexpr InputElementDesc kCurveElements[] = {Element("POSITION")};
constexpr InputElementDesc kBackgroundElements[] = {Element("POSITION"), Element("COLOR")};

constexpr Float4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Float4 kPaleBlue{0.91f, 0.95f, 0.97f, 1.0f};
constexpr BackgroundVertex kBackgroundVertices[] = {
    {{-1.0f, -1.0f, 0.0f, 1.0f}, kWhite},
    {{1.0f, -1.0f, 0.0f, 1.0f}, kWhite},
    {{-1.0f, 1.0f, 0.0f, 1.0f}, kPaleBlue},
    {{1.0f, 1.0f, 0.0f, 1.0f}, kPaleBlue},
};
static_assert(sizeof(kBackgroundVertices) == 128);

}  // namespace

Renderer3D::Renderer3D(System& system) : system(system) {}

Renderer3D::~Renderer3D() {
    if (initiated) {
        Deinit();
    }
    ReleaseAll();
}

void Renderer3D::Init(WindowHandle newWindow) {
    if (initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot initiate, already initiated!");
    }
    if (IsInvalidWindow(newWindow)) {
        throw SpaceplotRuntimeException("Internal error: Invalid window handle!");
    }
    window = newWindow;
    try {
        CreateDeviceAndSwapChain();
        CreateRenderTarget();
        CreateDepthBuffer();
        CreatePipelines();
        CreateRasterizerState();
        CreateConstantBuffers();
        CreateBackgroundVertexBuffer();
    } catch (...) {
        ReleaseAll();
        throw;
    }
    initiated = true;
}

void Renderer3D::Deinit() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot deinitiate, not initiated!");
    }
    objects.context->ClearState();
    ReleaseAll();
    window = InvalidWindow();
    initiated = false;
}

void Renderer3D::HandleResize() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot handle resize, not initiated!");
    }
    objects.context->ClearState();
    objects.depthStencilView.Reset();
    objects.depthBuffer.Reset();
    objects.renderTargetView.Reset();
    try {
        ThrowIfFailed(objects.swapChain->ResizeBuffers(0, 0, 0, Format::Unknown, 0), "Internal error: cannot resize buffers!");
        CreateRenderTarget();
        CreateDepthBuffer();
    } catch (...) {
        Deinit();
        throw;
    }
}

void Renderer3D::CreateDeviceAndSwapChain() {
    Rect client{};
    system.GetClientRect(window, &client);
    SwapChainDesc desc{};
    desc.bufferDesc.width = Platform::Extent(client.left, client.right);
    desc.bufferDesc.height = Platform::Extent(client.top, client.bottom);
    desc.bufferDesc.refreshRate = {60, 1};
    desc.bufferDesc.format = Format::R8G8B8A8Unorm;
    desc.bufferDesc.scanlineOrdering = ScanlineOrder::Unspecified;
    desc.bufferDesc.scaling = Scaling::Unspecified;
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

void Renderer3D::CreateRenderTarget() {
    Ref<Texture2D> backBuffer;
    ThrowIfFailed(objects.swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
    ThrowIfFailed(objects.device->CreateRenderTargetView(backBuffer.Get(), nullptr, objects.renderTargetView.Put()),
                  "Internal error: cannot create RenderTargetView!");
}

void Renderer3D::CreateDepthBuffer() {
    Texture2DDesc backBufferDesc{};
    {
        Ref<Texture2D> backBuffer;
        ThrowIfFailed(objects.swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
        backBuffer->GetDesc(&backBufferDesc);
    }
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
        ThrowIfFailed(objects.device->CreateInputLayout(p.elements, p.elementCount, p.vs.data, p.vs.size, p.layout.Put()),
                      "Internal error: cannot create input layout!");
    }
}

void Renderer3D::CreateRasterizerState() {
    RasterizerDesc desc{};
    desc.fillMode = FillMode::Solid;
    desc.cullMode = CullMode::None;
    desc.frontCounterClockwise = 1;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.depthClipEnable = 1;
    desc.scissorEnable = 0;
    desc.multisampleEnable = 0;
    desc.antialiasedLineEnable = 0;
    ThrowIfFailed(objects.device->CreateRasterizerState(desc, objects.rasterizerState.Put()),
                  "Internal error: Cannot create rasterizer desc!");
}

void Renderer3D::CreateConstantBuffers() {
    BufferDesc desc{208, Usage::Default, kBindConstantBuffer, 0, 0, 0};
    ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, objects.sceneConstantBuffer.Put()),
                  "Internal error: cannot create constant buffer!");
    desc.byteWidth = 16;
    ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, objects.objectConstantBuffer.Put()),
                  "Internal error: cannot create object constant buffer!");
}

void Renderer3D::CreateBackgroundVertexBuffer() {
    const BufferDesc desc{sizeof(kBackgroundVertices), Usage::Default, kBindVertexBuffer, 0, 0, 0};
    const SubresourceData data{kBackgroundVertices, 0, 0};
    ThrowIfFailed(objects.device->CreateBuffer(desc, &data, objects.backgroundVertexBuffer.Put()),
                  "Internal error: cannot create background vertex buffer.");
}

void Renderer3D::ReleaseAll() {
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
    objects.context.Reset();
    objects.swapChain.Reset();
    objects.device.Reset();
}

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
    const BufferDesc indexDesc{indices.Count() * indices.ElementSize(), Usage::Default, kBindIndexBuffer, 0, 0, 0};
    const SubresourceData indexData{indices.Data(), 0, 0};
    Ref<Buffer> indexBuffer;
    ThrowIfFailed(objects.device->CreateBuffer(indexDesc, &indexData, indexBuffer.Put()),
                  "Internal error: cannot create index buffer.");
    record.SetMesh(std::move(vertexBuffer), std::move(indexBuffer), static_cast<int>(indices.Count()),
                   indices.Wide() ? Format::R32Uint : Format::R16Uint, r, g, b);
}

Renderer3D::Pipeline Renderer3D::PipelineFor(const ParametricGraph&) const {
    return {objects.curveVertexShader.Get(), objects.curvePixelShader.Get(), objects.curveInputLayout.Get(),
            sizeof(CurveVertex), PrimitiveTopology::LineList};
}

Renderer3D::Pipeline Renderer3D::PipelineFor(const BaseGraph&) const {
    return {objects.surfaceVertexShader.Get(), objects.surfacePixelShader.Get(), objects.surfaceInputLayout.Get(),
            sizeof(SurfaceVertex), PrimitiveTopology::TriangleList};
}

void Renderer3D::DrawFrame(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs) {
    DeviceContext& context = *objects.context.Get();
    RenderTargetView* target = objects.renderTargetView.Get();
    context.OMSetRenderTargets(1, &target, objects.depthStencilView.Get());
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    context.ClearRenderTargetView(target, black);
    context.ClearDepthStencilView(objects.depthStencilView.Get(), kClearDepth, 1.0f, 0);
    context.RSSetViewports(1, &viewport);
    context.RSSetState(objects.rasterizerState.Get());

    DrawBackground();
    // The quad wrote depth 0 everywhere; the graphs start from an empty depth buffer.
    context.ClearDepthStencilView(objects.depthStencilView.Get(), kClearDepth, 1.0f, 0);

    context.UpdateSubresource(objects.sceneConstantBuffer.Get(), 0, nullptr, &scene, 0, 0);
    Buffer* sceneBuffer = objects.sceneConstantBuffer.Get();
    context.VSSetConstantBuffers(0, 1, &sceneBuffer);
    for (const Graph& graph : graphs) {
        std::visit(
            [&](const auto& record) {
                if (record.hasMesh) {
                    DrawMesh(record, PipelineFor(record));
                }
            },
            graph);
    }

    // The frame is shown at once; a failed present is not acted on.
    static_cast<void>(objects.swapChain->Present(0, 0));

    context.VSSetShader(nullptr, nullptr, 0);
    context.PSSetShader(nullptr, nullptr, 0);
    Buffer* const noBuffers[2] = {nullptr, nullptr};
    context.VSSetConstantBuffers(0, 2, noBuffers);
    context.RSSetState(nullptr);
    context.RSSetViewports(0, nullptr);
    RenderTargetView* const noTarget = nullptr;
    context.OMSetRenderTargets(1, &noTarget, nullptr);
}

void Renderer3D::DrawBackground() {
    DeviceContext& context = *objects.context.Get();
    context.VSSetShader(objects.backgroundVertexShader.Get(), nullptr, 0);
    context.PSSetShader(objects.backgroundPixelShader.Get(), nullptr, 0);
    context.IASetInputLayout(objects.backgroundInputLayout.Get());
    Buffer* vertexBuffer = objects.backgroundVertexBuffer.Get();
    const std::uint32_t stride = sizeof(BackgroundVertex);
    const std::uint32_t offset = 0;
    context.IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    context.IASetPrimitiveTopology(PrimitiveTopology::TriangleStrip);
    context.Draw(4, 0);
    context.VSSetShader(nullptr, nullptr, 0);
    context.PSSetShader(nullptr, nullptr, 0);
}

void Renderer3D::DrawMesh(const BaseGraph& record, const Pipeline& pipeline) {
    DeviceContext& context = *objects.context.Get();
    const Float4 color{static_cast<float>(record.red) / 255.0f, static_cast<float>(record.green) / 255.0f,
                       static_cast<float>(record.blue) / 255.0f, 1.0f};
    static_assert(sizeof(color) == 16);  // "ObjectConstantBuffer"
    context.VSSetShader(pipeline.vertexShader, nullptr, 0);
    context.PSSetShader(pipeline.pixelShader, nullptr, 0);
    context.UpdateSubresource(objects.objectConstantBuffer.Get(), 0, nullptr, &color, 0, 0);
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

}  // namespace QelGraphDrawer::Space
