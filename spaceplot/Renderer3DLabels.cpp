// The renderer's labels: the atlas of their texts on the device and the
// quads that show it, drawn last, over the scene.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "spaceplot/Exceptions.h"
#include "spaceplot/Renderer3D.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer::Space {

using namespace Platform3D;

namespace {

// Turns placed labels into textured quads in three stages that run in order. CreateLabelObjects
// makes the device objects once, PrepareLabelFrame brings the atlas texture up to date and fills
// labelVertices for the current viewport, and DrawLabels sends those vertices and draws them.
// SetLabels has to come before PrepareLabelFrame, which reads the labels and atlas through the
// pointers it stored. The stages share labelVertexCount, where 0 means nothing to draw, and
// uploadedGeneration, which tells whether the texture still matches the atlas.
constexpr InputElementDesc kLabelElements[] = {
    {"POSITION", 0, Format::R32G32B32A32Float, 0, kAppendAlignedElement, InputClassification::PerVertexData, 0},
    {"TEXCOORD", 0, Format::R32G32B32A32Float, 0, kAppendAlignedElement, InputClassification::PerVertexData, 0},
};

// The atlas is drawn one texel to a screen pixel, so no filtering.
constexpr SamplerDesc kAtlasSampler{Filter::MinMagMipPoint,
                                    TextureAddressMode::Clamp,
                                    TextureAddressMode::Clamp,
                                    TextureAddressMode::Clamp,
                                    0.0f,
                                    1,
                                    ComparisonFunc::Never,
                                    {0.0f, 0.0f, 0.0f, 0.0f},
                                    0.0f,
                                    3.402823466e+38f};

// The label programs write premultiplied colour.
BlendDesc PremultipliedBlend() {
    // Value-initialised, so every field not set below is zero; render target 0 alone gets a blend.
    BlendDesc desc{};
    // The result is source + destination * (1 - source alpha). White text at half coverage arrives
    // as 0.5 with alpha 0.5, so over a background of 0.4 it gives 0.5 + 0.4 * 0.5 = 0.7. A source
    // factor of SrcAlpha would apply the coverage twice and darken the edges of the glyphs.
    desc.renderTarget[0] = RenderTargetBlendDesc{1,           Blend::One, Blend::InvSrcAlpha,   BlendOp::Add,
                                                 Blend::One,  Blend::InvSrcAlpha,             BlendOp::Add,
                                                 kColorWriteEnableAll};
    return desc;
}

// Rec. 709 weights, applied to the components as they are, with no gamma step. They add up to 1,
// so a grey keeps its own value.
double Luminance(const SpaceplotColor& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

}  // namespace

AxesPalette AxesPaletteFor(const SpaceplotColors& colors) {
    const double background = 0.5 * (Luminance(colors.backgroundTop) + Luminance(colors.backgroundBottom));
    if (background < 0.5) {
        // On a dark background: light edges and text, a grid a little above the background.
        return AxesPalette{{0.70f, 0.72f, 0.75f, 1.0f},
                           {0.30f, 0.32f, 0.36f, 1.0f},
                           {0.23f, 0.24f, 0.27f, 1.0f},
                           {0.85f, 0.87f, 0.90f, 1.0f}};
    }
    return AxesPalette{{0.25f, 0.25f, 0.25f, 1.0f},
                       {0.80f, 0.82f, 0.85f, 1.0f},
                       {0.86f, 0.88f, 0.90f, 1.0f},
                       {0.0f, 0.0f, 0.0f, 1.0f}};
}

// Keeps the pointers, not copies: both objects must stay alive and in step with each other until
// PrepareLabelFrame has run. Either may be null, which means a frame without labels.
void Renderer3D::SetLabels(const std::vector<ScreenLabel>* labels, const LabelAtlas* atlas, double fontSize) {
    frameLabels = labels;
    frameAtlas = atlas;
    labelFontSize = fontSize;
}

void Renderer3D::CreateLabelObjects() {
    // The vertex buffer stands for the whole set: it is the last member assigned below, and
    // ReleaseLabelObjects clears it so that a later call builds everything again.
    if (objects.labelVertexBuffer) {
        return;
    }
    // Storage first: a frame with labels allocates nothing.
    labelVertices.resize(kMaxLabelVertices);
    // Four values per texel for 64 rows; a reservation, not a limit on the atlas's height.
    atlasPixels.reserve(std::size_t{4} * kAtlasWidth * 64);
    // Made in locals: a failure at any step leaves the renderer as it was.
    LabelGlyphs madeGlyphs;
    madeGlyphs.Create(system);
    try {
        Ref<VertexShader> vertexShader;
        Ref<PixelShader> pixelShader;
        Ref<InputLayout> layout;
        Ref<SamplerState> sampler;
        Ref<BlendState> blend;
        Ref<Buffer> vertexBuffer;
        const ShaderSet& shaders = CompiledShaders();
        ThrowIfFailed(objects.device->CreateVertexShader(shaders.labelVS.data, shaders.labelVS.size, nullptr,
                                                         vertexShader.Put()),
                      "Internal error: cannot create vertex shader!");
        ThrowIfFailed(objects.device->CreatePixelShader(shaders.labelPS.data, shaders.labelPS.size, nullptr,
                                                        pixelShader.Put()),
                      "Internal error: cannot create pixel shader!");
        // Direct3D checks the layout against the vertex shader's input signature, so it needs the
        // same bytecode again. The count of 2 must follow kLabelElements.
        ThrowIfFailed(objects.device->CreateInputLayout(kLabelElements, 2, shaders.labelVS.data, shaders.labelVS.size,
                                                        layout.Put()),
                      "Internal error: cannot create input layout!");
        ThrowIfFailed(objects.device->CreateSamplerState(kAtlasSampler, sampler.Put()),
                      "Internal error: cannot create the labels' sampler!");
        ThrowIfFailed(objects.device->CreateBlendState(PremultipliedBlend(), blend.Put()),
                      "Internal error: cannot create the labels' blend state!");
        const BufferDesc desc{kMaxLabelVertices * static_cast<std::uint32_t>(sizeof(LabelVertex)), Usage::Default,
                              kBindVertexBuffer, 0, 0, 0};
        ThrowIfFailed(objects.device->CreateBuffer(desc, nullptr, vertexBuffer.Put()),
                      "Internal error: cannot create the labels' vertex buffer.");
        // Every creation has succeeded by here, so the members change together.
        objects.labelVertexShader = std::move(vertexShader);
        objects.labelPixelShader = std::move(pixelShader);
        objects.labelInputLayout = std::move(layout);
        objects.labelSampler = std::move(sampler);
        objects.labelBlend = std::move(blend);
        objects.labelVertexBuffer = std::move(vertexBuffer);
    } catch (...) {
        // The Refs were locals of the try block and are already destroyed; the glyphs were
        // declared outside it and are released by hand.
        madeGlyphs.Release();
        throw;
    }
    glyphs.Release();
    glyphs = std::move(madeGlyphs);
    uploadedGeneration = 0;
    labelVertexCount = 0;
}

// Leaves the state CreateLabelObjects starts from. The count goes to 0 as well, so a DrawLabels
// before the next PrepareLabelFrame does nothing.
void Renderer3D::ReleaseLabelObjects() {
    objects.labelAtlasView.Reset();
    objects.labelAtlas.Reset();
    objects.labelVertexBuffer.Reset();
    objects.labelBlend.Reset();
    objects.labelSampler.Reset();
    objects.labelInputLayout.Reset();
    objects.labelPixelShader.Reset();
    objects.labelVertexShader.Reset();
    glyphs.Release();
    uploadedGeneration = 0;
    labelVertexCount = 0;
}

// Relies on its caller for a non-null atlas of non-zero height and for glyphs that were created.
// The texture is immutable, so a changed atlas gets a new texture rather than an update of the old
// one.
void Renderer3D::UploadAtlas() {
    // An atlas taller than every device's texture (many labels at a high
    // dpi) keeps its first rows; the labels beyond them are not drawn.
    const std::uint32_t rows = std::min(frameAtlas->Height(), kMaxAtlasRows);
    glyphs.Draw(*frameAtlas, rows, labelFontSize, atlasPixels);
    const Texture2DDesc desc{kAtlasWidth,      rows, 1, 1, Format::B8G8R8A8Unorm, {1, 0},
                             Usage::Immutable, kBindShaderResource, 0, 0};
    // The pitch is in bytes: four per B8G8R8A8 texel, with no padding between rows.
    const SubresourceData data{atlasPixels.data(), 4 * kAtlasWidth, 0};
    Ref<Texture2D> texture;
    Ref<ShaderResourceView> view;
    ThrowIfFailed(objects.device->CreateTexture2D(desc, &data, texture.Put()),
                  "Internal error: cannot create the labels' texture!");
    ThrowIfFailed(objects.device->CreateShaderResourceView(texture.Get(), nullptr, view.Put()),
                  "Internal error: cannot create the labels' texture view!");
    // Replaced once both exist, so a throw above leaves the old pair and its generation for the
    // caller to deal with.
    objects.labelAtlasView = std::move(view);
    objects.labelAtlas = std::move(texture);
    uploadedGeneration = frameAtlas->Generation();
    // Kept apart from the atlas's own height because texture coordinates and the cut-off test must
    // use the rows really on the device.
    uploadedRows = rows;
}

void Renderer3D::PrepareLabelFrame(const Viewport& viewport) {
    // Cleared first, so that each early return or exception below leaves DrawLabels with nothing
    // to draw.
    labelVertexCount = 0;
    // The negated comparisons also turn away a NaN size; width and height are divisors further
    // down.
    if (!objects.labelVertexBuffer || !frameLabels || !frameAtlas || frameLabels->empty() ||
        frameAtlas->Height() == 0 || !(viewport.width > 0.0f) || !(viewport.height > 0.0f)) {
        return;
    }
    if (!objects.labelAtlasView || uploadedGeneration != frameAtlas->Generation()) {
        try {
            UploadAtlas();
        } catch (const SpaceplotDeviceLostException&) {
            // Passed on, since nothing made on a lost device works again and going without labels
            // would not help.
            throw;
        } catch (const SpaceplotRuntimeException&) {
            // This frame goes without labels; the old atlas no longer fits them.
            objects.labelAtlasView.Reset();
            objects.labelAtlas.Reset();
            // With the view gone, the next frame that has labels tries the upload again.
            uploadedGeneration = 0;
            return;
        }
    }
    const std::vector<AtlasSlot>& slots = frameAtlas->Slots();
    const float atlasHeight = static_cast<float>(uploadedRows);
    const float atlasWidth = static_cast<float>(kAtlasWidth);
    LabelVertex* out = labelVertices.data();
    std::uint32_t count = 0;
    for (const ScreenLabel& label : *frameLabels) {
        // Room is tested for a whole quad of six vertices, so the buffer never ends in half a
        // label; once it is full, the remaining labels are skipped.
        if (!label.place.kept || label.slot >= slots.size() || count + 6 > kMaxLabelVertices) {
            continue;
        }
        const AtlasSlot& slot = slots[label.slot];
        // A slot cut by the last uploaded row is dropped whole. With 1000 rows, a slot at y 984 of
        // height 16 ends at 1000 and is drawn, while one at y 990 ends at 1006 and is not.
        if (slot.y + slot.height > uploadedRows) {
            continue;
        }
        // Whole pixels, so that each texel lands on one pixel.
        const double left = std::round(label.place.x);
        const double top = std::round(label.place.y);
        // Pixels to clip space, with the viewport's origin taken off first. In a viewport 800 wide
        // starting at 0, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
        const auto clipX = [&](double x) {
            return static_cast<float>((x - viewport.topLeftX) / viewport.width * 2.0 - 1.0);
        };
        // Flipped, because pixels count downwards and clip space upwards: y = 150 of 600 becomes 1
        // - 0.25 * 2 = 0.5.
        const auto clipY = [&](double y) {
            return static_cast<float>(1.0 - (y - viewport.topLeftY) / viewport.height * 2.0);
        };
        // The quad takes its size in pixels from the slot's size in texels, which keeps the
        // one-to-one scale that point sampling needs.
        const float x0 = clipX(left), x1 = clipX(left + slot.width);
        const float y0 = clipY(top), y1 = clipY(top + slot.height);
        const float u0 = static_cast<float>(slot.x) / atlasWidth;
        const float u1 = static_cast<float>(slot.x + slot.width) / atlasWidth;
        const float v0 = static_cast<float>(slot.y) / atlasHeight;
        const float v1 = static_cast<float>(slot.y + slot.height) / atlasHeight;
        const LabelVertex topLeft{{x0, y0, 0.0f, 1.0f}, {u0, v0, 0.0f, 0.0f}};
        const LabelVertex topRight{{x1, y0, 0.0f, 1.0f}, {u1, v0, 0.0f, 0.0f}};
        const LabelVertex bottomLeft{{x0, y1, 0.0f, 1.0f}, {u0, v1, 0.0f, 0.0f}};
        const LabelVertex bottomRight{{x1, y1, 0.0f, 1.0f}, {u1, v1, 0.0f, 0.0f}};
        // Two triangles sharing the diagonal from bottom left to top right, both clockwise on
        // screen, which is Direct3D's default front face.
        out[count++] = topLeft;
        out[count++] = topRight;
        out[count++] = bottomLeft;
        out[count++] = bottomLeft;
        out[count++] = topRight;
        out[count++] = bottomRight;
    }
    labelVertexCount = count;
}

// Works from what PrepareLabelFrame left and does not read the label or atlas pointers again.
void Renderer3D::DrawLabels() {
    if (labelVertexCount == 0 || !objects.labelAtlasView) {
        return;
    }
    BindRewrittenVertices(objects.labelVertexBuffer.Get(), labelVertices.data(),
                          labelVertexCount * static_cast<std::uint32_t>(sizeof(LabelVertex)),
                          objects.labelVertexShader.Get(), objects.labelPixelShader.Get(),
                          objects.labelInputLayout.Get(), sizeof(LabelVertex), PrimitiveTopology::TriangleList);
    DeviceContext& context = *objects.context.Get();
    // Looked up at each draw, so a change of background reaches the text without a new atlas.
    const Float4 color = AxesPaletteFor(colors).label;
    // This overwrites the object constants; whatever is drawn afterwards from that buffer has to
    // write its own first.
    context.UpdateSubresource(objects.objectConstantBuffer.Get(), 0, nullptr, &color, 0, 0);
    ShaderResourceView* view = objects.labelAtlasView.Get();
    context.PSSetShaderResources(0, 1, &view);
    SamplerState* sampler = objects.labelSampler.Get();
    context.PSSetSamplers(0, 1, &sampler);
    context.OMSetBlendState(objects.labelBlend.Get(), nullptr, 0xffffffffu);
    context.Draw(labelVertexCount, 0);
    // Taken back at once: nothing else draws with them.
    context.OMSetBlendState(nullptr, nullptr, 0xffffffffu);
    // Unbinding a slot takes an array of one null pointer, hence the named null whose address is
    // passed.
    ShaderResourceView* const noView = nullptr;
    context.PSSetShaderResources(0, 1, &noView);
    SamplerState* const noSampler = nullptr;
    context.PSSetSamplers(0, 1, &noSampler);
}

}  // namespace QelGraphDrawer::Space
