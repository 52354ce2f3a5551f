// Multisampling: off (one sample) by default with exactly the pipeline of
// before; the counts the device has quality levels for; the multisampled
// targets' creation and release order; the frame resolved before it is
// shown; and every refusal leaving the pipeline as it was.

#include <climits>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// Each test starts from an initiated drawer with its callbacks registered, one graph and one
// sample, so whatever a test finds of the multisampled set was made by its own calls.
class MultisamplingTest : public DrawerTest {
protected:
    // Init comes before the callbacks and the graph; a test that calls Deinit and wants to draw a
    // graph again has to repeat these three steps in the same order.
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
        host.RegisterAll(handle);
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    }
    const Renderer3D::Objects& Held() const { return drawer().Renderer()->Held(); }
    // The multisampled set in the order it is made.
    std::vector<std::string> MultisampleLabels() const {
        // The labels are read from the objects held now, so a test that expects a release has to
        // call this before the release. Reversed, the list is the order in which the set is given
        // back.
        const Renderer3D::Objects& o = Held();
        return {Label(o.multisampleTarget.Get()), Label(o.multisampleTargetView.Get()),
                Label(o.multisampleDepthBuffer.Get()), Label(o.multisampleDepthStencilView.Get()),
                Label(o.multisampleRasterizerState.Get())};
    }
    bool HoldsMultisampling() const {
        // The back buffer counts as part of the set: the one-sample pipeline does not hold on to
        // it, and going back to one sample gives it up along with the five objects made for
        // multisampling.
        const Renderer3D::Objects& o = Held();
        return o.backBuffer || o.multisampleTarget || o.multisampleTargetView || o.multisampleDepthBuffer ||
               o.multisampleDepthStencilView || o.multisampleRasterizerState;
    }
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" by "aa" turns "aba" into "aabaa". The searched text must not
    // be empty, since an empty one is found at every position and the loop would not end.
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }
    // The one-sample frame as the multisampled pipeline draws it: its own
    // targets and rasterizer state, and the resolve into the swap chain's
    // buffer right before the present.
    std::vector<std::string> Multisampled(const std::vector<std::string>& single) const {
        // Both sets of labels come from the objects held at the time of the call, so this works
        // only while multisampling is on and the one-sample objects that the recorded frame names
        // are still the ones held.
        const Renderer3D::Objects& o = Held();
        std::vector<std::string> frame;
        for (const std::string& call : single) {
            // The resolve is added in front, and the present itself then runs through the
            // replacements below and is kept. A frame with one present thus grows by exactly one
            // call.
            if (call == "Present(0, 0)")
                frame.push_back("ResolveSubresource(" + Label(o.backBuffer.Get()) + ", 0, " +
                                Label(o.multisampleTarget.Get()) + ", 0, R8G8B8A8Unorm)");
            // Three labels are swapped: target view, depth view and rasterizer state. Calls that
            // name none of them pass unchanged, which is how the comparison shows that shaders,
            // buffers and draws stay the same.
            std::string text = Replace(call, Label(o.renderTargetView.Get()), Label(o.multisampleTargetView.Get()));
            text = Replace(text, Label(o.depthStencilView.Get()), Label(o.multisampleDepthStencilView.Get()));
            text = Replace(text, Label(o.rasterizerState.Get()), Label(o.multisampleRasterizerState.Get()));
            frame.push_back(text);
        }
        return frame;
    }
    Host host;
};

// The quality queries and the held objects are checked before anything is set, so this also covers
// what Init does by itself.
TEST_F(MultisamplingTest, OneSampleByDefaultWithNothingMoreMadeOrAsked) {
    EXPECT_EQ(Samples(), 1);
    EXPECT_EQ(Samples(), SPACEPLOT_MULTISAMPLING_DEFAULT);
    EXPECT_TRUE(state->qualityQueries.empty());
    EXPECT_FALSE(HoldsMultisampling());
    // Asking for the default again changes nothing but draws a frame of the same pipeline.
    const std::vector<std::string> paint = PaintFrame();
    // Taken after the painted frame, so that the comparison below sees only what setting the count
    // creates.
    const std::size_t created = state->created.size();
    state->calls.clear();
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 1), 1);
    // No frame is painted in between: the recorded calls are those of the frame that setting the
    // count draws by itself.
    EXPECT_EQ(state->CallTexts(), paint);
    EXPECT_EQ(state->created.size(), created);
    EXPECT_TRUE(state->qualityQueries.empty());
}

TEST_F(MultisamplingTest, FourSamplesMakeTheirTargetsAndResolveEveryFrame) {
    // The reference frame has to be recorded while the drawer still has one sample; Multisampled()
    // later translates it into the frame expected with four.
    const std::vector<std::string> single = PaintFrame();
    // The fake's records grow with each call, so their sizes before the switch mark where the new
    // entries begin.
    const std::size_t firstNew = state->created.size(), firstTexture = state->textureDescs.size();
    const std::size_t firstRasterizer = state->rasterizerDescs.size();
    const std::size_t firstRelease = state->releases.size();
    state->calls.clear();
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 4), 1);
    EXPECT_EQ(Samples(), 4);
    // Colour and depth format are both asked for the same count, because a target and the depth
    // buffer bound with it must have equal sample counts. Colour is asked first.
    EXPECT_EQ(state->qualityQueries, (std::vector<std::string>{"R8G8B8A8Unorm x4", "D24UnormS8Uint x4"}));
    // Made in this order, and nothing else.
    EXPECT_EQ(std::vector<std::string>(state->created.begin() + static_cast<std::ptrdiff_t>(firstNew), state->created.end()),
              MultisampleLabels());
    EXPECT_EQ(state->releases.size(), firstRelease);  // the swap chain's buffer is kept
    // Asserted and not just expected, because the two references below index these entries.
    ASSERT_EQ(state->textureDescs.size() - firstTexture, 2u);
    const Texture2DDesc& color = state->textureDescs[firstTexture];
    const Texture2DDesc& depth = state->textureDescs[firstTexture + 1];
    EXPECT_EQ(color.width, 800u);
    EXPECT_EQ(color.height, 600u);
    EXPECT_EQ(color.format, Format::R8G8B8A8Unorm);
    EXPECT_EQ(color.sampleDesc.count, 4u);
    EXPECT_EQ(color.sampleDesc.quality, 0u);
    EXPECT_EQ(color.bindFlags, kBindRenderTarget);
    EXPECT_EQ(depth.width, 800u);
    EXPECT_EQ(depth.format, Format::D24UnormS8Uint);
    EXPECT_EQ(depth.sampleDesc.count, 4u);
    EXPECT_EQ(depth.bindFlags, kBindDepthStencil);
    // Direct3D needs the multisampled view dimension here; a plain two-dimensional view does not
    // fit a texture with more than one sample.
    EXPECT_EQ(state->depthStencilViewDescs.back().viewDimension, DsvDimension::Texture2DMS);
    ASSERT_EQ(state->rasterizerDescs.size() - firstRasterizer, 1u);
    // The expected description is a copy of the first rasterizer state's with one field changed,
    // so the byte comparison also proves that culling, fill mode and every other field stayed the
    // same.
    RasterizerDesc expected = state->rasterizerDescs[0];
    expected.multisampleEnable = 1;
    EXPECT_EQ(std::memcmp(&state->rasterizerDescs.back(), &expected, sizeof expected), 0);
    // The buffer resolved into is the swap chain's own, the first texture made.
    const auto firstTextureMade = std::find_if(state->created.begin(), state->created.end(), [](const std::string& l) {
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test.
        return l.rfind("Texture2D", 0) == 0;
    });
    ASSERT_NE(firstTextureMade, state->created.end());
    EXPECT_EQ(Label(Held().backBuffer.Get()), *firstTextureMade);

    // The frame SetMultisampling draws, and every one after it.
    EXPECT_EQ(state->CallTexts(), Multisampled(single));
    EXPECT_EQ(PaintFrame(), Multisampled(single));
}

// The order matters because views are given back before the textures they look at, and the swap
// chain's buffer, fetched before the set was created, goes last.
TEST_F(MultisamplingTest, BackToOneSampleReleasesTheSetInOrderAndDrawsAsBefore) {
    const std::vector<std::string> single = PaintFrame();
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 4), 1);
    // The labels are collected while the set still exists; after the switch the held pointers are
    // empty.
    std::vector<std::string> order = MultisampleLabels();
    std::reverse(order.begin(), order.end());
    const std::string backBuffer = Label(Held().backBuffer.Get());
    order.push_back(backBuffer);
    const std::size_t firstRelease = state->releases.size();
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 1), 1);
    // Everything released since the switch is compared, not just searched, so one release too
    // many, such as that of a one-sample object, fails as well.
    EXPECT_EQ(std::vector<std::string>(state->releases.begin() + static_cast<std::ptrdiff_t>(firstRelease), state->releases.end()),
              order);
    EXPECT_FALSE(HoldsMultisampling());
    EXPECT_EQ(Samples(), 1);
    EXPECT_EQ(PaintFrame(), single);
}

TEST_F(MultisamplingTest, DeinitReleasesTheSetFirstAndTheCountOutlivesIt) {
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 2), 1);
    std::vector<std::string> order = MultisampleLabels();
    std::reverse(order.begin(), order.end());
    order.push_back(Label(Held().backBuffer.Get()));
    // The scene's constant buffer is the first object of the one-sample pipeline to go, so having
    // it here pins where the set ends and the rest begins. The expected run is seven labels long:
    // five of the set, the back buffer and this one.
    order.push_back(Label(Held().sceneConstantBuffer.Get()));  // then the rest as before
    const std::size_t firstRelease = state->releases.size();
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    // After the graph's buffers: the set, then the rest as before.
    const auto start = std::find(state->releases.begin() + static_cast<std::ptrdiff_t>(firstRelease),
                                 state->releases.end(), order.front());
    // If the first label was never released, start is the end and the distance is 0, less than 7;
    // the assertion then stops the test before a range past the end is read.
    ASSERT_GE(state->releases.end() - start, static_cast<std::ptrdiff_t>(order.size()));
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<std::ptrdiff_t>(order.size())), order);
    EXPECT_EQ(start - state->releases.begin() - static_cast<std::ptrdiff_t>(firstRelease), 2);  // vertex and index buffer
    // The count is a setting of the drawer and not of the device, so it can still be read without
    // one.
    EXPECT_EQ(Samples(), 2);
    int samples = -1;
    EXPECT_EQ(Spaceplot_SetMultisampling(handle, 4), 0);  // the device answers which counts exist
    EXPECT_EQ(Samples(), 2);

    // The next Init makes the set again.
    state->qualityQueries.clear();
    // Init takes up the kept count of 2 and asks the device for both formats again, since the new
    // device need not offer what the last one did.
    Init();
    EXPECT_EQ(state->qualityQueries, (std::vector<std::string>{"R8G8B8A8Unorm x2", "D24UnormS8Uint x2"}));
    EXPECT_TRUE(Held().multisampleTarget);
    ASSERT_EQ(Spaceplot_GetMultisampling(handle, &samples), 1);
    EXPECT_EQ(samples, 2);
    host.RegisterAll(handle);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    const std::vector<std::string> frame = PaintFrame();
    EXPECT_NE(std::find(frame.begin(), frame.end(),
                        "ResolveSubresource(" + Label(Held().backBuffer.Get()) + ", 0, " +
                            Label(Held().multisampleTarget.Get()) + ", 0, R8G8B8A8Unorm)"),
              frame.end());
}

TEST_F(MultisamplingTest, ADeviceWithoutTheCountAtInitDrawsWithOneSample) {
    // Eight samples have to work first, so that the fallback below is known to come from the
    // changed device and not from a count that was never accepted.
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 8), 1);
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    // Zero quality levels mean that the count does not exist for the format. The change sits
    // between Deinit and Init so that only the query made by Init meets it.
    state->SetQualityLevels(Format::R8G8B8A8Unorm, 8, 0);
    Init();
    // Init still succeeds, and the kept count itself falls from 8 to 1, so what is reported
    // matches what is drawn.
    EXPECT_EQ(Samples(), 1);
    EXPECT_FALSE(HoldsMultisampling());
}

TEST_F(MultisamplingTest, UnsupportedCountsFailAndChangeNothing) {
    // Starting from 1 shows that a refusal makes nothing, starting from 2 that it does not drop or
    // remake a set already in use.
    for (int current : {1, 2}) {
        SCOPED_TRACE("from " + std::to_string(current));
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, current), 1);
        struct Row {
            const char* name;
            int samples;
            std::vector<std::string> queries;  // what the device is asked
            std::function<void(Fake3D::State&)> device;
        };
        // The first five counts are refused without asking the device, so their query lists are
        // empty. With 3 the colour format already has no level and the depth format is not asked;
        // with 4 and a depth format without levels both queries appear before the refusal.
        const Row rows[] = {
            {"zero", 0, {}, nullptr},
            {"negative", -4, {}, nullptr},
            {"smallest int", INT_MIN, {}, nullptr},
            {"largest int", INT_MAX, {}, nullptr},
            {"beyond what any device has", 64, {}, nullptr},
            {"a count with no quality level", 3, {"R8G8B8A8Unorm x3"}, nullptr},
            {"no level for the depth format", 4, {"R8G8B8A8Unorm x4", "D24UnormS8Uint x4"},
             [](Fake3D::State& s) { s.SetQualityLevels(Format::D24UnormS8Uint, 4, 0); }},
            {"the query fails", 4, {"R8G8B8A8Unorm x4"},
             [](Fake3D::State& s) { s.FailCall("CheckMultisampleQualityLevels"); }},
        };
        // Recorded after the switch to the current count, so from 2 it already contains the
        // resolve.
        const std::vector<std::string> frame = PaintFrame();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            if (row.device) row.device(*state);
            state->qualityQueries.clear();
            const std::size_t created = state->created.size();
            const std::size_t released = state->releases.size();
            state->calls.clear();
            EXPECT_EQ(Spaceplot_SetMultisampling(handle, row.samples), 0);
            state->ClearFailures();
            // Gives the depth format a level for four samples again, so that one row's device does
            // not decide the next row's result. For the other rows it has no effect on the
            // outcome.
            state->SetQualityLevels(Format::D24UnormS8Uint, 4, 1);
            EXPECT_EQ(state->qualityQueries, row.queries);
            // An accepted count draws a frame at once; a refused one must not draw at all.
            EXPECT_TRUE(state->calls.empty());
            EXPECT_EQ(state->created.size(), created);
            EXPECT_EQ(state->releases.size(), released);
            EXPECT_EQ(Samples(), current);
            EXPECT_EQ(PaintFrame(), frame);
        }
    }
}

// Each platform call of the switch to four samples, failed in turn: 0, the
// count as it was, everything made given back, and the frame as before.
TEST_F(MultisamplingTest, FailureAtEachCallLeavesThePipelineAsItWas) {
    for (int current : {1, 2}) {
        SCOPED_TRACE("from " + std::to_string(current));
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, current), 1);
        // The number of calls is measured on a switch that succeeds, and the loop below then fails
        // them one by one. A new platform call in the switch shows up as a count other than 9.
        const int before = state->FailableCalls();
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, 4), 1);
        const int calls = state->FailableCalls() - before;
        // Two queries, the swap chain's buffer, five creations; then the
        // frame's present, whose failure a frame never acts on.
        EXPECT_EQ(calls, 9);
        ASSERT_EQ(Spaceplot_SetMultisampling(handle, current), 1);
        // Recorded after going back, because from 2 the set has been made anew and the frame has
        // to name the objects held during the loop.
        const std::vector<std::string> frame = PaintFrame();
        // Stops at 8, one short of the count, to leave out the present. Calls 1 and 2 are the
        // queries, 3 fetches the swap chain's buffer and 4 to 8 are the creations, the rasterizer
        // state last.
        for (int k = 1; k < calls; ++k) {
            SCOPED_TRACE("failing call " + std::to_string(k));
            const std::vector<std::string> leaks = state->Leaks();
            state->FailNth(k);
            state->calls.clear();
            EXPECT_EQ(Spaceplot_SetMultisampling(handle, 4), 0);
            state->ClearFailures();
            EXPECT_TRUE(state->calls.empty());
            // The list of live objects has to match exactly: a creation that failed halfway must
            // give back the earlier ones, and the set in use before must still be there.
            EXPECT_EQ(state->Leaks(), leaks);
            EXPECT_EQ(Samples(), current);
            EXPECT_EQ(PaintFrame(), frame);
        }
    }
}

TEST_F(MultisamplingTest, AResizeRemakesTheSetAtTheNewSize) {
    ASSERT_EQ(Spaceplot_SetMultisampling(handle, 4), 1);
    const std::vector<std::string> before = MultisampleLabels();
    // Only the fake window changes here; the drawer learns of the new size through the resize call
    // below.
    state->SetClientRect(kWindow, {0, 0, 320, 200});
    const std::size_t firstTexture = state->textureDescs.size();
    ASSERT_EQ(Spaceplot_HandleResize(handle), 1);
    EXPECT_EQ(state->resizeCalls.size(), 1u);
    // Each old object is released exactly once: 0 would be a leak or an object of the old size
    // still in use, 2 a double release.
    for (const std::string& label : before)
        EXPECT_EQ(std::count(state->releases.begin(), state->releases.end(), label), 1) << label;
    // The one-sample depth buffer, then the multisampled target and depth buffer.
    ASSERT_EQ(state->textureDescs.size() - firstTexture, 3u);
    for (std::size_t i = firstTexture; i < state->textureDescs.size(); ++i) {
        EXPECT_EQ(state->textureDescs[i].width, 320u);
        EXPECT_EQ(state->textureDescs[i].height, 200u);
    }
    // The first new texture is the one-sample depth buffer, so the multisampled target is the
    // second.
    EXPECT_EQ(state->textureDescs[firstTexture + 1].sampleDesc.count, 4u);
    EXPECT_EQ(Samples(), 4);
    EXPECT_TRUE(Held().multisampleTarget);
}

TEST_F(MultisamplingTest, NullsAndTheUninitiatedDrawerAreRefused) {
    int samples = 9;
    EXPECT_EQ(Spaceplot_GetMultisampling(nullptr, &samples), 0);
    EXPECT_EQ(Spaceplot_GetMultisampling(handle, nullptr), 0);
    EXPECT_EQ(Spaceplot_SetMultisampling(nullptr, 4), 0);
    // A refused query leaves the caller's variable alone, here at its preset 9.
    EXPECT_EQ(samples, 9);
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    // Even one sample, which needs no query of the device, is refused once the drawer is not
    // initiated.
    EXPECT_EQ(Spaceplot_SetMultisampling(handle, 1), 0);
    EXPECT_EQ(Samples(), 1);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
