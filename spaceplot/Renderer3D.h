#pragma once

// The Direct3D objects of one drawer: device, context and swap chain on the
// host window, render target and depth buffer, the three pipelines, the
// rasterizer state, the two constant buffers and the background quad; and
// the two things done with them: uploading a record's mesh and drawing a
// frame.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/platform/Ref.h"
#include "spaceplot/Graphs.h"
#include "spaceplot/Matrix4.h"
#include "spaceplot/Mesh.h"
#include "spaceplot/platform/Platform3D.h"

namespace QelGraphDrawer::Space {

// "SceneConstantBuffer" as the vertex programs read it.
struct SceneConstants {
    Matrix4 object;
    Matrix4 camera;
    Matrix4 projection;
    Float4 lightPosition;
};
static_assert(sizeof(SceneConstants) == 208 && std::is_trivially_copyable_v<SceneConstants>);

class Renderer3D {
public:
    // One reference to each platform object.
    struct Objects {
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
    };

    explicit Renderer3D(Platform3D::System& system);
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;
    // De-initialises first when still initiated.
    ~Renderer3D();

    void Init(Platform3D::WindowHandle newWindow);
    void Deinit();
    void HandleResize();
    bool IsInitiated() const { return initiated; }
    Platform3D::WindowHandle Window() const { return window; }

    // Gives the record GPU buffers holding these vertices and indices.
    void UploadMesh(BaseGraph& record, const void* vertices, std::uint32_t vertexBytes, const IndexList& indices,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // One complete frame: the background, every record that has a mesh in
    // list order, the present, and every binding taken back.
    void DrawFrame(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs);

    // For tests: what the renderer holds.
    const Objects& Held() const { return objects; }

private:
    // The objects one graph is drawn with.
    struct Pipeline {
        Platform3D::VertexShader* vertexShader;
        Platform3D::PixelShader* pixelShader;
        Platform3D::InputLayout* inputLayout;
        std::uint32_t stride;
        Platform3D::PrimitiveTopology topology;
    };
    Pipeline PipelineFor(const ParametricGraph&) const;
    Pipeline PipelineFor(const BaseGraph&) const;  // function and parametric surfaces alike

    void CreateDeviceAndSwapChain();
    void CreateRenderTarget();
    void CreateDepthBuffer();
    void CreatePipelines();
    void CreateRasterizerState();
    void CreateConstantBuffers();
    void CreateBackgroundVertexBuffer();
    void ReleaseAll();
    void DrawBackground();
    void DrawMesh(const BaseGraph& record, const Pipeline& pipeline);

    Platform3D::System& system;
    Platform3D::WindowHandle window = Platform3D::InvalidWindow();
    bool initiated = false;
    Objects objects;
};

}  // namespace QelGraphDrawer::Space
