// The labels' glyphs through the exports and both fakes: the atlas drawn
// through the text layer and uploaded with its pixels once a layout, the
// quads on the kept labels, the label pass last with its state taken back,
// the colour, and every failure on the way leaving a drawer that draws.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AxesFixture.h"
#include "spaceplot/AxesLabels.h"
#include "spaceplot/Renderer3D.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

class LabelGlyphsTest : public AxesDrawerTest {
protected:
    Fake2D::FakeState& text() { return state->text; }
    const Renderer3D& renderer() const { return *drawer().Renderer(); }
    const Renderer3D::Objects& held() const { return renderer().Held(); }
    std::size_t KeptLabels() const {
        std::size_t kept = 0;
        for (const ScreenLabel& l : drawer().Labels()) kept += l.place.kept ? 1 : 0;
        return kept;
    }
    // The textures made for an atlas, in order.
    std::vector<Texture2DDesc> AtlasTextures() const {
        std::vector<Texture2DDesc> made;
        for (const Texture2DDesc& d : state->textureDescs)
            if (d.format == Format::B8G8R8A8Unorm) made.push_back(d);
        return made;
    }
    bool DrawsLabels(const std::vector<std::string>& frame) const {
        return std::any_of(frame.begin(), frame.end(),
                           [](const std::string& c) { return c.rfind("OMSetBlendState(BlendState", 0) == 0; });
    }
    // Nothing of the labels is held: no 3D object, and of the text layer nothing at all.
    void ExpectNoLabelObjects() {
        EXPECT_FALSE(held().labelVertexShader || held().labelPixelShader || held().labelInputLayout ||
                     held().labelSampler || held().labelBlend || held().labelVertexBuffer || held().labelAtlas ||
                     held().labelAtlasView);
        EXPECT_TRUE(text().Live().empty());
    }
};

TEST_F(LabelGlyphsTest, TheAtlasIsDrawnThroughTheTextLayerAndUploadedWithItsPixels) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    const LabelAtlas& atlas = drawer().Atlas();
    ASSERT_GT(atlas.Slots().size(), 3u);
    ASSERT_GT(atlas.Height(), 0u);
    EXPECT_EQ(renderer().UploadedAtlasGeneration(), atlas.Generation());

    // The factories, then one bitmap with its target, format and brush for the layout.
    const std::vector<std::string> names = text().Names();
    std::vector<std::string> made;
    for (const std::string& n : names)
        if (n.rfind("Create", 0) == 0 || n.find("CreateFactory") != std::string::npos ||
            n == "WICCreateImagingFactory")
            made.push_back(n);
    std::vector<std::string> expected{"D2D1CreateFactory",  "DWriteCreateFactory",        "WICCreateImagingFactory",
                                      "CreateBitmap",       "CreateWicBitmapRenderTarget", "CreateTextFormat",
                                      "CreateSolidColorBrush"};
    expected.insert(expected.end(), atlas.Slots().size(), "CreateTextLayout");
    EXPECT_EQ(made, expected);
    const Recording::Call& bitmap = *text().Calls("CreateBitmap").front();
    EXPECT_EQ(bitmap.Arg("width"), kAtlasWidth);
    EXPECT_EQ(bitmap.Arg("height"), atlas.Height());
    const Recording::Call& target = *text().Calls("CreateWicBitmapRenderTarget").front();
    EXPECT_EQ(target.Arg("pixelFormat"), static_cast<double>(Platform2D::PixelFormatId::B8G8R8A8UNorm));
    EXPECT_EQ(target.Arg("alphaMode"), static_cast<double>(Platform2D::AlphaMode::Premultiplied));
    const Recording::Call& format = *text().Calls("CreateTextFormat").front();
    EXPECT_EQ(format.Arg("size"), kAxesLabelFontSize);
    EXPECT_EQ(format.text, u"Calibri");
    const Recording::Call& brush = *text().Calls("CreateSolidColorBrush").front();
    EXPECT_EQ(std::vector<double>(brush.args.begin(), brush.args.begin() + 4), (std::vector<double>{1, 1, 1, 1}));
    const Recording::Call& clear = *text().Calls("Clear").front();
    EXPECT_EQ(clear.args, (std::vector<double>{0, 0, 0, 0}));
    // Each slot's text at its place.
    const std::vector<const Recording::Call*> layouts = text().Calls("CreateTextLayout");
    const std::vector<const Recording::Call*> draws = text().Calls("DrawTextLayout");
    ASSERT_EQ(draws.size(), atlas.Slots().size());
    for (std::size_t i = 0; i < atlas.Slots().size(); ++i) {
        const AtlasSlot& slot = atlas.Slots()[i];
        EXPECT_EQ(layouts[i]->text, ToString(slot.text)) << i;
        EXPECT_EQ(layouts[i]->Arg("maxWidth"), slot.width) << i;
        EXPECT_EQ(draws[i]->Arg("x"), slot.x) << i;
        EXPECT_EQ(draws[i]->Arg("y"), slot.y) << i;
        EXPECT_EQ(draws[i]->Arg("layout"), layouts[i]->created) << i;
    }
    EXPECT_EQ(text().Count("EndDraw"), 1);
    EXPECT_EQ(text().Calls("CopyPixels").front()->Arg("stride"), 4.0 * kAtlasWidth);
    // What lived only for the layout is gone; the three factories stay.
    EXPECT_EQ(text().Live().size(), 3u);
    EXPECT_TRUE(text().misuse.empty());

    // The texture: the bitmap's pixels exactly, immutable, read by the label programs.
    const std::vector<Texture2DDesc> textures = AtlasTextures();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].width, kAtlasWidth);
    EXPECT_EQ(textures[0].height, atlas.Height());
    EXPECT_EQ(textures[0].usage, Usage::Immutable);
    EXPECT_EQ(textures[0].bindFlags, kBindShaderResource);
    const auto& texture = dynamic_cast<const Fake3D::FakeTexture&>(*held().labelAtlas.Get());
    ASSERT_EQ(texture.initialData.size(), std::size_t{4} * kAtlasWidth * atlas.Height());
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < atlas.Height(); ++y)
        for (std::uint32_t x = 0; x < 4 * kAtlasWidth; ++x)
            wrong += texture.initialData[std::size_t{y} * 4 * kAtlasWidth + x] !=
                     Fake2D::FakeState::PixelByte(static_cast<int>(x / 4), static_cast<int>(y), static_cast<int>(x % 4));
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(state->misuse.empty());
}

TEST_F(LabelGlyphsTest, QuadsStandOnTheKeptLabelsAndSampleTheirSlots) {
    state->SetClientRect(kWindow, {0, 0, 640, 480});
    ASSERT_EQ(Spaceplot_HandleResize(handle), 1);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    ASSERT_EQ(Spaceplot_SetCamera(handle, 0.5f, 0.7f, 0.8f), 1);
    const std::size_t kept = KeptLabels();
    ASSERT_GT(kept, 3u);
    ASSERT_EQ(renderer().LabelVertexCount(), 6 * kept);
    // What the frame wrote into the buffer is the renderer's quads.
    const std::string label = Label(held().labelVertexBuffer.Get()) + ",";
    std::vector<LabelVertex> written;
    for (auto it = state->calls.rbegin(); it != state->calls.rend() && written.empty(); ++it)
        if (it->text.rfind("UpdateSubresource(" + label, 0) == 0) written = Read<LabelVertex>(it->data);
    ASSERT_EQ(written.size(), 6 * kept);
    EXPECT_EQ(std::memcmp(written.data(), renderer().LabelVertices(), written.size() * sizeof(LabelVertex)), 0);

    const LabelAtlas& atlas = drawer().Atlas();
    const auto pixelX = [](float clip) { return (clip + 1.0) * 0.5 * 640.0; };
    const auto pixelY = [](float clip) { return (1.0 - clip) * 0.5 * 480.0; };
    std::size_t quad = 0;
    for (const ScreenLabel& l : drawer().Labels()) {
        if (!l.place.kept) continue;
        SCOPED_TRACE(quad);
        const AtlasSlot& slot = atlas.Slots()[l.slot];
        const LabelVertex* v = &written[6 * quad++];
        // Two triangles over the label's rectangle at whole pixels, one texel a pixel.
        EXPECT_NEAR(pixelX(v[0].position.x), std::round(l.place.x), 1e-3);
        EXPECT_NEAR(pixelY(v[0].position.y), std::round(l.place.y), 1e-3);
        EXPECT_NEAR(pixelX(v[5].position.x) - pixelX(v[0].position.x), slot.width, 1e-3);
        EXPECT_NEAR(pixelY(v[5].position.y) - pixelY(v[0].position.y), slot.height, 1e-3);
        EXPECT_FLOAT_EQ(v[0].texcoord.x, static_cast<float>(slot.x) / kAtlasWidth);
        EXPECT_FLOAT_EQ(v[0].texcoord.y, static_cast<float>(slot.y) / static_cast<float>(atlas.Height()));
        EXPECT_FLOAT_EQ(v[5].texcoord.x, static_cast<float>(slot.x + slot.width) / kAtlasWidth);
        EXPECT_FLOAT_EQ(v[5].texcoord.y, static_cast<float>(slot.y + slot.height) / static_cast<float>(atlas.Height()));
        // The other four corners repeat these two.
        EXPECT_EQ(v[1].position.x, v[5].position.x);
        EXPECT_EQ(v[1].position.y, v[0].position.y);
        EXPECT_EQ(v[2].position.x, v[0].position.x);
        EXPECT_EQ(v[2].position.y, v[5].position.y);
        EXPECT_EQ(std::memcmp(&v[3], &v[2], sizeof(LabelVertex)), 0);
        EXPECT_EQ(std::memcmp(&v[4], &v[1], sizeof(LabelVertex)), 0);
    }
}

TEST_F(LabelGlyphsTest, TheLabelPassIsLastInTheTextColourAndTakesItsStateBack) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    const std::vector<std::string> frame = PaintFrame();
    const auto at = [&](const std::string& prefix) {
        return std::find_if(frame.begin(), frame.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    const auto blend = at("OMSetBlendState(BlendState");
    ASSERT_NE(blend, frame.end());
    const std::vector<std::string> tail(blend, frame.end());
    const std::string draw = "Draw(" + std::to_string(6 * KeptLabels()) + ", 0)";
    ASSERT_GE(tail.size(), 6u);
    EXPECT_EQ(tail[1], draw);
    EXPECT_EQ(tail[2], "OMSetBlendState(null, null, 4294967295)");
    EXPECT_EQ(tail[3], "PSSetShaderResources(0, 1, [null])");
    EXPECT_EQ(tail[4], "PSSetSamplers(0, 1, [null])");
    EXPECT_TRUE(std::none_of(tail.begin() + 5, tail.end(), [](const std::string& c) { return c.rfind("Draw", 0) == 0; }));
    EXPECT_EQ(*(blend - 1), "PSSetSamplers(0, 1, [" + Label(held().labelSampler.Get()) + "])");
    EXPECT_EQ(*(blend - 2), "PSSetShaderResources(0, 1, [" + Label(held().labelAtlasView.Get()) + "])");
    EXPECT_NE(at("Present("), frame.end());
    // Premultiplied text over the scene, sampled one texel a pixel.
    const BlendDesc& b = state->blendDescs.back();
    EXPECT_EQ(b.renderTarget[0].blendEnable, 1);
    EXPECT_EQ(b.renderTarget[0].srcBlend, Blend::One);
    EXPECT_EQ(b.renderTarget[0].destBlend, Blend::InvSrcAlpha);
    EXPECT_EQ(b.renderTarget[1].blendEnable, 0);
    EXPECT_EQ(state->samplerDescs.back().filter, Filter::MinMagMipPoint);
    EXPECT_EQ(state->samplerDescs.back().addressU, TextureAddressMode::Clamp);

    // The colour is the object constants written last (the pass's): black
    // on the original light background, light grey on the dark set, with no
    // new atlas for the change.
    const auto textColour = [&]() {
        const std::string constants = "UpdateSubresource(" + Label(held().objectConstantBuffer.Get()) + ",";
        std::vector<float> colour;
        for (const Fake3D::Call& c : state->calls)
            if (c.text.rfind(constants, 0) == 0) colour = Read<float>(c.data);
        return colour;
    };
    EXPECT_EQ(textColour(), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    const int bitmaps = text().Count("CreateBitmap");
    const SpaceplotColors dark = SPACEPLOT_COLORS_DARK;
    ASSERT_EQ(Spaceplot_SetColors(handle, &dark), 1);
    PaintFrame();
    EXPECT_EQ(textColour(), (std::vector<float>{0.85f, 0.87f, 0.90f, 1.0f}));
    EXPECT_EQ(text().Count("CreateBitmap"), bitmaps);
}

// Turning the axes on with each creation failed in turn, in the 3D layer
// and in the text layer: 0 while one of the labels' own objects fails, the
// frame's atlas failing leaves a drawer that draws without labels; nothing
// is left behind either way.
TEST_F(LabelGlyphsTest, EveryCreationOfTurningOnFailedInTurnInEitherLayer) {
    const std::vector<std::string> before = PaintFrame();
    const std::vector<std::string> leaks = state->Leaks();
    struct Layer {
        const char* name;
        Recording::Recorder& recorder;
        int failing;  // creations whose failure fails SetAxes
    };
    // 3D: the lines' buffer, the text system, the labels' six objects; text: its three factories.
    for (Layer layer : {Layer{"3D", *state, 8}, Layer{"text", text(), 3}}) {
        SCOPED_TRACE(layer.name);
        for (int k = 1; k <= layer.failing + 1; ++k) {
            SCOPED_TRACE(k);
            layer.recorder.FailCreation(k);
            const int result = Spaceplot_SetAxes(handle, 1);
            layer.recorder.ClearFailures();
            if (k <= layer.failing) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(Axes(), 0);
                EXPECT_EQ(AxesBuffer(), nullptr);
                ExpectNoLabelObjects();
                EXPECT_EQ(state->Leaks(), leaks);
                EXPECT_EQ(PaintFrame(), before);
                continue;
            }
            // The first creation of the frame's atlas: the axes are on, that frame has no labels.
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Axes(), 1);
            EXPECT_EQ(renderer().UploadedAtlasGeneration(), 0u);
            EXPECT_FALSE(held().labelAtlas);
            EXPECT_EQ(text().Live().size(), 3u);
            EXPECT_TRUE(DrawsLabels(PaintFrame()));
            ASSERT_EQ(Spaceplot_SetAxes(handle, 0), 1);
            ExpectNoLabelObjects();
            EXPECT_EQ(state->Leaks(), leaks);
        }
    }
    EXPECT_TRUE(text().misuse.empty());
}

// Whatever fails while the atlas is drawn or uploaded, the frame is drawn
// and presented without labels, nothing made for it stays, and the next
// frame draws them.
TEST_F(LabelGlyphsTest, AFailedAtlasDrawsTheFrameWithoutLabelsAndTheNextTriesAgain) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    struct Case {
        bool textLayer;
        const char* call;
    };
    const Case cases[] = {{true, "CreateBitmap"},          {true, "CreateWicBitmapRenderTarget"},
                          {true, "CreateTextFormat"},      {true, "CreateSolidColorBrush"},
                          {true, "CreateTextLayout"},      {true, "EndDraw"},
                          {true, "CopyPixels"},            {false, "CreateTexture2D"},
                          {false, "CreateShaderResourceView"}};
    double box = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::size_t live = text().Live().size();
        Recording::Recorder& recorder = c.textLayer ? static_cast<Recording::Recorder&>(text()) : *state;
        recorder.FailCall(c.call);
        // A new box is new texts, so a new layout to upload.
        state->calls.clear();
        ASSERT_EQ(Spaceplot_SetAxesBox(handle, 0, box, 0, box, 0, box), 1);
        box += 3;
        recorder.ClearFailures();
        EXPECT_FALSE(DrawsLabels(state->CallTexts()));
        EXPECT_NE(std::find_if(state->calls.begin(), state->calls.end(),
                               [](const Fake3D::Call& call) { return call.text.rfind("Present(", 0) == 0; }),
                  state->calls.end());
        EXPECT_FALSE(held().labelAtlas || held().labelAtlasView);
        EXPECT_EQ(text().Live().size(), live);
        EXPECT_EQ(text().openFrames[0] + 0, 0);
        const std::vector<std::string> next = PaintFrame();
        EXPECT_TRUE(DrawsLabels(next));
        EXPECT_EQ(renderer().UploadedAtlasGeneration(), drawer().Atlas().Generation());
    }
    EXPECT_TRUE(text().misuse.empty());
    EXPECT_TRUE(state->misuse.empty());
}

TEST_F(LabelGlyphsTest, TheAtlasIsUploadedOnceALayoutAndReplacesTheOld) {
    state->SetClientRect(kWindow, {0, 0, 800, 600});
    ASSERT_EQ(Spaceplot_HandleResize(handle), 1);
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    std::uint64_t generation = drawer().Atlas().Generation();
    std::size_t uploads = AtlasTextures().size();
    int bitmaps = text().Count("CreateBitmap");
    for (int step = 1; step <= 60; ++step) {
        ASSERT_EQ(Spaceplot_SetCamera(handle, 0.4f, 0.6f + 0.01f * static_cast<float>(step), 0.8f), 1);
        const std::uint64_t g = drawer().Atlas().Generation();
        const std::size_t newUploads = AtlasTextures().size() - uploads;
        // One drawing and one upload for each new layout, none otherwise.
        EXPECT_EQ(newUploads, g != generation ? 1u : 0u) << step;
        EXPECT_EQ(text().Count("CreateBitmap") - bitmaps, static_cast<int>(newUploads)) << step;
        uploads += newUploads;
        bitmaps = text().Count("CreateBitmap");
        generation = g;
    }
    // One atlas texture on the device at a time.
    int atlasesAlive = 0;
    for (int id : state->Live())
        if (state->KindOf(id) == "Texture2D" && held().labelAtlas && Label(held().labelAtlas.Get()) == "Texture2D#" + std::to_string(id))
            ++atlasesAlive;
    EXPECT_EQ(atlasesAlive, 1);
    EXPECT_GT(uploads, 1u);
    EXPECT_EQ(text().Live().size(), 3u);
}

TEST_F(LabelGlyphsTest, ALostDeviceAtTheAtlasIsMadeAgainWithItsLabels) {
    ASSERT_EQ(Spaceplot_SetAxes(handle, 1), 1);
    const std::string first = Label(held().labelVertexBuffer.Get());
    state->FailCall("CreateTexture2D", kDeviceRemoved);
    ASSERT_EQ(Spaceplot_SetAxesBox(handle, 0, 7, 0, 7, 0, 7), 1);
    state->ClearFailures();
    EXPECT_NE(Label(held().labelVertexBuffer.Get()), first);
    EXPECT_TRUE(DrawsLabels(PaintFrame()));
    EXPECT_EQ(renderer().UploadedAtlasGeneration(), drawer().Atlas().Generation());
    // The old device's text layer went with it: three factories, once.
    EXPECT_EQ(text().Live().size(), 3u);
    EXPECT_TRUE(state->misuse.empty());
}

// The colour bar's labels need no axes: a map alone makes the label objects
// and the map off gives them back; the picture in memory draws them too.
TEST_F(LabelGlyphsTest, TheColourBarsLabelsAloneAndInThePicture) {
    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_GREY), 1);
    ASSERT_TRUE(held().labelVertexBuffer);
    std::size_t bar = 0;
    for (const ScreenLabel& l : drawer().Labels()) bar += l.place.kept && l.kind == LabelKind::ColorBar ? 1 : 0;
    EXPECT_GE(bar, 3u);
    EXPECT_EQ(KeptLabels(), bar);
    const std::vector<std::string> frame = PaintFrame();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "Draw(" + std::to_string(6 * bar) + ", 0)"), frame.end());

    // A picture is the window's size (the fake's client area by default).
    std::vector<std::uint8_t> pixels(800 * 600 * 4);
    state->calls.clear();
    ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 600, 800 * 4), 1);
    EXPECT_TRUE(std::any_of(state->calls.begin(), state->calls.end(), [](const Fake3D::Call& c) {
        return c.text.rfind("OMSetBlendState(BlendState", 0) == 0;
    }));

    ASSERT_EQ(Spaceplot_SetColorMap(handle, SPACEPLOT_COLOR_MAP_OFF), 1);
    ExpectNoLabelObjects();
    EXPECT_FALSE(DrawsLabels(PaintFrame()));
}

// Many labels at a high dpi can make an atlas taller than a texture may be:
// its first rows are drawn and uploaded, and only the labels within them shown.
TEST(LabelAtlasRowsTest, AnAtlasTallerThanATextureKeepsItsFirstRows) {
    Fake3D::FakeSystem system;
    Renderer3D renderer(system);
    void* const window = reinterpret_cast<void*>(std::uintptr_t{0x1234});
    renderer.Init(window);
    renderer.SetAxesEnabled(true);
    // 200 distinct texts of six characters at 120 pixels: two a shelf, 161 rows a shelf.
    std::vector<ScreenLabel> labels;
    for (int i = 0; i < 200; ++i) {
        ScreenLabel l;
        l.text = MakeLabelText(u"L" + std::u16string(1, static_cast<char16_t>(u'A' + i / 26 % 26)) +
                               std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"xyz");
        l.place.x = 10.0 * (i % 50);
        l.place.y = 10.0 * (i / 50);
        l.place.size = {1.0, 1.0};
        l.place.kept = true;
        labels.push_back(l);
    }
    LabelAtlas atlas;
    atlas.Reserve();
    ASSERT_TRUE(atlas.Assign(labels, 120.0));
    ASSERT_GT(atlas.Height(), kMaxAtlasRows);
    renderer.SetLabels(&labels, &atlas, 120.0);
    const Viewport viewport{0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
    renderer.DrawFrame(viewport, SceneConstants{}, {});

    const Fake2D::FakeState& text = system.state->text;
    ASSERT_EQ(text.Count("CreateBitmap"), 1);
    EXPECT_EQ(text.Calls("CreateBitmap").front()->Arg("height"), kMaxAtlasRows);
    std::size_t within = 0;
    for (const AtlasSlot& slot : atlas.Slots()) within += slot.y + slot.height <= kMaxAtlasRows ? 1 : 0;
    EXPECT_LT(within, atlas.Slots().size());
    EXPECT_GT(within, 0u);
    EXPECT_EQ(text.Count("DrawTextLayout"), static_cast<int>(within));
    ASSERT_TRUE(renderer.Held().labelAtlas);
    Texture2DDesc desc{};
    const_cast<Texture2D*>(renderer.Held().labelAtlas.Get())->GetDesc(&desc);
    EXPECT_EQ(desc.height, kMaxAtlasRows);
    // Every label whose text is within the rows has its quad, and no quad
    // reaches beyond them.
    EXPECT_EQ(renderer.LabelVertexCount(), 6 * within);
    for (std::uint32_t i = 0; i < renderer.LabelVertexCount(); ++i)
        EXPECT_LE(renderer.LabelVertices()[i].texcoord.y, 1.0f) << i;
    renderer.Deinit();
    EXPECT_TRUE(text.Live().empty());
    EXPECT_TRUE(system.state->Leaks().empty());
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
