// The real platform of the 3D drawer: every interface of Platform3D.h on top
// of Win32, Direct3D 11 and DXGI. Each call is passed through as it stands;
// descriptions are copied field by field into the platform's own structures.
//
// Each object wraps exactly one reference of the platform object it stands
// for. The owner's Release() destroys the wrapper and with it that reference,
// so the platform objects go in the order the owner releases them.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <d3d11.h>
#include <dxgi.h>
#include <wrl/client.h>

#include <array>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "spaceplot/platform/Platform3D.h"

#include "common/platform/win32/Wrapped.h"
#include "common/platform/win32/WindowCopyWin32.h"

namespace QelGraphDrawer::Platform3D {
namespace {

using Microsoft::WRL::ComPtr;

// The buffer size DXGI gives a swap chain along a client dimension of zero.
constexpr UINT kCollapsedSize = 8;

using Platform::Deliver;
using Platform::NativeOf;
// Each wrapper class passes itself as Self, as Plain does with Plain<Interface, Native>. The
// native pointer is held in a ComPtr, so destroying the wrapper gives up its one reference without
// any code in the classes below.
template <class Self, class Interface, class Native>
using Wrapped = Platform::Wrapped<Self, Interface, ComPtr<Native>>;

// The objects that are only created, bound and released.
template <class Interface, class Native>
class Plain final : public Wrapped<Plain<Interface, Native>, Interface, Native> {
public:
    using Plain::Wrapped::Wrapped;
};

using RealBuffer = Plain<Buffer, ID3D11Buffer>;
using RealRenderTargetView = Plain<RenderTargetView, ID3D11RenderTargetView>;
using RealDepthStencilView = Plain<DepthStencilView, ID3D11DepthStencilView>;
using RealInputLayout = Plain<InputLayout, ID3D11InputLayout>;
using RealVertexShader = Plain<VertexShader, ID3D11VertexShader>;
using RealPixelShader = Plain<PixelShader, ID3D11PixelShader>;
using RealRasterizerState = Plain<RasterizerState, ID3D11RasterizerState>;
using RealShaderResourceView = Plain<ShaderResourceView, ID3D11ShaderResourceView>;
using RealSamplerState = Plain<SamplerState, ID3D11SamplerState>;
using RealBlendState = Plain<BlendState, ID3D11BlendState>;

// The enumerations cross as their values; these hold the interface to the
// platform's numbering.
static_assert(static_cast<UINT>(Format::B8G8R8A8Unorm) == DXGI_FORMAT_B8G8R8A8_UNORM);
// The conversions below use static_cast, which accepts any integer. A value that drifted from
// Direct3D's numbering would compile there and select another mode at run time; these checks turn
// it into a build error.
static_assert(static_cast<UINT>(Filter::MinMagMipPoint) == D3D11_FILTER_MIN_MAG_MIP_POINT);
static_assert(static_cast<UINT>(TextureAddressMode::Wrap) == D3D11_TEXTURE_ADDRESS_WRAP);
static_assert(static_cast<UINT>(TextureAddressMode::Mirror) == D3D11_TEXTURE_ADDRESS_MIRROR);
static_assert(static_cast<UINT>(TextureAddressMode::Clamp) == D3D11_TEXTURE_ADDRESS_CLAMP);
static_assert(static_cast<UINT>(ComparisonFunc::Never) == D3D11_COMPARISON_NEVER);
static_assert(static_cast<UINT>(ComparisonFunc::Always) == D3D11_COMPARISON_ALWAYS);
static_assert(static_cast<UINT>(Blend::Zero) == D3D11_BLEND_ZERO);
static_assert(static_cast<UINT>(Blend::One) == D3D11_BLEND_ONE);
static_assert(static_cast<UINT>(Blend::SrcAlpha) == D3D11_BLEND_SRC_ALPHA);
static_assert(static_cast<UINT>(Blend::InvSrcAlpha) == D3D11_BLEND_INV_SRC_ALPHA);
static_assert(static_cast<UINT>(BlendOp::Add) == D3D11_BLEND_OP_ADD);
static_assert(kColorWriteEnableAll == D3D11_COLOR_WRITE_ENABLE_ALL);
// The descriptions are copied field by field; equal sizes show that no field
// of the platform's was left out.
static_assert(sizeof(SamplerDesc) == sizeof(D3D11_SAMPLER_DESC));
static_assert(sizeof(RenderTargetBlendDesc) == sizeof(D3D11_RENDER_TARGET_BLEND_DESC));
// The structure is two 4-byte flags plus 8 targets of 32 bytes, 264 bytes in all. The check also
// backs CreateBlendState, whose loop takes its length from the native array while indexing the
// interface's array.
static_assert(sizeof(BlendDesc) == sizeof(D3D11_BLEND_DESC));

// Converts an array of our objects into the platform's, for the binding calls
// whose slot counts Direct3D 11 bounds. A count beyond the bound is invalid
// for Direct3D as well; such a call is dropped rather than read past `items`.
// A null array stands for as many nulls (the slots are unbound).
template <class Real, class Interface, class Native, std::size_t N>
bool NativeArray(std::uint32_t count, Interface* const* items, std::array<Native*, N>& natives) {
    // N comes from the caller's array, so render targets, with 8 slots, accept a count of 8 and
    // refuse 9. The callers' startSlot plays no part in this test and goes on to Direct3D
    // unchanged.
    if (count > N) {
        return false;
    }
    // Entries from count upwards keep what the caller put there. The callers start with a zeroed
    // array and give Direct3D the same count, so those entries are not read.
    for (std::uint32_t i = 0; i < count; ++i) {
        // Real appears in no parameter and therefore has to be named at the call, while Interface,
        // Native and N are deduced. It must be the wrapper class the items really are, since the
        // native pointer is taken out through it.
        natives[i] = items ? NativeOf<Real>(items[i]) : nullptr;
    }
    // A count of 0 also succeeds, so the binding call still runs. For OMSetRenderTargets that
    // matters: zero views unbind the colour targets and leave the depth view as the single output.
    return true;
}

DXGI_SAMPLE_DESC ToNative(const SampleDesc& s) { return {s.count, s.quality}; }

// Only the address of the pixels or vertices is copied, not the data. The caller's memory has to
// stay valid until the creation call that receives this structure has returned.
D3D11_SUBRESOURCE_DATA ToNative(const SubresourceData& d) { return {d.sysMem, d.sysMemPitch, d.sysMemSlicePitch}; }

// RealTexture2D::GetDesc is the reverse of this conversion, so a field added here belongs there
// too. The structure starts zeroed, which gives any field not assigned a defined value.
D3D11_TEXTURE2D_DESC ToNative(const Texture2DDesc& d) {
    D3D11_TEXTURE2D_DESC n{};
    n.Width = d.width;
    n.Height = d.height;
    n.MipLevels = d.mipLevels;
    n.ArraySize = d.arraySize;
    n.Format = static_cast<DXGI_FORMAT>(d.format);
    n.SampleDesc = ToNative(d.sampleDesc);
    n.Usage = static_cast<D3D11_USAGE>(d.usage);
    n.BindFlags = d.bindFlags;
    n.CPUAccessFlags = d.cpuAccessFlags;
    n.MiscFlags = d.miscFlags;
    return n;
}

// Textures also answer GetDesc (the back buffer's size).
class RealTexture2D final : public Wrapped<RealTexture2D, Texture2D, ID3D11Texture2D> {
public:
    using Wrapped::Wrapped;

    // desc is written without a null check, so the caller must supply one. For a back buffer,
    // width and height are its actual pixels, even where the swap chain was asked for a size of 0
    // and DXGI chose one.
    void GetDesc(Texture2DDesc* desc) override {
        D3D11_TEXTURE2D_DESC n{};
        Get()->GetDesc(&n);
        desc->width = n.Width;
        desc->height = n.Height;
        desc->mipLevels = n.MipLevels;
        desc->arraySize = n.ArraySize;
        desc->format = static_cast<Format>(n.Format);
        desc->sampleDesc = {n.SampleDesc.Count, n.SampleDesc.Quality};
        desc->usage = static_cast<Usage>(n.Usage);
        desc->bindFlags = n.BindFlags;
        desc->cpuAccessFlags = n.CPUAccessFlags;
        desc->miscFlags = n.MiscFlags;
    }
};

// Views are only ever made without a description (the resource's own format,
// its first mip, the whole texture); a description could not be translated.
template <class Real, class Desc, class Interface, class Make>
HResult WholeView(const Desc* desc, Interface** view, Make make) {
    // The refusal comes before make runs, so nothing is created and *view is left as it was.
    // Ignoring the description instead would hand back a view of something other than what was
    // asked for.
    if (desc) {
        return E_INVALIDARG;
    }
    // The native type is read off the wrapper's own Get(): RealRenderTargetView yields
    // ID3D11RenderTargetView. declval serves only to name the expression for decltype, so no
    // wrapper object is needed.
    ComPtr<std::remove_pointer_t<decltype(std::declval<const Real&>().Get())>> created;
    // GetAddressOf gives the plain double pointer that the callers' lambdas take. It does not
    // release what the ComPtr holds, which is fine here because created is still empty.
    HRESULT hr = make(created.GetAddressOf());
    // The result is stored in hr by an earlier statement on purpose. With the creation call
    // written as an argument beside std::move(created), the pointer could be moved away before it
    // was filled, because the order of argument evaluation is not fixed.
    return Deliver<Real>(hr, std::move(created), view);
}

// The creating methods share one pattern: fill a zeroed native description, let Direct3D write
// into an empty ComPtr, then let Deliver turn result and pointer into the wrapper class named as
// its template argument. Textures passed in are unwrapped as RealTexture2D, so they must come from
// this platform.
class RealDevice final : public Wrapped<RealDevice, Device, ID3D11Device> {
public:
    using Wrapped::Wrapped;

    HResult CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData, Buffer** buffer) override {
        D3D11_BUFFER_DESC n{};
        n.ByteWidth = desc.byteWidth;
        n.Usage = static_cast<D3D11_USAGE>(desc.usage);
        n.BindFlags = desc.bindFlags;
        n.CPUAccessFlags = desc.cpuAccessFlags;
        n.MiscFlags = desc.miscFlags;
        n.StructureByteStride = desc.structureByteStride;
        // The converted copy lives on the stack, which is enough because Direct3D reads the
        // initial data during the creation call and keeps no pointer to it.
        D3D11_SUBRESOURCE_DATA data{};
        if (initialData) {
            data = ToNative(*initialData);
        }
        ComPtr<ID3D11Buffer> created;
        // Absent initial data has to arrive as a null pointer. The address of the zeroed structure
        // would instead claim that there is initial data, located at a null address.
        HRESULT hr = Get()->CreateBuffer(&n, initialData ? &data : nullptr, &created);
        return Deliver<RealBuffer>(hr, std::move(created), buffer);
    }

    HResult CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData,
                            Texture2D** texture) override {
        // Exactly one SubresourceData is converted below, whereas Direct3D reads one for each mip
        // of each array slice. Initial data therefore goes with a texture of mipLevels 1 and
        // arraySize 1.
        D3D11_TEXTURE2D_DESC n = ToNative(desc);
        D3D11_SUBRESOURCE_DATA data{};
        if (initialData) {
            data = ToNative(*initialData);
        }
        ComPtr<ID3D11Texture2D> created;
        HRESULT hr = Get()->CreateTexture2D(&n, initialData ? &data : nullptr, &created);
        return Deliver<RealTexture2D>(hr, std::move(created), texture);
    }

    HResult CreateRenderTargetView(Texture2D* resource, const RenderTargetViewDesc* desc,
                                   RenderTargetView** view) override {
        // The lambda may capture by reference because WholeView calls it before returning. With a
        // null description the view takes its kind from the texture, so a multisampled texture
        // gets a multisampled view without further settings.
        return WholeView<RealRenderTargetView>(desc, view, [&](ID3D11RenderTargetView** created) {
            return Get()->CreateRenderTargetView(NativeOf<RealTexture2D>(resource), nullptr, created);
        });
    }

    // Unlike the other two views, this one accepts a description, because its few fields can be
    // translated. Without one, Direct3D derives the view from the texture, as it does for the
    // others.
    HResult CreateDepthStencilView(Texture2D* resource, const DepthStencilViewDesc* desc,
                                   DepthStencilView** view) override {
        D3D11_DEPTH_STENCIL_VIEW_DESC n{};
        if (desc) {
            n.Format = static_cast<DXGI_FORMAT>(desc->format);
            n.ViewDimension = static_cast<D3D11_DSV_DIMENSION>(desc->viewDimension);
            n.Flags = desc->flags;
            // The native description holds a union at this point, one member per view dimension.
            // The mip slice is the one value carried over, which suits a plain 2D view; a
            // multisampled view has no mips and Direct3D disregards it.
            n.Texture2D.MipSlice = desc->mipSlice;
        }
        ComPtr<ID3D11DepthStencilView> created;
        HRESULT hr = Get()->CreateDepthStencilView(NativeOf<RealTexture2D>(resource), desc ? &n : nullptr,
                                                     &created);
        return Deliver<RealDepthStencilView>(hr, std::move(created), view);
    }

    HResult CreateVertexShader(const void* bytecode, std::size_t bytecodeLength, ClassLinkage* linkage,
                               VertexShader** shader) override {
        if (linkage) {
            return E_INVALIDARG;  // no class linkage exists on this side
        }
        ComPtr<ID3D11VertexShader> created;
        // The length is in bytes. Direct3D refuses bytecode that the device's feature level cannot
        // run, for example vs_4_0 code on a 9_3 device, so the device must have been created with
        // a level that matches the shaders.
        HRESULT hr = Get()->CreateVertexShader(bytecode, bytecodeLength, nullptr, &created);
        return Deliver<RealVertexShader>(hr, std::move(created), shader);
    }

    HResult CreatePixelShader(const void* bytecode, std::size_t bytecodeLength, ClassLinkage* linkage,
                              PixelShader** shader) override {
        if (linkage) {
            return E_INVALIDARG;
        }
        ComPtr<ID3D11PixelShader> created;
        HRESULT hr = Get()->CreatePixelShader(bytecode, bytecodeLength, nullptr, &created);
        return Deliver<RealPixelShader>(hr, std::move(created), shader);
    }

    HResult CreateInputLayout(const InputElementDesc* elements, std::uint32_t elementCount, const void* bytecode,
                              std::size_t bytecodeLength, InputLayout** layout) override {
        // A null array passes only together with a count of 0. With any other count the loop below
        // would read through the null pointer.
        if (elementCount && !elements) {
            return E_INVALIDARG;
        }
        std::vector<D3D11_INPUT_ELEMENT_DESC> n(elementCount);
        for (std::uint32_t i = 0; i < elementCount; ++i) {
            const InputElementDesc& e = elements[i];
            // Only the pointer to the name is copied, so the string must outlive the creation
            // call. The vector of native elements is likewise needed only until that call returns.
            n[i].SemanticName = e.semanticName;
            n[i].SemanticIndex = e.semanticIndex;
            n[i].Format = static_cast<DXGI_FORMAT>(e.format);
            n[i].InputSlot = e.inputSlot;
            n[i].AlignedByteOffset = e.alignedByteOffset;
            n[i].InputSlotClass = static_cast<D3D11_INPUT_CLASSIFICATION>(e.inputSlotClass);
            n[i].InstanceDataStepRate = e.instanceDataStepRate;
        }
        ComPtr<ID3D11InputLayout> created;
        // The bytecode is that of a vertex shader: Direct3D checks the elements against its input
        // signature and fails if the shader reads an input that no element supplies. The resulting
        // layout fits other vertex shaders with the same input signature.
        HRESULT hr = Get()->CreateInputLayout(n.data(), elementCount, bytecode, bytecodeLength, &created);
        return Deliver<RealInputLayout>(hr, std::move(created), layout);
    }

    // Direct3D may return the same native object for two equal state descriptions, here as well as
    // for samplers and blend states. Each wrapper still owns a reference of its own, so releasing
    // one does not disturb the other.
    HResult CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** state) override {
        D3D11_RASTERIZER_DESC n{};
        n.FillMode = static_cast<D3D11_FILL_MODE>(desc.fillMode);
        n.CullMode = static_cast<D3D11_CULL_MODE>(desc.cullMode);
        n.FrontCounterClockwise = desc.frontCounterClockwise;
        n.DepthBias = desc.depthBias;
        n.DepthBiasClamp = desc.depthBiasClamp;
        n.SlopeScaledDepthBias = desc.slopeScaledDepthBias;
        n.DepthClipEnable = desc.depthClipEnable;
        n.ScissorEnable = desc.scissorEnable;
        n.MultisampleEnable = desc.multisampleEnable;
        n.AntialiasedLineEnable = desc.antialiasedLineEnable;
        ComPtr<ID3D11RasterizerState> created;
        HRESULT hr = Get()->CreateRasterizerState(&n, &created);
        return Deliver<RealRasterizerState>(hr, std::move(created), state);
    }

    HResult CreateShaderResourceView(Texture2D* resource, const ShaderResourceViewDesc* desc,
                                     ShaderResourceView** view) override {
        // As no description can name another format, the texture itself must have a fully typed
        // one; Direct3D cannot derive a view from a typeless texture. It must also have been
        // created for use as a shader resource.
        return WholeView<RealShaderResourceView>(desc, view, [&](ID3D11ShaderResourceView** created) {
            return Get()->CreateShaderResourceView(NativeOf<RealTexture2D>(resource), nullptr, created);
        });
    }

    HResult CreateSamplerState(const SamplerDesc& desc, SamplerState** state) override {
        D3D11_SAMPLER_DESC n{};
        n.Filter = static_cast<D3D11_FILTER>(desc.filter);
        n.AddressU = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(desc.addressU);
        n.AddressV = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(desc.addressV);
        n.AddressW = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(desc.addressW);
        n.MipLODBias = desc.mipLodBias;
        n.MaxAnisotropy = desc.maxAnisotropy;
        n.ComparisonFunc = static_cast<D3D11_COMPARISON_FUNC>(desc.comparisonFunc);
        // The length comes from the native array of four floats. The size check on SamplerDesc
        // near the top is what ties the interface's array to it.
        for (std::size_t i = 0; i < std::size(n.BorderColor); ++i) {
            n.BorderColor[i] = desc.borderColor[i];
        }
        n.MinLOD = desc.minLod;
        n.MaxLOD = desc.maxLod;
        ComPtr<ID3D11SamplerState> created;
        HRESULT hr = Get()->CreateSamplerState(&n, &created);
        return Deliver<RealSamplerState>(hr, std::move(created), state);
    }

    HResult CreateBlendState(const BlendDesc& desc, BlendState** state) override {
        D3D11_BLEND_DESC n{};
        n.AlphaToCoverageEnable = desc.alphaToCoverageEnable;
        n.IndependentBlendEnable = desc.independentBlendEnable;
        // All eight targets are copied whatever independentBlendEnable says. When it is off,
        // Direct3D applies entry 0 to every target and disregards the other seven.
        for (std::size_t i = 0; i < std::size(n.RenderTarget); ++i) {
            const RenderTargetBlendDesc& t = desc.renderTarget[i];
            D3D11_RENDER_TARGET_BLEND_DESC& m = n.RenderTarget[i];
            m.BlendEnable = t.blendEnable;
            m.SrcBlend = static_cast<D3D11_BLEND>(t.srcBlend);
            m.DestBlend = static_cast<D3D11_BLEND>(t.destBlend);
            m.BlendOp = static_cast<D3D11_BLEND_OP>(t.blendOp);
            m.SrcBlendAlpha = static_cast<D3D11_BLEND>(t.srcBlendAlpha);
            m.DestBlendAlpha = static_cast<D3D11_BLEND>(t.destBlendAlpha);
            m.BlendOpAlpha = static_cast<D3D11_BLEND_OP>(t.blendOpAlpha);
            m.RenderTargetWriteMask = t.renderTargetWriteMask;
        }
        ComPtr<ID3D11BlendState> created;
        HRESULT hr = Get()->CreateBlendState(&n, &created);
        return Deliver<RealBlendState>(hr, std::move(created), state);
    }

    HResult CheckMultisampleQualityLevels(Format format, std::uint32_t sampleCount,
                                          std::uint32_t* numQualityLevels) override {
        UINT levels = 0;
        // Success alone does not mean the combination works: an unsupported format and sample
        // count can succeed with 0 levels. Usable quality values run from 0 to levels - 1, so 1
        // level leaves just quality 0.
        HRESULT hr = Get()->CheckMultisampleQualityLevels(static_cast<DXGI_FORMAT>(format), sampleCount, &levels);
        // The output is written only on success, so after a failure the caller's variable still
        // holds its earlier value. A null output is accepted and simply receives nothing.
        if (SUCCEEDED(hr) && numQualityLevels) {
            *numQualityLevels = levels;
        }
        return hr;
    }
};

// Bindings made here persist from call to call until they are replaced or ClearState runs. The
// binding methods return nothing: when one drops a call because of its count, the earlier binding
// stays in force and the caller gets no sign of it. Direct3D does not synchronise a context, so
// calls must not overlap between threads.
class RealDeviceContext final : public Wrapped<RealDeviceContext, DeviceContext, ID3D11DeviceContext> {
public:
    using Wrapped::Wrapped;

    void OMSetRenderTargets(std::uint32_t viewCount, RenderTargetView* const* views,
                            DepthStencilView* depthStencilView) override {
        // The array need not outlive the call, since Direct3D takes its own references to what is
        // bound. For the same reason, releasing a wrapper does not free a view that is still
        // bound.
        std::array<ID3D11RenderTargetView*, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> natives{};
        if (NativeArray<RealRenderTargetView>(viewCount, views, natives)) {
            Get()->OMSetRenderTargets(viewCount, natives.data(),
                                        NativeOf<RealDepthStencilView>(depthStencilView));
        }
    }

    void ClearRenderTargetView(RenderTargetView* view, const float colorRGBA[4]) override {
        Get()->ClearRenderTargetView(NativeOf<RealRenderTargetView>(view), colorRGBA);
    }

    void ClearDepthStencilView(DepthStencilView* view, std::uint32_t clearFlags, float depth,
                               std::uint8_t stencil) override {
        Get()->ClearDepthStencilView(NativeOf<RealDepthStencilView>(view), clearFlags, depth, stencil);
    }

    void RSSetViewports(std::uint32_t viewportCount, const Viewport* viewports) override {
        std::array<D3D11_VIEWPORT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> natives{};
        if (viewportCount > natives.size()) {
            return;  // beyond the pipeline's slots: invalid for Direct3D too
        }
        // With a null array the loop does not run and the zeroed entries are passed on, so the
        // call sets viewportCount empty viewports instead of reading through null.
        for (std::uint32_t i = 0; viewports && i < viewportCount; ++i) {
            const Viewport& v = viewports[i];
            // The values are matched by position: corner, then size, then depth range. The third
            // and fourth are width and height, not the right and bottom edges that a RECT or a box
            // would have.
            natives[i] = {v.topLeftX, v.topLeftY, v.width, v.height, v.minDepth, v.maxDepth};
        }
        // One call replaces the whole set: Direct3D disables the viewports it does not mention.
        // Setting a single viewport thus also turns off any others set before.
        Get()->RSSetViewports(viewportCount, natives.data());
    }

    void RSSetState(RasterizerState* state) override {
        Get()->RSSetState(NativeOf<RealRasterizerState>(state));
    }

    // No class instances exist on this side: the shaders are bound without any.
    void VSSetShader(VertexShader* shader, ClassInstance* const*, std::uint32_t) override {
        Get()->VSSetShader(NativeOf<RealVertexShader>(shader), nullptr, 0);
    }

    void PSSetShader(PixelShader* shader, ClassInstance* const*, std::uint32_t) override {
        Get()->PSSetShader(NativeOf<RealPixelShader>(shader), nullptr, 0);
    }

    void VSSetConstantBuffers(std::uint32_t startSlot, std::uint32_t bufferCount, Buffer* const* buffers) override {
        // The array is indexed from 0 whatever the start slot. With startSlot 1 and bufferCount 2,
        // natives[0] goes to slot 1 and natives[1] to slot 2, while slot 0 keeps its buffer.
        std::array<ID3D11Buffer*, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> natives{};
        if (NativeArray<RealBuffer>(bufferCount, buffers, natives)) {
            Get()->VSSetConstantBuffers(startSlot, bufferCount, natives.data());
        }
    }

    void PSSetShaderResources(std::uint32_t startSlot, std::uint32_t viewCount,
                              ShaderResourceView* const* views) override {
        // Direct3D does not let a texture be read and written at once: a view of a texture still
        // bound as a render target is bound as null. The target must be unbound before its texture
        // is set here.
        std::array<ID3D11ShaderResourceView*, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> natives{};
        if (NativeArray<RealShaderResourceView>(viewCount, views, natives)) {
            Get()->PSSetShaderResources(startSlot, viewCount, natives.data());
        }
    }

    void PSSetSamplers(std::uint32_t startSlot, std::uint32_t samplerCount, SamplerState* const* samplers) override {
        std::array<ID3D11SamplerState*, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> natives{};
        if (NativeArray<RealSamplerState>(samplerCount, samplers, natives)) {
            Get()->PSSetSamplers(startSlot, samplerCount, natives.data());
        }
    }

    // A null state is the default one, a null factor the default (1, 1, 1, 1):
    // Direct3D takes both as null.
    void OMSetBlendState(BlendState* state, const float blendFactor[4], std::uint32_t sampleMask) override {
        // Each bit of the mask enables one sample of the render target. 0xffffffff writes them
        // all, while 0 lets no colour through even with the right state bound.
        Get()->OMSetBlendState(NativeOf<RealBlendState>(state), blendFactor, sampleMask);
    }

    void IASetInputLayout(InputLayout* layout) override {
        Get()->IASetInputLayout(NativeOf<RealInputLayout>(layout));
    }

    void IASetVertexBuffers(std::uint32_t startSlot, std::uint32_t bufferCount, Buffer* const* buffers,
                            const std::uint32_t* strides, const std::uint32_t* offsets) override {
        std::array<ID3D11Buffer*, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> natives{};
        // Only the buffers need converting. The strides and offsets pass through as they are, so
        // both arrays must hold bufferCount entries, with entry i describing buffer i in bytes.
        if (NativeArray<RealBuffer>(bufferCount, buffers, natives)) {
            // std::uint32_t and UINT are the same 32-bit unsigned type here.
            Get()->IASetVertexBuffers(startSlot, bufferCount, natives.data(),
                                        reinterpret_cast<const UINT*>(strides),
                                        reinterpret_cast<const UINT*>(offsets));
        }
    }

    void IASetIndexBuffer(Buffer* buffer, Format format, std::uint32_t offset) override {
        // The format gives the width of one index and must be a 16-bit or 32-bit unsigned integer
        // format. The offset counts bytes, not indices: skipping 6 indices of 16 bits takes an
        // offset of 12.
        Get()->IASetIndexBuffer(NativeOf<RealBuffer>(buffer), static_cast<DXGI_FORMAT>(format), offset);
    }

    void IASetPrimitiveTopology(PrimitiveTopology topology) override {
        Get()->IASetPrimitiveTopology(static_cast<D3D11_PRIMITIVE_TOPOLOGY>(topology));
    }

    void Draw(std::uint32_t vertexCount, std::uint32_t startVertexLocation) override {
        Get()->Draw(vertexCount, startVertexLocation);
    }

    void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndexLocation,
                     std::int32_t baseVertexLocation) override {
        // The base is added to each index after it is read, so index 5 with a base of 100 fetches
        // vertex 105. This lets several meshes share a vertex buffer while each numbers its
        // vertices from 0, and the base may be negative.
        Get()->DrawIndexed(indexCount, startIndexLocation, baseVertexLocation);
    }

    void UpdateSubresource(Buffer* resource, std::uint32_t subresource, const Box* box, const void* data,
                           std::uint32_t rowPitch, std::uint32_t depthPitch) override {
        // For a buffer the box counts bytes along its first axis, with the right edge excluded:
        // left 16 and right 32 replace bytes 16 to 31, with top and front at 0, bottom and back at
        // 1. Without a box the whole buffer is replaced, so data must cover its full size.
        D3D11_BOX n{};
        if (box) {
            n = {box->left, box->top, box->front, box->right, box->bottom, box->back};
        }
        Get()->UpdateSubresource(NativeOf<RealBuffer>(resource), subresource, box ? &n : nullptr, data,
                                   rowPitch, depthPitch);
    }

    // This unbinds everything and so drops the references the context holds on bound views and
    // buffers. That matters before a resize, because the swap chain refuses it while anything
    // still refers to a back buffer.
    void ClearState() override { Get()->ClearState(); }

    void ResolveSubresource(Texture2D* destination, std::uint32_t destinationSubresource, Texture2D* source,
                            std::uint32_t sourceSubresource, Format format) override {
        // The source is multisampled and the destination is not; Direct3D averages the samples
        // into single pixels. Both textures must have the same size, and the format given must be
        // compatible with both.
        Get()->ResolveSubresource(NativeOf<RealTexture2D>(destination), destinationSubresource,
                                  NativeOf<RealTexture2D>(source), sourceSubresource, static_cast<DXGI_FORMAT>(format));
    }

    void CopyResource(Texture2D* destination, Texture2D* source) override {
        // A plain copy converts nothing: the two textures need the same size and sample count and
        // compatible formats. A multisampled picture therefore goes through ResolveSubresource
        // before it can be copied to a texture the CPU reads.
        Get()->CopyResource(NativeOf<RealTexture2D>(destination), NativeOf<RealTexture2D>(source));
    }

    HResult Map(Texture2D* resource, std::uint32_t subresource, MapType mapType, std::uint32_t mapFlags,
                MappedSubresource* mapped) override {
        D3D11_MAPPED_SUBRESOURCE n{};
        // Mapping for reading waits until the GPU has finished the work that writes the texture,
        // unless the flags ask it not to wait. The texture must have been created with CPU access
        // of the matching kind.
        HRESULT hr = Get()->Map(NativeOf<RealTexture2D>(resource), subresource, static_cast<D3D11_MAP>(mapType),
                                mapFlags, &n);
        // Rows lie rowPitch bytes apart, which can exceed their content: 100 pixels of 4 bytes
        // fill 400 bytes, yet the pitch may be 512. Readers must step by the pitch. A null mapped
        // still leaves the texture mapped, so Unmap is due after any success.
        if (SUCCEEDED(hr) && mapped) {
            *mapped = {n.pData, n.RowPitch, n.DepthPitch};
        }
        return hr;
    }

    void Unmap(Texture2D* resource, std::uint32_t subresource) override {
        // The pointer that Map returned is invalid from here on. The GPU cannot use the texture
        // while it is mapped, so this has to come before further copies into it.
        Get()->Unmap(NativeOf<RealTexture2D>(resource), subresource);
    }
};

class RealSwapChain final : public Wrapped<RealSwapChain, SwapChain, IDXGISwapChain> {
public:
    using Wrapped::Wrapped;

    HResult GetBuffer(std::uint32_t index, Texture2D** surface) override {
        ComPtr<ID3D11Texture2D> created;
        // The interface id and the pointer type have to name the same interface, as the cast to
        // void** hides any mismatch from the compiler. The returned wrapper holds a reference to
        // the back buffer and must be released before ResizeBuffers.
        HRESULT hr = Get()->GetBuffer(index, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(created.GetAddressOf()));
        return Deliver<RealTexture2D>(hr, std::move(created), surface);
    }

    HResult ResizeBuffers(std::uint32_t bufferCount, std::uint32_t width, std::uint32_t height, Format newFormat,
                          std::uint32_t flags) override {
        // A size of 0 means the window's client size. Creation turns a zero
        // client width or height into 8 pixels, but a resize to such a client
        // area is refused (DXGI_ERROR_INVALID_CALL, measured under Wine), which
        // would tear the whole renderer down for a window merely collapsed.
        // Ask for the size creation would have chosen instead.
        if (width == 0 || height == 0) {
            // The wrapper does not store its window, so the window is read back from the swap
            // chain. If either query fails, the zeros stay as they are and the result of
            // ResizeBuffers decides.
            DXGI_SWAP_CHAIN_DESC desc{};
            RECT client{};
            if (SUCCEEDED(Get()->GetDesc(&desc)) && ::GetClientRect(desc.OutputWindow, &client)) {
                // Each dimension is treated separately, and only if the caller passed 0 and the
                // client area has no extent along it. For 0 x 0 on a client area of 300 x 0, the
                // width stays 0, which DXGI reads as 300, and the height becomes 8.
                if (width == 0 && client.right - client.left <= 0) width = kCollapsedSize;
                if (height == 0 && client.bottom - client.top <= 0) height = kCollapsedSize;
            }
        }
        return Get()->ResizeBuffers(bufferCount, width, height, static_cast<DXGI_FORMAT>(newFormat), flags);
    }

    HResult Present(std::uint32_t syncInterval, std::uint32_t flags) override {
        // The code is returned unchanged because success has shades too: an occluded window can
        // give DXGI_STATUS_OCCLUDED, which passes SUCCEEDED. A removed or reset device shows up
        // here as a failure.
        return Get()->Present(syncInterval, flags);
    }
};

// This is the root from which the other wrappers descend: it makes the device, the context and,
// for a window, the swap chain, and those in turn create the remaining objects. It stores none of
// them, so their lifetime rests with the caller.
class RealSystem final : public Platform::Win32::WindowCopy<System> {
public:
    bool GetClientRect(WindowHandle window, Rect* rect) override {
        RECT r{};
        // The leading :: selects the Win32 function; without it the name would resolve to this
        // method. The result is in client coordinates, so left and top are 0 and right and bottom
        // equal the width and height. On failure rect keeps its old content.
        if (!::GetClientRect(static_cast<HWND>(window), &r)) {
            return false;
        }
        *rect = {r.left, r.top, r.right, r.bottom};
        return true;
    }

    HResult D3D11CreateDeviceAndSwapChain(Adapter* adapter, DriverType driverType, SoftwareModule* software,
                                          std::uint32_t flags, const FeatureLevel* featureLevels,
                                          std::uint32_t featureLevelCount, std::uint32_t sdkVersion,
                                          const SwapChainDesc* swapChainDesc, SwapChain** swapChain,
                                          Device** device, FeatureLevel* featureLevel,
                                          DeviceContext** immediateContext) override {
        // Only the default adapter and no software rasteriser are ever asked for.
        if (adapter || software) {
            return E_INVALIDARG;
        }
        // A handle that is no window (one destroyed, say) gets no swap chain,
        // as Direct2D gives it no render target: Wine's DXGI would accept it.
        if (swapChainDesc && !::IsWindow(static_cast<HWND>(swapChainDesc->outputWindow))) {
            return E_INVALIDARG;
        }
        // Direct3D tries the levels from first to last and takes the first that works, so the
        // order given by the caller is kept. With no array it receives null and uses its own
        // default list.
        std::vector<D3D_FEATURE_LEVEL> levels;
        for (std::uint32_t i = 0; featureLevels && i < featureLevelCount; ++i) {
            levels.push_back(static_cast<D3D_FEATURE_LEVEL>(featureLevels[i]));
        }
        DXGI_SWAP_CHAIN_DESC desc{};
        // Without a description the zeroed structure is never passed on: the call below gets null
        // in its place. A width or height of 0 inside a description asks DXGI for the window's
        // client size.
        if (swapChainDesc) {
            const SwapChainDesc& s = *swapChainDesc;
            desc.BufferDesc.Width = s.bufferDesc.width;
            desc.BufferDesc.Height = s.bufferDesc.height;
            desc.BufferDesc.RefreshRate = {s.bufferDesc.refreshRate.numerator, s.bufferDesc.refreshRate.denominator};
            desc.BufferDesc.Format = static_cast<DXGI_FORMAT>(s.bufferDesc.format);
            desc.BufferDesc.ScanlineOrdering = static_cast<DXGI_MODE_SCANLINE_ORDER>(s.bufferDesc.scanlineOrdering);
            desc.BufferDesc.Scaling = static_cast<DXGI_MODE_SCALING>(s.bufferDesc.scaling);
            desc.SampleDesc = ToNative(s.sampleDesc);
            desc.BufferUsage = s.bufferUsage;
            desc.BufferCount = s.bufferCount;
            desc.OutputWindow = static_cast<HWND>(s.outputWindow);
            desc.Windowed = s.windowed;
            desc.SwapEffect = static_cast<DXGI_SWAP_EFFECT>(s.swapEffect);
            desc.Flags = s.flags;
        }

        ComPtr<IDXGISwapChain> nativeSwapChain;
        ComPtr<ID3D11Device> nativeDevice;
        ComPtr<ID3D11DeviceContext> nativeContext;
        D3D_FEATURE_LEVEL reached{};
        // Outputs the caller did not ask for are passed as null, so Direct3D returns no object for
        // them. Those it does return go into ComPtrs first, which release them on every early
        // return below.
        HRESULT hr = ::D3D11CreateDeviceAndSwapChain(
            nullptr, static_cast<D3D_DRIVER_TYPE>(driverType), nullptr, flags,
            featureLevels ? levels.data() : nullptr, featureLevelCount, sdkVersion, swapChainDesc ? &desc : nullptr,
            swapChain ? nativeSwapChain.GetAddressOf() : nullptr, device ? nativeDevice.GetAddressOf() : nullptr,
            featureLevel ? &reached : nullptr, immediateContext ? nativeContext.GetAddressOf() : nullptr);
        if (FAILED(hr)) {
            return hr;
        }
        // Every wrapper exists before any output is written: outputs are all
        // or nothing, and an allocation failure releases the new objects.
        std::unique_ptr<RealSwapChain> wrappedSwapChain;
        std::unique_ptr<RealDevice> wrappedDevice;
        std::unique_ptr<RealDeviceContext> wrappedContext;
        if (swapChain) {
            // A success that left a requested object empty is reported as a failure, since a
            // wrapper around nothing would break on its first call. Whatever else was created is
            // released by its ComPtr or unique_ptr.
            if (!nativeSwapChain) return E_FAIL;
            wrappedSwapChain = std::make_unique<RealSwapChain>(std::move(nativeSwapChain));
        }
        if (device) {
            if (!nativeDevice) return E_FAIL;
            wrappedDevice = std::make_unique<RealDevice>(std::move(nativeDevice));
        }
        if (immediateContext) {
            if (!nativeContext) return E_FAIL;
            wrappedContext = std::make_unique<RealDeviceContext>(std::move(nativeContext));
        }
        // Nothing from here on can fail. release() gives up the unique_ptr's ownership, so from
        // now on the caller has to end each wrapper with Release().
        if (swapChain) *swapChain = wrappedSwapChain.release();
        if (device) *device = wrappedDevice.release();
        if (immediateContext) *immediateContext = wrappedContext.release();
        // This is the level the device really got, which may be any of those requested. On an
        // earlier return the caller's variable is not written.
        if (featureLevel) *featureLevel = static_cast<FeatureLevel>(reached);
        return hr;
    }

    HResult D3D11CreateDevice(Adapter* adapter, DriverType driverType, SoftwareModule* software, std::uint32_t flags,
                              const FeatureLevel* featureLevels, std::uint32_t featureLevelCount,
                              std::uint32_t sdkVersion, Device** device, FeatureLevel* featureLevel,
                              DeviceContext** immediateContext) override {
        // With no swap chain involved, device and context are the purpose of the call, so both
        // outputs are required here, while featureLevel stays optional.
        if (adapter || software || !device || !immediateContext) {
            return E_INVALIDARG;
        }
        std::vector<D3D_FEATURE_LEVEL> levels;
        for (std::uint32_t i = 0; featureLevels && i < featureLevelCount; ++i) {
            levels.push_back(static_cast<D3D_FEATURE_LEVEL>(featureLevels[i]));
        }
        ComPtr<ID3D11Device> nativeDevice;
        ComPtr<ID3D11DeviceContext> nativeContext;
        D3D_FEATURE_LEVEL reached{};
        // The reached level is always fetched into a local and passed on at the end only if
        // wanted. That keeps all three outputs untouched until both wrappers exist.
        const HRESULT hr = ::D3D11CreateDevice(nullptr, static_cast<D3D_DRIVER_TYPE>(driverType), nullptr, flags,
                                               featureLevels ? levels.data() : nullptr, featureLevelCount,
                                               sdkVersion, nativeDevice.GetAddressOf(), &reached,
                                               nativeContext.GetAddressOf());
        if (FAILED(hr)) {
            return hr;
        }
        if (!nativeDevice || !nativeContext) return E_FAIL;
        // If allocating the second wrapper throws, the first is still held by its unique_ptr and
        // goes with it, and the native context is released by its ComPtr.
        auto wrappedDevice = std::make_unique<RealDevice>(std::move(nativeDevice));
        auto wrappedContext = std::make_unique<RealDeviceContext>(std::move(nativeContext));
        *device = wrappedDevice.release();
        *immediateContext = wrappedContext.release();
        if (featureLevel) *featureLevel = static_cast<FeatureLevel>(reached);
        return hr;
    }

    // The other library's real layer, compiled into this DLL as well.
    std::unique_ptr<Platform2D::System> CreateTextSystem() override { return Platform2D::CreateSystem(); }
};

}  // namespace

// The caller owns the returned object. Direct3D comes into play only when one of its two
// device-creating methods is called, so a missing or unsuitable device shows up there and not
// here.
std::unique_ptr<System> CreateSystem() { return std::make_unique<RealSystem>(); }

}  // namespace QelGraphDrawer::Platform3D
