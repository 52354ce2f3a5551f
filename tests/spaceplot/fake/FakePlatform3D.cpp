#include "FakePlatform3D.h"

#include <cstdio>
#include <cstring>

namespace QelGraphDrawer::Fake3D {

namespace {

constexpr P::HResult kInvalidCall = static_cast<P::HResult>(0x887A0001u);  // DXGI_ERROR_INVALID_CALL

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
std::string Num(std::uint64_t v) { return std::to_string(v); }
std::string Num(std::int64_t v) { return std::to_string(v); }

template <class T>
std::string List(std::uint32_t count, const T* items, std::string (*show)(const T&)) {
    if (items == nullptr) {
        return "null";
    }
    std::string text = "[";
    for (std::uint32_t i = 0; i < count; ++i) {
        text += (i ? ", " : "") + show(items[i]);
    }
    return text + "]";
}

std::string TopologyName(P::PrimitiveTopology topology) {
    switch (topology) {
        case P::PrimitiveTopology::LineList: return "LineList";
        case P::PrimitiveTopology::TriangleList: return "TriangleList";
        case P::PrimitiveTopology::TriangleStrip: return "TriangleStrip";
        default: return "Topology" + std::to_string(static_cast<std::uint32_t>(topology));
    }
}

std::vector<std::uint8_t> Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    return data ? std::vector<std::uint8_t>(p, p + size) : std::vector<std::uint8_t>{};
}

using FakeRenderTargetView = FakeObject<P::RenderTargetView>;
using FakeDepthStencilView = FakeObject<P::DepthStencilView>;
using FakeInputLayout = FakeObject<P::InputLayout>;
using FakeVertexShader = FakeObject<P::VertexShader>;
using FakePixelShader = FakeObject<P::PixelShader>;
using FakeRasterizerState = FakeObject<P::RasterizerState>;

class FakeContext : public FakeObject<P::DeviceContext> {
public:
    using FakeObject::FakeObject;

    std::string L(const P::Object* o) const { return state.Label(o); }

    void OMSetRenderTargets(std::uint32_t viewCount, P::RenderTargetView* const* views,
                            P::DepthStencilView* depthStencilView) override {
        std::string list = "null";
        if (views) {
            list = "[";
            for (std::uint32_t i = 0; i < viewCount; ++i) list += (i ? ", " : "") + L(views[i]);
            list += "]";
        }
        state.Log("OMSetRenderTargets(" + Num(std::uint64_t{viewCount}) + ", " + list + ", " + L(depthStencilView) +
                  ")");
    }
    void ClearRenderTargetView(P::RenderTargetView* view, const float c[4]) override {
        state.Log("ClearRenderTargetView(" + L(view) + ", (" + Num(c[0]) + ", " + Num(c[1]) + ", " + Num(c[2]) +
                  ", " + Num(c[3]) + "))");
    }
    void ClearDepthStencilView(P::DepthStencilView* view, std::uint32_t flags, float depth,
                               std::uint8_t stencil) override {
        state.Log("ClearDepthStencilView(" + L(view) + ", " + Num(std::uint64_t{flags}) + ", " + Num(depth) + ", " +
                  Num(std::uint64_t{stencil}) + ")");
    }
    void RSSetViewports(std::uint32_t count, const P::Viewport* viewports) override {
        std::string list = viewports ? "[" : "null";
        for (std::uint32_t i = 0; viewports && i < count; ++i) {
            const P::Viewport& v = viewports[i];
            list += (i ? ", (" : "(") + Num(v.topLeftX) + ", " + Num(v.topLeftY) + ", " + Num(v.width) + ", " +
                    Num(v.height) + ", " + Num(v.minDepth) + ", " + Num(v.maxDepth) + ")";
        }
        if (viewports) list += "]";
        state.Log("RSSetViewports(" + Num(std::uint64_t{count}) + ", " + list + ")");
    }
    void RSSetState(P::RasterizerState* s) override { state.Log("RSSetState(" + L(s) + ")"); }
    void VSSetShader(P::VertexShader* shader, P::ClassInstance* const* instances, std::uint32_t count) override {
        state.Log("VSSetShader(" + L(shader) + ", " + (instances ? "instances" : "null") + ", " +
                  Num(std::uint64_t{count}) + ")");
    }
    void PSSetShader(P::PixelShader* shader, P::ClassInstance* const* instances, std::uint32_t count) override {
        state.Log("PSSetShader(" + L(shader) + ", " + (instances ? "instances" : "null") + ", " +
                  Num(std::uint64_t{count}) + ")");
    }
    std::string Buffers(std::uint32_t count, P::Buffer* const* buffers) const {
        if (!buffers) return "null";
        std::string list = "[";
        for (std::uint32_t i = 0; i < count; ++i) list += (i ? ", " : "") + L(buffers[i]);
        return list + "]";
    }
    void VSSetConstantBuffers(std::uint32_t slot, std::uint32_t count, P::Buffer* const* buffers) override {
        state.Log("VSSetConstantBuffers(" + Num(std::uint64_t{slot}) + ", " + Num(std::uint64_t{count}) + ", " +
                  Buffers(count, buffers) + ")");
    }
    void IASetInputLayout(P::InputLayout* layout) override { state.Log("IASetInputLayout(" + L(layout) + ")"); }
    void IASetVertexBuffers(std::uint32_t slot, std::uint32_t count, P::Buffer* const* buffers,
                            const std::uint32_t* strides, const std::uint32_t* offsets) override {
        const auto show = [](const std::uint32_t& v) { return std::to_string(v); };
        state.Log("IASetVertexBuffers(" + Num(std::uint64_t{slot}) + ", " + Num(std::uint64_t{count}) + ", " +
                  Buffers(count, buffers) + ", " + List<std::uint32_t>(count, strides, +show) + ", " +
                  List<std::uint32_t>(count, offsets, +show) + ")");
    }
    void IASetIndexBuffer(P::Buffer* buffer, P::Format format, std::uint32_t offset) override {
        state.Log("IASetIndexBuffer(" + L(buffer) + ", " + FormatName(format) + ", " + Num(std::uint64_t{offset}) +
                  ")");
    }
    void IASetPrimitiveTopology(P::PrimitiveTopology topology) override {
        state.Log("IASetPrimitiveTopology(" + TopologyName(topology) + ")");
    }
    void Draw(std::uint32_t count, std::uint32_t start) override {
        state.Log("Draw(" + Num(std::uint64_t{count}) + ", " + Num(std::uint64_t{start}) + ")");
    }
    void DrawIndexed(std::uint32_t count, std::uint32_t start, std::int32_t base) override {
        state.Log("DrawIndexed(" + Num(std::uint64_t{count}) + ", " + Num(std::uint64_t{start}) + ", " +
                  Num(std::int64_t{base}) + ")");
    }
    void UpdateSubresource(P::Buffer* resource, std::uint32_t subresource, const P::Box* box, const void* data,
                           std::uint32_t rowPitch, std::uint32_t depthPitch) override {
        // A buffer update copies the whole buffer from `data`.
        const auto* buffer = dynamic_cast<const FakeBuffer*>(resource);
        state.Log("UpdateSubresource(" + L(resource) + ", " + Num(std::uint64_t{subresource}) + ", " +
                      (box ? "box" : "null") + ", " + Num(std::uint64_t{rowPitch}) + ", " +
                      Num(std::uint64_t{depthPitch}) + ")",
                  buffer ? Bytes(data, buffer->desc.byteWidth) : std::vector<std::uint8_t>{});
    }
    void ClearState() override { state.Log("ClearState()"); }
    void ResolveSubresource(P::Texture2D* destination, std::uint32_t destinationSubresource, P::Texture2D* source,
                            std::uint32_t sourceSubresource, P::Format format) override {
        state.Log("ResolveSubresource(" + L(destination) + ", " + Num(std::uint64_t{destinationSubresource}) + ", " +
                  L(source) + ", " + Num(std::uint64_t{sourceSubresource}) + ", " + FormatName(format) + ")");
    }
    void CopyResource(P::Texture2D* destination, P::Texture2D* source) override {
        state.Log("CopyResource(" + L(destination) + ", " + L(source) + ")");
        auto* texture = dynamic_cast<FakeTexture*>(destination);
        if (!texture) return;
        // The copy of a drawn picture: every pixel as PixelByte says.
        const std::uint32_t pitch = State::MapRowPitch(texture->desc.width);
        texture->contents.assign(std::size_t{pitch} * texture->desc.height, 0xEE);
        for (std::uint32_t y = 0; y < texture->desc.height; ++y)
            for (std::uint32_t x = 0; x < texture->desc.width; ++x)
                for (std::uint32_t c = 0; c < 4; ++c)
                    texture->contents[std::size_t{y} * pitch + 4 * x + c] = State::PixelByte(x, y, c);
    }
    P::HResult Map(P::Texture2D* resource, std::uint32_t subresource, P::MapType type, std::uint32_t flags,
                   P::MappedSubresource* mapped) override {
        state.Log("Map(" + L(resource) + ", " + Num(std::uint64_t{subresource}) + ", " +
                  Num(std::uint64_t{static_cast<std::uint32_t>(type)}) + ", " + Num(std::uint64_t{flags}) + ")");
        if (state.ShouldFail("Map")) return state.Answer();
        auto* texture = dynamic_cast<FakeTexture*>(resource);
        if (!texture || texture->desc.usage != P::Usage::Staging || !(texture->desc.cpuAccessFlags & P::kCpuAccessRead)) {
            state.errors.push_back("Map of a texture the CPU cannot read");
            return P::kFail;
        }
        if (texture->mapped) state.errors.push_back("Map of a mapped texture");
        texture->mapped = true;
        if (texture->contents.empty())
            texture->contents.assign(std::size_t{State::MapRowPitch(texture->desc.width)} * texture->desc.height, 0);
        *mapped = {texture->contents.data(), State::MapRowPitch(texture->desc.width), 0};
        return P::kOk;
    }
    void Unmap(P::Texture2D* resource, std::uint32_t subresource) override {
        state.Log("Unmap(" + L(resource) + ", " + Num(std::uint64_t{subresource}) + ")");
        auto* texture = dynamic_cast<FakeTexture*>(resource);
        if (!texture || !texture->mapped) {
            state.errors.push_back("Unmap of a texture that is not mapped");
            return;
        }
        texture->mapped = false;
    }
};

class FakeSwapChain : public FakeObject<P::SwapChain> {
public:
    FakeSwapChain(State& state, std::string label, P::SwapChainDesc desc) : FakeObject(state, std::move(label)),
                                                                            desc(desc) {
        MakeBackBuffer(desc.bufferDesc.width, desc.bufferDesc.height);
    }

    // Like DXGI, a zero size means the size of the window's client area.
    void MakeBackBuffer(std::uint32_t width, std::uint32_t height) {
        const P::Rect client = state.ClientRect(desc.outputWindow);
        FakeTexture& texture = state.Make<FakeTexture>("Texture2D");
        // As the real layer measures a client rectangle: in 64 bits, an inverted one empty.
        texture.desc = {width ? width : Platform::Extent(client.left, client.right),
                        height ? height : Platform::Extent(client.top, client.bottom),
                        1, 1, desc.bufferDesc.format, {1, 0}, P::Usage::Default,
                        P::kBindRenderTarget, 0, 0};
        // The chain keeps the only reference until the buffer is replaced.
        Hold(texture);
        texture.DropRef(false);
        backBuffer = &texture;
    }

    P::HResult GetBuffer(std::uint32_t index, P::Texture2D** surface) override {
        if (state.ShouldFail("GetBuffer")) return state.Answer();
        if (index != 0) return P::kFail;
        backBuffer->AddRef();
        *surface = backBuffer;
        return P::kOk;
    }
    P::HResult ResizeBuffers(std::uint32_t count, std::uint32_t width, std::uint32_t height, P::Format format,
                             std::uint32_t flags) override {
        state.resizeCalls.push_back("ResizeBuffers(" + std::to_string(count) + ", " + std::to_string(width) + ", " +
                                    std::to_string(height) + ", " + FormatName(format) + ", " +
                                    std::to_string(flags) + ")");
        if (state.ShouldFail("ResizeBuffers")) return state.Answer();
        if (backBuffer->refs > 1) {
            state.errors.push_back("ResizeBuffers while " + backBuffer->label + " is still referenced");
            return kInvalidCall;
        }
        Unhold(*backBuffer);
        MakeBackBuffer(width, height);
        return P::kOk;
    }
    P::HResult Present(std::uint32_t interval, std::uint32_t flags) override {
        state.Log("Present(" + std::to_string(interval) + ", " + std::to_string(flags) + ")");
        return state.ShouldFail("Present") ? state.Answer() : P::kOk;
    }

    P::SwapChainDesc desc;
    FakeTexture* backBuffer = nullptr;
};

class FakeDevice : public FakeObject<P::Device> {
public:
    using FakeObject::FakeObject;

    P::HResult CreateBuffer(const P::BufferDesc& desc, const P::SubresourceData* initialData,
                            P::Buffer** buffer) override {
        if (state.ShouldFail("CreateBuffer")) return state.Answer();
        FakeBuffer& b = state.Make<FakeBuffer>("Buffer");
        b.desc = desc;
        b.hasInitialData = initialData != nullptr;
        if (initialData) b.initialData = Bytes(initialData->sysMem, desc.byteWidth);
        state.buffers.push_back(&b);
        *buffer = &b;
        return P::kOk;
    }
    P::HResult CreateTexture2D(const P::Texture2DDesc& desc, const P::SubresourceData* initialData,
                               P::Texture2D** texture) override {
        state.textureDescs.push_back(desc);
        if (initialData) state.errors.push_back("CreateTexture2D with initial data");
        if (state.ShouldFail("CreateTexture2D")) return state.Answer();
        FakeTexture& t = state.Make<FakeTexture>("Texture2D");
        t.desc = desc;
        *texture = &t;
        return P::kOk;
    }
    P::HResult CreateRenderTargetView(P::Texture2D* resource, const P::RenderTargetViewDesc* desc,
                                      P::RenderTargetView** view) override {
        if (desc) state.errors.push_back("CreateRenderTargetView with a description");
        if (state.ShouldFail("CreateRenderTargetView")) return state.Answer();
        auto& v = state.Make<FakeRenderTargetView>("RenderTargetView");
        v.Hold(*dynamic_cast<Tracked*>(resource));
        *view = &v;
        return P::kOk;
    }
    P::HResult CreateDepthStencilView(P::Texture2D* resource, const P::DepthStencilViewDesc* desc,
                                      P::DepthStencilView** view) override {
        if (desc) state.depthStencilViewDescs.push_back(*desc);
        if (state.ShouldFail("CreateDepthStencilView")) return state.Answer();
        auto& v = state.Make<FakeDepthStencilView>("DepthStencilView");
        v.Hold(*dynamic_cast<Tracked*>(resource));
        *view = &v;
        return P::kOk;
    }
    P::HResult CreateVertexShader(const void* bytecode, std::size_t length, P::ClassLinkage* linkage,
                                  P::VertexShader** shader) override {
        CheckBytecode(bytecode, length, linkage);
        if (state.ShouldFail("CreateVertexShader")) return state.Answer();
        *shader = &state.Make<FakeVertexShader>(("VertexShader:" + ShaderName(bytecode)).c_str());
        return P::kOk;
    }
    P::HResult CreatePixelShader(const void* bytecode, std::size_t length, P::ClassLinkage* linkage,
                                 P::PixelShader** shader) override {
        CheckBytecode(bytecode, length, linkage);
        if (state.ShouldFail("CreatePixelShader")) return state.Answer();
        *shader = &state.Make<FakePixelShader>(("PixelShader:" + ShaderName(bytecode)).c_str());
        return P::kOk;
    }
    P::HResult CreateInputLayout(const P::InputElementDesc* elements, std::uint32_t count, const void* bytecode,
                                 std::size_t length, P::InputLayout** layout) override {
        CheckBytecode(bytecode, length, nullptr);
        state.inputLayouts.emplace_back(elements, elements + count);
        state.inputLayoutShaders.push_back(ShaderName(bytecode));
        if (state.ShouldFail("CreateInputLayout")) return state.Answer();
        *layout = &state.Make<FakeInputLayout>(("InputLayout:" + ShaderName(bytecode)).c_str());
        return P::kOk;
    }
    P::HResult CreateRasterizerState(const P::RasterizerDesc& desc, P::RasterizerState** rasterizer) override {
        state.rasterizerDescs.push_back(desc);
        if (state.ShouldFail("CreateRasterizerState")) return state.Answer();
        *rasterizer = &state.Make<FakeRasterizerState>("RasterizerState");
        return P::kOk;
    }
    P::HResult CheckMultisampleQualityLevels(P::Format format, std::uint32_t samples,
                                             std::uint32_t* levels) override {
        state.qualityQueries.push_back(FormatName(format) + " x" + std::to_string(samples));
        if (state.ShouldFail("CheckMultisampleQualityLevels")) return state.Answer();
        *levels = state.QualityLevels(format, samples);
        return P::kOk;
    }

private:
    void CheckBytecode(const void* bytecode, std::size_t length, P::ClassLinkage* linkage) {
        const P::ShaderSet& s = Shaders();
        bool known = false;
        for (const P::ShaderBytecode* b : {&s.backgroundVS, &s.backgroundPS, &s.surfaceVS, &s.surfacePS, &s.curveVS,
                                        &s.curvePS}) {
            known = known || (b->data == bytecode && b->size == length);
        }
        if (!known) state.errors.push_back("shader bytecode that is not one of the six programs");
        if (linkage) state.errors.push_back("shader created with a class linkage");
    }
};

std::weak_ptr<State>& Latest() {
    static std::weak_ptr<State> latest;
    return latest;
}

const unsigned char kBackgroundVS[] = {'B', 'V', 'S', 1};
const unsigned char kBackgroundPS[] = {'B', 'P', 'S', 2, 2};
const unsigned char kSurfaceVS[] = {'S', 'V', 'S', 3, 3, 3};
const unsigned char kSurfacePS[] = {'S', 'P', 'S', 4, 4, 4, 4};
const unsigned char kCurveVS[] = {'C', 'V', 'S', 5, 5, 5, 5, 5};
const unsigned char kCurvePS[] = {'C', 'P', 'S', 6, 6, 6, 6, 6, 6};

}  // namespace

void Tracked::DropRef(bool byOwner) {
    if (byOwner) {
        state.releases.push_back(label);
    }
    if (--refs < 0) {
        state.errors.push_back(label + " released once too often");
        return;
    }
    if (refs == 0) {
        for (Tracked* held : holds) held->DropRef(false);
        holds.clear();
    }
}

void Tracked::Unhold(Tracked& other) {
    for (auto it = holds.begin(); it != holds.end(); ++it) {
        if (*it == &other) {
            holds.erase(it);
            other.DropRef(false);
            return;
        }
    }
}

P::Rect State::ClientRect(P::WindowHandle window) const {
    const auto it = clientRects.find(window);
    return it != clientRects.end() ? it->second : P::Rect{0, 0, 800, 600};
}

void State::FailCall(const std::string& method, int nth) {
    failMethod = method;
    failMethodAt = nth == 0 ? 0 : methodCounts[method] + nth;
}

void State::FailNthCall(int k) { failAt = failableCalls + k; }

void State::ClearFailures() {
    failWith = P::kFail;
    failNthWith = P::kFail;
    failAt = 0;
    failMethod.clear();
    failMethodAt = -1;
}

bool State::ShouldFail(const std::string& method) {
    ++failableCalls;
    const int count = ++methodCounts[method];
    if (failAt != 0 && failableCalls == failAt) {
        answer = failNthWith;
        return true;
    }
    answer = failWith;
    return method == failMethod && (failMethodAt == 0 || failMethodAt == count);
}

std::uint32_t State::QualityLevels(P::Format format, std::uint32_t samples) const {
    const auto it = qualityLevels.find({static_cast<std::uint32_t>(format), samples});
    if (it != qualityLevels.end()) return it->second;
    return samples == 1 || samples == 2 || samples == 4 || samples == 8 ? 1 : 0;
}

std::string State::Label(const P::Object* object) const {
    if (object == nullptr) return "null";
    const auto* tracked = dynamic_cast<const Tracked*>(object);
    return tracked ? tracked->label : "foreign";
}

std::vector<std::string> State::Leaks() const {
    std::vector<std::string> leaks;
    for (const auto& object : objects) {
        if (object->refs != 0) leaks.push_back(object->label + " has " + std::to_string(object->refs) + " left");
    }
    return leaks;
}

std::vector<std::string> State::CallTexts() const {
    std::vector<std::string> texts;
    for (const Call& call : calls) texts.push_back(call.text);
    return texts;
}

bool FakeSystem::GetClientRect(P::WindowHandle window, P::Rect* rect) {
    *rect = state->ClientRect(window);
    return true;
}

P::HResult FakeSystem::D3D11CreateDeviceAndSwapChain(P::Adapter* adapter, P::DriverType driverType,
                                                     P::SoftwareModule* software, std::uint32_t flags,
                                                     const P::FeatureLevel* featureLevels,
                                                     std::uint32_t featureLevelCount, std::uint32_t sdkVersion,
                                                     const P::SwapChainDesc* swapChainDesc,
                                                     P::SwapChain** swapChain, P::Device** device,
                                                     P::FeatureLevel* featureLevel,
                                                     P::DeviceContext** immediateContext) {
    State::DeviceRequest request;
    request.driverType = driverType;
    request.flags = flags;
    request.featureLevels.assign(featureLevels, featureLevels + featureLevelCount);
    request.sdkVersion = sdkVersion;
    request.swapChainDesc = *swapChainDesc;
    request.adapterNull = adapter == nullptr;
    request.softwareNull = software == nullptr;
    state->deviceRequests.push_back(request);
    if (state->ShouldFail("D3D11CreateDeviceAndSwapChain")) return state->Answer();
    auto& d = state->Make<FakeDevice>("Device");
    auto& c = state->Make<FakeContext>("DeviceContext");
    auto& s = state->Make<FakeSwapChain>("SwapChain", *swapChainDesc);
    *device = &d;
    *immediateContext = &c;
    *swapChain = &s;
    if (featureLevel) *featureLevel = featureLevels[0];
    return P::kOk;
}

std::shared_ptr<State> LatestState() { return Latest().lock(); }

Platform3D::ShaderSet& Shaders() {
    static P::ShaderSet set{{kBackgroundVS, sizeof kBackgroundVS}, {kBackgroundPS, sizeof kBackgroundPS},
                         {kSurfaceVS, sizeof kSurfaceVS},       {kSurfacePS, sizeof kSurfacePS},
                         {kCurveVS, sizeof kCurveVS},           {kCurvePS, sizeof kCurvePS},
                         0xa000};
    return set;
}

std::string ShaderName(const void* bytecode) {
    const P::ShaderSet& s = Shaders();
    if (bytecode == s.backgroundVS.data) return "BackgroundVS";
    if (bytecode == s.backgroundPS.data) return "BackgroundPS";
    if (bytecode == s.surfaceVS.data) return "SurfaceVS";
    if (bytecode == s.surfacePS.data) return "SurfacePS";
    if (bytecode == s.curveVS.data) return "CurveVS";
    if (bytecode == s.curvePS.data) return "CurvePS";
    return "unknown";
}

std::string FormatName(P::Format format) {
    switch (format) {
        case P::Format::Unknown: return "Unknown";
        case P::Format::R16Uint: return "R16Uint";
        case P::Format::R32Uint: return "R32Uint";
        case P::Format::R8G8B8A8Unorm: return "R8G8B8A8Unorm";
        case P::Format::D24UnormS8Uint: return "D24UnormS8Uint";
        case P::Format::R32G32B32A32Float: return "R32G32B32A32Float";
    }
    return "Format" + std::to_string(static_cast<std::uint32_t>(format));
}

}  // namespace QelGraphDrawer::Fake3D

namespace QelGraphDrawer {

const Platform3D::ShaderSet& Platform3D::CompiledShaders() { return Fake3D::Shaders(); }

std::unique_ptr<Platform3D::System> Platform3D::CreateSystem() {
    auto system = std::make_unique<Fake3D::FakeSystem>();
    Fake3D::Latest() = system->state;
    return system;
}

}  // namespace QelGraphDrawer
