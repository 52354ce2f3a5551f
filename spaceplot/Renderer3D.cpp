#include "spaceplot/Renderer3D.h"

#include <cstdint>

#include "spaceplot/Exceptions.h"
#include "spaceplot/Mesh.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer {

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

// The extent of a client rectangle, taken in 64 bits so that no rectangle can
// overflow it; an inverted one counts as empty.
std::uint32_t Extent(std::int32_t from, std::int32_t to) {
    const std::int64_t extent = static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from);
    return extent > 0 ? static_cast<std::uint32_t>(extent) : 0u;
}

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
    if (context) {
        context->ClearState();
    }
    ReleaseAll();
    window = InvalidWindow();
    initiated = false;
}

void Renderer3D::HandleResize() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot handle resize, not initiated!");
    }
    context->ClearState();
    depthStencilView.Reset();
    depthBuffer.Reset();
    renderTargetView.Reset();
    try {
        ThrowIfFailed(swapChain->ResizeBuffers(0, 0, 0, Format::Unknown, 0), "Internal error: cannot resize buffers!");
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
    desc.bufferDesc.width = Extent(client.left, client.right);
    desc.bufferDesc.height = Extent(client.top, client.bottom);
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
                                                       kSdkVersion, &desc, swapChain.Put(), device.Put(), nullptr,
                                                       context.Put()),
                  "Internal error: cannot initiate device and swap chain");
}

void Renderer3D::CreateRenderTarget() {
    Ref<Texture2D> backBuffer;
    ThrowIfFailed(swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
    ThrowIfFailed(device->CreateRenderTargetView(backBuffer.Get(), nullptr, renderTargetView.Put()),
                  "Internal error: cannot create RenderTargetView!");
}

void Renderer3D::CreateDepthBuffer() {
    Texture2DDesc backBufferDesc{};
    {
        Ref<Texture2D> backBuffer;
        ThrowIfFailed(swapChain->GetBuffer(0, backBuffer.Put()), "Internal error: cannot access backbuffer!");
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
    ThrowIfFailed(device->CreateTexture2D(desc, nullptr, depthBuffer.Put()),
                  "Internal error: cannot create depth buffer!");
    const DepthStencilViewDesc viewDesc{Format::D24UnormS8Uint, DsvDimension::Texture2D, 0, 0};
    ThrowIfFailed(device->CreateDepthStencilView(depthBuffer.Get(), &viewDesc, depthStencilView.Put()),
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
        {shaders.surfaceVS, shaders.surfacePS, kSurfaceElements, 2, surfaceVertexShader, surfacePixelShader,
         surfaceInputLayout},
        {shaders.curveVS, shaders.curvePS, kCurveElements, 1, curveVertexShader, curvePixelShader, curveInputLayout},
        {shaders.backgroundVS, shaders.backgroundPS, kBackgroundElements, 2, backgroundVertexShader,
         backgroundPixelShader, backgroundInputLayout},
    };
    for (const Pipeline& p : pipelines) {
        ThrowIfFailed(device->CreateVertexShader(p.vs.data, p.vs.size, nullptr, p.vertexShader.Put()),
                      "Internal error: cannot create vertex shader!");
        ThrowIfFailed(device->CreatePixelShader(p.ps.data, p.ps.size, nullptr, p.pixelShader.Put()),
                      "Internal error: cannot create pixel shader!");
        ThrowIfFailed(device->CreateInputLayout(p.elements, p.elementCount, p.vs.data, p.vs.size, p.layout.Put()),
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
    ThrowIfFailed(device->CreateRasterizerState(desc, rasterizerState.Put()),
                  "Internal error: Cannot create rasterizer desc!");
}

void Renderer3D::CreateConstantBuffers() {
    BufferDesc desc{208, Usage::Default, kBindConstantBuffer, 0, 0, 0};
    ThrowIfFailed(device->CreateBuffer(desc, nullptr, sceneConstantBuffer.Put()),
                  "Internal error: cannot create constant buffer!");
    desc.byteWidth = 16;
    ThrowIfFailed(device->CreateBuffer(desc, nullptr, objectConstantBuffer.Put()),
                  "Internal error: cannot create object constant buffer!");
}

void Renderer3D::CreateBackgroundVertexBuffer() {
    const BufferDesc desc{sizeof(kBackgroundVertices), Usage::Default, kBindVertexBuffer, 0, 0, 0};
    const SubresourceData data{kBackgroundVertices, 0, 0};
    ThrowIfFailed(device->CreateBuffer(desc, &data, backgroundVertexBuffer.Put()),
                  "Internal error: cannot create background vertex buffer.");
}

void Renderer3D::ReleaseAll() {
    sceneConstantBuffer.Reset();
    objectConstantBuffer.Reset();
    rasterizerState.Reset();
    surfaceInputLayout.Reset();
    surfacePixelShader.Reset();
    surfaceVertexShader.Reset();
    curveInputLayout.Reset();
    curvePixelShader.Reset();
    curveVertexShader.Reset();
    backgroundInputLayout.Reset();
    backgroundVertexShader.Reset();
    backgroundPixelShader.Reset();
    backgroundVertexBuffer.Reset();
    depthStencilView.Reset();
    depthBuffer.Reset();
    renderTargetView.Reset();
    context.Reset();
    swapChain.Reset();
    device.Reset();
}

}  // namespace QelGraphDrawer
