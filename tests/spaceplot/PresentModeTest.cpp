// The present mode of the 3D drawer: direct presents through a swap chain as
// the drawer always could; copy draws into a texture of its own and copies
// each frame into the window's DC; automatic picks copy for a child window
// under Wine only.

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// The style bit that decides between copy and direct under Wine. Start stores a style for kWindow
// in the fake, and the automatic mode is expected to copy when this bit is set and Wine is
// reported.
constexpr std::uint32_t kChild = 0x40000000u;  // WS_CHILD

// Prefix match: rfind with position 0 can match nowhere but at the start, so "GetDC" finds
// "GetDC(4660)". A short prefix also matches longer call names, and an empty list gives false.
bool Has(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// Runs the drawer on the fake platform under a chosen mode, platform and window style. Start swaps
// in a new drawer and fake, so a test can go through several configurations without one leaving
// traces in the next. Session builds on Start and plays one fixed host script, whose recording can
// be compared with that of another configuration.
class PresentModeTest : public DrawerTest {
protected:
    // A fresh drawer on a fresh fake, told `mode` first unless null.
    void Start(const int* mode, bool wine = false, std::uint32_t style = 0) {
        // The old drawer goes first, and its leaks are read from the old fake. Both must happen
        // before state is pointed at the new fake below, or the check would look at the wrong one.
        if (handle) {
            ASSERT_EQ(Spaceplot_Destroy(handle), 1);
            EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
        }
        // A failed ASSERT in here returns from Start alone, not from the test that called it.
        ASSERT_EQ(Spaceplot_Create(&handle), 1);
        // Wine and the window style are set on the new fake before Init, because Init is where the
        // automatic mode makes its choice.
        state = Fake3D::LatestState();
        state->wine = wine;
        state->windowStyles[kWindow] = style;
        host.RegisterAll(handle);
        // With a null mode the setter is not called at all, so the drawer runs on its own default.
        if (mode) {
            ASSERT_EQ(Spaceplot_SetPresentMode(handle, *mode), 1);
        }
    }
    // Everything a host session makes the platform do, as text, and the log's names.
    struct Recorded {
        // The names come from the log, which also holds device creation calls such as
        // D3D11CreateDevice; the calls are the full texts with arguments.
        std::vector<std::string> calls, names, created;
        int questions = 0;
    };
    // Plays the same steps whatever the mode: set the sample count, add two graphs, paint, drag,
    // resize, shut down. Any difference between two recordings with equal samples therefore comes
    // from the mode, the platform or the style.
    Recorded Session(const int* mode, bool wine, std::uint32_t style, int samples) {
        Start(mode, wine, style);
        EXPECT_EQ(Spaceplot_Init(handle, kWindow), 1);
        EXPECT_EQ(Spaceplot_SetMultisampling(handle, samples), 1);
        EXPECT_EQ(Spaceplot_AddGraph(handle), 1);
        EXPECT_EQ(Spaceplot_AddParametricGraph(handle), 1);
        EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
        // The press at (10, 10) starts a drag, so the move to (14, 12) with the button held is a
        // rotation step and not an idle move.
        EXPECT_EQ(Spaceplot_HandleMouseDown(handle, 10, 10, SPACEPLOT_BUTTON_ROTATE, 0), 1);
        EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 14, 12, SPACEPLOT_HELD_ROTATE), 1);
        // The client area changes before the resize is handled, so the handler finds a new size,
        // 320x200, to adapt to.
        state->SetClientRect(kWindow, Rect{0, 0, 320, 200});
        EXPECT_EQ(Spaceplot_HandleResize(handle), 1);
        // Shut down before recording, so that the calls of the teardown are compared too. The
        // drawer itself lives on until the next Start destroys it.
        EXPECT_EQ(Spaceplot_Deinit(handle), 1);
        Recorded r;
        r.calls = state->CallTexts();
        for (const auto& c : state->log) r.names.push_back(c.name);
        r.created = state->created;
        r.questions = state->presentQuestions;
        return r;
    }
    // Starts from -1, which the setter refuses as a mode, so a getter that reports success without
    // writing is noticed by the caller's comparison.
    int Mode() {
        int mode = -1;
        EXPECT_EQ(Spaceplot_GetPresentMode(handle, &mode), 1);
        return mode;
    }

    Host host;
};

TEST_F(PresentModeTest, DefaultsToAutomaticRefusesWhatIsNoModeAndIsKeptAcrossDeinit) {
    EXPECT_EQ(Mode(), SPACEPLOT_PRESENT_AUTOMATIC);
    // The values probe the range check: -1 and 3 are small misses, while 0x102 has the low byte 2
    // and 1 << 30 has the low byte 0, so a check of the low byte alone would let them pass as
    // small numbers.
    for (int bad : {-1, 3, 0x102, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Spaceplot_SetPresentMode(handle, bad), 0);
        EXPECT_EQ(Mode(), SPACEPLOT_PRESENT_AUTOMATIC);
    }
    // A null place for the result and a null handle are both answered with 0 rather than a crash.
    EXPECT_EQ(Spaceplot_GetPresentMode(handle, nullptr), 0);
    EXPECT_EQ(Spaceplot_SetPresentMode(nullptr, SPACEPLOT_PRESENT_COPY), 0);
    ASSERT_EQ(Spaceplot_SetPresentMode(handle, SPACEPLOT_PRESENT_COPY), 1);
    Init();
    EXPECT_EQ(Spaceplot_SetPresentMode(handle, SPACEPLOT_PRESENT_DIRECT), 0) << "Init has already chosen";
    EXPECT_EQ(Mode(), SPACEPLOT_PRESENT_COPY);
    // Deinit opens the way to a new choice but does not reset the mode. The second Init below is
    // given no mode and still has to build the copy route.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(Mode(), SPACEPLOT_PRESENT_COPY);
    Init();
    EXPECT_TRUE(drawer().Renderer()->CopiesToWindow());
}

TEST_F(PresentModeTest, DirectModeMakesExactlyTheCallsOfTheDefaultOnAPlainWindow) {
    const int direct = SPACEPLOT_PRESENT_DIRECT;
    for (int samples : {1, 4}) {
        // One baseline for each sample count, since four samples bring extra objects and a resolve
        // that one sample does not have.
        const Recorded automatic = Session(nullptr, false, 0, samples);
        // Proves that the counter of platform questions moves at all; without this, the zero
        // expected below for a set mode would mean little.
        EXPECT_GT(automatic.questions, 0);
        EXPECT_FALSE(Has(automatic.calls, "GetDC"));
        for (bool wine : {false, true}) {
            // The four combinations include a child under Wine, the one case where automatic would
            // copy. A direct mode that still looked at the platform would differ there.
            for (std::uint32_t style : {0u, kChild}) {
                SCOPED_TRACE(std::to_string(samples) + " samples, " + (wine ? "Wine" : "Windows") +
                             (style ? ", child" : ", top-level"));
                const Recorded r = Session(&direct, wine, style, samples);
                // Whole texts can be compared, object labels included, because both sessions began
                // with a new drawer on a new fake.
                EXPECT_EQ(r.calls, automatic.calls);
                EXPECT_EQ(r.names, automatic.names);
                EXPECT_EQ(r.created, automatic.created);
                EXPECT_EQ(r.questions, 0) << "a mode set asks the platform nothing";
            }
        }
    }
}

TEST_F(PresentModeTest, AutomaticCopiesOnlyForAChildUnderWine) {
    struct Row {
        const char* name;
        bool wine;
        std::uint32_t style;
        bool copies;
    };
    // Each condition is tried without the other: a child without Wine, then Wine without a child.
    // The styles 0x10000000 and 0x80000000 are nonzero but lack the bit 0x40000000, so testing the
    // style for nonzero would wrongly copy.
    const Row rows[] = {{"Windows, child", false, kChild, false},
                        {"Wine, top-level", true, 0x10000000u, false},
                        {"Wine, popup", true, 0x80000000u, false},
                        {"Wine, child", true, kChild, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Recorded r = Session(nullptr, row.wine, row.style, 1);
        // Full names are counted here instead of using Has, because "D3D11CreateDevice" is also a
        // prefix of "D3D11CreateDeviceAndSwapChain" and would match both routes.
        EXPECT_EQ(std::count(r.names.begin(), r.names.end(), "D3D11CreateDeviceAndSwapChain"), row.copies ? 0 : 1);
        EXPECT_EQ(std::count(r.names.begin(), r.names.end(), "D3D11CreateDevice"), row.copies ? 1 : 0);
        EXPECT_EQ(Has(r.calls, "Present"), !row.copies);
        EXPECT_EQ(Has(r.calls, "SetDIBitsToDevice"), row.copies);
    }
}

TEST_F(PresentModeTest, CopyModeDrawsIntoItsTextureAndCopiesTheRowsIntoTheWindow) {
    const int copy = SPACEPLOT_PRESENT_COPY;
    for (int samples : {1, 4}) {
        SCOPED_TRACE(std::to_string(samples) + " samples");
        Start(&copy);
        Init();
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, samples), 1);
        // A reference to the renderer's own set of objects, so later reads through it show what is
        // held at that moment.
        const Renderer3D::Objects& held = drawer().Renderer()->Held();
        EXPECT_EQ(held.swapChain.Get(), nullptr);
        ASSERT_NE(held.copyTarget.Get(), nullptr);
        ASSERT_NE(held.copyStaging.Get(), nullptr);
        const std::string target = Label(held.copyTarget.Get()), staging = Label(held.copyStaging.Get());
        // Blue first from the drawn target to the staging copy, so that GDI
        // takes the rows as they are.
        for (const Texture2D* texture : {held.copyTarget.Get(), held.copyStaging.Get(), held.multisampleTarget.Get()}) {
            // With one sample there is no multisampled target, and its null entry is skipped. That
            // also keeps the comparison with it below from matching on null.
            if (texture == nullptr) continue;
            SCOPED_TRACE(Label(texture));
            Texture2DDesc desc{};
            // GetDesc is not a const method, while the held objects are reached through a const
            // reference; the call only reads.
            const_cast<Texture2D*>(texture)->GetDesc(&desc);
            EXPECT_EQ(desc.format, Format::B8G8R8A8Unorm);
            // Only the multisampled target carries the sample count. The target and the staging
            // copy keep one sample, as the resolve needs a single-sampled destination and the CPU
            // reads the staging copy.
            EXPECT_EQ(desc.sampleDesc.count, texture == held.multisampleTarget.Get() ? std::uint32_t(samples) : 1u);
        }
        EXPECT_EQ(held.multisampleTarget.Get() != nullptr, samples > 1);
        // Counted after the sample count is set, since that may remake the textures. From here on
        // a frame has to reuse what exists.
        const std::size_t textures = state->textureDescs.size();
        const std::vector<std::string> frame = PaintFrame();
        EXPECT_EQ(state->textureDescs.size(), textures) << "nothing is made for a frame";
        EXPECT_FALSE(Has(frame, "Present"));
        // With four samples the frame is drawn elsewhere and resolved into the copy target. With
        // one sample the view is bound and drawn to directly, so there is nothing to resolve.
        if (samples > 1) {
            EXPECT_TRUE(Has(frame, "ResolveSubresource(" + target + ", 0, " + Label(held.multisampleTarget.Get()) +
                                       ", 0, B8G8R8A8Unorm)"));
        } else {
            EXPECT_TRUE(Has(frame, "OMSetRenderTargets(1, [" + Label(held.renderTargetView.Get()) + "]"));
        }
        // The copy: once every binding is taken back, the texture to its
        // staging copy, read, into the window as plain BI_RGB rows, given back.
        const auto at = std::find(frame.begin(), frame.end(), "CopyResource(" + staging + ", " + target + ")");
        ASSERT_NE(at, frame.end());
        // Taken up to the end of the frame, so the comparison also proves that nothing follows the
        // Unmap.
        const std::vector<std::string> tail(at, frame.end());
        // The bitmap is as wide as the mapped row pitch over 4 bytes a pixel, so padding at the
        // end of a row is stepped over while 800 pixels are shown. The height of -600 marks the
        // rows as top-down, the order in which the texture holds them. Unmap comes last because
        // SetDIBitsToDevice reads straight from the mapped memory.
        EXPECT_EQ(tail, (std::vector<std::string>{
                            "CopyResource(" + staging + ", " + target + ")",
                            "Map(" + staging + ", 0, 1, 0)",
                            "GetDC(4660)",
                            "SetDIBitsToDevice(220, 800x600, lines 600, bitmap " +
                                std::to_string(Fake3D::State::MapRowPitch(800) / 4) + "x-600, compression 0)",
                            "ReleaseDC(4660, 220)",
                            "Unmap(" + staging + ", 0)",
                        }));
        // The third call from the end is SetDIBitsToDevice, before ReleaseDC and Unmap. Its bytes
        // 0 to 3 arrive in their stored order, with no exchange of red and blue.
        const auto& copied = state->calls[state->calls.size() - 3].data;
        EXPECT_EQ(copied, (std::vector<std::uint8_t>{Fake3D::State::PixelByte(0, 0, 0), Fake3D::State::PixelByte(0, 0, 1),
                                                     Fake3D::State::PixelByte(0, 0, 2), Fake3D::State::PixelByte(0, 0, 3)}))
            << "the staging copy's own rows";
    }
}

// The copy route multisamples in its own format besides the one a picture
// drawn to memory uses: a count is taken only where both have a level.
TEST_F(PresentModeTest, CopyModeTakesASampleCountOnlyWhereItsOwnFormatHasALevel) {
    struct Row {
        const char* name;
        int mode;
        std::uint32_t blueFirstLevels;
        bool taken;
        std::vector<std::string> queries;
    };
    // The three rows separate the causes: direct accepts four samples although blue first has no
    // level, copy accepts them with one level, and copy refuses them with none. The queries also
    // fix the order, with the window's own format asked last.
    const Row rows[] = {
        {"direct, asked nothing of blue first", SPACEPLOT_PRESENT_DIRECT, 0, true,
         {"R8G8B8A8Unorm x4", "D24UnormS8Uint x4"}},
        {"copy", SPACEPLOT_PRESENT_COPY, 1, true, {"R8G8B8A8Unorm x4", "D24UnormS8Uint x4", "B8G8R8A8Unorm x4"}},
        {"copy, no level blue first", SPACEPLOT_PRESENT_COPY, 0, false,
         {"R8G8B8A8Unorm x4", "D24UnormS8Uint x4", "B8G8R8A8Unorm x4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start(&row.mode);
        // Set after Start, which replaces the fake, and before Init, so the whole life of the
        // device sees the same support.
        state->SetQualityLevels(Format::B8G8R8A8Unorm, 4, row.blueFirstLevels);
        Init();
        // Dropped after Init, so that only the questions raised by SetMultisampling are compared.
        state->qualityQueries.clear();
        const std::size_t textures = state->textureDescs.size();
        EXPECT_EQ(Spaceplot_SetMultisampling(handle, 4), row.taken ? 1 : 0);
        EXPECT_EQ(state->qualityQueries, row.queries);
        EXPECT_EQ(Samples(), row.taken ? 4 : 1);
        if (!row.taken) {
            EXPECT_EQ(state->textureDescs.size(), textures) << "nothing is made for a refused count";
            EXPECT_TRUE(Has(PaintFrame(), "SetDIBitsToDevice")) << "the single-sampled frame goes on";
        }
    }
}

// Counts the creations of one undisturbed Init, then repeats Init once for each of them with that
// one failing. After each round the drawer must paint, shut down and leave no leak.
TEST_F(PresentModeTest, CopyModeFailsEachCreationInTurnAndStaysInitialisable) {
    const int copy = SPACEPLOT_PRESENT_COPY;
    for (int samples : {1, 4}) {
        Start(&copy);
        // Set while initiated, the count is kept for the next Init, whose
        // creations are then the whole sequence.
        Init();
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, samples), 1);
        ASSERT_EQ(Spaceplot_Deinit(handle), 1);
        const int before = state->CreationCalls();
        Init();
        // The difference covers the second Init alone; what the first Init and the change of
        // sample count created lies before it.
        const int creations = state->CreationCalls() - before;
        // A lower bound, so that a counter that stood still could not turn the loop below into one
        // that tests nothing.
        ASSERT_GE(creations, samples > 1 ? 20 : 15);
        ASSERT_EQ(Spaceplot_Deinit(handle), 1);
        EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
        for (int k = 1; k <= creations; ++k) {
            SCOPED_TRACE(std::to_string(samples) + " samples, creation " + std::to_string(k));
            // k is relative to the Init that follows: 1 fails its first creation. The failure is
            // cleared right after, so the retry and the paint run undisturbed.
            state->FailCreation(k);
            const int result = Spaceplot_Init(handle, kWindow);
            state->ClearFailures();
            if (result == 1) {
                // A multisampled target that cannot be made leaves one sample, as in direct mode.
                EXPECT_GT(samples, 1);
                EXPECT_EQ(Samples(), 1);
            } else {
                // A failed Init has to give back what it had made by itself. No Deinit comes
                // between it and the second attempt.
                EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
                ASSERT_EQ(Spaceplot_Init(handle, kWindow), 1) << "the drawer can be initiated again";
            }
            // Both branches arrive here with an initiated drawer. Clearing the calls makes sure
            // that the copy found below belongs to this paint.
            state->calls.clear();
            EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
            EXPECT_TRUE(Has(state->CallTexts(), "SetDIBitsToDevice"));
            ASSERT_EQ(Spaceplot_Deinit(handle), 1);
            EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
        }
    }
}

TEST_F(PresentModeTest, CopyModeReleasesItsTexturesAfterTheViewAndAResizeRemakesThem) {
    const int copy = SPACEPLOT_PRESENT_COPY;
    Start(&copy);
    Init();
    const Renderer3D::Objects& held = drawer().Renderer()->Held();
    // Labels are kept as text because the resize replaces the objects, after which held shows the
    // new ones.
    const std::string view = Label(held.renderTargetView.Get()), target = Label(held.copyTarget.Get()),
                      staging = Label(held.copyStaging.Get());
    state->SetClientRect(kWindow, Rect{0, 0, 320, 200});
    // Marks where the list of releases stands, so that only those of the resize are looked at.
    const std::size_t releases = state->releases.size();
    ASSERT_EQ(Spaceplot_HandleResize(handle), 1);
    EXPECT_EQ(state->resizeCalls, std::vector<std::string>{}) << "no swap chain to resize";
    const std::vector<std::string> resized(state->releases.begin() + static_cast<std::ptrdiff_t>(releases),
                                           state->releases.end());
    // A label that was not released gives the size of the list. The staging copy is therefore
    // checked against that size first; a view placed before it is then known to have been released
    // too.
    const auto position = [&](const std::string& label) {
        return std::find(resized.begin(), resized.end(), label) - resized.begin();
    };
    ASSERT_LT(position(staging), static_cast<std::ptrdiff_t>(resized.size()));
    EXPECT_LT(position(view), position(staging));
    EXPECT_LT(position(staging), position(target));
    Texture2DDesc desc{};
    // Read through the same reference as before the resize, this is the new target, sized to the
    // client area of 320x200.
    const_cast<Texture2D*>(held.copyTarget.Get())->GetDesc(&desc);
    EXPECT_EQ(desc.width, 320u);
    EXPECT_EQ(desc.height, 200u);
    const std::vector<std::string> frame = PaintFrame();
    EXPECT_TRUE(Has(frame, "SetDIBitsToDevice(220, 320x200"));

    // Deinit: the view, then staging and target, then the context and the device.
    const std::string newView = Label(held.renderTargetView.Get()), newTarget = Label(held.copyTarget.Get()),
                      newStaging = Label(held.copyStaging.Get()), context = Label(held.context.Get()),
                      device = Label(held.device.Get());
    const std::size_t before = state->releases.size();
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    std::vector<std::string> order;
    for (auto it = state->releases.begin() + static_cast<std::ptrdiff_t>(before); it != state->releases.end(); ++it) {
        // Other releases are left out, so the test fixes the order of these five and leaves the
        // rest free. A second release of one of them would show up as an extra entry.
        if (*it == newView || *it == newTarget || *it == newStaging || *it == context || *it == device) {
            order.push_back(*it);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{newView, newStaging, newTarget, context, device}));
}

TEST_F(PresentModeTest, ACopyThatFailsIsNotActedOnAndALostDeviceIsMadeAgain) {
    const int copy = SPACEPLOT_PRESENT_COPY;
    Start(&copy);
    Init();
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    // The three steps of the copy that can fail, each failed for one frame. The paint still
    // reports 1 and no new device is requested, so the frame is lost but the drawer keeps its
    // objects.
    for (const char* call : {"Map", "GetDC", "SetDIBitsToDevice"}) {
        SCOPED_TRACE(call);
        const std::size_t requests = state->deviceRequests.size();
        state->FailCall(call);
        EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
        EXPECT_EQ(state->deviceRequests.size(), requests);
        EXPECT_TRUE(Has(PaintFrame(), "SetDIBitsToDevice")) << "the next frame copies again";
    }
    const std::size_t requests = state->deviceRequests.size();
    // The same Map fails, now with the code for a removed device. This one is acted on, with
    // exactly one new device request within the same paint.
    state->FailCall("Map", kDeviceRemoved);
    state->calls.clear();
    EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_EQ(state->deviceRequests.size(), requests + 1);
    EXPECT_TRUE(drawer().Renderer()->CopiesToWindow()) << "made again as it was made";
    // The calls were cleared just before the paint, so this copy was made within that single
    // HandlePaint, without waiting for another.
    EXPECT_TRUE(Has(state->CallTexts(), "SetDIBitsToDevice"));
    // The log is not cleared in this test, so the zero covers the first creation as well as the
    // one after the loss.
    EXPECT_EQ(std::count_if(state->log.begin(), state->log.end(),
                            [](const auto& c) { return c.name == "D3D11CreateDeviceAndSwapChain"; }),
              0);
}

TEST_F(PresentModeTest, APictureInCopyModeIsDrawnOnItsOwnAndNotCopiedToTheWindow) {
    const int copy = SPACEPLOT_PRESENT_COPY;
    Start(&copy);
    Init();
    // Four bytes a pixel: 800 * 600 * 4 = 1920000 bytes, with a stride of 3200 and no padding
    // between rows.
    std::vector<std::uint8_t> pixels(800 * 600 * 4);
    state->calls.clear();
    ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 600, 800 * 4), 1);
    EXPECT_FALSE(Has(state->CallTexts(), "GetDC"));
    // The destination is the first argument of CopyResource, so this rules out a copy into the
    // window's staging texture while the picture may still use one of its own.
    EXPECT_FALSE(Has(state->CallTexts(), "CopyResource(" + Label(drawer().Renderer()->Held().copyStaging.Get())));
}

// A picture is red first at any route (its rows are turned into the host's
// order as they are read): only the window's textures are blue first.
TEST_F(PresentModeTest, APictureInCopyModeIsDrawnRedFirstAtEverySampleCount) {
    const int copy = SPACEPLOT_PRESENT_COPY;
    Start(&copy);
    Init();
    std::vector<std::uint8_t> pixels(800 * 600 * 4);
    for (int samples : {1, 4}) {
        SCOPED_TRACE(std::to_string(samples) + " samples");
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, samples), 1);
        // Counted after the sample count is set, because that may remake the window's textures,
        // which are blue first and would fail the format check below.
        const std::size_t textures = state->textureDescs.size();
        ASSERT_EQ(Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 600, 800 * 4), 1);
        // Multisampling costs a picture one texture more, four instead of three. The exact count
        // also makes sure that the loop below has something to check.
        ASSERT_EQ(state->textureDescs.size() - textures, samples > 1 ? 4u : 3u);
        for (std::size_t i = textures; i < state->textureDescs.size(); ++i) {
            const Texture2DDesc& desc = state->textureDescs[i];
            // The bind flag tells the depth texture from the others, so the test does not depend
            // on the order in which they are made.
            EXPECT_EQ(desc.format, (desc.bindFlags & kBindDepthStencil) ? Format::D24UnormS8Uint : Format::R8G8B8A8Unorm)
                << "texture " << i - textures;
        }
        // Bytes 0 and 2 change places on the way to the host, whereas the window copy passes its
        // bytes on in their stored order.
        EXPECT_EQ(pixels[0], Fake3D::State::PixelByte(0, 0, 2)) << "blue from the third byte read back";
        EXPECT_EQ(pixels[2], Fake3D::State::PixelByte(0, 0, 0));
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
