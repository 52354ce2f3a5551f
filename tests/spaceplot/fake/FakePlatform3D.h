#pragma once

// A recording stand-in for Win32, Direct3D 11 and DXGI. Every object it hands
// out carries a label ("Buffer#7"), counts its references and stays alive in
// the State until the State goes, so a test can look at it after the drawer
// released it. Context calls (and Present) are logged in order as text with
// their arguments; UpdateSubresource and CreateBuffer keep the bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/platform/Shaders.h"

namespace QelGraphDrawer::Fake3D {

namespace P = Platform3D;

class State;

// Reference bookkeeping shared by every fake object.
class Tracked {
public:
    Tracked(State& state, std::string label) : state(state), label(std::move(label)) {}
    virtual ~Tracked() = default;
    void AddRef() { ++refs; }
    // `byOwner` marks a Release() of the code under test (logged); internal
    // references (a view on its texture, a swap chain on its buffer) are not.
    void DropRef(bool byOwner);
    // Keeps `other` alive for as long as this object lives.
    void Hold(Tracked& other) {
        other.AddRef();
        holds.push_back(&other);
    }
    // Gives back the reference Hold() took.
    void Unhold(Tracked& other);

    State& state;
    const std::string label;
    int refs = 1;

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
    void GetDesc(P::Texture2DDesc* out) override { *out = desc; }
    P::Texture2DDesc desc{};
    // What a Map hands out: rows of State::mapRowPitch(width) bytes; and whether it is mapped now.
    std::vector<std::uint8_t> contents;
    bool mapped = false;
};

struct Call {
    std::string text;
    std::vector<std::uint8_t> data;  // the bytes of UpdateSubresource
};

class State {
public:
    // ---- Configuration
    void SetClientRect(P::WindowHandle window, P::Rect rect) { clientRects[window] = rect; }
    P::Rect ClientRect(P::WindowHandle window) const;
    // Fails the nth (1-based, counted from now) call of `method`; nth 0 fails every one.
    void FailCall(const std::string& method, int nth = 1);
    // Fails the k-th (1-based, counted from now) of all calls that return an HRESULT.
    void FailNthCall(int k);
    // Clears both, and answers failures with E_FAIL again.
    void ClearFailures();
    // What a call failed by FailCall, and one failed by FailNthCall, answers
    // (E_FAIL unless set): a lost device's result, say. A present may be
    // given a success code as well (an occluded window's); a creation that
    // "fails" with one makes nothing.
    P::HResult failWith = P::kFail;
    P::HResult failNthWith = P::kFail;
    // The answer of the call ShouldFail last failed.
    P::HResult Answer() const { return answer; }
    // Every call that returns an HRESULT asks here first.
    bool ShouldFail(const std::string& method);
    // The quality levels CheckMultisampleQualityLevels reports; by default
    // counts 1, 2, 4 and 8 have one in every format and others none.
    void SetQualityLevels(P::Format format, std::uint32_t samples, std::uint32_t levels) {
        qualityLevels[{static_cast<std::uint32_t>(format), samples}] = levels;
    }
    std::uint32_t QualityLevels(P::Format format, std::uint32_t samples) const;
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
    T& Make(const char* kind, Args&&... args) {
        auto object = std::make_unique<T>(*this, std::string(kind) + "#" + std::to_string(++objectCount),
                                          std::forward<Args>(args)...);
        T& result = *object;
        objects.push_back(std::move(object));
        created.push_back(result.label);
        return result;
    }
    void Log(std::string text, std::vector<std::uint8_t> data = {}) { calls.push_back({std::move(text), std::move(data)}); }
    // The context calls of the last frame: from the last OMSetRenderTargets that binds a target.
    std::vector<std::string> CallTexts() const;

    std::vector<Call> calls;            // context calls and Present, in order
    std::vector<std::string> created;   // labels, in creation order
    std::vector<std::string> releases;  // labels, one per Release() of the code under test
    std::vector<std::string> errors;    // misuse the fake noticed (over-release, ...)
    std::vector<FakeBuffer*> buffers;   // every CreateBuffer that succeeded, in order
    int failableCalls = 0;              // HRESULT calls seen so far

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
    std::vector<std::vector<P::InputElementDesc>> inputLayouts;  // semantic names point at the caller's strings
    std::vector<std::string> inputLayoutShaders;                 // the bytecode each layout was checked against
    std::vector<P::Texture2DDesc> textureDescs;
    std::vector<P::DepthStencilViewDesc> depthStencilViewDescs;
    std::vector<std::string> resizeCalls;
    std::vector<std::string> qualityQueries;  // "R8G8B8A8Unorm x4", in order

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> qualityLevels;
    std::map<P::WindowHandle, P::Rect> clientRects;
    std::vector<std::unique_ptr<Tracked>> objects;
    int objectCount = 0;
    P::HResult answer = P::kFail;
    int failAt = 0;  // value of failableCalls that fails; 0 = none
    std::string failMethod;
    int failMethodAt = -1;  // per-method count that fails; 0 = every call
    std::map<std::string, int> methodCounts;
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

    void SetClientRect(P::WindowHandle window, P::Rect rect) { state->SetClientRect(window, rect); }

    std::shared_ptr<State> state;
};

// The state of the system that CreateSystem() made last (a drawer's, after Spaceplot_Create).
std::shared_ptr<State> LatestState();

// Names of the stand-in shader programs, for the creation records.
std::string ShaderName(const void* bytecode);
// The stand-in shader set; tests may change the feature level.
Platform3D::ShaderSet& Shaders();

std::string FormatName(P::Format format);

}  // namespace QelGraphDrawer::Fake3D
