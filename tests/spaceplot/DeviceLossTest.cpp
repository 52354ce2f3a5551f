// A lost device: each result that says so, at each call that can report
// it, makes every device object again on the same window, rebuilds every
// graph from the host with the bytes it had, keeps the camera and the
// sample count and draws the frame again; once per export. A recovery that
// fails leaves no device object behind and the next drawing call tries
// again. Every other result of a present changes nothing. And the exports
// that move the camera or change the sample count change nothing when
// their frame fails.

#include <regex>
#include <set>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using namespace Platform3D;

constexpr HResult kOccluded = static_cast<HResult>(0x087A0001u);     // DXGI_STATUS_OCCLUDED
constexpr HResult kInvalidCall = static_cast<HResult>(0x887A0001u);  // DXGI_ERROR_INVALID_CALL
constexpr HResult kDeviceHung = static_cast<HResult>(0x887A0006u);   // DXGI_ERROR_DEVICE_HUNG

const struct {
    const char* name;
    HResult code;
} kLossCodes[] = {
    {"removed", kDeviceRemoved},
    {"reset", kDeviceReset},
    {"driver internal error", kDriverInternalError},
};

// "Buffer#12" and "Buffer#40" alike: the shape of a call without which object it names.
std::string Shape(const std::string& text) { return std::regex_replace(text, std::regex("#[0-9]+"), "#"); }
std::vector<std::string> Shapes(const std::vector<std::string>& texts) {
    std::vector<std::string> shapes;
    for (const std::string& text : texts) shapes.push_back(Shape(text));
    return shapes;
}

// What a host can see of a graph's mesh.
struct MeshBytes {
    bool hasMesh;
    std::vector<std::uint8_t> vertices, indices;
    int indexCount;
    Format indexFormat;
    std::uint8_t color[3];
    bool operator==(const MeshBytes& o) const {
        return hasMesh == o.hasMesh && vertices == o.vertices && indices == o.indices &&
               indexCount == o.indexCount && indexFormat == o.indexFormat && color[0] == o.color[0] &&
               color[1] == o.color[1] && color[2] == o.color[2];
    }
};

struct Camera {
    float pitch, yaw, fieldOfView;
    bool operator==(const Camera& o) const {
        return std::memcmp(this, &o, sizeof o) == 0;  // bit for bit
    }
};

class DeviceLossTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        host.fillValues = [](double* v, int x, int y) {
            for (int i = 0; i < x * y; ++i) v[i] = 0.25 * i - 1.0;
        };
        host.fillCurve = [](double* p, int n) {
            for (int i = 0; i < 3 * n; ++i) p[i] = 0.5 * i;
        };
        host.fillSurface = [](double* p, int u, int v) {
            for (int i = 0; i < 3 * u * v; ++i) p[i] = (i % 5) - 2.0;
        };
        Start(1);
    }

    // A fresh drawer with three graphs, a moved camera and `samples` per pixel.
    void Start(int samples) {
        if (handle) {
            ASSERT_EQ(Spaceplot_Destroy(handle), 1);
            EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
            EXPECT_EQ(state->misuse, std::vector<std::string>{});
        }
        ASSERT_EQ(Spaceplot_Create(&handle), 1);
        state = Fake3D::LatestState();
        Init();
        if (samples > 1) {
            // Made at Init, so that Init's creations are the whole sequence a recovery repeats.
            ASSERT_EQ(Spaceplot_SetMultisampling(handle, samples), 1);
            ASSERT_EQ(Spaceplot_Deinit(handle), 1);
            Init();
        }
        initCreated = state->created.size() - CreatedAtInit();
        host.RegisterAll(handle);
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricSurfaceGraph(handle), 1);
        ASSERT_EQ(Spaceplot_SetCamera(handle, 0.25f, 1.5f, 0.5f), 1);
        host.log.clear();
    }
    // Device objects made by the last Init: from the last device.
    std::size_t CreatedAtInit() const {
        const auto last = std::find_if(state->created.rbegin(), state->created.rend(),
                                       [](const std::string& l) { return l.rfind("Device#", 0) == 0; });
        return static_cast<std::size_t>(state->created.rend() - last) - 1;
    }
    // The kinds Init made, then the graphs' buffers in list order: what a recovery makes.
    std::vector<std::string> RecoverySequence(std::size_t graphs) const {
        const std::size_t first = CreatedAtInit();
        std::vector<std::string> kinds = Shapes({state->created.begin() + static_cast<std::ptrdiff_t>(first),
                                                 state->created.begin() + static_cast<std::ptrdiff_t>(first + initCreated)});
        for (std::size_t i = 0; i < graphs; ++i) {
            kinds.push_back("Buffer#");
            kinds.push_back("Buffer#");
        }
        return kinds;
    }

    const Renderer3D::Objects& Held() const { return drawer().Renderer()->Held(); }
    std::vector<const Object*> HeldObjects() const {
        const Renderer3D::Objects& o = Held();
        return {o.device.Get(), o.context.Get(), o.swapChain.Get(), o.renderTargetView.Get(), o.depthBuffer.Get(),
                o.depthStencilView.Get(), o.surfaceInputLayout.Get(), o.surfaceVertexShader.Get(),
                o.surfacePixelShader.Get(), o.curveInputLayout.Get(), o.curveVertexShader.Get(),
                o.curvePixelShader.Get(), o.backgroundInputLayout.Get(), o.backgroundVertexShader.Get(),
                o.backgroundPixelShader.Get(), o.rasterizerState.Get(), o.sceneConstantBuffer.Get(),
                o.objectConstantBuffer.Get(), o.backgroundVertexBuffer.Get(), o.backBuffer.Get(),
                o.multisampleTarget.Get(), o.multisampleTargetView.Get(), o.multisampleDepthBuffer.Get(),
                o.multisampleDepthStencilView.Get(), o.multisampleRasterizerState.Get()};
    }
    // Drawer3D::Deinit's order: the graphs' buffers, the multisampled set, then the renderer's.
    std::vector<std::string> ReleaseOrder() const {
        const Renderer3D::Objects& o = Held();
        std::vector<std::string> order;
        for (std::size_t i = 0; i < drawer().Graphs().size(); ++i) {
            if (!graph(i).hasMesh) continue;
            order.push_back(Label(graph(i).vertexBuffer.Get()));
            order.push_back(Label(graph(i).indexBuffer.Get()));
        }
        for (const Object* object :
             {static_cast<const Object*>(o.multisampleRasterizerState.Get()), static_cast<const Object*>(o.multisampleDepthStencilView.Get()),
              static_cast<const Object*>(o.multisampleDepthBuffer.Get()), static_cast<const Object*>(o.multisampleTargetView.Get()),
              static_cast<const Object*>(o.multisampleTarget.Get()), static_cast<const Object*>(o.backBuffer.Get()),
              static_cast<const Object*>(o.sceneConstantBuffer.Get()), static_cast<const Object*>(o.objectConstantBuffer.Get()),
              static_cast<const Object*>(o.rasterizerState.Get()), static_cast<const Object*>(o.surfaceInputLayout.Get()),
              static_cast<const Object*>(o.surfacePixelShader.Get()), static_cast<const Object*>(o.surfaceVertexShader.Get()),
              static_cast<const Object*>(o.curveInputLayout.Get()), static_cast<const Object*>(o.curvePixelShader.Get()),
              static_cast<const Object*>(o.curveVertexShader.Get()), static_cast<const Object*>(o.backgroundInputLayout.Get()),
              static_cast<const Object*>(o.backgroundVertexShader.Get()), static_cast<const Object*>(o.backgroundPixelShader.Get()),
              static_cast<const Object*>(o.backgroundVertexBuffer.Get()), static_cast<const Object*>(o.depthStencilView.Get()),
              static_cast<const Object*>(o.depthBuffer.Get()), static_cast<const Object*>(o.renderTargetView.Get()),
              static_cast<const Object*>(o.context.Get()), static_cast<const Object*>(o.swapChain.Get()),
              static_cast<const Object*>(o.device.Get())}) {
            if (object) order.push_back(Label(object));
        }
        return order;
    }
    std::vector<MeshBytes> Meshes() const {
        std::vector<MeshBytes> meshes;
        for (std::size_t i = 0; i < drawer().Graphs().size(); ++i) {
            const BaseGraph& g = graph(i);
            MeshBytes m{g.hasMesh, {}, {}, g.indexCount, g.indexFormat, {g.red, g.green, g.blue}};
            if (g.hasMesh) {
                m.vertices = Buffer(g.vertexBuffer.Get()).initialData;
                m.indices = Buffer(g.indexBuffer.Get()).initialData;
            }
            meshes.push_back(m);
        }
        return meshes;
    }
    Camera CameraNow() const {
        Camera c{};
        EXPECT_EQ(Spaceplot_GetCamera(handle, &c.pitch, &c.yaw, &c.fieldOfView), 1);
        return c;
    }
    std::size_t Presents() const {
        return static_cast<std::size_t>(std::count_if(state->calls.begin(), state->calls.end(),
                                                      [](const Fake3D::Call& c) { return c.text == "Present(0, 0)"; }));
    }
    // Nothing of the device: no object in the renderer, no graph with buffers.
    void ExpectNoDeviceObjects() const {
        for (const Object* object : HeldObjects()) EXPECT_EQ(object, nullptr);
        for (std::size_t i = 0; i < drawer().Graphs().size(); ++i) {
            EXPECT_FALSE(graph(i).hasMesh);
            EXPECT_EQ(graph(i).vertexBuffer.Get(), nullptr);
            EXPECT_EQ(graph(i).indexBuffer.Get(), nullptr);
        }
        EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
    }
    // Alive now: only objects made since `firstNew`.
    void ExpectOnlyNewAlive(std::size_t firstNew) const {
        const std::set<std::string> fresh(state->created.begin() + static_cast<std::ptrdiff_t>(firstNew), state->created.end());
        for (const std::string& leak : state->Leaks()) {
            EXPECT_TRUE(fresh.count(leak.substr(0, leak.find(' ')))) << leak;
        }
    }

    Host host;
    std::size_t initCreated = 0;
};

// Where a loss can be reported, and the export that meets it.
struct Site {
    const char* name;
    const char* method;  // the call that answers with the loss
    int nth;             // which of its calls, counted from the export
    std::function<int(SpaceplotHandle)> call;
    bool resizesFirst;   // the export gave back the size-bound objects before the loss
    bool drawsWindow;    // the export ends with a frame in the window
};

const Site kSites[] = {
    {"present of a paint", "Present", 1, [](SpaceplotHandle h) { return Spaceplot_HandlePaint(h); }, false, true},
    {"present of a camera move", "Present", 1,
     [](SpaceplotHandle h) { return Spaceplot_SetCamera(h, -0.5f, 2.0f, 0.75f); }, false, true},
    {"present of a drag step", "Present", 1,
     [](SpaceplotHandle h) {
         Spaceplot_HandleMouseDown(h, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0);
         return Spaceplot_HandleMouseMove(h, 7, 3, SPACEPLOT_HELD_ROTATE);
     },
     false, true},
    {"resize of the buffers", "ResizeBuffers", 1, [](SpaceplotHandle h) { return Spaceplot_HandleResize(h); }, true,
     true},
    {"the back buffer after a resize", "GetBuffer", 1, [](SpaceplotHandle h) { return Spaceplot_HandleResize(h); },
     true, true},
    {"a vertex buffer of a refresh", "CreateBuffer", 1,
     [](SpaceplotHandle h) { return Spaceplot_UpdateGraphCache(h, 1); }, false, true},
    {"an index buffer of a refresh of all", "CreateBuffer", 4,
     [](SpaceplotHandle h) { return Spaceplot_UpdateGraphCaches(h); }, false, true},
    {"a buffer of a new graph", "CreateBuffer", 2, [](SpaceplotHandle h) { return Spaceplot_AddGraph(h); }, false,
     true},
    {"a buffer of a callback's refresh", "CreateBuffer", 3,
     [](SpaceplotHandle h) { return Spaceplot_SetGetGraphRangesCallback(h, &Host::Ranges); }, false, true},
    {"a target of a picture", "CreateTexture2D", 1,
     [](SpaceplotHandle h) {
         std::vector<std::uint8_t> pixels(800 * 600 * 4);
         return Spaceplot_RenderToBitmap(h, pixels.data(), 800, 600, 800 * 4);
     },
     false, false},
    {"the read-back of a picture", "Map", 1,
     [](SpaceplotHandle h) {
         std::vector<std::uint8_t> pixels(800 * 600 * 4);
         return Spaceplot_RenderToBitmap(h, pixels.data(), 800, 600, 800 * 4);
     },
     false, false},
    {"a sample query", "CheckMultisampleQualityLevels", 1,
     [](SpaceplotHandle h) { return Spaceplot_SetMultisampling(h, 2); }, false, true},
};

TEST_F(DeviceLossTest, EachLossAtEachCallRemakesEverythingAndFinishesTheCall) {
    for (int samples : {1, 4}) {
        for (const Site& site : kSites) {
            for (const auto& code : kLossCodes) {
                SCOPED_TRACE(std::string(site.name) + ", " + code.name + ", " + std::to_string(samples) + " samples");
                // What the call leaves without a loss, on a drawer in the same state.
                Start(samples);
                ASSERT_EQ(site.call(handle), 1);
                const Camera camera = CameraNow();
                const std::vector<MeshBytes> meshes = Meshes();
                const int expectedSamples = Samples();
                const std::vector<std::string> frame = Shapes(PaintFrame());

                Start(samples);
                const std::vector<std::string> order = ReleaseOrder();
                const std::string rasterizer = Label(Held().rasterizerState.Get());  // not bound to the size
                const std::vector<std::string> sequence = RecoverySequence(meshes.size());
                const std::size_t firstRelease = state->releases.size(), firstNew = state->created.size();
                const std::size_t requests = state->deviceRequests.size();
                state->calls.clear();
                state->FailCall(site.method, code.code, site.nth);
                EXPECT_EQ(site.call(handle), 1);
                state->ClearFailures();

                // One device more, asked for exactly as Init asked.
                ASSERT_EQ(state->deviceRequests.size(), requests + 1);
                const auto& first = state->deviceRequests.front();
                const auto& again = state->deviceRequests.back();
                EXPECT_EQ(std::memcmp(&again.swapChainDesc, &first.swapChainDesc, sizeof first.swapChainDesc), 0);
                EXPECT_EQ(again.featureLevels, first.featureLevels);
                EXPECT_EQ(again.driverType, first.driverType);
                EXPECT_EQ(again.flags, first.flags);

                // Every old object given back once, in Deinit's order; a resize
                // gave back its size-bound objects first, in its own order.
                const std::set<std::string> old(order.begin(), order.end());
                std::vector<std::string> released;
                for (auto it = state->releases.begin() + static_cast<std::ptrdiff_t>(firstRelease); it != state->releases.end(); ++it)
                    if (old.count(*it)) released.push_back(*it);
                std::vector<std::string> expected;
                if (site.resizesFirst) {
                    for (const std::string& l : order) {
                        const bool sizeBound = l.rfind("DepthStencilView", 0) == 0 || l.rfind("RenderTargetView", 0) == 0 ||
                                               l.rfind("Texture2D", 0) == 0 || l.rfind("RasterizerState", 0) == 0;
                        if (sizeBound && l != rasterizer) expected.push_back(l);
                    }
                }
                for (const std::string& l : order)
                    if (std::find(expected.begin(), expected.end(), l) == expected.end()) expected.push_back(l);
                EXPECT_EQ(released, expected);
                const std::vector<std::string> texts = state->CallTexts();
                EXPECT_NE(std::find(texts.begin(), texts.end(), "ClearState()"), texts.end());

                // Made again in Init's order, then every graph's buffers in list
                // order; before it only what the call made on the lost device,
                // after it what the call goes on to make.
                const std::vector<std::string> made =
                    Shapes({state->created.begin() + static_cast<std::ptrdiff_t>(firstNew), state->created.end()});
                const auto device = std::find(made.begin(), made.end(), "Device#");
                ASSERT_GE(made.end() - device, static_cast<std::ptrdiff_t>(sequence.size()));
                EXPECT_EQ(std::vector<std::string>(device, device + static_cast<std::ptrdiff_t>(sequence.size())), sequence);
                EXPECT_EQ(std::count(made.begin(), made.end(), "Device#"), 1);
                ExpectOnlyNewAlive(firstNew);

                // The host's state as the call without a loss leaves it.
                EXPECT_TRUE(Meshes() == meshes);
                EXPECT_TRUE(CameraNow() == camera);
                EXPECT_EQ(Samples(), expectedSamples);
                int initiated = 0;
                EXPECT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
                EXPECT_EQ(initiated, 1);
                // The lost frame and the one drawn again; a picture presents none.
                const std::size_t presents = !site.drawsWindow ? 0 : std::string(site.method) == "Present" ? 2 : 1;
                EXPECT_EQ(Presents(), presents);
                // And from now on the frame of before, on new objects only.
                const std::vector<std::string> next = PaintFrame();
                EXPECT_EQ(Shapes(next), frame);
                for (const std::string& text : next)
                    for (const std::string& l : old)
                        for (const char* after : {")", ",", "]"}) EXPECT_EQ(text.find(l + after), std::string::npos) << text;
            }
        }
    }
}

TEST_F(DeviceLossTest, EveryOtherResultOfAPresentChangesNothing) {
    const struct {
        const char* name;
        HResult code;
    } rows[] = {
        {"occluded", kOccluded},
        {"failed", kFail},
        {"invalid call", kInvalidCall},
        {"hung (a reason, not a present's answer)", kDeviceHung},
    };
    const std::vector<std::string> frame = PaintFrame();
    const std::vector<MeshBytes> meshes = Meshes();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t created = state->created.size(), released = state->releases.size();
        state->FailCall("Present", row.code);
        EXPECT_EQ(PaintFrame(), frame);
        state->ClearFailures();
        EXPECT_EQ(state->created.size(), created);
        EXPECT_EQ(state->releases.size(), released);
        EXPECT_EQ(host.log, std::vector<std::string>{});
        EXPECT_TRUE(Meshes() == meshes);
        EXPECT_EQ(PaintFrame(), frame);
    }
}

// The recovery's own calls failed in turn, with a loss and with an
// ordinary failure: 0, nothing of any device left, the host's state as it
// was; and the next call that draws makes it all again.
TEST_F(DeviceLossTest, ARecoveryThatFailsLeavesNoDeviceObjectAndTheNextCallTriesAgain) {
    for (int samples : {1, 4}) {
        Start(samples);
        const Camera camera = CameraNow();
        const std::vector<MeshBytes> meshes = Meshes();
        const std::vector<std::string> frame = Shapes(PaintFrame());
        // The calls of a recovery that can fail: the device, two back
        // buffers, the size-bound views and depth buffer, nine shader
        // objects, the rasterizer state, three buffers, the multisampled
        // set (two queries, the back buffer, five objects) and two buffers
        // per graph.
        state->FailCall("Present", kDeviceRemoved);
        const int before = state->FailableCalls();
        ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
        state->ClearFailures();
        const int calls = state->FailableCalls() - before - 2;  // less the two presents
        EXPECT_EQ(calls, 1 + 2 + 3 + 9 + 1 + 3 + (samples > 1 ? 8 : 0) + 6);
        for (const HResult failure : {kDeviceRemoved, kDeviceReset, kFail}) {
            for (int k = 1; k <= calls; ++k) {
                SCOPED_TRACE(std::to_string(samples) + " samples, failure " + std::to_string(failure) +
                             " at recovery call " + std::to_string(k));
                Start(samples);
                const std::size_t requests = state->deviceRequests.size();
                state->FailCall("Present", kDeviceRemoved);
                state->FailNth(k + 1, failure);
                const bool multisampleCall = k > 19 && k <= 19 + (samples > 1 ? 8 : 0);
                if (multisampleCall && failure == kFail) {
                    // As at Init: a set that cannot be made now leaves one
                    // sample, and the host's count is kept for the next Init.
                    EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
                    state->ClearFailures();
                    EXPECT_EQ(Samples(), 1);
                    EXPECT_FALSE(Held().multisampleTarget);
                    EXPECT_TRUE(Meshes() == meshes);
                    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
                    EXPECT_EQ(Samples(), samples);
                    continue;
                }
                EXPECT_EQ(Spaceplot_HandlePaint(handle), 0);
                state->ClearFailures();
                EXPECT_EQ(state->deviceRequests.size(), requests + 1);  // one attempt
                ExpectNoDeviceObjects();
                int initiated = 0;
                EXPECT_EQ(Spaceplot_GetInitiated(handle, &initiated), 1);
                EXPECT_EQ(initiated, 1);
                EXPECT_TRUE(CameraNow() == camera);
                EXPECT_EQ(Samples(), samples);
                EXPECT_EQ(drawer().Graphs().size(), meshes.size());

                // The next call that draws makes everything again.
                host.log.clear();
                state->calls.clear();
                ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
                EXPECT_EQ(state->deviceRequests.size(), requests + 2);
                EXPECT_EQ(Presents(), 1u);
                EXPECT_TRUE(Meshes() == meshes);
                EXPECT_TRUE(CameraNow() == camera);
                EXPECT_EQ(Samples(), samples);
                EXPECT_EQ(Shapes(PaintFrame()), frame);
                EXPECT_EQ(host.log.size(), 3u * 2 + 1);  // ranges, then properties and points of each graph
            }
        }
    }
}

TEST_F(DeviceLossTest, OneRecoveryPerCall) {
    const std::vector<MeshBytes> meshes = Meshes();
    const std::size_t requests = state->deviceRequests.size();
    state->FailEvery("Present", kDeviceRemoved);  // every present: the device goes again at once
    state->calls.clear();
    EXPECT_EQ(Spaceplot_HandlePaint(handle), 0);
    EXPECT_EQ(Presents(), 2u);
    EXPECT_EQ(state->deviceRequests.size(), requests + 1);
    ExpectNoDeviceObjects();
    // Each later call tries once more.
    for (int call = 1; call <= 3; ++call) {
        EXPECT_EQ(Spaceplot_HandlePaint(handle), 0);
        EXPECT_EQ(state->deviceRequests.size(), requests + 1 + static_cast<std::size_t>(call));
        ExpectNoDeviceObjects();
    }
    state->ClearFailures();
    ASSERT_EQ(Spaceplot_HandlePaint(handle), 1);
    EXPECT_TRUE(Meshes() == meshes);
}

// Every call that draws, after a recovery that failed, is the next attempt;
// those that only read or set what needs no device do not try.
TEST_F(DeviceLossTest, EveryDrawingCallTriesAgainAfterAFailedRecovery) {
    const struct {
        const char* name;
        std::function<int(SpaceplotHandle)> call;
        bool draws;
    } rows[] = {
        {"paint", [](SpaceplotHandle h) { return Spaceplot_HandlePaint(h); }, true},
        {"resize", [](SpaceplotHandle h) { return Spaceplot_HandleResize(h); }, true},
        {"camera", [](SpaceplotHandle h) { return Spaceplot_SetCamera(h, 0.1f, 0.2f, 0.3f); }, true},
        {"camera reset", [](SpaceplotHandle h) { return Spaceplot_ResetCamera(h); }, true},
        {"wheel", [](SpaceplotHandle h) { return Spaceplot_HandleMouseWheel(h, 0, 0, 240); }, true},
        {"drag step", [](SpaceplotHandle h) {
             Spaceplot_HandleMouseDown(h, 0, 0, SPACEPLOT_BUTTON_ZOOM, 0);
             return Spaceplot_HandleMouseMove(h, 0, 9, SPACEPLOT_HELD_ZOOM);
         }, true},
        {"refresh", [](SpaceplotHandle h) { return Spaceplot_UpdateGraphCache(h, 2); }, true},
        {"refresh of all", [](SpaceplotHandle h) { return Spaceplot_UpdateGraphCaches(h); }, true},
        {"new graph", [](SpaceplotHandle h) { return Spaceplot_AddParametricGraph(h); }, true},
        {"deleted graph", [](SpaceplotHandle h) { return Spaceplot_DeleteGraph(h, 0); }, true},
        {"callback", [](SpaceplotHandle h) { return Spaceplot_SetUpdateParametricGraph3DCallback(h, &Host::UpdateCurve); }, true},
        {"sample count", [](SpaceplotHandle h) { return Spaceplot_SetMultisampling(h, 2); }, true},
        {"picture", [](SpaceplotHandle h) {
             std::vector<std::uint8_t> pixels(800 * 600 * 4);
             return Spaceplot_RenderToBitmap(h, pixels.data(), 800, 600, 800 * 4);
         }, true},
        {"reading the camera", [](SpaceplotHandle h) {
             float p, y, f;
             return Spaceplot_GetCamera(h, &p, &y, &f);
         }, false},
        {"mouse down", [](SpaceplotHandle h) { return Spaceplot_HandleMouseDown(h, 0, 0, 0, 0); }, false},
        {"a wheel below a notch", [](SpaceplotHandle h) { return Spaceplot_HandleMouseWheel(h, 0, 0, 1); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start(1);
        state->FailCall("Present", kDeviceReset);
        state->FailNth(2);  // the new device
        ASSERT_EQ(Spaceplot_HandlePaint(handle), 0);
        state->ClearFailures();
        ExpectNoDeviceObjects();
        const std::size_t requests = state->deviceRequests.size();
        state->calls.clear();
        EXPECT_EQ(row.call(handle), 1);
        EXPECT_EQ(state->deviceRequests.size(), requests + (row.draws ? 1 : 0));
        EXPECT_EQ(Presents(), row.draws && std::string(row.name) != "picture" ? 1u : 0u);
        if (!row.draws) ExpectNoDeviceObjects();
        for (std::size_t i = 0; row.draws && i < drawer().Graphs().size(); ++i) EXPECT_TRUE(graph(i).hasMesh);
    }
}

// The exports that move the camera or change the sample count, and the
// wheel's part of a notch, are as they were when their frame fails.
TEST_F(DeviceLossTest, ACameraMoveOrASampleCountWhoseFrameFailsChangesNothing) {
    const struct {
        const char* name;
        std::function<void(Fake3D::State&, SpaceplotHandle)> breakFrames;
    } ways[] = {
        {"after a failed resize",
         [](Fake3D::State& s, SpaceplotHandle h) {
             s.FailCall("ResizeBuffers");
             EXPECT_EQ(Spaceplot_HandleResize(h), 0);
             s.ClearFailures();
         }},
        {"with a device lost for good",
         [](Fake3D::State& s, SpaceplotHandle) {
             s.FailEvery("Present", kDeviceRemoved);
         }},
        {"with a device whose recovery fails",
         [](Fake3D::State& s, SpaceplotHandle h) {
             s.FailCall("Present", kDeviceRemoved);
             s.FailNth(2);
             EXPECT_EQ(Spaceplot_HandlePaint(h), 0);
             s.FailEvery("D3D11CreateDeviceAndSwapChain");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Start(1);
        ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 1);  // half a notch waits
        const Camera camera = CameraNow();
        way.breakFrames(*state, handle);
        EXPECT_EQ(Spaceplot_SetCamera(handle, 1.0f, 2.0f, 0.5f), 0);
        EXPECT_TRUE(CameraNow() == camera);
        EXPECT_EQ(Spaceplot_ResetCamera(handle), 0);
        EXPECT_TRUE(CameraNow() == camera);
        EXPECT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 0);  // the notch completes, its frame fails
        EXPECT_TRUE(CameraNow() == camera);
        EXPECT_EQ(Spaceplot_SetMultisampling(handle, 4), 0);
        EXPECT_EQ(Samples(), 1);
        // The original drag step is a change and a frame: the camera turns, the frame fails.
        ASSERT_EQ(Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
        EXPECT_EQ(Spaceplot_HandleMouseMove(handle, 5, 0, SPACEPLOT_HELD_ROTATE), 0);
        EXPECT_FALSE(CameraNow() == camera);
        ASSERT_EQ(Spaceplot_HandleMouseUp(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), 1);
        ASSERT_EQ(Spaceplot_HandleMouseMove(handle, 5, 0, 0), 1);
    }
    // Once frames draw again, the half notch kept joins the next half.
    Start(1);
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 1);
    state->FailEvery("Present", kDeviceRemoved);
    EXPECT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 0);
    state->ClearFailures();
    const Camera before = CameraNow();
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 1);
    const Camera after = CameraNow();
    EXPECT_LT(after.fieldOfView, before.fieldOfView);  // one notch, not a half
    ASSERT_EQ(Spaceplot_HandleMouseWheel(handle, 0, 0, 60), 1);
    EXPECT_TRUE(CameraNow() == after);  // and the new half waits
}

// A count the device failed to make at Init this time is the host's still:
// the next Init makes it. Each call of the multisampled set failed in turn.
TEST_F(DeviceLossTest, ATransientFailureAtInitKeepsTheSampleCountForTheNextInit) {
    Start(4);
    const int before = state->FailableCalls();
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    Init();
    const int initCalls = state->FailableCalls() - before;
    const int multisampleCalls = 8;  // two queries, the back buffer, five objects
    for (int k = initCalls - multisampleCalls + 1; k <= initCalls; ++k) {
        SCOPED_TRACE("failing Init call " + std::to_string(k));
        ASSERT_EQ(Spaceplot_Deinit(handle), 1);
        state->FailNth(k);
        Init();
        state->ClearFailures();
        EXPECT_EQ(Samples(), 1);  // drawn with one sample now
        EXPECT_FALSE(Held().multisampleTarget);
        ASSERT_EQ(Spaceplot_Deinit(handle), 1);
        EXPECT_EQ(Samples(), 4);  // the host's count
        Init();
        EXPECT_EQ(Samples(), 4);
        EXPECT_TRUE(Held().multisampleTarget);
    }
    // A loss while the set is made at Init is no count the device lacks: Init fails.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    state->FailCall("CheckMultisampleQualityLevels", kDeviceRemoved);
    EXPECT_EQ(Spaceplot_Init(handle, kWindow), 0);
    state->ClearFailures();
    EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
    EXPECT_EQ(Samples(), 4);
    Init();
    EXPECT_EQ(Samples(), 4);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
