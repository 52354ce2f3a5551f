// Background colours and the stored dpi: the original set is the quad of
// before, a set reaches the background's vertices and draws one frame, bad
// sets and values change nothing, and both are kept across Deinit.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

// Background colours and dpi are set through the exported calls, and the effect is read in three
// places: the bytes the background's vertex buffer was created with, the calls the fake device
// logged, and what the getters give back. The fixture's helpers cover the first and last of these
// and count the frames presented. Before Init a set is merely stored, and Init builds the
// background from it. After Init a changed set builds a new buffer and presents a frame, while the
// dpi touches no device object at all.
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();

class ColorsTest : public DrawerTest {
protected:
    Host host;
    // Reads the data the current buffer was created with, so the drawer has to be initiated. A new
    // set replaces the buffer, and this follows the one held now.
    std::vector<BackgroundVertex> Background() const {
        return Read<BackgroundVertex>(Buffer(drawer().Renderer()->Held().backgroundVertexBuffer.Get()).initialData);
    }
    // The two overloads bring the API's colour and the vertex's colour to one type, so EXPECT_EQ
    // can compare them and print the channels.
    static std::vector<float> Rgba(const SpaceplotColor& c) { return {c.red, c.green, c.blue, c.alpha}; }
    static std::vector<float> Rgba(const Float4& c) { return {c.x, c.y, c.z, c.w}; }
    // Two vertices at y = -1 (the bottom row) in `bottom`, two at +1 in `top`.
    void ExpectQuad(const SpaceplotColors& c) const {
        const std::vector<BackgroundVertex> quad = Background();
        ASSERT_EQ(4u, quad.size());
        for (const BackgroundVertex& v : quad) {
            // The sign of y tells the row: +1 is the top edge and -1 the bottom one.
            EXPECT_EQ(v.position.y > 0 ? Rgba(c.backgroundTop) : Rgba(c.backgroundBottom), Rgba(v.color));
        }
    }
    SpaceplotColors Current() const {
        SpaceplotColors now{};
        // The caller has to fill in the size first: the getter refuses a struct whose size does
        // not match.
        now.size = sizeof now;
        EXPECT_EQ(1, Spaceplot_GetColors(handle, &now));
        return now;
    }
    // The bytes include the size field, so both sides must have it set. Equality is exact, with no
    // tolerance on the channels.
    static bool Same(const SpaceplotColors& a, const SpaceplotColors& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    int Presents() const {
        int n = 0;
        // rfind with start 0 matches at the beginning only, and the bool adds 0 or 1. The count
        // runs from the last time calls was cleared.
        for (const auto& call : state->calls) n += call.text.rfind("Present(", 0) == 0;
        return n;
    }
};

TEST_F(ColorsTest, TheOriginalSetIsTheQuadOfBeforeAndCallForCall) {
    // The quad every frame has drawn: white at the bottom, pale blue at the top.
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL;
    EXPECT_EQ((std::vector<float>{0.91f, 0.95f, 0.97f, 1.0f}), Rgba(original.backgroundTop));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}), Rgba(original.backgroundBottom));
    Init();
    host.RegisterAll(handle);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    ExpectQuad(original);
    const std::vector<std::string> plain = PaintFrame();
    const std::vector<std::string> created = state->created;

    // The same session with the original set and 96 dpi given before Init.
    SpaceplotHandle other = nullptr;
    ASSERT_EQ(1, Spaceplot_Create(&other));
    // Taken directly after Create, while the newest state still belongs to this drawer.
    const std::shared_ptr<Fake3D::State> otherState = Fake3D::LatestState();
    ASSERT_EQ(1, Spaceplot_SetColors(other, &original));
    // Null stands for the original set, so both ways of asking for it are used before Init.
    ASSERT_EQ(1, Spaceplot_SetColors(other, nullptr));
    ASSERT_EQ(1, Spaceplot_SetDpi(other, 96.0f));
    ASSERT_EQ(1, Spaceplot_Init(other, kWindow));
    host.RegisterAll(other);
    ASSERT_EQ(Spaceplot_AddGraph(other), 1);
    // Drops the calls of setting up, leaving the single paint to compare.
    otherState->calls.clear();
    ASSERT_EQ(1, Spaceplot_HandlePaint(other));
    // Texts are compared with their object numbers, so both sessions must have created the same
    // objects in the same order.
    EXPECT_EQ(plain, otherState->CallTexts());
    EXPECT_EQ(created, otherState->created);
    EXPECT_EQ(Buffer(drawer().Renderer()->Held().backgroundVertexBuffer.Get()).initialData,
              Buffer(static_cast<Drawer3D*>(other)->Renderer()->Held().backgroundVertexBuffer.Get()).initialData);
    // The shared pointer keeps the fake's records alive after the drawer is gone, which lets the
    // next line ask for leaks.
    EXPECT_EQ(1, Spaceplot_Destroy(other));
    EXPECT_EQ(otherState->Leaks(), std::vector<std::string>{});
}

TEST_F(ColorsTest, ASetReachesTheBackgroundAndDrawsOneFrame) {
    Init();
    const SpaceplotColors dark = SPACEPLOT_COLORS_DARK;
    state->calls.clear();
    // Counting buffers shows that the set cost one new buffer and did not rebuild anything else
    // that uses one.
    const std::size_t buffersBefore = state->buffers.size();
    ASSERT_EQ(1, Spaceplot_SetColors(handle, &dark));
    EXPECT_EQ(1, Presents());
    EXPECT_EQ(buffersBefore + 1, state->buffers.size()) << "one new background buffer";
    ExpectQuad(dark);
    EXPECT_TRUE(Same(dark, Current()));
    // Kept across Deinit; set before Init it is the first quad made.
    ASSERT_EQ(1, Spaceplot_Deinit(handle));
    // The device objects are gone at this point, so the answer comes from the stored set.
    EXPECT_TRUE(Same(dark, Current()));
    Init();
    ExpectQuad(dark);
    // Null restores the original colours on a running drawer too.
    ASSERT_EQ(1, Spaceplot_SetColors(handle, nullptr));
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL;
    ExpectQuad(original);
}

TEST_F(ColorsTest, BadSetsFailAndChangeNothing) {
    Init();
    const SpaceplotColors dark = SPACEPLOT_COLORS_DARK;
    // The dark set is current while the bad sets are built from the original one, so a partly
    // applied bad set would differ from it.
    ASSERT_EQ(1, Spaceplot_SetColors(handle, &dark));
    // Every row spoils one field of an otherwise valid set. The numbers lie just outside 0..1. NaN
    // needs its own row, since it is neither below 0 nor above 1 and slips through a check written
    // that way.
    struct Row {
        const char* name;
        std::function<void(SpaceplotColors&)> spoil;
    } rows[] = {
        {"size too small", [](SpaceplotColors& c) { c.size -= 4; }},
        {"size too large", [](SpaceplotColors& c) { c.size += 16; }},
        {"red below 0", [](SpaceplotColors& c) { c.backgroundTop.red = -0.001f; }},
        {"green above 1", [](SpaceplotColors& c) { c.backgroundBottom.green = 1.001f; }},
        {"blue NaN", [](SpaceplotColors& c) { c.backgroundTop.blue = kFloatNaN; }},
        {"alpha infinite", [](SpaceplotColors& c) { c.backgroundBottom.alpha = kFloatInf; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy per row, so one spoiled field does not carry over into the next.
        SpaceplotColors bad = SPACEPLOT_COLORS_ORIGINAL;
        row.spoil(bad);
        // The log's length is remembered instead of clearing it; an equal length afterwards means
        // nothing was called.
        const std::size_t from = state->log.size();
        EXPECT_EQ(0, Spaceplot_SetColors(handle, &bad));
        EXPECT_EQ(from, state->log.size()) << "no call made";
        EXPECT_TRUE(Same(dark, Current()));
    }
    SpaceplotColors out{};
    EXPECT_EQ(0, Spaceplot_GetColors(handle, nullptr));
    // Four bytes is too small for the struct. The getter must refuse and leave the caller's memory
    // as it was, the size included.
    out.size = 4;
    EXPECT_EQ(0, Spaceplot_GetColors(handle, &out));
    EXPECT_EQ(4, out.size);
    EXPECT_EQ(0, Spaceplot_SetColors(nullptr, &dark));
}

// A buffer that cannot be made leaves the old one, and the old colours, in place.
TEST_F(ColorsTest, ABufferThatCannotBeMadeChangesNothing) {
    Init();
    const Platform3D::Buffer* before = drawer().Renderer()->Held().backgroundVertexBuffer.Get();
    // The new buffer has to exist before the old one is let go, or this failure would leave no
    // background to draw.
    state->FailCall("CreateBuffer", Platform::kFail);
    const SpaceplotColors dark = SPACEPLOT_COLORS_DARK;
    state->calls.clear();
    EXPECT_EQ(0, Spaceplot_SetColors(handle, &dark));
    state->ClearFailures();
    // A refused set draws no frame.
    EXPECT_EQ(0, Presents());
    EXPECT_EQ(before, drawer().Renderer()->Held().backgroundVertexBuffer.Get());
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL;
    // The stored set is still the old one, so a later Init would not bring in the colours that
    // failed.
    EXPECT_TRUE(Same(original, Current()));
    ExpectQuad(original);
}

TEST_F(ColorsTest, TheDpiIsStoredCheckedAndKeptAndDrawsNothing) {
    // Starts at a value that is not a valid dpi, so the getter has to write the default.
    float dpi = 0.0f;
    ASSERT_EQ(1, Spaceplot_GetDpi(handle, &dpi));
    EXPECT_EQ(96.0f, dpi);
    Init();
    const std::size_t from = state->log.size();
    ASSERT_EQ(1, Spaceplot_SetDpi(handle, 144.0f));
    EXPECT_EQ(from, state->log.size()) << "no pixel changes, so no call and no frame";
    // The accepted range is 48 to 960 with both ends included. The first two values miss it by
    // 0.01, and NaN must be refused although it compares as neither too small nor too large.
    for (float bad : {47.99f, 960.01f, 0.0f, -96.0f, kFloatNaN, kFloatInf}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(0, Spaceplot_SetDpi(handle, bad));
        ASSERT_EQ(1, Spaceplot_GetDpi(handle, &dpi));
        EXPECT_EQ(144.0f, dpi);
    }
    // Both limits themselves are accepted; the last one set is what has to survive Deinit.
    EXPECT_EQ(1, Spaceplot_SetDpi(handle, 48.0f));
    EXPECT_EQ(1, Spaceplot_SetDpi(handle, 960.0f));
    ASSERT_EQ(1, Spaceplot_Deinit(handle));
    ASSERT_EQ(1, Spaceplot_GetDpi(handle, &dpi));
    EXPECT_EQ(960.0f, dpi) << "kept across Deinit";
    EXPECT_EQ(0, Spaceplot_GetDpi(handle, nullptr));
    EXPECT_EQ(0, Spaceplot_SetDpi(nullptr, 96.0f));
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
