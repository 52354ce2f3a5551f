// A frame into the host's memory: the targets it is drawn into, the frame's
// calls, the copy back into BGRA rows, the arguments refused, and what a
// failure at each of its platform calls leaves.

#include <climits>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// A small client area keeps the buffers short: a row of 8 pixels is 32 bytes and the whole picture
// 192. The bitmap export accepts just the client size, so these two also serve as its arguments.
constexpr int kW = 8, kH = 6;
// Buffers are filled with this byte before a call. Counting it afterwards, and comparing the count
// with the buffer size, shows whether anything was written.
constexpr std::uint8_t kUntouched = 0xAB;

// Sets up a drawer with one graph of each of two kinds on an 8 by 6 client area, so a frame has
// something to draw. The helpers record what a window frame does and which objects exist, and the
// tests compare that with what a bitmap call does and leaves.
class BitmapTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        // Set before Init, so that Init already meets the small client area.
        state->SetClientRect(kWindow, {0, 0, kW, kH});
        Init();
        host.RegisterAll(handle);
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
    }
    std::vector<std::string> PaintFrame() {
        // Cleared first, so the texts returned belong to this one frame and two results can be
        // compared with ==.
        state->calls.clear();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
        return state->CallTexts();
    }
    // The objects the renderer holds for the window.
    std::vector<const Object*> Window() const {
        // The addresses are borrowed from the renderer and serve only for comparison: two equal
        // lists mean that no object was replaced between them.
        const Renderer3D::Objects& o = drawer().Renderer()->Held();
        return {o.device.Get(), o.context.Get(), o.swapChain.Get(), o.renderTargetView.Get(), o.depthBuffer.Get(),
                o.depthStencilView.Get(), o.rasterizerState.Get(), o.multisampleTarget.Get(),
                o.multisampleTargetView.Get(), o.multisampleDepthBuffer.Get(), o.multisampleDepthStencilView.Get(),
                o.multisampleRasterizerState.Get(), o.backBuffer.Get()};
    }
    // Labels created from index `from` on.
    std::vector<std::string> CreatedSince(std::size_t from) const {
        return {state->created.begin() + static_cast<std::ptrdiff_t>(from), state->created.end()};
    }
    // Replaces each occurrence from left to right. The search resumes behind the inserted text, so
    // a `to` that contains `from` is not replaced again without end. `from` must not be empty,
    // since an empty text is found at every position.
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }
    Host host;
};

TEST_F(BitmapTest, OneFrameIntoItsOwnTargetsCopiedBackAsOpaqueBgraRows) {
    // The window's frame is recorded before the counts below are taken, so what lies past them was
    // made by the bitmap call alone.
    const std::vector<std::string> paint = PaintFrame();
    const std::size_t firstNew = state->created.size(), firstTexture = state->textureDescs.size();
    const std::vector<const Object*> window = Window();
    // 32 bytes of pixels and 8 spare bytes make 40 per row, 240 in all. The spare bytes reveal a
    // copy that ignores the stride or writes past a row's end.
    const int stride = kW * 4 + 8;
    std::vector<std::uint8_t> pixels(std::size_t{kH} * stride, kUntouched);
    state->calls.clear();
    ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, stride), 1);

    // A colour target and its depth buffer of the client size, and a staging copy the CPU reads.
    const std::vector<std::string> made = CreatedSince(firstNew);
    // Fatal on a mismatch, because the next line indexes the list. The order of creation is fixed
    // here too: colour, its view, depth, its view, staging.
    ASSERT_EQ(made.size(), 5u);
    const std::string color = made[0], colorView = made[1], depth = made[2], depthView = made[3], staging = made[4];
    // Only the part up to the # is compared, 10 characters here and 17 for the views, as the
    // number behind it depends on what was created earlier.
    EXPECT_EQ(color.substr(0, 10), "Texture2D#");
    EXPECT_EQ(colorView.substr(0, 17), "RenderTargetView#");
    EXPECT_EQ(depthView.substr(0, 17), "DepthStencilView#");
    // Views add to the created labels but not to the texture descriptions, so five new objects
    // give three descriptions, and the two lists need separate start indexes.
    const std::vector<Texture2DDesc> descs(state->textureDescs.begin() + static_cast<std::ptrdiff_t>(firstTexture),
                                           state->textureDescs.end());
    ASSERT_EQ(descs.size(), 3u);
    // The colour target lives in default memory, which the CPU does not read directly. The staging
    // texture has the same format and size so that it can take a whole-resource copy, and it has
    // no bind flags because a staging resource cannot be bound to the pipeline.
    struct Expected {
        Format format;
        Usage usage;
        std::uint32_t bind, cpu;
    } expected[] = {{Format::R8G8B8A8Unorm, Usage::Default, kBindRenderTarget, 0},
                    {Format::D24UnormS8Uint, Usage::Default, kBindDepthStencil, 0},
                    {Format::R8G8B8A8Unorm, Usage::Staging, 0, kCpuAccessRead}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(descs[i].width, std::uint32_t{kW});
        EXPECT_EQ(descs[i].height, std::uint32_t{kH});
        EXPECT_EQ(descs[i].mipLevels, 1u);
        EXPECT_EQ(descs[i].arraySize, 1u);
        EXPECT_EQ(descs[i].format, expected[i].format);
        EXPECT_EQ(descs[i].sampleDesc.count, 1u);
        EXPECT_EQ(descs[i].sampleDesc.quality, 0u);
        EXPECT_EQ(descs[i].usage, expected[i].usage);
        EXPECT_EQ(descs[i].bindFlags, expected[i].bind);
        EXPECT_EQ(descs[i].cpuAccessFlags, expected[i].cpu);
        EXPECT_EQ(descs[i].miscFlags, 0u);
    }
    // A single-sample depth texture needs the plain 2D view. The multisampling test below expects
    // the multisample dimension at the same place.
    EXPECT_EQ(state->depthStencilViewDescs.back().viewDimension, DsvDimension::Texture2D);

    // The window's frame call for call on the new targets, without the
    // present; then the copy, read and let go.
    const Renderer3D::Objects& o = drawer().Renderer()->Held();
    // The expected list is derived from the recorded window frame instead of being written out, so
    // it follows the renderer when the frame changes. Only the two view labels differ, because the
    // other objects are shared with the window.
    std::vector<std::string> frame;
    for (const std::string& call : paint) {
        if (call == "Present(0, 0)") continue;
        frame.push_back(Replace(Replace(call, Label(o.renderTargetView.Get()), colorView),
                                Label(o.depthStencilView.Get()), depthView));
    }
    frame.push_back("CopyResource(" + staging + ", " + color + ")");
    frame.push_back("Map(" + staging + ", 0, 1, 0)");
    frame.push_back("Unmap(" + staging + ", 0)");
    // Comparing the whole list also rules out extra calls and a changed order, such as a map ahead
    // of the copy.
    EXPECT_EQ(state->CallTexts(), frame);

    // Every pixel swapped from RGBA into BGRA with alpha 255; the bytes past a row untouched.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            // Rows start a stride apart, not a row's width apart: pixel (7, 5) begins at 5 * 40 +
            // 4 * 7 = 228.
            const std::uint8_t* p = pixels.data() + std::size_t(y) * stride + 4 * x;
            EXPECT_EQ(p[0], Fake3D::State::PixelByte(x, y, 2));
            EXPECT_EQ(p[1], Fake3D::State::PixelByte(x, y, 1));
            EXPECT_EQ(p[2], Fake3D::State::PixelByte(x, y, 0));
            // Alpha is a constant 255 and is not taken from the fake's pixel data as the three
            // colours are.
            EXPECT_EQ(p[3], 255);
        }
        for (int b = kW * 4; b < stride; ++b) EXPECT_EQ(pixels[std::size_t(y) * stride + b], kUntouched);
    }

    // Everything made for it given back; the window's objects and frame as before.
    for (const std::string& label : made)
        EXPECT_EQ(std::count(state->releases.begin(), state->releases.end(), label), 1) << label;
    EXPECT_EQ(Window(), window);
    // A second window frame with the same calls shows that the bitmap left no target of its own
    // bound in the renderer's view of things.
    EXPECT_EQ(PaintFrame(), paint);
}

// With no spare bytes the buffer is 192 bytes and the last pixel ends at its very end: byte 191 is
// the alpha of (7, 5) and byte 190 its red, which is channel 0 in the source.
TEST_F(BitmapTest, ATightStrideWritesEveryByte) {
    std::vector<std::uint8_t> pixels(std::size_t{kH} * kW * 4, kUntouched);
    ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4), 1);
    EXPECT_EQ(pixels[pixels.size() - 1], 255);
    EXPECT_EQ(pixels[pixels.size() - 2], Fake3D::State::PixelByte(kW - 1, kH - 1, 0));
}

TEST_F(BitmapTest, BadArgumentsFailAndNeitherDrawNorWrite) {
    struct Row {
        const char* name;
        bool nullPixels;
        int width, height, stride;
    };
    // A row departs from a valid call in one respect, so the refusal can be traced to it. The
    // wider row takes a matching stride of 36, otherwise its stride would be too short as well.
    // For the overflow row, INT_MAX / 6 + 1 is 357913942, and six times that is 2147483652, just
    // above INT_MAX.
    const Row rows[] = {
        {"no pixels", true, kW, kH, kW * 4},
        {"narrower than the window", false, kW - 1, kH, kW * 4},
        {"wider than the window", false, kW + 1, kH, (kW + 1) * 4},
        {"lower than the window", false, kW, kH - 1, kW * 4},
        {"higher than the window", false, kW, kH + 1, kW * 4},
        {"no width", false, 0, kH, kW * 4},
        {"negative width", false, -kW, kH, kW * 4},
        {"negative height", false, kW, -kH, kW * 4},
        {"stride a byte short of a row", false, kW, kH, kW * 4 - 1},
        {"no stride", false, kW, kH, 0},
        {"negative stride", false, kW, kH, -kW * 4},
        {"smallest stride", false, kW, kH, INT_MIN},
        {"height times stride beyond an int", false, kW, kH, INT_MAX / kH + 1},
        {"largest stride", false, kW, kH, INT_MAX},
    };
    // One row and one column larger than the window, 252 bytes, so the wider and the higher
    // picture would fit if they were drawn by mistake, and the count below would show it.
    std::vector<std::uint8_t> pixels(std::size_t{kH + 1} * (kW + 1) * 4, kUntouched);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t created = state->created.size();
        state->calls.clear();
        EXPECT_EQ(Spaceplot_RenderToBitmap(handle, row.nullPixels ? nullptr : pixels.data(), row.width, row.height,
                                           row.stride),
                  0);
        // No call and no new object means that the arguments are checked before any target is
        // made.
        EXPECT_TRUE(state->calls.empty());
        EXPECT_EQ(state->created.size(), created);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kUntouched), static_cast<std::ptrdiff_t>(pixels.size()));
    }
}

// The width passed is 0 and so equals the client width. The refusal therefore comes from the empty
// area and not from a size that differs from the window's.
TEST_F(BitmapTest, ACollapsedWindowHasNoPicture) {
    state->SetClientRect(kWindow, {0, 0, 0, kH});
    std::uint8_t pixel[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    state->calls.clear();
    EXPECT_EQ(Spaceplot_RenderToBitmap(handle, pixel, 0, kH, 4), 0);
    EXPECT_TRUE(state->calls.empty());
    EXPECT_EQ(pixel[0], kUntouched);
}

TEST_F(BitmapTest, FailsWhenNotInitiatedOrWithoutHandle) {
    std::vector<std::uint8_t> pixels(std::size_t{kH} * kW * 4, kUntouched);
    EXPECT_EQ(Spaceplot_RenderToBitmap(nullptr, pixels.data(), kW, kH, kW * 4), 0);
    // The handle is still passed on after Deinit: it must be answered with 0, not only a null one.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4), 0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kUntouched), static_cast<std::ptrdiff_t>(pixels.size()));
}

// Each platform call of the picture that can fail, failed in turn, with one
// sample and with four: 0, nothing written, everything made given back, the
// window's objects untouched, and the window draws as before.
TEST_F(BitmapTest, FailureAtEachCallLeavesTheWindowAsItWas) {
    for (int samples : {1, 4}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, samples), 1);
        std::vector<std::uint8_t> pixels(std::size_t{kH} * kW * 4, kUntouched);
        // A successful run is counted first, so the loop below knows how many calls there are to
        // fail without a fixed list of them.
        const int before = state->FailableCalls();
        ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4), 1);
        const int calls = state->FailableCalls() - before;
        // With one sample: colour, its view, depth, its view, staging and map. Four samples add
        // the single-sample texture the frame is resolved into.
        EXPECT_EQ(calls, samples == 1 ? 6 : 7);  // 4 or 5 creations, the staging copy, the map
        // Recorded inside the loop over the sample counts, because the window's own frame and
        // objects depend on the multisampling just set.
        const std::vector<std::string> paint = PaintFrame();
        const std::vector<const Object*> window = Window();
        // Failures are counted from 1. The last k is the map, when every target already exists and
        // the most has to be given back.
        for (int k = 1; k <= calls; ++k) {
            SCOPED_TRACE("failing call " + std::to_string(k));
            std::fill(pixels.begin(), pixels.end(), kUntouched);
            // Objects of the window are alive before the call as well, so the check is for an
            // unchanged list and not for an empty one.
            const std::vector<std::string> leaks = state->Leaks();
            state->FailNth(k);
            EXPECT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4), 0);
            // Disarmed before the window is painted, so that a failure left over cannot hit that
            // frame instead.
            state->ClearFailures();
            EXPECT_EQ(state->Leaks(), leaks);
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kUntouched), static_cast<std::ptrdiff_t>(pixels.size()));
            EXPECT_EQ(Window(), window);
            EXPECT_EQ(PaintFrame(), paint);
        }
        // After the whole series of failures the same call succeeds again, so none of them left
        // the renderer unable to make a picture.
        ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4), 1);
        EXPECT_EQ(pixels[3], 255);
    }
}

TEST_F(BitmapTest, WithMultisamplingTheFrameIsResolvedBeforeTheCopy) {
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 4), 1);
    const std::size_t firstNew = state->created.size(), firstTexture = state->textureDescs.size();
    std::vector<std::uint8_t> pixels(std::size_t{kH} * kW * 4, kUntouched);
    state->calls.clear();
    ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4), 1);
    const std::vector<std::string> made = CreatedSince(firstNew);
    // Colour, its view, depth, its view, the resolved texture and staging. Index 2, the depth
    // texture, is skipped below because no expected call names it.
    ASSERT_EQ(made.size(), 6u);
    const std::string color = made[0], colorView = made[1], depthView = made[3], resolved = made[4],
                      staging = made[5];
    ASSERT_EQ(state->textureDescs.size() - firstTexture, 4u);
    // Points into the state's vector, so it holds only as long as no further texture is created;
    // nothing below creates one.
    const Texture2DDesc* d = &state->textureDescs[firstTexture];
    EXPECT_EQ(d[0].sampleDesc.count, 4u);
    // Colour and depth bound together must have the same sample count.
    EXPECT_EQ(d[1].sampleDesc.count, 4u);
    EXPECT_EQ(d[1].format, Format::D24UnormS8Uint);
    // The resolve goes into a single-sample texture, which the staging texture can then take as a
    // plain copy.
    EXPECT_EQ(d[2].sampleDesc.count, 1u);
    EXPECT_EQ(d[2].usage, Usage::Default);
    EXPECT_EQ(d[3].usage, Usage::Staging);
    EXPECT_EQ(state->depthStencilViewDescs.back().viewDimension, DsvDimension::Texture2DMS);
    const std::vector<std::string> calls = state->CallTexts();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "OMSetRenderTargets(1, [" + colorView + "], " + depthView + ")");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Present(0, 0)"), 0);
    // The rasterizer state is the window's own and is reused for the bitmap, unlike the targets.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RSSetState(" + Label(drawer().Renderer()->Held().multisampleRasterizerState.Get()) + ")"), 1);
    const auto resolve = std::find(calls.begin(), calls.end(),
                                   "ResolveSubresource(" + resolved + ", 0, " + color + ", 0, R8G8B8A8Unorm)");
    const auto copy = std::find(calls.begin(), calls.end(), "CopyResource(" + staging + ", " + resolved + ")");
    // Both must be found before their positions are compared; a missing call would give the end
    // iterator, which says nothing about order.
    ASSERT_NE(resolve, calls.end());
    ASSERT_NE(copy, calls.end());
    EXPECT_LT(resolve, copy);
    EXPECT_EQ(pixels[0], Fake3D::State::PixelByte(0, 0, 2));
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
