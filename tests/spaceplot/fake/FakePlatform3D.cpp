/*
 * Replaces Direct3D 11, DXGI and a few window calls with objects that draw nothing and write what
 * they are asked into one shared State. CreateSystem hands out a FakeSystem, which makes the
 * device, context and swap chain; as they share its State, calls, object ids and reference counts
 * form a single ordered record that a test reads through LatestState. A call that can fail is
 * recorded first and then asks for an injected failure, because ResultOf writes into the last
 * record. Wrong use is mostly added to a misuse list while the call goes on, so a test can see it
 * afterwards. Reference counts follow who holds what, which lets Leaks and ResizeBuffers find
 * forgotten references.
 */
#include "FakePlatform3D.h"

#include <cstdio>
#include <cstring>

namespace QelGraphDrawer::Fake3D {

namespace {

constexpr P::HResult kInvalidCall = static_cast<P::HResult>(0x887A0001u);  // DXGI_ERROR_INVALID_CALL

// %g keeps six significant digits, so the float 0.1f, widened to double, reads 0.1 and one third
// reads 0.333333. Values that differ only beyond that look the same in the log.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
// A 32-bit integer converts equally well to all three overloads, which makes a bare call
// ambiguous. Callers therefore widen it themselves with std::uint64_t{...} or std::int64_t{...}; a
// float is promoted to double without help.
std::string Num(std::uint64_t v) { return std::to_string(v); }
std::string Num(std::int64_t v) { return std::to_string(v); }

// Formats an array argument, for example {4, 8} as "[4, 8]". A null array gives "null" whatever
// the count, and an array with count 0 gives "[]", so the log keeps the two apart.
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
        // A value outside the three names keeps its number, so two different topologies never
        // share a text.
        default: return "Topology" + std::to_string(static_cast<std::uint32_t>(topology));
    }
}

// Copies the caller's memory, so the record stays valid after that memory is changed or freed.
// Null gives an empty vector whatever the size; otherwise `size` bytes must be readable.
std::vector<std::uint8_t> Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    return data ? std::vector<std::uint8_t>(p, p + size) : std::vector<std::uint8_t>{};
}

// The result of the call recorded last, as the injected failures make it; kept in its record.
P::HResult ResultOf(State& state, std::string_view name) {
    // Record or Log must have run for this very call, with nothing recorded in between, or the
    // result lands in another call's record.
    const P::HResult hr = state.Injected(name);
    state.Last().result = hr;
    return hr;
}

// Records a creation call; on success makes the object with one reference for
// the caller and lets `setup` fill it in.
template <class T, class Out, class Setup>
P::HResult Create(State& state, std::string_view name, int target, const std::string& kind, Out** out,
                  Setup setup) {
    state.Record(name, target);
    const P::HResult hr = ResultOf(state, name);
    // A failed creation leaves *out as it was and makes no object, so it uses up no id and `setup`
    // does not run.
    if (P::Failed(hr)) return hr;
    T& made = state.Make<T>(kind);
    // Still the record of this creation call, since its id has to be noted there before anything
    // else is recorded.
    state.Last().created = made.id;
    setup(made);
    *out = &made;
    return hr;
}
constexpr auto kNoSetup = [](auto&) {};

using FakeRenderTargetView = FakeObject<P::RenderTargetView>;
using FakeDepthStencilView = FakeObject<P::DepthStencilView>;
using FakeInputLayout = FakeObject<P::InputLayout>;
using FakeVertexShader = FakeObject<P::VertexShader>;
using FakePixelShader = FakeObject<P::PixelShader>;
using FakeRasterizerState = FakeObject<P::RasterizerState>;
using FakeShaderResourceView = FakeObject<P::ShaderResourceView>;
using FakeSamplerState = FakeObject<P::SamplerState>;
using FakeBlendState = FakeObject<P::BlendState>;

// Turns each context call into one line of text. It keeps no bindings and takes no reference on
// what is bound, so an object released while still set on the context is not noticed here. Only
// CopyResource, Map and Unmap change anything besides the log, namely the texture's contents and
// its mapped flag.
class FakeContext : public FakeObject<P::DeviceContext> {
public:
    using FakeObject::FakeObject;

    std::string L(const P::Object* o) const { return state.Label(o); }

    void OMSetRenderTargets(std::uint32_t viewCount, P::RenderTargetView* const* views,
                            P::DepthStencilView* depthStencilView) override {
        // An unbind with a null array reads "null", while an array of null views reads "[null]",
        // so both forms can be told apart in the log.
        std::string list = "null";
        if (views) {
            list = "[";
            for (std::uint32_t i = 0; i < viewCount; ++i) list += (i ? ", " : "") + L(views[i]);
            list += "]";
        }
        state.Log(id, "OMSetRenderTargets(" + Num(std::uint64_t{viewCount}) + ", " + list + ", " + L(depthStencilView) +
                  ")");
    }
    void ClearRenderTargetView(P::RenderTargetView* view, const float c[4]) override {
        // All four components are read, so the colour must not be null here, unlike the blend
        // factor in OMSetBlendState.
        state.Log(id, "ClearRenderTargetView(" + L(view) + ", (" + Num(c[0]) + ", " + Num(c[1]) + ", " + Num(c[2]) +
                  ", " + Num(c[3]) + "))");
    }
    void ClearDepthStencilView(P::DepthStencilView* view, std::uint32_t flags, float depth,
                               std::uint8_t stencil) override {
        state.Log(id, "ClearDepthStencilView(" + L(view) + ", " + Num(std::uint64_t{flags}) + ", " + Num(depth) + ", " +
                  Num(std::uint64_t{stencil}) + ")");
    }
    void RSSetViewports(std::uint32_t count, const P::Viewport* viewports) override {
        // Each viewport is a group of six numbers, so one covering 800 by 600 with the full depth
        // range gives "RSSetViewports(1, [(0, 0, 800, 600, 0, 1)])". Without an array the loop is
        // skipped and no bracket is closed.
        std::string list = viewports ? "[" : "null";
        for (std::uint32_t i = 0; viewports && i < count; ++i) {
            const P::Viewport& v = viewports[i];
            list += (i ? ", (" : "(") + Num(v.topLeftX) + ", " + Num(v.topLeftY) + ", " + Num(v.width) + ", " +
                    Num(v.height) + ", " + Num(v.minDepth) + ", " + Num(v.maxDepth) + ")";
        }
        if (viewports) list += "]";
        state.Log(id, "RSSetViewports(" + Num(std::uint64_t{count}) + ", " + list + ")");
    }
    void RSSetState(P::RasterizerState* s) override { state.Log(id, "RSSetState(" + L(s) + ")"); }
    void VSSetShader(P::VertexShader* shader, P::ClassInstance* const* instances, std::uint32_t count) override {
        // Class instances appear only as present or null; their number comes from `count`, and the
        // array itself is not read.
        state.Log(id, "VSSetShader(" + L(shader) + ", " + (instances ? "instances" : "null") + ", " +
                  Num(std::uint64_t{count}) + ")");
    }
    void PSSetShader(P::PixelShader* shader, P::ClassInstance* const* instances, std::uint32_t count) override {
        state.Log(id, "PSSetShader(" + L(shader) + ", " + (instances ? "instances" : "null") + ", " +
                  Num(std::uint64_t{count}) + ")");
    }
    // An array argument of objects, by label.
    template <class T>
    std::string Objects(std::uint32_t count, T* const* items) const {
        if (!items) return "null";
        std::string list = "[";
        for (std::uint32_t i = 0; i < count; ++i) list += (i ? ", " : "") + L(items[i]);
        return list + "]";
    }
    void VSSetConstantBuffers(std::uint32_t slot, std::uint32_t count, P::Buffer* const* buffers) override {
        state.Log(id, "VSSetConstantBuffers(" + Num(std::uint64_t{slot}) + ", " + Num(std::uint64_t{count}) + ", " +
                  Objects(count, buffers) + ")");
    }
    void IASetInputLayout(P::InputLayout* layout) override { state.Log(id, "IASetInputLayout(" + L(layout) + ")"); }
    void PSSetShaderResources(std::uint32_t slot, std::uint32_t count, P::ShaderResourceView* const* views) override {
        state.Log(id, "PSSetShaderResources(" + Num(std::uint64_t{slot}) + ", " + Num(std::uint64_t{count}) + ", " +
                  Objects(count, views) + ")");
    }
    void PSSetSamplers(std::uint32_t slot, std::uint32_t count, P::SamplerState* const* samplers) override {
        state.Log(id, "PSSetSamplers(" + Num(std::uint64_t{slot}) + ", " + Num(std::uint64_t{count}) + ", " +
                  Objects(count, samplers) + ")");
    }
    void OMSetBlendState(P::BlendState* blend, const float factor[4], std::uint32_t mask) override {
        // The factor's values are not written, only whether one was given. The mask is printed in
        // decimal, so a mask with all bits set reads 4294967295.
        state.Log(id, "OMSetBlendState(" + L(blend) + ", " + (factor ? "factor" : "null") + ", " +
                  Num(std::uint64_t{mask}) + ")");
    }
    void IASetVertexBuffers(std::uint32_t slot, std::uint32_t count, P::Buffer* const* buffers,
                            const std::uint32_t* strides, const std::uint32_t* offsets) override {
        // List takes a plain function pointer. The unary plus below turns this lambda, which
        // captures nothing, into one.
        const auto show = [](const std::uint32_t& v) { return std::to_string(v); };
        state.Log(id, "IASetVertexBuffers(" + Num(std::uint64_t{slot}) + ", " + Num(std::uint64_t{count}) + ", " +
                  Objects(count, buffers) + ", " + List<std::uint32_t>(count, strides, +show) + ", " +
                  List<std::uint32_t>(count, offsets, +show) + ")");
    }
    void IASetIndexBuffer(P::Buffer* buffer, P::Format format, std::uint32_t offset) override {
        state.Log(id, "IASetIndexBuffer(" + L(buffer) + ", " + FormatName(format) + ", " + Num(std::uint64_t{offset}) +
                  ")");
    }
    void IASetPrimitiveTopology(P::PrimitiveTopology topology) override {
        state.Log(id, "IASetPrimitiveTopology(" + TopologyName(topology) + ")");
    }
    void Draw(std::uint32_t count, std::uint32_t start) override {
        state.Log(id, "Draw(" + Num(std::uint64_t{count}) + ", " + Num(std::uint64_t{start}) + ")");
    }
    void DrawIndexed(std::uint32_t count, std::uint32_t start, std::int32_t base) override {
        // The base vertex is signed and takes the signed overload, so -1 is printed as -1 and not
        // as a huge unsigned number.
        state.Log(id, "DrawIndexed(" + Num(std::uint64_t{count}) + ", " + Num(std::uint64_t{start}) + ", " +
                  Num(std::int64_t{base}) + ")");
    }
    void UpdateSubresource(P::Buffer* resource, std::uint32_t subresource, const P::Box* box, const void* data,
                           std::uint32_t rowPitch, std::uint32_t depthPitch) override {
        // A buffer update copies the whole buffer from `data`, or the bytes of the box.
        const auto* buffer = dynamic_cast<const FakeBuffer*>(resource);
        // With a box from left 16 to right 80, 64 bytes are read from the start of `data`; without
        // one, the buffer's whole byteWidth is read. The caller's memory must be at least that
        // long. The bytes go only into the log entry, and the buffer's initialData keeps what it
        // was created with.
        const std::uint32_t bytes = box ? box->right - box->left : buffer ? buffer->desc.byteWidth : 0;
        state.Log(id, "UpdateSubresource(" + L(resource) + ", " + Num(std::uint64_t{subresource}) + ", " +
                      (box ? "box" : "null") + ", " + Num(std::uint64_t{rowPitch}) + ", " +
                      Num(std::uint64_t{depthPitch}) + ")",
                  buffer ? Bytes(data, bytes) : std::vector<std::uint8_t>{});
    }
    void ClearState() override { state.Log(id, "ClearState()"); }
    void ResolveSubresource(P::Texture2D* destination, std::uint32_t destinationSubresource, P::Texture2D* source,
                            std::uint32_t sourceSubresource, P::Format format) override {
        state.Log(id, "ResolveSubresource(" + L(destination) + ", " + Num(std::uint64_t{destinationSubresource}) + ", " +
                  L(source) + ", " + Num(std::uint64_t{sourceSubresource}) + ", " + FormatName(format) + ")");
    }
    void CopyResource(P::Texture2D* destination, P::Texture2D* source) override {
        // The source is named in the log but its contents are not read. What lands in the
        // destination is made up here, so a reader's handling of the bytes can be checked without
        // any drawing.
        state.Log(id, "CopyResource(" + L(destination) + ", " + L(source) + ")");
        auto* texture = dynamic_cast<FakeTexture*>(destination);
        if (!texture) return;
        if (texture->desc.format == P::Format::R32G32B32A32Float) {
            // A one-pixel floating-point copy (a pick's): the pixel the test set.
            texture->contents.assign(std::size_t{State::MapRowPitch(texture->desc.width)} * texture->desc.height, 0xEE);
            // Only the start of the buffer gets the pixel; the rest keeps the 0xEE filler, so
            // reading from the wrong place gives a visibly different value. The destination must
            // have room for the whole of floatPixel.
            std::memcpy(texture->contents.data(), state.floatPixel, sizeof state.floatPixel);
            return;
        }
        // The copy of a drawn picture: every pixel as PixelByte says.
        const std::uint32_t pitch = State::MapRowPitch(texture->desc.width);
        // Rows start `pitch` bytes apart, which must be at least 4 * width. Were the pitch 64,
        // channel 1 of pixel (3, 2) would be at 2 * 64 + 4 * 3 + 1 = 141. Bytes past the last
        // pixel of a row stay 0xEE, so code that takes padding for pixels shows up.
        texture->contents.assign(std::size_t{pitch} * texture->desc.height, 0xEE);
        for (std::uint32_t y = 0; y < texture->desc.height; ++y)
            for (std::uint32_t x = 0; x < texture->desc.width; ++x)
                for (std::uint32_t c = 0; c < 4; ++c)
                    texture->contents[std::size_t{y} * pitch + 4 * x + c] = State::PixelByte(x, y, c);
    }
    P::HResult Map(P::Texture2D* resource, std::uint32_t subresource, P::MapType type, std::uint32_t flags,
                   P::MappedSubresource* mapped) override {
        state.Log(id, "Map(" + L(resource) + ", " + Num(std::uint64_t{subresource}) + ", " +
                  Num(std::uint64_t{static_cast<std::uint32_t>(type)}) + ", " + Num(std::uint64_t{flags}) + ")");
        // An injected failure returns before the texture is looked at, so it leaves `mapped`
        // unwritten and the texture unmapped, and no Unmap may follow.
        if (const P::HResult hr = ResultOf(state, "Map"); P::Failed(hr)) return hr;
        auto* texture = dynamic_cast<FakeTexture*>(resource);
        // Only a staging texture created with CPU read access can be mapped. The object must also
        // be one of this file's textures, or the cast gives null and the call fails in the same
        // way.
        if (!texture || texture->desc.usage != P::Usage::Staging || !(texture->desc.cpuAccessFlags & P::kCpuAccessRead)) {
            state.misuse.push_back("Map of a texture the CPU cannot read");
            // ResultOf has already noted success for this call, so the record is corrected to
            // match what the caller gets.
            state.Last().result = P::kFail;
            return P::kFail;
        }
        // Mapping twice is noted but still succeeds. The flag is not a counter: one Unmap ends
        // both.
        if (texture->mapped) state.misuse.push_back("Map of a mapped texture");
        texture->mapped = true;
        // A texture nothing was copied into reads as zeros. The caller gets a pointer into
        // `contents`, so the vector must exist before the pointer is taken and must not change
        // size until Unmap.
        if (texture->contents.empty())
            texture->contents.assign(std::size_t{State::MapRowPitch(texture->desc.width)} * texture->desc.height, 0);
        *mapped = {texture->contents.data(), State::MapRowPitch(texture->desc.width), 0};
        return P::kOk;
    }
    void Unmap(P::Texture2D* resource, std::uint32_t subresource) override {
        state.Log(id, "Unmap(" + L(resource) + ", " + Num(std::uint64_t{subresource}) + ")");
        auto* texture = dynamic_cast<FakeTexture*>(resource);
        // Covers both a second Unmap and one after a failed Map, since neither finds the flag set.
        if (!texture || !texture->mapped) {
            state.misuse.push_back("Unmap of a texture that is not mapped");
            return;
        }
        texture->mapped = false;
    }
};

// Keeps one back buffer, held by the chain itself, and hands out counted references to it.
// MakeBackBuffer must run before any other use, because `backBuffer` is null until then and
// GetBuffer and ResizeBuffers read it unchecked.
class FakeSwapChain : public FakeObject<P::SwapChain> {
public:
    // The back buffer is made by the caller once the swap chain has its id:
    // made here, it would take the id the swap chain's label already names.
    FakeSwapChain(State& state, std::string label, P::SwapChainDesc desc) : FakeObject(state, std::move(label)),
                                                                            desc(desc) {}

    // Like DXGI, a zero size means the size of the window's client area.
    void MakeBackBuffer(std::uint32_t width, std::uint32_t height) {
        // Width and height fall back separately: with a client area of 800 by 600, a request for 0
        // by 300 gives a buffer of 800 by 300.
        const P::Rect client = state.ClientRect(desc.outputWindow);
        FakeTexture& texture = state.Make<FakeTexture>("Texture2D");
        // As the real layer measures a client rectangle: in 64 bits, an inverted one empty.
        texture.desc = {width ? width : Platform::Extent(client.left, client.right),
                        height ? height : Platform::Extent(client.top, client.bottom),
                        1, 1, desc.bufferDesc.format, {1, 0}, P::Usage::Default,
                        P::kBindRenderTarget, 0, 0};
        // The chain keeps the only reference until the buffer is replaced.
        Hold(texture);
        // Gives up the reference Make created, leaving the one taken by Hold. The other order
        // would bring the count to zero in between. Passing false keeps this out of the list of
        // releases made by the code under test.
        texture.DropRef(false);
        backBuffer = &texture;
    }

    P::HResult GetBuffer(std::uint32_t index, P::Texture2D** surface) override {
        state.Record("GetBuffer", id);
        if (const P::HResult hr = ResultOf(state, "GetBuffer"); P::Failed(hr)) return hr;
        // Only buffer 0 exists. Any other index fails, and the success already noted is
        // overwritten.
        if (index != 0) {
            state.Last().result = P::kFail;
            return P::kFail;
        }
        // The caller owns this reference and must release it, or the next ResizeBuffers fails.
        backBuffer->AddRef();
        *surface = backBuffer;
        return P::kOk;
    }
    P::HResult ResizeBuffers(std::uint32_t count, std::uint32_t width, std::uint32_t height, P::Format format,
                             std::uint32_t flags) override {
        // Noted before any failure is decided, so the list also holds attempts that did not
        // succeed.
        state.resizeCalls.push_back("ResizeBuffers(" + std::to_string(count) + ", " + std::to_string(width) + ", " +
                                    std::to_string(height) + ", " + FormatName(format) + ", " +
                                    std::to_string(flags) + ")");
        state.Record("ResizeBuffers", id);
        if (const P::HResult hr = ResultOf(state, "ResizeBuffers"); P::Failed(hr)) return hr;
        // One reference is the chain's own. More means that a caller still has the buffer from
        // GetBuffer or that a view on it is alive, since a view holds its texture. As in DXGI, the
        // resize is then refused, and the old buffer stays in place.
        if (backBuffer->Refs() > 1) {
            state.misuse.push_back("ResizeBuffers while " + backBuffer->label + " is still referenced");
            state.Last().result = kInvalidCall;
            return kInvalidCall;
        }
        // Lets go of the old buffer, whose count falls to zero, before the new one is made and
        // takes its place in `backBuffer`. The new buffer has its own id and takes its format from
        // `desc`: `count`, `format` and `flags` go only into the text.
        Unhold(*backBuffer);
        MakeBackBuffer(width, height);
        return P::kOk;
    }
    P::HResult Present(std::uint32_t interval, std::uint32_t flags) override {
        state.Log(id, "Present(" + std::to_string(interval) + ", " + std::to_string(flags) + ")");
        return ResultOf(state, "Present");
    }

    P::SwapChainDesc desc;
    FakeTexture* backBuffer = nullptr;
};

// Makes the fake resources and keeps what they were asked to be. Most descriptions are stored
// before the call can fail, so those lists also contain requests that an injected failure turned
// down. Buffers are the exception, listed only once made. Each creation goes through Create, which
// records the call and links it to the new object.
class FakeDevice : public FakeObject<P::Device> {
public:
    using FakeObject::FakeObject;

    P::HResult CreateBuffer(const P::BufferDesc& desc, const P::SubresourceData* initialData,
                            P::Buffer** buffer) override {
        return Create<FakeBuffer>(state, "CreateBuffer", id, "Buffer", buffer, [&](FakeBuffer& b) {
            b.desc = desc;
            // Kept apart from the bytes: a description whose sysMem is null still counts as
            // initial data, although the copy is then empty.
            b.hasInitialData = initialData != nullptr;
            if (initialData) b.initialData = Bytes(initialData->sysMem, desc.byteWidth);
            state.buffers.push_back(&b);
        });
    }
    P::HResult CreateTexture2D(const P::Texture2DDesc& desc, const P::SubresourceData* initialData,
                               P::Texture2D** texture) override {
        // Stored before Create, so a failed creation leaves its description in the list and
        // positions there need not match the textures made.
        state.textureDescs.push_back(desc);
        // Only a texture made once and never written again starts with data.
        if (initialData && desc.usage != P::Usage::Immutable) state.misuse.push_back("CreateTexture2D with initial data");
        if (!initialData && desc.usage == P::Usage::Immutable) state.misuse.push_back("an immutable texture without data");
        return Create<FakeTexture>(state, "CreateTexture2D", id, "Texture2D", texture, [&](FakeTexture& t) {
            t.desc = desc;
            if (!initialData) return;
            // 4 bytes a pixel: the only formats made with data.
            const std::size_t row = std::size_t{4} * desc.width;
            // A pitch larger than the row is fine. With width 3 and pitch 16, a row is 12 bytes:
            // bytes 0 to 11 and 16 to 27 are taken, and the padding is left out. If the pitch is
            // too short, the loop below copies nothing, so it never reads overlapping rows.
            if (initialData->sysMemPitch < row) state.misuse.push_back("initial data rows shorter than the texture's");
            for (std::uint32_t y = 0; y < desc.height && initialData->sysMemPitch >= row; ++y) {
                const auto* from = static_cast<const std::uint8_t*>(initialData->sysMem) + std::size_t{y} * initialData->sysMemPitch;
                t.initialData.insert(t.initialData.end(), from, from + row);
            }
        });
    }
    P::HResult CreateRenderTargetView(P::Texture2D* resource, const P::RenderTargetViewDesc* desc,
                                      P::RenderTargetView** view) override {
        if (desc) state.misuse.push_back("CreateRenderTargetView with a description");
        // The view takes a reference on its texture and gives it back when its own count reaches
        // zero, so a caller may release the texture first. The cast goes sideways from the
        // interface to the tracking base, so `resource` must be a texture made by this fake and
        // not null.
        return Create<FakeRenderTargetView>(state, "CreateRenderTargetView", id, "RenderTargetView", view,
                                        [&](Tracked& v) { v.Hold(*dynamic_cast<Tracked*>(resource)); });
    }
    P::HResult CreateDepthStencilView(P::Texture2D* resource, const P::DepthStencilViewDesc* desc,
                                      P::DepthStencilView** view) override {
        // A view made without a description adds nothing, so this list can be shorter than the
        // number of views.
        if (desc) state.depthStencilViewDescs.push_back(*desc);
        return Create<FakeDepthStencilView>(state, "CreateDepthStencilView", id, "DepthStencilView", view,
                                        [&](Tracked& v) { v.Hold(*dynamic_cast<Tracked*>(resource)); });
    }
    P::HResult CreateVertexShader(const void* bytecode, std::size_t length, P::ClassLinkage* linkage,
                                  P::VertexShader** shader) override {
        CheckBytecode(bytecode, length, linkage);
        // The program's name becomes part of the kind, as in "VertexShader:SurfaceVS", so a leak
        // report says which shader was left over.
        return Create<FakeVertexShader>(state, "CreateVertexShader", id, "VertexShader:" + ShaderName(bytecode), shader, kNoSetup);
    }
    P::HResult CreatePixelShader(const void* bytecode, std::size_t length, P::ClassLinkage* linkage,
                                 P::PixelShader** shader) override {
        CheckBytecode(bytecode, length, linkage);
        return Create<FakePixelShader>(state, "CreatePixelShader", id, "PixelShader:" + ShaderName(bytecode), shader, kNoSetup);
    }
    P::HResult CreateInputLayout(const P::InputElementDesc* elements, std::uint32_t count, const void* bytecode,
                                 std::size_t length, P::InputLayout** layout) override {
        CheckBytecode(bytecode, length, nullptr);
        // The two lists grow together: entry i of inputLayoutShaders names the program that layout
        // i was made for. The elements are copied, so `elements` must point to `count` entries but
        // need not outlive the call.
        state.inputLayouts.emplace_back(elements, elements + count);
        state.inputLayoutShaders.push_back(ShaderName(bytecode));
        return Create<FakeInputLayout>(state, "CreateInputLayout", id, "InputLayout:" + ShaderName(bytecode), layout, kNoSetup);
    }
    P::HResult CreateRasterizerState(const P::RasterizerDesc& desc, P::RasterizerState** rasterizer) override {
        state.rasterizerDescs.push_back(desc);
        return Create<FakeRasterizerState>(state, "CreateRasterizerState", id, "RasterizerState", rasterizer,
                                           kNoSetup);
    }
    P::HResult CreateShaderResourceView(P::Texture2D* resource, const P::ShaderResourceViewDesc* desc,
                                        P::ShaderResourceView** view) override {
        if (desc) state.misuse.push_back("CreateShaderResourceView with a description");
        auto* texture = dynamic_cast<FakeTexture*>(resource);
        // The missing flag is noted, yet creation goes on. A resource that is no texture of this
        // file is noted too, but must still be a tracked object for the hold below.
        if (!texture || !(texture->desc.bindFlags & P::kBindShaderResource))
            state.misuse.push_back("CreateShaderResourceView of a texture not bound as a shader resource");
        return Create<FakeShaderResourceView>(state, "CreateShaderResourceView", id, "ShaderResourceView", view,
                                              [&](Tracked& v) { v.Hold(*dynamic_cast<Tracked*>(resource)); });
    }
    P::HResult CreateSamplerState(const P::SamplerDesc& desc, P::SamplerState** sampler) override {
        state.samplerDescs.push_back(desc);
        return Create<FakeSamplerState>(state, "CreateSamplerState", id, "SamplerState", sampler, kNoSetup);
    }
    P::HResult CreateBlendState(const P::BlendDesc& desc, P::BlendState** blend) override {
        state.blendDescs.push_back(desc);
        return Create<FakeBlendState>(state, "CreateBlendState", id, "BlendState", blend, kNoSetup);
    }
    P::HResult CheckMultisampleQualityLevels(P::Format format, std::uint32_t samples,
                                             std::uint32_t* levels) override {
        // The question is kept as text such as "R8G8B8A8Unorm x4", and it is kept even when the
        // query itself is made to fail.
        state.qualityQueries.push_back(FormatName(format) + " x" + std::to_string(samples));
        state.Record("CheckMultisampleQualityLevels", id);
        if (const P::HResult hr = ResultOf(state, "CheckMultisampleQualityLevels"); P::Failed(hr)) return hr;
        *levels = state.QualityLevels(format, samples);
        return P::kOk;
    }

private:
    // A program is recognised by its address together with its length, not by its contents. A copy
    // of the bytes therefore counts as unknown, and so does the right pointer with the wrong size.
    void CheckBytecode(const void* bytecode, std::size_t length, P::ClassLinkage* linkage) {
        const P::ShaderSet& s = Shaders();
        bool known = false;
        for (const P::ShaderBytecode* b : {&s.backgroundVS, &s.backgroundPS, &s.surfaceVS, &s.surfacePS, &s.curveVS,
                                        &s.curvePS, &s.pickVS, &s.pickPS, &s.heightSurfaceVS, &s.labelVS,
                                        &s.labelPS}) {
            known = known || (b->data == bytecode && b->size == length);
        }
        if (!known) state.misuse.push_back("shader bytecode that is not one of the eleven programs");
        if (linkage) state.misuse.push_back("shader created with a class linkage");
    }
};

// Remembers the State of the last system created without keeping it alive. Being a static inside a
// function, it is ready on first use, whatever order other statics are built in.
std::weak_ptr<State>& Latest() {
    static std::weak_ptr<State> latest;
    return latest;
}

// Nothing runs these programs or reads their bytes; they only need separate addresses. Length
// alone would not do: kBackgroundVS and kLabelVS are both 4 bytes long.
const unsigned char kBackgroundVS[] = {'B', 'V', 'S', 1};
const unsigned char kBackgroundPS[] = {'B', 'P', 'S', 2, 2};
const unsigned char kSurfaceVS[] = {'S', 'V', 'S', 3, 3, 3};
const unsigned char kSurfacePS[] = {'S', 'P', 'S', 4, 4, 4, 4};
const unsigned char kCurveVS[] = {'C', 'V', 'S', 5, 5, 5, 5, 5};
const unsigned char kCurvePS[] = {'C', 'P', 'S', 6, 6, 6, 6, 6, 6};
const unsigned char kPickVS[] = {'K', 'V', 'S', 7, 7, 7, 7, 7, 7, 7};
const unsigned char kPickPS[] = {'K', 'P', 'S', 8, 8, 8, 8, 8, 8, 8, 8};
const unsigned char kHeightSurfaceVS[] = {'H', 'V', 'S', 7, 7, 7, 7, 7, 7, 7};
const unsigned char kLabelVS[] = {'L', 'V', 'S', 9};
const unsigned char kLabelPS[] = {'L', 'P', 'S', 9, 9};

}  // namespace

// Tells the recorder what sort of call each name is: one that makes an object, one that can fail,
// or one that does neither. The names are spelled as in the calls above and below, so renaming one
// means changing both places. The table is built once and returned by reference.
const Recording::CallTable& Calls3D() {
    using Recording::CallKind;
    constexpr CallKind kPlain = CallKind::Plain, kResult = CallKind::Result, kCreation = CallKind::Creation;
    // Their arguments are in the trace's text, not in the log.
    static const Recording::CallTable table{
        // the system
        {"GetClientRect", kPlain, {}},
        {"D3D11CreateDeviceAndSwapChain", kCreation, {}},
        // the device
        {"CreateBuffer", kCreation, {}},
        {"CreateTexture2D", kCreation, {}},
        {"CreateRenderTargetView", kCreation, {}},
        {"CreateDepthStencilView", kCreation, {}},
        {"CreateVertexShader", kCreation, {}},
        {"CreatePixelShader", kCreation, {}},
        {"CreateInputLayout", kCreation, {}},
        {"CreateRasterizerState", kCreation, {}},
        {"CheckMultisampleQualityLevels", kResult, {}},
        {"CreateShaderResourceView", kCreation, {}},
        {"CreateSamplerState", kCreation, {}},
        {"CreateBlendState", kCreation, {}},
        // the context
        {"OMSetRenderTargets", kPlain, {}},
        {"ClearRenderTargetView", kPlain, {}},
        {"ClearDepthStencilView", kPlain, {}},
        {"RSSetViewports", kPlain, {}},
        {"RSSetState", kPlain, {}},
        {"VSSetShader", kPlain, {}},
        {"PSSetShader", kPlain, {}},
        {"VSSetConstantBuffers", kPlain, {}},
        {"IASetInputLayout", kPlain, {}},
        {"PSSetShaderResources", kPlain, {}},
        {"PSSetSamplers", kPlain, {}},
        {"OMSetBlendState", kPlain, {}},
        {"IASetVertexBuffers", kPlain, {}},
        {"IASetIndexBuffer", kPlain, {}},
        {"IASetPrimitiveTopology", kPlain, {}},
        {"Draw", kPlain, {}},
        {"DrawIndexed", kPlain, {}},
        {"UpdateSubresource", kPlain, {}},
        {"ClearState", kPlain, {}},
        {"ResolveSubresource", kPlain, {}},
        {"CopyResource", kPlain, {}},
        {"Map", kResult, {}},
        {"Unmap", kPlain, {}},
        // the swap chain and the textures
        {"GetBuffer", kResult, {}},
        {"ResizeBuffers", kResult, {}},
        {"Present", kResult, {}},
        {"GetDesc", kPlain, {}},
        {"Release", kPlain, {}},
        // the device alone, and the copy into the window
        {"D3D11CreateDevice", kCreation, {}},
        {"GetDC", kResult, {}},
        {"ReleaseDC", kPlain, {}},
        {"SetDIBitsToDevice", kResult, {}},
        // the other library's text system (none when failed)
        {"CreateTextSystem", kCreation, {}},
    };
    return table;
}

void FakeTexture::GetDesc(P::Texture2DDesc* out) {
    state.Record("GetDesc", id);
    *out = desc;
}

void Tracked::AddRef() { state.AddRef(id); }

// The count is kept in State under the object's id, not in the object, so it can still be read
// after it has reached zero.
int Tracked::Refs() const { return state.Object(id).references; }

// Takes one reference away, either for the code under test (`byOwner`), which is listed in
// `releases`, or for the fake's own bookkeeping, which is not. At zero the object lets go of what
// it holds, and that can run on down a chain: if the caller has already released a texture,
// releasing its last view brings the view and then the texture to zero.
void Tracked::DropRef(bool byOwner) {
    if (byOwner) {
        state.releases.push_back(label);
        state.Release(id);
    } else {
        state.Drop(id);
    }
    if (Refs() == 0) {
        for (Tracked* held : holds) held->DropRef(false);
        // Emptied so that these references cannot be given back a second time.
        holds.clear();
    }
}

// Gives back one hold on `other`, even if it is held more than once, and does nothing if it is not
// held. Erasing makes the iterator invalid, so the loop has to end there.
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
    // A window the test has not configured measures 800 by 600, so most tests need no set-up for
    // it.
    return it != clientRects.end() ? it->second : P::Rect{0, 0, 800, 600};
}

std::uint32_t State::QualityLevels(P::Format format, std::uint32_t samples) const {
    const auto it = qualityLevels.find({static_cast<std::uint32_t>(format), samples});
    // A configured answer wins, even when it is 0, which is how a test switches a sample count
    // off. Otherwise 1, 2, 4 and 8 samples have one quality level and any other count, such as 16,
    // has none.
    if (it != qualityLevels.end()) return it->second;
    return samples == 1 || samples == 2 || samples == 4 || samples == 8 ? 1 : 0;
}

std::string State::Label(const P::Object* object) const {
    if (object == nullptr) return "null";
    const auto* tracked = dynamic_cast<const Tracked*>(object);
    // An object that did not come from this fake has no label, so it is called "foreign" instead
    // of being read as something it is not.
    return tracked ? tracked->label : "foreign";
}

std::vector<std::string> State::Leaks() const {
    std::vector<std::string> leaks;
    // Ids start at 1 and the last one is ObjectCount() itself, so the bound is inclusive. An entry
    // reads like "Buffer#4 has 1 left". The answer is only meaningful once the code under test has
    // let go of everything.
    for (int id = 1; id <= ObjectCount(); ++id) {
        const Recording::ObjectInfo& object = Object(id);
        if (object.references != 0) {
            leaks.push_back(object.kind + "#" + std::to_string(id) + " has " + std::to_string(object.references) +
                            " left");
        }
    }
    return leaks;
}

std::vector<std::string> State::CallTexts() const {
    std::vector<std::string> texts;
    for (const Call& call : calls) texts.push_back(call.text);
    return texts;
}

bool FakeSystem::GetClientRect(P::WindowHandle window, P::Rect* rect) {
    // Id 0 stands for the system itself, which is free because object ids start at 1. The call
    // cannot be made to fail.
    state->Record("GetClientRect", 0);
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
    State::DeviceRequest request = DeviceRequestOf(adapter, driverType, software, flags, featureLevels,
                                                   featureLevelCount, sdkVersion);
    // Copied without a check, so the description must not be null. It has to be in the request
    // before MakeDevice stores it, or the list would lack it.
    request.swapChainDesc = *swapChainDesc;
    const P::HResult hr = MakeDevice("D3D11CreateDeviceAndSwapChain", std::move(request), featureLevels, device,
                                     featureLevel, immediateContext);
    if (P::Failed(hr)) return hr;
    // Made only after the device succeeded, so a failure leaves no half-made set behind. The
    // device, context, swap chain and back buffer get their ids in this order, and labels in
    // expected logs depend on it.
    auto& s = state->Make<FakeSwapChain>("SwapChain", *swapChainDesc);
    s.MakeBackBuffer(swapChainDesc->bufferDesc.width, swapChainDesc->bufferDesc.height);
    *swapChain = &s;
    return P::kOk;
}

// Packs the arguments both creation calls share. Adapter and software module are reduced to
// whether they were null, and the feature levels are copied, so the request stays readable after
// the call. `featureLevels` must point to at least `featureLevelCount` entries.
State::DeviceRequest FakeSystem::DeviceRequestOf(P::Adapter* adapter, P::DriverType driverType,
                                                 P::SoftwareModule* software, std::uint32_t flags,
                                                 const P::FeatureLevel* featureLevels,
                                                 std::uint32_t featureLevelCount, std::uint32_t sdkVersion) {
    State::DeviceRequest request;
    request.driverType = driverType;
    request.flags = flags;
    request.featureLevels.assign(featureLevels, featureLevels + featureLevelCount);
    request.sdkVersion = sdkVersion;
    request.adapterNull = adapter == nullptr;
    request.softwareNull = software == nullptr;
    return request;
}

P::HResult FakeSystem::MakeDevice(std::string_view call, State::DeviceRequest request,
                                  const P::FeatureLevel* featureLevels, P::Device** device,
                                  P::FeatureLevel* featureLevel, P::DeviceContext** immediateContext) {
    // Stored before the result is known, so a test can see every attempt, including those made
    // after an earlier one failed.
    state->deviceRequests.push_back(std::move(request));
    state->Record(call, 0);
    if (const P::HResult hr = ResultOf(*state, call); P::Failed(hr)) return hr;
    auto& d = state->Make<FakeDevice>("Device");
    auto& c = state->Make<FakeContext>("DeviceContext");
    // One call makes two objects but its record has room for one id, so the device is named. The
    // context still has its own id and must be released separately.
    state->Last().created = d.id;
    *device = &d;
    *immediateContext = &c;
    // The first level asked for is reported as the one obtained, so the list must not be empty
    // when the caller wants this value.
    if (featureLevel) *featureLevel = featureLevels[0];
    return P::kOk;
}

P::HResult FakeSystem::D3D11CreateDevice(P::Adapter* adapter, P::DriverType driverType, P::SoftwareModule* software,
                                         std::uint32_t flags, const P::FeatureLevel* featureLevels,
                                         std::uint32_t featureLevelCount, std::uint32_t sdkVersion,
                                         P::Device** device, P::FeatureLevel* featureLevel,
                                         P::DeviceContext** immediateContext) {
    return MakeDevice("D3D11CreateDevice",
                      DeviceRequestOf(adapter, driverType, software, flags, featureLevels, featureLevelCount,
                                      sdkVersion),
                      featureLevels, device, featureLevel, immediateContext);
}

// The automatic mode's questions are answered from the configuration and
// counted, not logged: they make and draw nothing, and a drawer left at the
// default mode keeps the call log it always had.
Platform::ModuleHandle FakeSystem::GetModuleHandleW(const char16_t*) {
    // The module name is ignored: whatever is asked for, the configured handle comes back, and it
    // may be null.
    ++state->presentQuestions;
    return state->ntdll;
}

const void* FakeSystem::GetProcAddress(Platform::ModuleHandle module, const char*) {
    ++state->presentQuestions;
    // Only whether the result is null carries meaning. The address of State serves as some
    // non-null value and must not be called as a function.
    return module != nullptr && state->wine ? state.get() : nullptr;
}

std::int32_t FakeSystem::GetWindowLongW(P::WindowHandle window, std::int32_t) {
    ++state->presentQuestions;
    const auto found = state->windowStyles.find(window);
    // The index is ignored and the configured style is returned, with 0 for a window that has
    // none.
    return found == state->windowStyles.end() ? 0 : static_cast<std::int32_t>(found->second);
}

Platform::DcHandle FakeSystem::GetDC(P::WindowHandle window) {
    state->Log(0, "GetDC(" + Num(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window))) + ")");
    const P::HResult hr = ResultOf(*state, "GetDC");
    // Every window gets the same device context value. A failure returns null, as the real call
    // does, and leaves nothing to release.
    return P::Failed(hr) ? nullptr : State::kWindowDc;
}

std::int32_t FakeSystem::ReleaseDC(P::WindowHandle window, Platform::DcHandle dc) {
    // Handles are logged as plain numbers. The context is not compared with the one GetDC gave
    // out, so a test has to check the pairing in the log.
    state->Log(0, "ReleaseDC(" + Num(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window))) + ", " +
                      Num(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(dc))) + ")");
    return 1;
}

// Logs a copy of pixels into the window without showing them. The unnamed parameters, positions
// and start line among them, are left out of the text, so a change there goes unnoticed. `info`
// must not be null, and `bits`, if given, must have at least 4 readable bytes.
std::int32_t FakeSystem::SetDIBitsToDevice(Platform::DcHandle dc, std::int32_t, std::int32_t, std::uint32_t width,
                                           std::uint32_t height, std::int32_t, std::int32_t, std::uint32_t,
                                           std::uint32_t lines, const void* bits, const Platform::BitmapInfo* info,
                                           std::uint32_t) {
    // The first pixel's four bytes go into the trace, as the window would show them.
    std::vector<std::uint8_t> first;
    if (bits) first = Bytes(bits, 4);
    state->Log(0,
               "SetDIBitsToDevice(" + Num(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(dc))) + ", " +
                   Num(std::uint64_t{width}) + "x" + Num(std::uint64_t{height}) + ", lines " +
                   Num(std::uint64_t{lines}) + ", bitmap " + std::to_string(info->width) + "x" +
                   std::to_string(info->height) + ", compression " + Num(std::uint64_t{info->compression}) + ")",
               std::move(first));
    const P::HResult hr = ResultOf(*state, "SetDIBitsToDevice");
    // GDI reports the number of lines copied rather than an error code, with 0 for failure, so the
    // injected result is translated to that form.
    return P::Failed(hr) ? 0 : static_cast<std::int32_t>(lines);
}

// Hands the 2D fake the text part of this State, so both libraries are reached through one object.
// An injected failure gives null, which callers have to handle.
std::unique_ptr<Platform2D::System> FakeSystem::CreateTextSystem() {
    state->Record("CreateTextSystem", 0);
    if (P::Failed(ResultOf(*state, "CreateTextSystem"))) return nullptr;
    return Fake2D::MakeSystem(state->text);
}

// Null before the first system is created and again once nobody owns its State. The returned
// pointer keeps the State alive, so a test that takes it early can still look for leaks after the
// system is gone.
std::shared_ptr<State> LatestState() { return Latest().lock(); }

// One set for the whole process, returned so that it can be changed. CompiledShaders, ShaderName
// and CheckBytecode all read it, so a change shows in each of them and lasts until it is undone,
// even across tests.
Platform3D::ShaderSet& Shaders() {
    static P::ShaderSet set{{kBackgroundVS, sizeof kBackgroundVS}, {kBackgroundPS, sizeof kBackgroundPS},
                         {kSurfaceVS, sizeof kSurfaceVS},       {kSurfacePS, sizeof kSurfacePS},
                         {kCurveVS, sizeof kCurveVS},           {kCurvePS, sizeof kCurvePS},
                         {kPickVS, sizeof kPickVS},             {kPickPS, sizeof kPickPS},
                         {kHeightSurfaceVS, sizeof kHeightSurfaceVS},
                         {kLabelVS, sizeof kLabelVS},           {kLabelPS, sizeof kLabelPS},
                         0xa000};
    return set;
}

// Looks at the address alone. A known program passed with a wrong length still gets its name here,
// while CheckBytecode notes the misuse.
std::string ShaderName(const void* bytecode) {
    const P::ShaderSet& s = Shaders();
    if (bytecode == s.backgroundVS.data) return "BackgroundVS";
    if (bytecode == s.backgroundPS.data) return "BackgroundPS";
    if (bytecode == s.surfaceVS.data) return "SurfaceVS";
    if (bytecode == s.surfacePS.data) return "SurfacePS";
    if (bytecode == s.curveVS.data) return "CurveVS";
    if (bytecode == s.curvePS.data) return "CurvePS";
    if (bytecode == s.pickVS.data) return "PickVS";
    if (bytecode == s.pickPS.data) return "PickPS";
    if (bytecode == s.heightSurfaceVS.data) return "HeightSurfaceVS";
    if (bytecode == s.labelVS.data) return "LabelVS";
    if (bytecode == s.labelPS.data) return "LabelPS";
    return "unknown";
}

std::string FormatName(P::Format format) {
    // There is no default case, so a compiler can warn when a format is added to the enumeration
    // without a name. A value outside it falls through to "Format" and its number.
    switch (format) {
        case P::Format::Unknown: return "Unknown";
        case P::Format::R16Uint: return "R16Uint";
        case P::Format::R32Uint: return "R32Uint";
        case P::Format::R8G8B8A8Unorm: return "R8G8B8A8Unorm";
        case P::Format::D24UnormS8Uint: return "D24UnormS8Uint";
        case P::Format::R32G32B32A32Float: return "R32G32B32A32Float";
        case P::Format::B8G8R8A8Unorm: return "B8G8R8A8Unorm";
    }
    return "Format" + std::to_string(static_cast<std::uint32_t>(format));
}

}  // namespace QelGraphDrawer::Fake3D

namespace QelGraphDrawer {

const Platform3D::ShaderSet& Platform3D::CompiledShaders() { return Fake3D::Shaders(); }

// Defines the factory that Platform3D declares, so code linked with this file gets the fake
// without knowing it. Each call starts a fresh system and makes its State the one LatestState
// finds; earlier ones stay usable through their owners.
std::unique_ptr<Platform3D::System> Platform3D::CreateSystem() {
    auto system = std::make_unique<Fake3D::FakeSystem>();
    Fake3D::Latest() = system->state;
    return system;
}

}  // namespace QelGraphDrawer
