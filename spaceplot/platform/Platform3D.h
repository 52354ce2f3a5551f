#pragma once

// The drawer's view of Win32, Direct3D 11 and DXGI: one method per platform
// call it makes, with that call's arguments. The core includes no Windows
// header; the real implementation lives in platform/win32 and the recording
// fake with the tests.
//
// Descriptions are plain structs laid out like their platform counterparts
// (named beside each one), and every enumeration and flag carries the
// platform's numeric value, so the real layer passes them straight through.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/platform/PlatformTypes.h"
#include "common/platform/WindowCopy.h"

namespace QelGraphDrawer::Platform3D {

using Platform::Failed;
using Platform::HResult;
using Platform::InvalidWindow;
using Platform::IsInvalidWindow;
using Platform::kFail;
using Platform::kOk;
using Platform::Object;
using Platform::Rect;
using Platform::WindowHandle;

// ---- Results (platform values) ---------------------------------------------

// The device is gone: removed (a driver update, a switch of adapter, a
// removed GPU), reset after a timeout, or broken in its driver. Nothing made
// on it works again; everything has to be made anew on a new device.
constexpr HResult kDeviceRemoved = static_cast<HResult>(0x887A0005u);        // DXGI_ERROR_DEVICE_REMOVED
constexpr HResult kDeviceReset = static_cast<HResult>(0x887A0007u);          // DXGI_ERROR_DEVICE_RESET
constexpr HResult kDriverInternalError = static_cast<HResult>(0x887A0020u);  // DXGI_ERROR_DRIVER_INTERNAL_ERROR
inline bool IsDeviceLost(HResult hr) {
    return hr == kDeviceRemoved || hr == kDeviceReset || hr == kDriverInternalError;
}

// ---- Enumerations (platform values) ---------------------------------------

enum class Format : std::uint32_t {  // DXGI_FORMAT
    Unknown = 0,
    R32G32B32A32Float = 2,
    R8G8B8A8Unorm = 28,
    R32Uint = 42,
    D24UnormS8Uint = 45,
    R16Uint = 57,
    B8G8R8A8Unorm = 87,
};

enum class DriverType : std::uint32_t { Unknown = 0, Hardware = 1, Reference = 2, Null = 3, Software = 4, Warp = 5 };

enum class FeatureLevel : std::uint32_t {  // D3D_FEATURE_LEVEL
    Level9_1 = 0x9100,
    Level9_2 = 0x9200,
    Level9_3 = 0x9300,
    Level10_0 = 0xa000,
    Level10_1 = 0xa100,
    Level11_0 = 0xb000,
};

constexpr std::uint32_t kSdkVersion = 7;  // D3D11_SDK_VERSION

enum class Usage : std::uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };  // D3D11_USAGE

// D3D11_BIND_FLAG bits.
constexpr std::uint32_t kBindVertexBuffer = 0x1;
constexpr std::uint32_t kBindIndexBuffer = 0x2;
constexpr std::uint32_t kBindConstantBuffer = 0x4;
constexpr std::uint32_t kBindShaderResource = 0x8;
constexpr std::uint32_t kBindRenderTarget = 0x20;
constexpr std::uint32_t kBindDepthStencil = 0x40;

// D3D11_CPU_ACCESS_FLAG bits.
constexpr std::uint32_t kCpuAccessRead = 0x20000;

enum class MapType : std::uint32_t { Read = 1, Write = 2, ReadWrite = 3, WriteDiscard = 4 };  // D3D11_MAP

// DXGI_USAGE bits.
constexpr std::uint32_t kUsageRenderTargetOutput = 0x20;

// D3D11_CLEAR_FLAG bits.
constexpr std::uint32_t kClearDepth = 0x1;
constexpr std::uint32_t kClearStencil = 0x2;

// D3D11_APPEND_ALIGNED_ELEMENT
constexpr std::uint32_t kAppendAlignedElement = 0xffffffffu;

enum class ScanlineOrder : std::uint32_t { Unspecified = 0 };  // DXGI_MODE_SCANLINE_ORDER
enum class Scaling : std::uint32_t { Unspecified = 0 };        // DXGI_MODE_SCALING
enum class SwapEffect : std::uint32_t { Discard = 0, Sequential = 1 };  // DXGI_SWAP_EFFECT
enum class InputClassification : std::uint32_t { PerVertexData = 0, PerInstanceData = 1 };
enum class DsvDimension : std::uint32_t {
    Unknown = 0,
    Texture1D = 1,
    Texture1DArray = 2,
    Texture2D = 3,
    Texture2DArray = 4,
    Texture2DMS = 5,
};
enum class FillMode : std::uint32_t { Wireframe = 2, Solid = 3 };    // D3D11_FILL_MODE
enum class CullMode : std::uint32_t { None = 1, Front = 2, Back = 3 };  // D3D11_CULL_MODE

enum class PrimitiveTopology : std::uint32_t {  // D3D11_PRIMITIVE_TOPOLOGY
    Undefined = 0,
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
};

// ---- Descriptions ----------------------------------------------------------

struct Rational { std::uint32_t numerator, denominator; };  // DXGI_RATIONAL
struct SampleDesc { std::uint32_t count, quality; };        // DXGI_SAMPLE_DESC

struct ModeDesc {  // DXGI_MODE_DESC
    std::uint32_t width, height;
    Rational refreshRate;
    Format format;
    ScanlineOrder scanlineOrdering;
    Scaling scaling;
};

struct SwapChainDesc {  // DXGI_SWAP_CHAIN_DESC
    ModeDesc bufferDesc;
    SampleDesc sampleDesc;
    std::uint32_t bufferUsage;
    std::uint32_t bufferCount;
    WindowHandle outputWindow;
    std::int32_t windowed;  // BOOL
    SwapEffect swapEffect;
    std::uint32_t flags;
};

struct BufferDesc {  // D3D11_BUFFER_DESC
    std::uint32_t byteWidth;
    Usage usage;
    std::uint32_t bindFlags;
    std::uint32_t cpuAccessFlags;
    std::uint32_t miscFlags;
    std::uint32_t structureByteStride;
};

struct SubresourceData {  // D3D11_SUBRESOURCE_DATA
    const void* sysMem;
    std::uint32_t sysMemPitch;
    std::uint32_t sysMemSlicePitch;
};

struct Texture2DDesc {  // D3D11_TEXTURE2D_DESC
    std::uint32_t width, height;
    std::uint32_t mipLevels;
    std::uint32_t arraySize;
    Format format;
    SampleDesc sampleDesc;
    Usage usage;
    std::uint32_t bindFlags;
    std::uint32_t cpuAccessFlags;
    std::uint32_t miscFlags;
};

struct DepthStencilViewDesc {  // D3D11_DEPTH_STENCIL_VIEW_DESC with its Texture2D member
    Format format;
    DsvDimension viewDimension;
    std::uint32_t flags;
    std::uint32_t mipSlice;  // Texture2D.MipSlice
};

struct InputElementDesc {  // D3D11_INPUT_ELEMENT_DESC
    const char* semanticName;
    std::uint32_t semanticIndex;
    Format format;
    std::uint32_t inputSlot;
    std::uint32_t alignedByteOffset;
    InputClassification inputSlotClass;
    std::uint32_t instanceDataStepRate;
};

struct RasterizerDesc {  // D3D11_RASTERIZER_DESC; the BOOL fields are 0 or 1
    FillMode fillMode;
    CullMode cullMode;
    std::int32_t frontCounterClockwise;
    std::int32_t depthBias;
    float depthBiasClamp;
    float slopeScaledDepthBias;
    std::int32_t depthClipEnable;
    std::int32_t scissorEnable;
    std::int32_t multisampleEnable;
    std::int32_t antialiasedLineEnable;
};

struct Viewport {  // D3D11_VIEWPORT
    float topLeftX, topLeftY, width, height, minDepth, maxDepth;
};

struct MappedSubresource {  // D3D11_MAPPED_SUBRESOURCE
    void* data;
    std::uint32_t rowPitch;
    std::uint32_t depthPitch;
};

struct Box {  // D3D11_BOX
    std::uint32_t left, top, front, right, bottom, back;
};

// Only ever passed as null.
struct Adapter;             // IDXGIAdapter
struct SoftwareModule;      // HMODULE of a software rasteriser
struct ClassLinkage;        // ID3D11ClassLinkage
struct ClassInstance;       // ID3D11ClassInstance
struct RenderTargetViewDesc;  // D3D11_RENDER_TARGET_VIEW_DESC

// ---- Objects ---------------------------------------------------------------

class Buffer : public Object {};            // ID3D11Buffer
class RenderTargetView : public Object {};  // ID3D11RenderTargetView
class DepthStencilView : public Object {};  // ID3D11DepthStencilView
class InputLayout : public Object {};       // ID3D11InputLayout
class VertexShader : public Object {};      // ID3D11VertexShader
class PixelShader : public Object {};       // ID3D11PixelShader
class RasterizerState : public Object {};   // ID3D11RasterizerState

class Texture2D : public Object {  // ID3D11Texture2D
public:
    virtual void GetDesc(Texture2DDesc* desc) = 0;
};

class Device : public Object {  // ID3D11Device
public:
    virtual HResult CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData, Buffer** buffer) = 0;
    virtual HResult CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData,
                                    Texture2D** texture) = 0;
    virtual HResult CreateRenderTargetView(Texture2D* resource, const RenderTargetViewDesc* desc,
                                           RenderTargetView** view) = 0;
    virtual HResult CreateDepthStencilView(Texture2D* resource, const DepthStencilViewDesc* desc,
                                           DepthStencilView** view) = 0;
    virtual HResult CreateVertexShader(const void* bytecode, std::size_t bytecodeLength, ClassLinkage* linkage,
                                       VertexShader** shader) = 0;
    virtual HResult CreatePixelShader(const void* bytecode, std::size_t bytecodeLength, ClassLinkage* linkage,
                                      PixelShader** shader) = 0;
    virtual HResult CreateInputLayout(const InputElementDesc* elements, std::uint32_t elementCount,
                                      const void* bytecode, std::size_t bytecodeLength, InputLayout** layout) = 0;
    virtual HResult CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** state) = 0;
    virtual HResult CheckMultisampleQualityLevels(Format format, std::uint32_t sampleCount,
                                                  std::uint32_t* numQualityLevels) = 0;
};

// ID3D11DeviceContext (the immediate context). Array arguments point to
// `count` elements and may be null when the count is 0.
class DeviceContext : public Object {
public:
    virtual void OMSetRenderTargets(std::uint32_t viewCount, RenderTargetView* const* views,
                                    DepthStencilView* depthStencilView) = 0;
    virtual void ClearRenderTargetView(RenderTargetView* view, const float colorRGBA[4]) = 0;
    virtual void ClearDepthStencilView(DepthStencilView* view, std::uint32_t clearFlags, float depth,
                                       std::uint8_t stencil) = 0;
    virtual void RSSetViewports(std::uint32_t viewportCount, const Viewport* viewports) = 0;
    virtual void RSSetState(RasterizerState* state) = 0;
    virtual void VSSetShader(VertexShader* shader, ClassInstance* const* classInstances,
                             std::uint32_t classInstanceCount) = 0;
    virtual void PSSetShader(PixelShader* shader, ClassInstance* const* classInstances,
                             std::uint32_t classInstanceCount) = 0;
    virtual void VSSetConstantBuffers(std::uint32_t startSlot, std::uint32_t bufferCount,
                                      Buffer* const* buffers) = 0;
    virtual void IASetInputLayout(InputLayout* layout) = 0;
    virtual void IASetVertexBuffers(std::uint32_t startSlot, std::uint32_t bufferCount, Buffer* const* buffers,
                                    const std::uint32_t* strides, const std::uint32_t* offsets) = 0;
    virtual void IASetIndexBuffer(Buffer* buffer, Format format, std::uint32_t offset) = 0;
    virtual void IASetPrimitiveTopology(PrimitiveTopology topology) = 0;
    virtual void Draw(std::uint32_t vertexCount, std::uint32_t startVertexLocation) = 0;
    virtual void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndexLocation,
                             std::int32_t baseVertexLocation) = 0;
    // The drawer only ever updates buffers.
    virtual void UpdateSubresource(Buffer* resource, std::uint32_t subresource, const Box* box, const void* data,
                                   std::uint32_t rowPitch, std::uint32_t depthPitch) = 0;
    virtual void ClearState() = 0;
    // The copies and reads of whole textures (render targets and their
    // staging copies); the drawer never copies parts of one.
    virtual void ResolveSubresource(Texture2D* destination, std::uint32_t destinationSubresource, Texture2D* source,
                                    std::uint32_t sourceSubresource, Format format) = 0;
    virtual void CopyResource(Texture2D* destination, Texture2D* source) = 0;
    virtual HResult Map(Texture2D* resource, std::uint32_t subresource, MapType mapType, std::uint32_t mapFlags,
                        MappedSubresource* mapped) = 0;
    virtual void Unmap(Texture2D* resource, std::uint32_t subresource) = 0;
};

class SwapChain : public Object {  // IDXGISwapChain
public:
    // GetBuffer(index, __uuidof(ID3D11Texture2D), ...): the drawer only asks for textures.
    virtual HResult GetBuffer(std::uint32_t index, Texture2D** surface) = 0;
    virtual HResult ResizeBuffers(std::uint32_t bufferCount, std::uint32_t width, std::uint32_t height,
                                  Format newFormat, std::uint32_t flags) = 0;
    virtual HResult Present(std::uint32_t syncInterval, std::uint32_t flags) = 0;
};

// The free functions of the platform: device creation and the window.
// The copy into the window and what the automatic present mode asks are
// WindowCopyCalls, shared with the other library.
class System : public Platform::WindowCopyCalls {
public:
    virtual ~System() = default;
    virtual bool GetClientRect(WindowHandle window, Rect* rect) = 0;
    // Outputs are written only on success; a null output is not asked for.
    virtual HResult D3D11CreateDeviceAndSwapChain(Adapter* adapter, DriverType driverType, SoftwareModule* software,
                                                  std::uint32_t flags, const FeatureLevel* featureLevels,
                                                  std::uint32_t featureLevelCount, std::uint32_t sdkVersion,
                                                  const SwapChainDesc* swapChainDesc, SwapChain** swapChain,
                                                  Device** device, FeatureLevel* featureLevel,
                                                  DeviceContext** immediateContext) = 0;
    // The device alone, for frames copied into the window: no swap chain is
    // ever made on a window that cannot show it.
    virtual HResult D3D11CreateDevice(Adapter* adapter, DriverType driverType, SoftwareModule* software,
                                      std::uint32_t flags, const FeatureLevel* featureLevels,
                                      std::uint32_t featureLevelCount, std::uint32_t sdkVersion, Device** device,
                                      FeatureLevel* featureLevel, DeviceContext** immediateContext) = 0;

};

// Supplied by whatever links the core: the real platform in the DLL, the
// recording fake in the tests. Each drawer owns the system it was given.
std::unique_ptr<System> CreateSystem();

}  // namespace QelGraphDrawer::Platform3D
