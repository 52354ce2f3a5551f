#pragma once

// The Direct3D objects of one drawer: device, context and swap chain on the
// host window, render target and depth buffer, the three pipelines, the
// rasterizer state, the two constant buffers and the background quad.

#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/platform/Ref.h"

namespace QelGraphDrawer {

class Renderer3D {
public:
    explicit Renderer3D(Platform3D::System& system);
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;
    // De-initialises first when still initiated.
    ~Renderer3D();

    void Init(Platform3D::WindowHandle newWindow);
    void Deinit();
    void HandleResize();

    Platform3D::WindowHandle window = Platform3D::InvalidWindow();
    bool initiated = false;
    Ref<Platform3D::Device> device;
    Ref<Platform3D::DeviceContext> context;
    Ref<Platform3D::SwapChain> swapChain;
    Ref<Platform3D::RenderTargetView> renderTargetView;
    Ref<Platform3D::Texture2D> depthBuffer;
    Ref<Platform3D::DepthStencilView> depthStencilView;
    Ref<Platform3D::InputLayout> surfaceInputLayout;
    Ref<Platform3D::VertexShader> surfaceVertexShader;
    Ref<Platform3D::PixelShader> surfacePixelShader;
    Ref<Platform3D::InputLayout> curveInputLayout;
    Ref<Platform3D::VertexShader> curveVertexShader;
    Ref<Platform3D::PixelShader> curvePixelShader;
    Ref<Platform3D::InputLayout> backgroundInputLayout;
    Ref<Platform3D::VertexShader> backgroundVertexShader;
    Ref<Platform3D::PixelShader> backgroundPixelShader;
    Ref<Platform3D::RasterizerState> rasterizerState;
    Ref<Platform3D::Buffer> sceneConstantBuffer;
    Ref<Platform3D::Buffer> objectConstantBuffer;
    Ref<Platform3D::Buffer> backgroundVertexBuffer;

private:
    void CreateDeviceAndSwapChain();
    void CreateRenderTarget();
    void CreateDepthBuffer();
    void CreatePipelines();
    void CreateRasterizerState();
    void CreateConstantBuffers();
    void CreateBackgroundVertexBuffer();
    void ReleaseAll();

    Platform3D::System& system;
};

}  // namespace QelGraphDrawer
