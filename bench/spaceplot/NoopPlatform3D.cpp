// A platform layer on which every call does nothing and succeeds, so that the
// 3D benchmarks see the drawer's own work alone: creation calls hand out
// shared static objects, and nothing is allocated after CreateSystem but the
// text system, made when labels are shown: the 2D benchmarks' no-op layer.
#include <memory>

#include "NoopPlatform2D.h"
#include "bench/common/NoopWindowCopy.h"

#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer::Platform3D {

namespace {

// Serves the interfaces that need nothing but Release overridden. Release is empty because the
// objects are static: they outlive every holder, and no reference is counted.
template <class Base>
struct Noop final : Base {
    void Release() override {}
};

// One object stands for every resource of its kind, so two buffers created by the drawer have the
// same address. That works because the objects keep no state, and it means a pointer cannot tell
// one resource from another here.
Noop<Buffer> buffer;
Noop<RenderTargetView> renderTargetView;
Noop<DepthStencilView> depthStencilView;
Noop<InputLayout> inputLayout;
Noop<VertexShader> vertexShader;
Noop<PixelShader> pixelShader;
Noop<RasterizerState> rasterizerState;
Noop<ShaderResourceView> shaderResourceView;
Noop<SamplerState> samplerState;
Noop<BlendState> blendState;

// Stores the shared object's address where the caller asked for it and reports success. A null
// `out` is accepted and skipped. T is the interface and Object the concrete type, so the
// assignment converts to the base class.
template <class T, class Object>
HResult Hand(Object& object, T** out) {
    if (out) {
        *out = &object;
    }
    return kOk;
}

// Used both for created textures and for the swap chain's back buffer. GetDesc writes nothing, so
// a caller keeps whatever its description held before the call.
struct NoopTexture final : Texture2D {
    void Release() override {}
    void GetDesc(Texture2DDesc*) override {}
};
NoopTexture texture;

// Descriptions and initial data are ignored: nothing is copied or checked, and a creation call
// costs little more than a virtual call and a pointer store.
struct NoopDevice final : Device {
    void Release() override {}
    HResult CreateBuffer(const BufferDesc&, const SubresourceData*, Buffer** out) override {
        return Hand(buffer, out);
    }
    HResult CreateTexture2D(const Texture2DDesc&, const SubresourceData*, Texture2D** out) override {
        return Hand(texture, out);
    }
    HResult CreateRenderTargetView(Texture2D*, const RenderTargetViewDesc*, RenderTargetView** out) override {
        return Hand(renderTargetView, out);
    }
    HResult CreateDepthStencilView(Texture2D*, const DepthStencilViewDesc*, DepthStencilView** out) override {
        return Hand(depthStencilView, out);
    }
    HResult CreateVertexShader(const void*, std::size_t, ClassLinkage*, VertexShader** out) override {
        return Hand(vertexShader, out);
    }
    HResult CreatePixelShader(const void*, std::size_t, ClassLinkage*, PixelShader** out) override {
        return Hand(pixelShader, out);
    }
    HResult CreateInputLayout(const InputElementDesc*, std::uint32_t, const void*, std::size_t,
                              InputLayout** out) override {
        return Hand(inputLayout, out);
    }
    HResult CreateRasterizerState(const RasterizerDesc&, RasterizerState** out) override {
        return Hand(rasterizerState, out);
    }
    HResult CreateShaderResourceView(Texture2D*, const ShaderResourceViewDesc*, ShaderResourceView** out) override {
        return Hand(shaderResourceView, out);
    }
    HResult CreateSamplerState(const SamplerDesc&, SamplerState** out) override { return Hand(samplerState, out); }
    HResult CreateBlendState(const BlendDesc&, BlendState** out) override { return Hand(blendState, out); }
    // Reports one quality level for any format and sample count. In Direct3D a nonzero number of
    // levels means that the combination is supported, so multisampled setups are not turned down
    // here.
    HResult CheckMultisampleQualityLevels(Format, std::uint32_t, std::uint32_t* levels) override {
        if (levels) {
            *levels = 1;
        }
        return kOk;
    }
};
NoopDevice device;

// State changes, draws and uploads drop their arguments, so the time measured covers preparing and
// issuing these calls but not carrying them out.
struct NoopContext final : DeviceContext {
    void Release() override {}
    void OMSetRenderTargets(std::uint32_t, RenderTargetView* const*, DepthStencilView*) override {}
    void ClearRenderTargetView(RenderTargetView*, const float[4]) override {}
    void ClearDepthStencilView(DepthStencilView*, std::uint32_t, float, std::uint8_t) override {}
    void RSSetViewports(std::uint32_t, const Viewport*) override {}
    void RSSetState(RasterizerState*) override {}
    void VSSetShader(VertexShader*, ClassInstance* const*, std::uint32_t) override {}
    void PSSetShader(PixelShader*, ClassInstance* const*, std::uint32_t) override {}
    void VSSetConstantBuffers(std::uint32_t, std::uint32_t, Buffer* const*) override {}
    void PSSetShaderResources(std::uint32_t, std::uint32_t, ShaderResourceView* const*) override {}
    void PSSetSamplers(std::uint32_t, std::uint32_t, SamplerState* const*) override {}
    void OMSetBlendState(BlendState*, const float[4], std::uint32_t) override {}
    void IASetInputLayout(InputLayout*) override {}
    void IASetVertexBuffers(std::uint32_t, std::uint32_t, Buffer* const*, const std::uint32_t*,
                            const std::uint32_t*) override {}
    void IASetIndexBuffer(Buffer*, Format, std::uint32_t) override {}
    void IASetPrimitiveTopology(PrimitiveTopology) override {}
    void Draw(std::uint32_t, std::uint32_t) override {}
    void DrawIndexed(std::uint32_t, std::uint32_t, std::int32_t) override {}
    void UpdateSubresource(Buffer*, std::uint32_t, const Box*, const void*, std::uint32_t, std::uint32_t) override {}
    void ClearState() override {}
    void ResolveSubresource(Texture2D*, std::uint32_t, Texture2D*, std::uint32_t, Format) override {}
    void CopyResource(Texture2D*, Texture2D*) override {}
    // Unlike the creation calls this one fails, as the shared texture has no memory to map. The
    // MappedSubresource is left unwritten, so a caller must check the result before reading it.
    HResult Map(Texture2D*, std::uint32_t, MapType, std::uint32_t, MappedSubresource*) override { return kFail; }
    void Unmap(Texture2D*, std::uint32_t) override {}
};
NoopContext context;

// GetBuffer gives the same texture for any index, before and after a resize. Present returns at
// once, without waiting for a display, so no refresh interval enters the figures.
struct NoopSwapChain final : SwapChain {
    void Release() override {}
    HResult GetBuffer(std::uint32_t, Texture2D** out) override { return Hand(texture, out); }
    HResult ResizeBuffers(std::uint32_t, std::uint32_t, std::uint32_t, Format, std::uint32_t) override {
        return kOk;
    }
    HResult Present(std::uint32_t, std::uint32_t) override { return kOk; }
};
NoopSwapChain swapChain;

// The window copy part of the interface comes from the base class; this struct adds the client
// size, device creation and the text system.
struct NoopSystem final : Bench::NoopWindowCopy<System> {
    // The handle is not looked at, which lets a benchmark pass an invented one such as 0x1234. The
    // size is the same on each call, and `rect` must not be null.
    bool GetClientRect(WindowHandle, Rect* rect) override {
        *rect = Rect{0, 0, 800, 600};
        return true;
    }
    // Hands out the three shared objects, so a second call returns the same device, context and
    // swap chain as the first.
    HResult D3D11CreateDeviceAndSwapChain(Adapter*, DriverType, SoftwareModule*, std::uint32_t,
                                          const FeatureLevel* levels, std::uint32_t, std::uint32_t,
                                          const SwapChainDesc*, SwapChain** outSwapChain, Device** outDevice,
                                          FeatureLevel* outLevel, DeviceContext** outContext) override {
        Hand(swapChain, outSwapChain);
        Hand(device, outDevice);
        Hand(context, outContext);
        // Grants the first level in the caller's list. Without a list, `outLevel` keeps its
        // earlier value.
        if (outLevel && levels) {
            *outLevel = levels[0];
        }
        return kOk;
    }
    // The same as above for a caller that wants no swap chain.
    HResult D3D11CreateDevice(Adapter*, DriverType, SoftwareModule*, std::uint32_t, const FeatureLevel* levels,
                              std::uint32_t, std::uint32_t, Device** outDevice, FeatureLevel* outLevel,
                              DeviceContext** outContext) override {
        Hand(device, outDevice);
        Hand(context, outContext);
        if (outLevel && levels) {
            *outLevel = levels[0];
        }
        return kOk;
    }
    // A 2D system for drawing text, owned by the caller.
    std::unique_ptr<Platform2D::System> CreateTextSystem() override { return Platform2D::CreateSystem(); }
};

}  // namespace

// Every shader entry refers to the same placeholder bytes, which is enough because the device
// above never reads bytecode. The statics are built on the first call and the returned reference
// stays valid afterwards.
const ShaderSet& CompiledShaders() {
    static const unsigned char bytes[4] = {};
    static const ShaderBytecode kAny{bytes, sizeof bytes};
    static const ShaderSet set{kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0xa000};
    return set;
}

// The entry point of the layer. The caller owns the system, but the device, context and swap chain
// it hands out are static and remain after it is destroyed; several systems would share them.
std::unique_ptr<System> CreateSystem() { return std::make_unique<NoopSystem>(); }

}  // namespace QelGraphDrawer::Platform3D
