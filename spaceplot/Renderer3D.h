#pragma once

// The Direct3D objects of one drawer: device, context and swap chain on the
// host window, render target and depth buffer, the three pipelines, the
// rasterizer state, the two constant buffers and the background quad; and
// the two things done with them: uploading a record's mesh and drawing a
// frame.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/platform/Ref.h"
#include "spaceplot/Axes.h"
#include "spaceplot/AxesLabels.h"
#include "spaceplot/Graphs.h"
#include "spaceplot/LabelGlyphs.h"
#include "spaceplot/Matrix4.h"
#include "spaceplot/Mesh.h"
#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer::Space {

// "SceneConstantBuffer" as the vertex programs read it.
struct SceneConstants {
    Matrix4 object;
    Matrix4 camera;
    Matrix4 projection;
    Float4 lightPosition;
};
static_assert(sizeof(SceneConstants) == 208 && std::is_trivially_copyable_v<SceneConstants>);

// A corner of a label's quad: its clip-space position and where it lies in
// the atlas (u, v in x, y).
struct LabelVertex {
    Float4 position;
    Float4 texcoord;
};
static_assert(sizeof(LabelVertex) == 32 && std::is_trivially_copyable_v<LabelVertex>);
// Two triangles a label.
constexpr std::uint32_t kMaxLabelVertices = static_cast<std::uint32_t>(kMaxScreenLabels) * 6;
// The tallest atlas texture: what a device of the lowest feature level the
// library runs on (9_3) can make.
constexpr std::uint32_t kMaxAtlasRows = 4096;

// The colours of the axes' lines and of the labels, chosen by the
// background's mean luminance: dark lines and black text on a light
// background, light ones on a dark background. The edges stand out most,
// then the strong grid lines, then the weak ones.
struct AxesPalette {
    Float4 edge, strongGrid, weakGrid, label;
};
AxesPalette AxesPaletteFor(const SpaceplotColors& colors);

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
        // Only while more than one sample per pixel is asked for: the frame
        // is drawn into these and resolved into the swap chain's buffer.
        Ref<Platform3D::Texture2D> backBuffer;
        Ref<Platform3D::Texture2D> multisampleTarget;
        Ref<Platform3D::RenderTargetView> multisampleTargetView;
        Ref<Platform3D::Texture2D> multisampleDepthBuffer;
        Ref<Platform3D::DepthStencilView> multisampleDepthStencilView;
        Ref<Platform3D::RasterizerState> multisampleRasterizerState;
        // Only while a colour map is on: the height surface pipeline (its
        // pixel program is the surface's), its constants and the colour bar.
        Ref<Platform3D::InputLayout> heightInputLayout;
        Ref<Platform3D::VertexShader> heightVertexShader;
        Ref<Platform3D::Buffer> heightConstantBuffer;
        Ref<Platform3D::Buffer> colorBarVertexBuffer;
        // Only while the axes are on: the box's lines, rewritten every frame.
        Ref<Platform3D::Buffer> axesVertexBuffer;
        // Only while labels are shown (the axes or a colour map on): their
        // programs, sampler, blend and quads; the atlas's texture and view
        // are made again for each layout of its texts.
        Ref<Platform3D::InputLayout> labelInputLayout;
        Ref<Platform3D::VertexShader> labelVertexShader;
        Ref<Platform3D::PixelShader> labelPixelShader;
        Ref<Platform3D::SamplerState> labelSampler;
        Ref<Platform3D::BlendState> labelBlend;
        Ref<Platform3D::Buffer> labelVertexBuffer;
        Ref<Platform3D::Texture2D> labelAtlas;
        Ref<Platform3D::ShaderResourceView> labelAtlasView;
        // Only while frames are copied into the window: the texture the
        // window's frame is drawn (or resolved) into in place of a swap
        // chain's buffer, and its staging copy the CPU reads.
        Ref<Platform3D::Texture2D> copyTarget;
        Ref<Platform3D::Texture2D> copyStaging;
    };

    // A colour target and its depth buffer, with their views.
    struct Targets {
        Ref<Platform3D::Texture2D> color;
        Ref<Platform3D::RenderTargetView> colorView;
        Ref<Platform3D::Texture2D> depth;
        Ref<Platform3D::DepthStencilView> depthView;
    };

    explicit Renderer3D(Platform3D::System& system);
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;
    // De-initialises first when still initiated.
    ~Renderer3D();

    // More than one sample asks for the multisampled pipeline as well; a
    // device that cannot make it draws with one sample.
    // A colour map other than off makes its objects as well; their failure fails Init.
    // copyToWindow: no swap chain; each frame is drawn offscreen and copied
    // into the window's DC (for a window a swap chain cannot show, a child
    // under Wine). Kept through a lost device and its recreation.
    void Init(Platform3D::WindowHandle newWindow, std::uint32_t samples = 1, std::int32_t colorMap = 0,
              bool copyToWindow = false);
    bool CopiesToWindow() const { return copies; }
    void Deinit();
    // A failure that reports a lost device leaves the objects as they are:
    // the drawer gives them back, the graphs' buffers first, through LoseDevice.
    void HandleResize();
    bool IsInitiated() const { return initiated; }
    // After a lost device: every object given back (the context's state
    // cleared first, then the order of Deinit), the window kept for Recreate.
    void LoseDevice();
    // Lost, and not made again yet (or making it again failed).
    bool IsLost() const { return lost; }
    // Init's creation calls again on the same window. A failure releases
    // what was made and leaves the renderer lost, ready to be tried again.
    void Recreate(std::uint32_t samples, std::int32_t colorMap = 0);
    Platform3D::WindowHandle Window() const { return window; }

    // Gives the record GPU buffers holding these vertices and indices.
    void UploadMesh(BaseGraph& record, const void* vertices, std::uint32_t vertexBytes, const IndexList& indices,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // One complete frame: the background, every record that has a mesh in
    // list order, the present, and every binding taken back. A present that
    // reports a lost device throws once the bindings are taken back; any
    // other result of the present is not acted on.
    void DrawFrame(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs);
    // The same frame into a target of its own of width x height, read back
    // as 32-bit BGRA rows `stride` bytes apart (alpha 255); nothing is
    // presented and the window's targets are not touched.
    void DrawToMemory(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs,
                      std::uint32_t width, std::uint32_t height, std::uint8_t* pixels, std::size_t stride);

    // Samples per pixel: 1, or a count the device has quality levels for in
    // both the colour and the depth format. Throws and changes nothing when
    // the count is not supported or its targets cannot be made.
    std::uint32_t SampleCount() const { return samples; }
    void SetSampleCount(std::uint32_t count);

    // Colour by height: a map code of the header. Turning a map on makes
    // its objects, switching maps makes only the colour bar's vertices
    // again, off gives every one of them back. Throws and changes nothing
    // when an object cannot be made.
    void SetColorMap(std::int32_t map);
    std::int32_t ColorMap() const { return colorMap; }
    // The host's box whose z range the map spans (the axes' box: the
    // graphs', or the host's when set); empty, or flat, gives every height
    // the map's middle. Kept for the frames after.
    void SetHeightRange(const Box& box) { heightRange = box; }
    // The background's colours: kept for every device made later; with a
    // device, its buffer is made again first (a failure changes nothing).
    void SetColors(const SpaceplotColors& newColors);
    const SpaceplotColors& Colors() const { return colors; }
    // Only the colours, for a renderer that holds no device objects.
    void KeepColors(const SpaceplotColors& kept) { colors = kept; }
    // ---- Axes ----------------------------------------------------------
    // On: the axes' device objects are made now (when initiated) and by
    // every Init and Recreate after; off gives them back. Throws and
    // changes nothing when they cannot be made.
    void SetAxesEnabled(bool on);
    bool AxesEnabled() const { return axesEnabled; }
    // The lines the next frames draw after the graphs, with depth: `grid`
    // light vertices, then `edges` dark ones (a line list; the edges are
    // drawn first). Copied.
    void SetAxesLines(const CurveVertex* vertices, AxesLineCounts counts);

    // ---- Labels: shown while the axes or a colour map are on, on top of
    // the scene. Their objects are made with the first of the two to turn
    // on (a failure fails that) and given back with the last to turn off.
    bool LabelsShown() const { return axesEnabled || colorMap != 0; }
    // The labels the next frames draw and the atlas their texts are in, of
    // `fontSize` pixels; held, not copied, so both must outlive the frames
    // (null: none). The atlas's pixels are drawn and uploaded only when its
    // generation differs from the one on the device; when that fails for
    // any reason but a lost device, the frame draws without labels and the
    // next tries again.
    void SetLabels(const std::vector<ScreenLabel>* labels, const LabelAtlas* atlas, double fontSize);
    // The atlas generation on the device (0: none), and the quads of the last frame.
    std::uint64_t UploadedAtlasGeneration() const { return uploadedGeneration; }
    std::uint32_t LabelVertexCount() const { return labelVertexCount; }
    const LabelVertex* LabelVertices() const { return labelVertices.data(); }

    // For tests: what the renderer holds.
    const Objects& Held() const { return objects; }

    // ---- Picking
    // What the frame drawn from this viewport and scene shows at client
    // pixel (x, y) (inside the viewport), at one sample: the list index of
    // the graph on top there, -1 for the background, and the world point.
    struct Picked {
        std::int32_t graphIndex;
        Float4 world;
    };
    Picked Pick(const Viewport& viewport, const SceneConstants& scene, const std::vector<Graph>& graphs,
                std::uint32_t x, std::uint32_t y);
    // Made by the first pick, given back with the device.
    struct PickObjects {
        Ref<Platform3D::VertexShader> vertexShader;
        Ref<Platform3D::PixelShader> pixelShader;
        Ref<Platform3D::InputLayout> inputLayout;
        Ref<Platform3D::Texture2D> target;
        Ref<Platform3D::RenderTargetView> targetView;
        Ref<Platform3D::Texture2D> depth;
        Ref<Platform3D::DepthStencilView> depthView;
        Ref<Platform3D::Texture2D> staging;
    };
    const PickObjects& HeldPick() const { return pick; }
    // The target's pixel as read back (x, y, z, number plus one); a number
    // that names no graph of the list throws.
    static Picked DecodePick(const float pixel[4], std::size_t graphCount);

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

    void Create(std::uint32_t newSamples, std::int32_t newColorMap);
    void CreateDeviceAndSwapChain();
    void CreateRenderTarget();
    void CreateDepthBuffer();
    void CreatePipelines();
    void CreateRasterizerState();
    void CreateConstantBuffers();
    void CreateBackgroundVertexBuffer();
    Ref<Platform3D::Buffer> MakeBackgroundVertexBuffer(const SpaceplotColors& from);
    void ReleaseAll();
    bool SupportsSamples(std::uint32_t count);
    void CreateMultisampling(std::uint32_t count);
    void ReleaseMultisampling();
    Ref<Platform3D::Texture2D> CreateColorTexture(
        std::uint32_t width, std::uint32_t height, std::uint32_t count, Platform3D::Usage usage,
        std::uint32_t bindFlags, std::uint32_t cpuAccessFlags,
        Platform3D::Format format = Platform3D::Format::R8G8B8A8Unorm);
    Targets CreateTargets(std::uint32_t width, std::uint32_t height, std::uint32_t count,
                          Platform3D::Format colorFormat = Platform3D::Format::R8G8B8A8Unorm);
    Ref<Platform3D::RasterizerState> CreateRasterizer(bool multisample);
    void DrawScene(Platform3D::RenderTargetView* target, Platform3D::DepthStencilView* depth,
                   Platform3D::RasterizerState* rasterizer, const Viewport& viewport, const SceneConstants& scene,
                   const std::vector<Graph>& graphs);
    void Unbind();
    // The background programs with these clip-space vertices, as a strip.
    void BindBackgroundPrograms(Platform3D::Buffer* vertexBuffer);
    void DrawBackground();
    void DrawMesh(const BaseGraph& record, const Pipeline& pipeline);
    void DrawMesh(const BaseGraph& record, const Pipeline& pipeline, const Float4& objectConstants);
    void CreatePickObjects();
    void ReleasePickObjects();

    // Colour by height.
    void ReleaseHeightColors();
    void MakeHeightColors(std::int32_t map);
    void BindHeightColors();
    void DrawColorBar();
    // The programs, layout, one vertex buffer and topology of an unindexed draw.
    void BindLineOrStrip(Platform3D::VertexShader* vertexShader, Platform3D::PixelShader* pixelShader,
                         Platform3D::InputLayout* layout, Platform3D::Buffer* vertexBuffer, std::uint32_t stride,
                         Platform3D::PrimitiveTopology topology);
    void CreateAxesObjects();
    void DrawAxes();
    // The first `bytes` of a vertex buffer written from `vertices`, then the
    // programs bound to draw from it, with the object constants (its colour).
    void BindRewrittenVertices(Platform3D::Buffer* vertexBuffer, const void* vertices, std::uint32_t bytes,
                               Platform3D::VertexShader* vertexShader, Platform3D::PixelShader* pixelShader,
                               Platform3D::InputLayout* layout, std::uint32_t stride,
                               Platform3D::PrimitiveTopology topology);
    void CreateLabelObjects();
    void ReleaseLabelObjects();
    // Uploads the atlas when it changed and writes the frame's quads.
    void PrepareLabelFrame(const Viewport& viewport);
    void UploadAtlas();
    void DrawLabels();
    // The window's colour buffer as it was made: the swap chain's, or the copy target.
    Platform3D::Texture2DDesc WindowBufferDesc();
    void CreateCopyTargets();
    void ReleaseCopyTargets();
    void CopyFrameToWindow();

    Platform3D::System& system;
    Platform3D::WindowHandle window = Platform3D::InvalidWindow();
    bool initiated = false;
    bool lost = false;
    std::uint32_t samples = 1;
    std::int32_t colorMap = 0;
    bool copies = false;
    Objects objects;
    PickObjects pick;
    SpaceplotColors colors = SPACEPLOT_COLORS_ORIGINAL;
    Box heightRange;
    bool axesEnabled = false;
    std::vector<CurveVertex> axesLines;
    AxesLineCounts axesCounts;
    LabelGlyphs glyphs;
    const std::vector<ScreenLabel>* frameLabels = nullptr;
    const LabelAtlas* frameAtlas = nullptr;
    double labelFontSize = kAxesLabelFontSize;
    std::uint64_t uploadedGeneration = 0;
    std::uint32_t uploadedRows = 0;
    std::uint32_t labelVertexCount = 0;
    std::vector<LabelVertex> labelVertices;
    std::vector<std::uint8_t> atlasPixels;
};

}  // namespace QelGraphDrawer::Space
