// The reason for a 0 from the 3D drawer: every failing call's message as
// GetLastError reads it back; empty after a success, per drawer, cut to fit.

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

// Provokes failures in the 3D drawer's exports and compares the text that Spaceplot_GetLastError
// gives back. A table runs the failing calls, each on a drawer made anew by Recreate, with a setup
// that initiates it, arms a fault in the fake device or sets the host's grid size. Further tests
// check that the message belongs to one drawer, is emptied by a success, is cut to the caller's
// buffer and follows the outer call when a callback calls back in. The member state must point to
// the fake of the current drawer, or armed faults would miss it.
class LastError : public DrawerTest {
protected:
    // Takes the drawer as an argument so that a second one can be read beside the fixture's own.
    static std::string Message(SpaceplotHandle drawer) {
        char text[300];
        // Filling the buffer with a nonzero byte means that the terminator found by strlen was
        // written by the call and was not there before.
        std::memset(text, 0x7F, sizeof text);
        int length = -1;
        EXPECT_EQ(Spaceplot_GetLastError(drawer, text, sizeof text, &length), 1);
        // The call reports the full length even when it cuts the text, so equality also shows that
        // the message fitted into the 300 bytes.
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(text));
        return text;
    }
    std::string Message() const { return Message(handle); }
    // A fresh drawer on a fresh fake, as SetUp made the first.
    void Recreate() {
        // The old drawer goes before the handle is overwritten, as nothing else holds it.
        ASSERT_EQ(Spaceplot_Destroy(handle), 1);
        ASSERT_EQ(Spaceplot_Create(&handle), 1);
        // Each Create comes with its own fake, so state has to move on to the newest one before a
        // test arms a fault.
        state = Fake3D::LatestState();
    }
    // Initiates the drawer and registers the host with a grid of the given size, but adds no
    // graph. The caller can thus arm a fault after the buffers of Init have been made.
    void Graphs(int xCount, int yCount) {
        Init();
        host.xCount = xCount;
        host.yCount = yCount;
        host.RegisterAll(handle);
    }

    Host host;
    // One full picture of the window: 800 pixels of 4 bytes make a row of 3200 bytes, times 600
    // rows.
    std::vector<unsigned char> pixels = std::vector<unsigned char>(800 * 4 * 600);
};

TEST_F(LastError, EachFailingCallLeavesItsMessage) {
    struct Row {
        const char* name;
        std::function<void()> setup;  // after a fresh Create
        std::function<int()> call;
        const char* message;
    };
    const auto init = [this] { Init(); };
    const auto none = [] {};
    // Returns a setup that makes the given occurrence of a device call fail. The name and the
    // number are captured by value because the returned function outlives this call.
    const auto initWith = [this](const char* failing, int occurrence = 1) {
        return [this, failing, occurrence] { state->FailCall(failing, Platform::kFail, occurrence); };
    };
    const auto initCall = [this] { return Spaceplot_Init(handle, kWindow); };
    float angle = 0.0f;
    SpaceplotCallbacks small{};
    // Both sizes are refused for the size field alone: 4 is below the first table, and 4097 is one
    // byte above the limit of 4096.
    small.size = 4;
    SpaceplotCallbacks large{};
    large.size = 4097;
    // During Init, buffer creations 1, 2 and 3 are the scene constants, the object constants and
    // the background. A stride of 3199 is one byte short of a row. For the graphs, 20000 x 20000
    // points exceed the arrays, 2000 x 2000 exceed the point limit, and 1024 x 1024 pass that
    // limit but give 2 * 1023 * 1023 = 2093058 triangles.
    const Row rows[] = {
        {"Init twice", init, initCall, "Internal error: cannot initiate, already initiated!"},
        {"Init on an invalid window", none,
         [&] { return Spaceplot_Init(handle, reinterpret_cast<void*>(~std::uintptr_t{0})); },
         "Internal error: invalid window handle!"},
        {"Init without a device", initWith("D3D11CreateDeviceAndSwapChain"), initCall,
         "Internal error: cannot initiate device and swap chain"},
        {"Init without the back buffer", initWith("GetBuffer"), initCall, "Internal error: cannot access backbuffer!"},
        {"Init without its view", initWith("CreateRenderTargetView"), initCall,
         "Internal error: cannot create RenderTargetView!"},
        {"Init without a depth buffer", initWith("CreateTexture2D"), initCall,
         "Internal error: cannot create depth buffer!"},
        {"Init without a depth view", initWith("CreateDepthStencilView"), initCall,
         "Internal error: cannot create depth stencil view!"},
        {"Init without a vertex shader", initWith("CreateVertexShader"), initCall,
         "Internal error: cannot create vertex shader!"},
        {"Init without a pixel shader", initWith("CreatePixelShader"), initCall,
         "Internal error: cannot create pixel shader!"},
        {"Init without an input layout", initWith("CreateInputLayout"), initCall,
         "Internal error: cannot create input layout!"},
        {"Init without a rasterizer state", initWith("CreateRasterizerState"), initCall,
         "Internal error: Cannot create rasterizer desc!"},
        {"Init without the scene constants", initWith("CreateBuffer", 1), initCall,
         "Internal error: cannot create constant buffer!"},
        {"Init without the object constants", initWith("CreateBuffer", 2), initCall,
         "Internal error: cannot create object constant buffer!"},
        {"Init without the background", initWith("CreateBuffer", 3), initCall,
         "Internal error: cannot create background vertex buffer."},
        {"Init out of memory",
         [&] { state->FailCall("D3D11CreateDeviceAndSwapChain", Recording::Recorder::kThrowBadAlloc); }, initCall,
         "Out of memory!"},
        {"Deinit", none, [&] { return Spaceplot_Deinit(handle); },
         "Internal error: Cannot deinitiate, drawer is not initiated!"},
        {"HandleResize", none, [&] { return Spaceplot_HandleResize(handle); },
         "Internal error: Cannot handle resize, not initiated!"},
        {"HandleResize, the buffers fail",
         [&] {
             // Init has to succeed before the fault is armed, so that the resize is the call that
             // fails.
             Init();
             state->FailCall("ResizeBuffers");
         },
         [&] { return Spaceplot_HandleResize(handle); }, "Internal error: cannot resize buffers!"},
        {"HandlePaint", none, [&] { return Spaceplot_HandlePaint(handle); },
         "Internal error: Cannot render, not initiated!"},
        {"HandlePaint after a failed resize",
         [&] {
             Init();
             state->FailCall("ResizeBuffers");
             // The failed resize leaves the drawer initiated but without a working renderer. That
             // is why painting now gives another message than painting before any Init.
             EXPECT_EQ(Spaceplot_HandleResize(handle), 0);
         },
         [&] { return Spaceplot_HandlePaint(handle); }, "Internal error: Cannot render, renderer not initiated!"},
        {"HandleMouseDown", none, [&] { return Spaceplot_HandleMouseDown(handle, 1, 1, 0, 0); },
         "Internal error: cannot handle mouse down, not initiated!"},
        {"HandleMouseMove", none, [&] { return Spaceplot_HandleMouseMove(handle, 1, 1, 0); },
         "Internal error: cannot handle mouse up, not initiated!"},
        {"HandleMouseUp", none, [&] { return Spaceplot_HandleMouseUp(handle, 1, 1, 0, 0); },
         "Internal error: cannot handle mouse up, not initiated!"},
        {"HandleMouseWheel", none, [&] { return Spaceplot_HandleMouseWheel(handle, 1, 1, 120); },
         "Cannot handle mouse wheel, not initiated!"},
        {"GetCamera", none, [&] { return Spaceplot_GetCamera(handle, &angle, &angle, &angle); },
         "Cannot read the camera, not initiated!"},
        {"GetCamera into nothing", init, [&] { return Spaceplot_GetCamera(handle, &angle, nullptr, &angle); },
         "Cannot read the camera into nothing!"},
        {"SetCamera", none, [&] { return Spaceplot_SetCamera(handle, 0, 0, 1); },
         "Cannot set the camera, not initiated!"},
        {"SetCamera, an angle not finite", init, [&] { return Spaceplot_SetCamera(handle, 0, 0, float(kNaN)); },
         "Invalid camera: every angle must be finite!"},
        {"ResetCamera", none, [&] { return Spaceplot_ResetCamera(handle); }, "Cannot reset the camera, not initiated!"},
        {"RenderToBitmap", none, [&] { return Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 600, 3200); },
         "Cannot render to bitmap, not initiated!"},
        {"RenderToBitmap into nothing", init, [&] { return Spaceplot_RenderToBitmap(handle, nullptr, 800, 600, 3200); },
         "Cannot render to bitmap: no pixels!"},
        {"RenderToBitmap, another size", init,
         [&] { return Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 599, 3200); },
         "Cannot render to bitmap: not the size of the window!"},
        {"RenderToBitmap, short stride", init,
         [&] { return Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 600, 3199); },
         "Cannot render to bitmap: invalid stride!"},
        {"RenderToBitmap, the read-back fails",
         [&] {
             // The fault is armed after Init, so it hits the mapping of the read-back.
             Init();
             state->FailCall("Map");
         },
         [&] { return Spaceplot_RenderToBitmap(handle, pixels.data(), 800, 600, 3200); },
         "Internal error: cannot read the picture back!"},
        {"SetMultisampling", none, [&] { return Spaceplot_SetMultisampling(handle, 1); },
         "Cannot set multisampling, not initiated!"},
        {"SetMultisampling, no samples", init, [&] { return Spaceplot_SetMultisampling(handle, 0); },
         "Invalid sample count!"},
        {"SetMultisampling, a count the device lacks", init, [&] { return Spaceplot_SetMultisampling(handle, 3); },
         "Invalid sample count: the device has no such multisampling!"},
        {"GetMultisampling into nothing", none, [&] { return Spaceplot_GetMultisampling(handle, nullptr); },
         "Cannot read multisampling into nothing!"},
        {"GetInitiated into nothing", none, [&] { return Spaceplot_GetInitiated(handle, nullptr); },
         "Invalid output pointer!"},
        {"AddGraph", none, [&] { return Spaceplot_AddGraph(handle); }, "Cannot add graph, not initiated!"},
        {"AddParametricGraph", none, [&] { return Spaceplot_AddParametricGraph(handle); },
         "Cannot add parametric graph, not initiated!"},
        {"AddParametricSurfaceGraph", none, [&] { return Spaceplot_AddParametricSurfaceGraph(handle); },
         "Cannot add parametric surface graph, not initiated!"},
        {"AddGraph, arrays beyond memory", [&] { Graphs(20000, 20000); }, [&] { return Spaceplot_AddGraph(handle); },
         "Cannot update graph, its arrays do not fit in memory!"},
        {"AddGraph, too many points", [&] { Graphs(2000, 2000); }, [&] { return Spaceplot_AddGraph(handle); },
         "Cannot update graph, too many points for one draw!"},
        {"AddGraph, too many triangles", [&] { Graphs(1024, 1024); }, [&] { return Spaceplot_AddGraph(handle); },
         "Cannot update graph, too many primitives for one draw!"},
        {"AddGraph without a vertex buffer",
         [&] {
             Graphs(3, 3);
             // Graphs() has already run Init, whose buffer creations came before the fault was
             // armed. The first one to follow is the vertex buffer.
             state->FailCall("CreateBuffer");
         },
         [&] { return Spaceplot_AddGraph(handle); }, "Internal error: cannot create vertex buffer."},
        {"AddGraph without an index buffer",
         [&] {
             Graphs(3, 3);
             // The second creation after arming is the index buffer; the vertex buffer before it
             // succeeds.
             state->FailCall("CreateBuffer", Platform::kFail, 2);
         },
         [&] { return Spaceplot_AddGraph(handle); }, "Internal error: cannot create index buffer."},
        {"DeleteGraph", none, [&] { return Spaceplot_DeleteGraph(handle, 0); }, "Cannot delete graph, not initiated!"},
        {"DeleteGraph of none", init, [&] { return Spaceplot_DeleteGraph(handle, 0); },
         "Invalid index of deleted graph!"},
        {"UpdateGraphCache", none, [&] { return Spaceplot_UpdateGraphCache(handle, 0); },
         "Cannot update graph cache, not initiated!"},
        {"UpdateGraphCache of none", init, [&] { return Spaceplot_UpdateGraphCache(handle, 0); },
         "Invalid index of graph!"},
        {"UpdateGraphCaches", none, [&] { return Spaceplot_UpdateGraphCaches(handle); },
         "Cannot update graph caches, not initiated!"},
        {"SetCallbacks, too small a table", none, [&] { return Spaceplot_SetCallbacks(handle, &small, nullptr); },
         "Invalid callback table: its size is below the first table's!"},
        {"SetCallbacks, too large a table", none, [&] { return Spaceplot_SetCallbacks(handle, &large, nullptr); },
         "Invalid callback table: its size is above 4096 bytes!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new drawer for each row keeps a message, a fault or an initiated state from reaching
        // the next one, so the rows can stand in any order.
        Recreate();
        row.setup();
        EXPECT_EQ(row.call(), 0);
        // The message is read right after the call, since a later successful export would empty
        // it.
        EXPECT_EQ(row.message, Message());
        // Remaining faults are dropped before the next row destroys this drawer.
        state->ClearFailures();
    }
}

TEST_F(LastError, ASuccessEmptiesTheMessageAndEachDrawerKeepsItsOwn) {
    // A drawer that has not failed yet has an empty message, not an error.
    EXPECT_EQ("", Message());
    SpaceplotHandle other = nullptr;
    ASSERT_EQ(Spaceplot_Create(&other), 1);
    // Neither drawer is initiated in this test, which makes both calls fail, each with a text of
    // its own.
    ASSERT_EQ(Spaceplot_AddGraph(handle), 0);
    EXPECT_EQ("Cannot add graph, not initiated!", Message());
    EXPECT_EQ("", Message(other));
    ASSERT_EQ(Spaceplot_ResetCamera(other), 0);
    EXPECT_EQ("Cannot reset the camera, not initiated!", Message(other));
    EXPECT_EQ("Cannot add graph, not initiated!", Message()) << "reading does not change it";
    int samples = 0;
    // This export succeeds without an Init, so it can empty the message of a drawer that was never
    // initiated.
    ASSERT_EQ(Spaceplot_GetMultisampling(handle, &samples), 1);
    EXPECT_EQ("", Message());
    EXPECT_EQ("Cannot reset the camera, not initiated!", Message(other));
    // The fixture knows only its own handle, so the second drawer is destroyed here.
    ASSERT_EQ(Spaceplot_Destroy(other), 1);
}

TEST_F(LastError, TheTextIsCutToFitAndBadArgumentsWriteNothing) {
    const std::string full = "Cannot add graph, not initiated!";
    const int n = static_cast<int>(full.size());
    ASSERT_EQ(Spaceplot_AddGraph(handle), 0);
    // The text has 32 characters. Size 1 leaves room for the terminator alone, 5 gives "Cann", 32
    // loses the last character, and 33 is the first size that holds it all.
    for (const int size : {1, 5, n, n + 1}) {
        SCOPED_TRACE(size);
        // Four bytes more than the call is told about; the last of them must keep its mark.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 4, '\x7F');
        int length = -1;
        ASSERT_EQ(Spaceplot_GetLastError(handle, buffer.data(), size, &length), 1);
        // The full length comes back whatever the size, so a caller can tell that the text was
        // cut.
        EXPECT_EQ(n, length);
        EXPECT_EQ(full.substr(0, static_cast<std::size_t>(std::min(n, size - 1))), std::string(buffer.data()));
        EXPECT_EQ('\x7F', buffer.back());
    }
    int length = -1;
    // No buffer with size 0 is a valid way to ask for the length alone; further down, no buffer
    // with size 8 is refused.
    ASSERT_EQ(Spaceplot_GetLastError(handle, nullptr, 0, &length), 1);
    EXPECT_EQ(n, length);
    char buffer[8] = {'\x7F'};
    // A value no call would report, so that it shows at the end whether a refused call wrote to
    // it.
    length = -7;
    EXPECT_EQ(Spaceplot_GetLastError(nullptr, buffer, 8, &length), 0);
    EXPECT_EQ(Spaceplot_GetLastError(handle, buffer, -1, &length), 0);
    EXPECT_EQ(Spaceplot_GetLastError(handle, buffer, INT_MIN, &length), 0);
    EXPECT_EQ(Spaceplot_GetLastError(handle, nullptr, 8, &length), 0);
    // The length pointer is required even when no text is asked for.
    EXPECT_EQ(Spaceplot_GetLastError(handle, buffer, 0, nullptr), 0);
    EXPECT_EQ(-7, length);
    EXPECT_EQ('\x7F', buffer[0]);
}

TEST_F(LastError, ACallbackReadsTheRefusalAndTheOuterCallHasTheLastWord) {
    Init();
    host.RegisterAll(handle);
    std::vector<std::string> seen;
    // Runs inside Spaceplot_AddGraph. Reading the error is allowed there, while the camera call is
    // refused and leaves its own message.
    host.fillValues = [&](double*, int, int) {
        seen.push_back(Message());
        EXPECT_EQ(Spaceplot_ResetCamera(handle), 0);
        seen.push_back(Message());
    };
    // Leaves a message behind on purpose. The callback then reads an empty one, which shows that
    // the outer call clears it on entry and not only when it succeeds.
    ASSERT_EQ(Spaceplot_DeleteGraph(handle, 3), 0);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    EXPECT_EQ((std::vector<std::string>{"", "Cannot call the drawer from inside one of its callbacks!"}), seen);
    // The refusal inside the callback does not make the outer call fail, and its success empties
    // the message.
    EXPECT_EQ("", Message());
    // A failure of the outer call after the refusal is what remains.
    seen.clear();
    // The host fills the values before the vertex buffer is created, so the callback has run in
    // full by the time this fault strikes.
    state->FailCall("CreateBuffer");
    ASSERT_EQ(Spaceplot_AddGraph(handle), 0);
    EXPECT_EQ(2u, seen.size()) << "the refusal came first";
    EXPECT_EQ("Internal error: cannot create vertex buffer.", Message());
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
