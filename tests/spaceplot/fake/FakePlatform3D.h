#pragma once

// A recording stand-in for Win32, Direct3D 11 and DXGI. Every object it hands
// out carries a label ("Buffer#7", its kind and the recorder's id), counts its
// references and stays alive in the State until the State goes, so a test can
// look at it after the drawer released it. Every call lands in the recorder's
// log by name (see Recorder.h); context calls (and Present) are also kept in
// order as text with their arguments, the trace the frame tests compare;
// UpdateSubresource and CreateBuffer keep the bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../common/Recorder.h"
#include "../../planeplot/FakePlatform.h"
#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer::Fake3D {

namespace P = Platform3D;

class State;

// The base of every fake object: its references are the recorder's; what it
// holds itself (a view its texture) it gives back when its last one goes.
class Tracked : public Recording::Recorded {
public:
    Tracked(State& state, std::string label) : state(state), label(std::move(label)) {}
    void AddRef();
    // `byOwner` marks a Release() of the code under test (logged); internal
    // references (a view on its texture, a swap chain on its buffer) are not.
    void DropRef(bool byOwner);
    int Refs() const;
    // Keeps `other` alive for as long as this object lives.
    void Hold(Tracked& other) {
        other.AddRef();
        holds.push_back(&other);
    }
    // Gives back the reference Hold() took.
    void Unhold(Tracked& other);

    State& state;
    const std::string label;

private:
    std::vector<Tracked*> holds;
};

template <class Interface>
class FakeObject : public Interface, public Tracked {
public:
    using Tracked::Tracked;
    void Release() override { DropRef(true); }
};

class FakeBuffer : public FakeObject<P::Buffer> {
public:
    using FakeObject::FakeObject;
    P::BufferDesc desc{};
    bool hasInitialData = false;
    std::vector<std::uint8_t> initialData;  // desc.byteWidth bytes when hasInitialData
};

class FakeTexture : public FakeObject<P::Texture2D> {
public:
    using FakeObject::FakeObject;
    void GetDesc(P::Texture2DDesc* out) override;
    P::Texture2DDesc desc{};
    // The bytes it was made with (an immutable texture's), rows tightly packed.
    std::vector<std::uint8_t> initialData;
    // What a Map hands out: rows of State::mapRowPitch(width) bytes; and whether it is mapped now.
    std::vector<std::uint8_t> contents;
    bool mapped = false;
};

struct Call {
    std::string text;
    std::vector<std::uint8_t> data;  // the bytes of UpdateSubresource
};

// The calls this fake knows.
const Recording::CallTable& Calls3D();

// The log, the failure injections and the references are the recorder's;
// what is Direct3D's own lives here.
class State : public Recording::Recorder {
public:
    State() : Recorder(Calls3D()) {}

    // ---- Configuration
    void SetClientRect(P::WindowHandle window, P::Rect rect) { clientRects[window] = rect; }
    P::Rect ClientRect(P::WindowHandle window) const;
    // The quality levels CheckMultisampleQualityLevels reports; by default
    // counts 1, 2, 4 and 8 have one in every format and others none.
    void SetQualityLevels(P::Format format, std::uint32_t samples, std::uint32_t levels) {
        qualityLevels[{static_cast<std::uint32_t>(format), samples}] = levels;
    }
    std::uint32_t QualityLevels(P::Format format, std::uint32_t samples) const;
    // What the automatic present mode is told: ntdll is loaded; `wine`: it
    // exports Wine's version; a window's style (0 unless set). The questions
    // are counted, not logged.
    Platform::ModuleHandle ntdll = reinterpret_cast<Platform::ModuleHandle>(std::uintptr_t{0x7700});
    bool wine = false;
    std::map<P::WindowHandle, std::uint32_t> windowStyles;
    int presentQuestions = 0;
    static inline const Platform::DcHandle kWindowDc = reinterpret_cast<Platform::DcHandle>(std::uintptr_t{0xdc});
    // The row pitch a Map reports for a texture of this width: wider than
    // the pixels, as a driver's padded rows are.
    static std::uint32_t MapRowPitch(std::uint32_t width) { return width * 4 + 12; }
    // The byte a read-back texture holds at (x, y), channel c: what the
    // staging copy of a drawn target reads as here.
    static std::uint8_t PixelByte(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
        return static_cast<std::uint8_t>(x * 7 + y * 13 + c * 64 + 1);
    }

    // ---- Records
    std::string Label(const P::Object* object) const;
    std::vector<std::string> Leaks() const;  // labels of objects whose count is not 0
    template <class T, class... Args>
    T& Make(const std::string& kind, Args&&... args) {
        const int id = NextId();
        std::string label = kind + "#" + std::to_string(id);
        T& result = Adopt(std::make_unique<T>(*this, std::move(label), std::forward<Args>(args)...), kind);
        // An object made while another is under construction would take the
        // id the outer one's label names.
        if (result.id != id) throw std::logic_error("fake object " + result.label + " adopted as #" + std::to_string(result.id));
        created.push_back(result.label);
        return result;
    }
    // A context call or Present on `target`: in the recorder's log by name (the
    // text up to its parenthesis), and in the trace as text.
    void Log(int target, std::string text, std::vector<std::uint8_t> data = {}) {
        Record(std::string_view(text).substr(0, text.find('(')), target);
        calls.push_back({std::move(text), std::move(data)});
    }
    // The context calls of the last frame: from the last OMSetRenderTargets that binds a target.
    std::vector<std::string> CallTexts() const;

    std::vector<Call> calls;            // context calls and Present, in order
    std::vector<std::string> created;   // labels, in creation order
    std::vector<std::string> releases;  // labels, one per Release() of the code under test
    std::vector<FakeBuffer*> buffers;   // every CreateBuffer that succeeded, in order

    // Arguments of the last device creation.
    struct DeviceRequest {
        P::DriverType driverType{};
        std::uint32_t flags = 0;
        std::vector<P::FeatureLevel> featureLevels;
        std::uint32_t sdkVersion = 0;
        P::SwapChainDesc swapChainDesc{};
        bool adapterNull = true, softwareNull = true;
    };
    std::vector<DeviceRequest> deviceRequests;
    std::vector<P::RasterizerDesc> rasterizerDescs;
    std::vector<P::SamplerDesc> samplerDescs;
    std::vector<P::BlendDesc> blendDescs;
    // The labels' text goes through the other library's fake: its calls,
    // failures and references are this recorder's own. CreateTextSystem()
    // hands out systems bound to it.
    Fake2D::FakeState text;
    std::vector<std::vector<P::InputElementDesc>> inputLayouts;  // semantic names point at the caller's strings
    std::vector<std::string> inputLayoutShaders;                 // the bytecode each layout was checked against
    std::vector<P::Texture2DDesc> textureDescs;
    std::vector<P::DepthStencilViewDesc> depthStencilViewDescs;
    std::vector<std::string> resizeCalls;
    std::vector<std::string> qualityQueries;  // "R8G8B8A8Unorm x4", in order
    // What a copy into a floating-point texture reads back as at its first pixel.
    float floatPixel[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> qualityLevels;
    std::map<P::WindowHandle, P::Rect> clientRects;
};

// The system a test hands to a camera directly, or that CreateSystem() gives a drawer.
class FakeSystem : public P::System {
public:
    explicit FakeSystem(std::shared_ptr<State> state = std::make_shared<State>()) : state(std::move(state)) {}
    bool GetClientRect(P::WindowHandle window, P::Rect* rect) override;
    P::HResult D3D11CreateDeviceAndSwapChain(P::Adapter* adapter, P::DriverType driverType,
                                             P::SoftwareModule* software, std::uint32_t flags,
                                             const P::FeatureLevel* featureLevels, std::uint32_t featureLevelCount,
                                             std::uint32_t sdkVersion, const P::SwapChainDesc* swapChainDesc,
                                             P::SwapChain** swapChain, P::Device** device,
                                             P::FeatureLevel* featureLevel,
                                             P::DeviceContext** immediateContext) override;
    P::HResult D3D11CreateDevice(P::Adapter* adapter, P::DriverType driverType, P::SoftwareModule* software,
                                 std::uint32_t flags, const P::FeatureLevel* featureLevels,
                                 std::uint32_t featureLevelCount, std::uint32_t sdkVersion, P::Device** device,
                                 P::FeatureLevel* featureLevel, P::DeviceContext** immediateContext) override;
    Platform::ModuleHandle GetModuleHandleW(const char16_t* moduleName) override;
    const void* GetProcAddress(Platform::ModuleHandle module, const char* procName) override;
    std::int32_t GetWindowLongW(P::WindowHandle window, std::int32_t index) override;
    std::unique_ptr<Platform2D::System> CreateTextSystem() override;
    Platform::DcHandle GetDC(P::WindowHandle window) override;
    std::int32_t ReleaseDC(P::WindowHandle window, Platform::DcHandle dc) override;
    std::int32_t SetDIBitsToDevice(Platform::DcHandle dc, std::int32_t xDest, std::int32_t yDest, std::uint32_t width,
                                   std::uint32_t height, std::int32_t xSrc, std::int32_t ySrc, std::uint32_t startScan,
                                   std::uint32_t lines, const void* bits, const Platform::BitmapInfo* info,
                                   std::uint32_t colorUse) override;

    void SetClientRect(P::WindowHandle window, P::Rect rect) { state->SetClientRect(window, rect); }

    std::shared_ptr<State> state;

private:
    static State::DeviceRequest DeviceRequestOf(P::Adapter* adapter, P::DriverType driverType,
                                                P::SoftwareModule* software, std::uint32_t flags,
                                                const P::FeatureLevel* featureLevels,
                                                std::uint32_t featureLevelCount, std::uint32_t sdkVersion);
    // Records a device creation under `call`; on success makes the device and its context.
    P::HResult MakeDevice(std::string_view call, State::DeviceRequest request, const P::FeatureLevel* featureLevels,
                          P::Device** device, P::FeatureLevel* featureLevel, P::DeviceContext** immediateContext);
};

// The state of the system that CreateSystem() made last (a drawer's, after Spaceplot_Create).
std::shared_ptr<State> LatestState();

// Names of the stand-in shader programs, for the creation records.
std::string ShaderName(const void* bytecode);
// The stand-in shader set; tests may change the feature level.
Platform3D::ShaderSet& Shaders();

std::string FormatName(P::Format format);

}  // namespace QelGraphDrawer::Fake3D
