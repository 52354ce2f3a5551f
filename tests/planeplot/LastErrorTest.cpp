// The reason for a 0: every failing call's message, as GetLastError reads it
// back; empty after a success, per drawer, and how the text is cut to fit.

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

using Platform2D::kRecreateTarget;

// Expected of AddGraph and of Destroy alike when host.size calls them, so the text does not depend
// on which call was refused.
constexpr const char* kRefused = "Cannot call the drawer from inside one of its callbacks!";

// Inside this namespace the fixture hides the class QelGraphDrawer::LastError, so a test that
// wants that class must write its qualified name.
class LastError : public PlaneplotTest {
protected:
    std::string Message(PlaneplotHandle drawer) const {
        char text[300];
        // The filler makes unwritten bytes visible, as a buffer of zeros would look like an empty
        // message.
        std::memset(text, 0x7F, sizeof text);
        int length = -1;
        EXPECT_EQ(1, Planeplot_GetLastError(drawer, text, sizeof text, &length));
        // The export reports the whole length even when it cuts the text, so equality also proves
        // that the message fitted. One of 300 bytes or more would be cut to 299 and fail here.
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(text));
        return text;
    }
    // Reads the handle at the time of the call, so it follows the drawer when a test destroys one
    // and creates the next.
    std::string Message() const { return Message(handle); }
    // The host's buffer of a 40 x 30 client area.
    std::vector<unsigned char> pixels = std::vector<unsigned char>(160 * 30);
};

// Every way a call on a drawer fails, and the message it leaves.
TEST_F(LastError, EachFailingCallLeavesItsMessage) {
    // A row is one failing call on a drawer of its own. The setup brings that drawer into the
    // state the failure needs, the call must return 0, and the message must match word for word.
    struct Row {
        const char* name;
        std::function<void()> setup;  // after a fresh Create
        std::function<int()> call;
        const char* message;
    };
    // The small client area matches the pixel buffer: 40 pixels of four bytes make a stride of
    // 160, times 30 rows.
    const auto init = [this] { Init(40, 30); };
    const auto none = [] {};
    // These are targets for getters that are expected to fail. The rows capture them by reference,
    // so they have to stay in scope until the loop has run.
    PlaneplotBool flag = false;
    int count = 0;
    double bound = 0.0;
    PlaneplotCallbacks small{};
    // The two tables miss the accepted sizes on either side: 4 is below the first table's size,
    // and 4097 is one above the limit of 4096.
    small.size = 4;
    PlaneplotCallbacks large{};
    large.size = 4097;
    // The third argument of FailCall picks which creation fails: solid, graph, interface and label
    // brush are 1 to 4, the same order CurrentBrushes relies on. The bitmap rows sit right at
    // their limits: a stride of 159 is one byte short of 40 * 4, and 0x7FFFFFFF / 30 + 1 is
    // 71582789, which times 30 rows gives 2147483670, 23 more than a signed 32-bit int can hold.
    const Row rows[] = {
        {"Init twice", init, [&] { return Planeplot_Init(handle, kWindow); }, "Cannot initiate, already initiated!"},
        {"Init on an invalid window", none,
         [&] { return Planeplot_Init(handle, reinterpret_cast<void*>(~std::uintptr_t{0})); },
         "Internal error: invalid window handle!"},
        {"Init without a Direct2D factory", [&] { fake.FailCall("D2D1CreateFactory"); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot initialize Direct2D!"},
        {"Init without a DirectWrite factory", [&] { fake.FailCall("DWriteCreateFactory"); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot initialize Direct Write!"},
        {"Init without a render target", [&] { fake.FailCall("CreateHwndRenderTarget"); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot initialize Direct2D!"},
        {"Init without gradient stops", [&] { fake.FailCall("CreateGradientStopCollection"); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create gradient stop collection!"},
        {"Init without a gradient brush", [&] { fake.FailCall("CreateLinearGradientBrush"); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create linear gradient brush!"},
        {"Init without the solid brush", [&] { fake.FailCall("CreateSolidColorBrush", Platform2D::kFail, 1); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create solid color brush!"},
        {"Init without the graph brush", [&] { fake.FailCall("CreateSolidColorBrush", Platform2D::kFail, 2); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create graph brush!"},
        {"Init without the interface brush", [&] { fake.FailCall("CreateSolidColorBrush", Platform2D::kFail, 3); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create interface brush!"},
        {"Init without the label brush", [&] { fake.FailCall("CreateSolidColorBrush", Platform2D::kFail, 4); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create label brush!"},
        {"Init without a text format", [&] { fake.FailCall("CreateTextFormat"); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Cannot create text format!"},
        {"Init out of memory", [&] { fake.FailCall("CreateHwndRenderTarget", FakeState::kThrowBadAlloc); },
         [&] { return Planeplot_Init(handle, kWindow); }, "Out of memory!"},
        {"Deinit", none, [&] { return Planeplot_Deinit(handle); }, "Cannot deinitiate, drawer is not initiated!"},
        {"HandleResize", none, [&] { return Planeplot_HandleResize(handle); }, "Cannot handle resize, not initiated!"},
        {"HandlePaint", none, [&] { return Planeplot_HandlePaint(handle); }, "Cannot render, not initiated!"},
        {"HandlePaint, target lost for good",
         [&] {
             Init(40, 30);
             // Each EndDraw reports a lost target, so a retry on a new target cannot succeed
             // either and the paint has to end with an error.
             fake.FailEvery("EndDraw", kRecreateTarget);
         },
         [&] { return Planeplot_HandlePaint(handle); }, "Cannot render, fatal error!"},
        {"HandleMouseDown", none, [&] { return Planeplot_HandleMouseDown(handle, 1, 1, 0, 0); },
         "Internal error: Cannot handle mouse move, not initiated!"},
        {"HandleMouseMove", none, [&] { return Planeplot_HandleMouseMove(handle, 1, 1, 0); },
         "Internal error: Cannot handle mouse move, not initiated!"},
        {"HandleMouseUp", none, [&] { return Planeplot_HandleMouseUp(handle, 1, 1, 0, 0); },
         "Internal error: Cannot handle mouse move, not initiated!"},
        {"HandleMouseWheel", none, [&] { return Planeplot_HandleMouseWheel(handle, 1, 1, 120); },
         "Cannot handle mouse wheel, not initiated!"},
        {"SetProportionalZoom", none, [&] { return Planeplot_SetProportionalZoom(handle, 1); },
         "Cannot set proportional zoom value, not initiated!"},
        {"GetProportionalZoom", none, [&] { return Planeplot_GetProportionalZoom(handle, &flag); },
         "Cannot get proportional zoom value, not initiated!"},
        {"GetProportionalZoom into nothing", init, [&] { return Planeplot_GetProportionalZoom(handle, nullptr); },
         "Invalid output pointer!"},
        {"SetZoomToMouse", none, [&] { return Planeplot_SetZoomToMouse(handle, 1); },
         "Cannot set zoom-to-mouse value, not initiated!"},
        {"GetZoomToMouse", none, [&] { return Planeplot_GetZoomToMouse(handle, &flag); },
         "Cannot get zoom-to-mouse value, not initiated!"},
        {"GetZoomToMouse into nothing", init, [&] { return Planeplot_GetZoomToMouse(handle, nullptr); },
         "Invalid output pointer!"},
        {"SetFastLines", none, [&] { return Planeplot_SetFastLines(handle, 1); },
         "Cannot set fast lines value, not initiated!"},
        {"GetFastLines", none, [&] { return Planeplot_GetFastLines(handle, &flag); },
         "Cannot get fast lines value, not initiated!"},
        {"GetAdaptiveSampling into nothing", none, [&] { return Planeplot_GetAdaptiveSampling(handle, nullptr); },
         "Invalid output pointer!"},
        {"GetInitiated into nothing", none, [&] { return Planeplot_GetInitiated(handle, nullptr); },
         "Invalid output pointer!"},
        {"RenderToBitmap", none, [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 160); },
         "Cannot render to bitmap, not initiated!"},
        {"RenderToBitmap into nothing", init, [&] { return Planeplot_RenderToBitmap(handle, nullptr, 40, 30, 160); },
         "Invalid bitmap pointer!"},
        {"RenderToBitmap, another size", init,
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 29, 160); },
         "Bitmap size is not the client size!"},
        {"RenderToBitmap, empty client area", [&] { Init(0, 0); },
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 0, 0, 0); },
         "Cannot render an empty client area!"},
        {"RenderToBitmap, short stride", init,
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 159); }, "Invalid bitmap stride!"},
        {"RenderToBitmap, too large", init,
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 0x7FFFFFFF / 30 + 1); },
         "Bitmap too large!"},
        {"RenderToBitmap after a failed recreation",
         [&] {
             Init(40, 30);
             // The lost target makes the paint recreate its surface, and the failing creation then
             // leaves a drawer that is still initiated but has no target.
             fake.FailCall("EndDraw", kRecreateTarget);
             fake.FailCall("CreateHwndRenderTarget");
             EXPECT_EQ(0, Planeplot_HandlePaint(handle));
             // Cleared so that the bitmap call fails for want of a surface and not because of a
             // failure still set in the fake.
             fake.ClearFailures();
         },
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 160); },
         "Cannot render to bitmap, nothing to draw with!"},
        {"RenderToBitmap without WIC",
         [&] {
             // This row and the next three fail one stage later each time: the WIC factory, the
             // bitmap's target, the frame and the read-back. Each failure is set after Init, so it
             // is the bitmap call that meets it.
             Init(40, 30);
             fake.FailCall("WICCreateImagingFactory");
         },
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 160); }, "Cannot initialize WIC!"},
        {"RenderToBitmap without a bitmap target",
         [&] {
             Init(40, 30);
             fake.FailCall("CreateWicBitmapRenderTarget");
         },
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 160); },
         "Cannot create bitmap render target!"},
        {"RenderToBitmap, the frame fails",
         [&] {
             Init(40, 30);
             // Uses the default failure code and not kRecreateTarget, so this is a plain drawing
             // error and not a lost target.
             fake.FailCall("EndDraw");
         },
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 160); }, "Cannot render to bitmap!"},
        {"RenderToBitmap, the read-back fails",
         [&] {
             Init(40, 30);
             // The frame itself succeeds here; the call must still return 0 because the host's
             // buffer did not get its pixels.
             fake.FailCall("CopyPixels");
         },
         [&] { return Planeplot_RenderToBitmap(handle, pixels.data(), 40, 30, 160); }, "Cannot read the bitmap!"},
        {"GetView", none, [&] { return Planeplot_GetView(handle, &bound, &bound, &bound, &bound); },
         "Cannot get the view, not initiated!"},
        {"GetView into nothing", init, [&] { return Planeplot_GetView(handle, &bound, &bound, nullptr, &bound); },
         "Invalid output pointer!"},
        {"SetView", none, [&] { return Planeplot_SetView(handle, 0, 1, 0, 1); },
         "Cannot set the view, not initiated!"},
        {"SetView, bounds not ordered", init, [&] { return Planeplot_SetView(handle, 1, 0, 0, 1); },
         "Invalid view: bounds not finite or not ordered!"},
        {"SetView, a bound not finite", init, [&] { return Planeplot_SetView(handle, 0, 1, kNaN, 1); },
         "Invalid view: bounds not finite or not ordered!"},
        {"ResetView", none, [&] { return Planeplot_ResetView(handle); }, "Cannot reset the view, not initiated!"},
        {"AddGraph", none, [&] { return Planeplot_AddGraph(handle); }, "Cannot add graph, not initiated!"},
        {"AddParametricGraph", none, [&] { return Planeplot_AddParametricGraph(handle); },
         "Cannot add graph, not initiated!"},
        {"AddParametricGraph, a size of 0",
         [&] {
             Init(40, 30);
             RegisterAllCallbacks();
             // Host::Size looks up this member at each call, so it can be replaced after the
             // callback is registered. Without the registered callback the host would not be asked
             // and its 0 would not be seen.
             host.size = [](int) { return 0; };
         },
         [&] { return Planeplot_AddParametricGraph(handle); }, "Internal error: invalid parametric graph size!"},
        {"InsertGraph", none, [&] { return Planeplot_InsertGraph(handle, 0); }, "Cannot insert graph, not initiated!"},
        {"InsertParametricGraph past the end", init, [&] { return Planeplot_InsertParametricGraph(handle, 1); },
         "Invalid index of inserted graph!"},
        {"DeleteGraph", none, [&] { return Planeplot_DeleteGraph(handle, 0); }, "Cannot delete graph, not initiated!"},
        {"DeleteGraph of none", init, [&] { return Planeplot_DeleteGraph(handle, 0); },
         "Invalid index of deleted graph!"},
        {"GraphCount", none, [&] { return Planeplot_GraphCount(handle, &count); },
         "Cannot return graph count, not initiated!"},
        {"GraphCount into nothing", init, [&] { return Planeplot_GraphCount(handle, nullptr); },
         "Invalid output pointer!"},
        {"UpdateGraphCache", none, [&] { return Planeplot_UpdateGraphCache(handle, 0); },
         "Cannot update graph cache, not initiated!"},
        {"UpdateGraphCache of none", init, [&] { return Planeplot_UpdateGraphCache(handle, 0); },
         "Invalid index of graph!"},
        {"UpdateGraphCaches", none, [&] { return Planeplot_UpdateGraphCaches(handle); },
         "Cannot update graph caches, not initiated!"},
        {"SetCallbacks, too small a table", none, [&] { return Planeplot_SetCallbacks(handle, &small, nullptr); },
         "Invalid callback table: its size is below the first table's!"},
        {"SetCallbacks, too large a table", none, [&] { return Planeplot_SetCallbacks(handle, &large, nullptr); },
         "Invalid callback table: its size is above 4096 bytes!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Destroys the drawer of SetUp on the first pass and the previous row's drawer after that.
        // A fresh one is needed because some rows leave theirs initiated, while others expect a
        // drawer that is not.
        ASSERT_EQ(1, Planeplot_Destroy(handle));
        fake.ClearFailures();
        // The host outlives the drawers, so the size of 0 that one row sets would otherwise carry
        // over into the rows after it.
        host.size = [](int) { return 3; };
        ASSERT_EQ(1, Planeplot_Create(&handle));
        row.setup();
        EXPECT_EQ(0, row.call());
        // Read straight after the call, since the next successful call on this drawer would empty
        // the message.
        EXPECT_EQ(row.message, Message());
        // Also keeps the last row's failures away from the Destroy in TearDown.
        fake.ClearFailures();
    }
}

TEST_F(LastError, ASuccessEmptiesTheMessageAndReadingItChangesNothing) {
    EXPECT_EQ("", Message()) << "a new drawer";
    // Adding a graph before Init is the easiest failure to cause; it needs no setup and leaves a
    // known text.
    ASSERT_EQ(0, Planeplot_AddGraph(handle));
    EXPECT_EQ("Cannot add graph, not initiated!", Message());
    EXPECT_EQ("Cannot add graph, not initiated!", Message()) << "reading twice";
    int length = 0;
    char text[8];
    // A negative size, and a null buffer with a positive size, are both refused with 0. Unlike
    // other failing calls they leave no message of their own, so the reason the caller was trying
    // to read survives.
    EXPECT_EQ(0, Planeplot_GetLastError(handle, text, -1, &length));
    EXPECT_EQ(0, Planeplot_GetLastError(handle, nullptr, 8, &length));
    EXPECT_EQ("Cannot add graph, not initiated!", Message()) << "a failed read changes nothing either";
    // Every kind of call that succeeds empties it: an export, a plain read,
    // and a setter that needs no Init.
    const std::function<int()> successes[] = {
        [&] {
            // The value read is of no interest here; what counts is that a mere getter empties the
            // message too.
            int initiated = 0;
            return Planeplot_GetInitiated(handle, &initiated);
        },
        [&] { return Planeplot_SetAdaptiveSampling(handle, 0); },
        [&] { return Planeplot_SetUpdateGraphCallback(handle, &Host::Update); },
        [&] { return Planeplot_SetCallbacks(handle, nullptr, nullptr); },
        [&] {
            // Init comes last in the list, so the other entries run on a drawer that is not
            // initiated and show that they need no Init.
            fake.SetClient(kWindow, Platform2D::Rect{0, 0, 40, 30});
            return Planeplot_Init(handle, kWindow);
        },
    };
    for (const auto& success : successes) {
        // Plants a message for the next success to remove. Index 7 fails in any case: before Init
        // for lack of it, and afterwards because there are no graphs.
        ASSERT_EQ(0, Planeplot_DeleteGraph(handle, 7));
        // Proves that there was something to empty; without it the last check could pass although
        // no message was ever stored.
        EXPECT_NE("", Message());
        EXPECT_EQ(1, success());
        EXPECT_EQ("", Message());
    }
}

TEST_F(LastError, EachDrawerKeepsItsOwn) {
    PlaneplotHandle other = nullptr;
    ASSERT_EQ(1, Planeplot_Create(&other));
    // The two drawers fail in different ways, so a store shared between them would show the later
    // text, that of AddGraph, for both.
    ASSERT_EQ(0, Planeplot_HandleResize(other));
    ASSERT_EQ(0, Planeplot_AddGraph(handle));
    EXPECT_EQ("Cannot handle resize, not initiated!", Message(other));
    EXPECT_EQ("Cannot add graph, not initiated!", Message(handle));
    // A success on one drawer must empty its own message and leave the other's alone.
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(other, 1));
    EXPECT_EQ("", Message(other));
    EXPECT_EQ("Cannot add graph, not initiated!", Message(handle));
    // TearDown destroys only the fixture's own handle, so the second drawer has to go here.
    ASSERT_EQ(1, Planeplot_Destroy(other));
}

// Cut to size - 1 bytes and terminated; the whole length is reported; bytes
// past the terminator are never written.
TEST_F(LastError, TheTextIsCutToFitAndTheWholeLengthReported) {
    const std::string full = "Cannot add graph, not initiated!";
    ASSERT_EQ(0, Planeplot_AddGraph(handle));
    const int n = static_cast<int>(full.size());
    // The message has 32 bytes. Size 1 leaves room for the terminator alone, 7 gives "Cannot", 32
    // still loses the final exclamation mark, 33 is the first that holds it whole, and 82 leaves a
    // tail that must stay untouched.
    for (const int size : {1, 2, 7, n - 1, n, n + 1, n + 50}) {
        SCOPED_TRACE(size);
        // Eight bytes more than the call is told of, so that a write past the given size shows up
        // as a changed filler byte.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '\x7F');
        int length = -1;
        ASSERT_EQ(1, Planeplot_GetLastError(handle, buffer.data(), size, &length));
        EXPECT_EQ(n, length);
        // The sizes start at 1, so the unsigned subtraction cannot wrap.
        const std::size_t kept = std::min<std::size_t>(full.size(), static_cast<std::size_t>(size) - 1);
        EXPECT_EQ(full.substr(0, kept), std::string(buffer.data()));
        // Starts one past the terminator, which sits at index kept. For size 7 the buffer has 15
        // bytes: 0 to 5 are text, 6 is the terminator, and 7 to 14 must still be filler.
        for (std::size_t i = kept + 1; i < buffer.size(); ++i) {
            ASSERT_EQ('\x7F', buffer[i]) << "byte " << i;
        }
    }
    // The usual two calls: the length first, then a buffer that holds it.
    int length = -1;
    // A null buffer is accepted with size 0, as long as there is somewhere to put the length.
    ASSERT_EQ(1, Planeplot_GetLastError(handle, nullptr, 0, &length));
    EXPECT_EQ(n, length);
    // The reported length leaves out the terminator, hence one more byte: 33 for this message.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    ASSERT_EQ(1, Planeplot_GetLastError(handle, buffer.data(), length + 1, nullptr));
    EXPECT_EQ(full, buffer.data());
}

TEST_F(LastError, BadArgumentsWriteNothing) {
    // Stores a message of 32 bytes first, so that a call which wrongly wrote something would have
    // text to write.
    ASSERT_EQ(0, Planeplot_AddGraph(handle));
    struct Row {
        const char* name;
        PlaneplotHandle handle;
        bool buffer;
        int size;
        bool length;
        int result;
    };
    // A call that could hand back neither text nor length is refused, while either one alone is
    // enough. INT_MIN stands beside -1 because subtracting 1 from it would overflow, so a negative
    // size has to be rejected before any arithmetic on it.
    const Row rows[] = {
        {"null handle", nullptr, true, 16, true, 0},
        {"negative size", handle, true, -1, true, 0},
        {"most negative size", handle, true, INT_MIN, true, 0},
        {"null buffer, positive size", handle, false, 16, true, 0},
        {"size 0 and no length", handle, true, 0, false, 0},
        {"size 0, no buffer", handle, false, 0, true, 1},
        {"no length", handle, true, 16, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char buffer[16];
        std::memset(buffer, 0x7F, sizeof buffer);
        int length = -7;
        EXPECT_EQ(row.result, Planeplot_GetLastError(row.handle, row.buffer ? buffer : nullptr, row.size,
                                                      row.length ? &length : nullptr));
        const bool wroteText = row.result == 1 && row.buffer && row.size > 0;
        // The message is longer than the 16-byte buffer, so a successful write is cut to 15 bytes
        // and its terminator lands at index 15. Otherwise the first byte must still be filler.
        EXPECT_EQ(wroteText ? '\0' : '\x7F', buffer[wroteText ? 15 : 0]);
        // A refused call leaves the length at -7 too; a successful one reports the full 32 and not
        // the 15 bytes that fitted.
        EXPECT_EQ(row.result == 1 && row.length ? 32 : -7, length);
    }
}

// Inside a callback: the running call's text is empty, a refused call's
// reason can be read, and the outer call's outcome replaces it on return,
// be it a success or a failure of its own.
TEST_F(LastError, ACallbackReadsTheRefusalAndTheOuterCallHasTheLastWord) {
    Init(40, 30);
    RegisterAllCallbacks();
    // The cache update below asks for a size only if there is a parametric graph. This one is
    // added while host.size still gives 3, so the recording function is not called yet.
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    std::vector<std::string> seen;
    int answer = 3;
    host.size = [&](int) {
        // Reading the message works inside a callback, although the calls that follow are refused
        // there.
        seen.push_back(Message());
        EXPECT_EQ(0, Planeplot_AddGraph(handle));
        seen.push_back(Message());
        // Destroy has to be refused as well, or the running call would return into a drawer that
        // no longer exists.
        EXPECT_EQ(0, Planeplot_Destroy(handle));
        seen.push_back(Message());
        return answer;
    };
    // Leaves a message just before the update, so the empty text seen first in the callback shows
    // that the update cleared it before it called the host.
    ASSERT_EQ(0, Planeplot_DeleteGraph(handle, 9)) << "a failure before the call is not what the call sees";
    ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
    // Exactly three entries also means that the host was asked for the size once during this
    // update.
    EXPECT_EQ((std::vector<std::string>{"", kRefused, kRefused}), seen);
    // The refusals inside the callback do not count against the outer call, whose success empties
    // their text.
    EXPECT_EQ("", Message());
    // The callback holds this variable by reference, so the next update gets a size of 0 and fails
    // by itself. Its own message must then replace the refusal stored during the callback.
    answer = 0;
    ASSERT_EQ(0, Planeplot_UpdateGraphCaches(handle));
    EXPECT_EQ("Internal error: invalid parametric graph size!", Message());
}

TEST(Utf8Prefix, NeverEndsInsideASequence) {
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape before it. The bytes are 1 + 2 + 1 + 3 = 7.
    const std::string text = "a\xC3\xA9" "b\xE2\x82\xAC";  // a, e acute, b, euro sign
    struct Row {
        std::size_t limit;
        std::size_t length;
    };
    // Limit 2 falls inside the two-byte character and goes back to 1, and 5 and 6 fall inside the
    // euro sign and go back to 4. A limit beyond the end gives the text's own length, 7.
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, 1}, Row{3, 3}, Row{4, 4}, Row{5, 4}, Row{6, 4}, Row{7, 7},
                           Row{100, 7}}) {
        EXPECT_EQ(row.length, Utf8Prefix(text, row.limit)) << "limit " << row.limit;
    }
    // Qualified in full, since the plain name would find the test fixture.
    QelGraphDrawer::LastError kept;
    // 254 bytes and a three-byte sign make 257. The store cannot hold them, and the sign has to go
    // as a whole, so that what is kept remains valid UTF-8.
    const std::string longText = std::string(254, 'x') + "\xE2\x82\xAC";
    kept.Set(longText);
    EXPECT_EQ(std::string(254, 'x'), kept.Text()) << "a message longer than the store is cut whole";
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
