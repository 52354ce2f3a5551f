#pragma once

// The drawer's view of Win32, Direct2D and DirectWrite: one method per
// platform call it makes, with that call's arguments. The core includes no
// Windows header; the real implementation lives in platform/win32 and the
// recording fake with the tests.

#include <cstdint>
#include <memory>

#include "common/platform/PlatformTypes.h"
#include "common/platform/WindowCopy.h"

namespace QelGraphDrawer::Platform2D {

using Platform::Failed;
using Platform::HResult;
using Platform::InvalidWindow;
using Platform::IsInvalidWindow;
using Platform::kFail;
using Platform::kOk;
using Platform::Object;
using Platform::Rect;
using Platform::WindowHandle;
constexpr HResult kRecreateTarget = static_cast<HResult>(0x8899000Cu);  // D2DERR_RECREATE_TARGET

struct ColorF { float r, g, b, a; };                     // D2D1_COLOR_F
struct Point2F { float x, y; };                          // D2D1_POINT_2F
struct RectF { float left, top, right, bottom; };        // D2D1_RECT_F
struct SizeU { std::uint32_t width, height; };           // D2D1_SIZE_U
struct GradientStop { float position; ColorF color; };   // D2D1_GRADIENT_STOP
struct EllipseF { Point2F point; float radiusX, radiusY; };  // D2D1_ELLIPSE

// The values match the platform's enumerations so the real layer passes them through.
enum class FactoryType : std::int32_t { SingleThreaded = 0, MultiThreaded = 1 };  // D2D1_FACTORY_TYPE
enum class WriteFactoryType : std::int32_t { Shared = 0, Isolated = 1 };          // DWRITE_FACTORY_TYPE
enum class InterfaceId : std::int32_t { ID2D1Factory, IDWriteFactory };
enum class RenderTargetType : std::int32_t { Default = 0, Software = 1, Hardware = 2 };
enum class PixelFormatId : std::int32_t { Unknown = 0, B8G8R8A8UNorm = 87 };      // DXGI_FORMAT
enum class AlphaMode : std::int32_t { Unknown = 0, Premultiplied = 1, Straight = 2, Ignore = 3 };
enum class RenderTargetUsage : std::int32_t { None = 0 };
enum class FeatureLevel : std::int32_t { Default = 0 };
enum class PresentOptions : std::int32_t { None = 0 };
enum class Gamma : std::int32_t { Gamma22 = 0, Gamma10 = 1 };                     // D2D1_GAMMA
enum class ExtendMode : std::int32_t { Clamp = 0, Wrap = 1, Mirror = 2 };
enum class FontWeight : std::int32_t { Normal = 400 };
enum class FontStyle : std::int32_t { Normal = 0 };
enum class FontStretch : std::int32_t { Normal = 5 };
enum class TextAlignment : std::int32_t { Leading = 0, Trailing = 1, Center = 2 };
enum class DrawTextOptions : std::int32_t { None = 0 };
enum class FigureBegin : std::int32_t { Filled = 0, Hollow = 1 };                  // D2D1_FIGURE_BEGIN
enum class FigureEnd : std::int32_t { Open = 0, Closed = 1 };                      // D2D1_FIGURE_END
// WIC names its pixel formats by GUID; the real layer maps each value to its GUID.
enum class WicPixelFormat : std::int32_t { PBGRA32 = 0 };                          // GUID_WICPixelFormat32bppPBGRA
enum class WicCacheOption : std::int32_t { NoCache = 0, OnDemand = 1, OnLoad = 2 };  // WICBitmapCreateCacheOption
constexpr std::uint32_t kWicSdkVersion = 0x0236;                                   // WINCODEC_SDK_VERSION

struct RenderTargetProperties {  // D2D1_RENDER_TARGET_PROPERTIES
    RenderTargetType type;
    PixelFormatId pixelFormat;
    AlphaMode alphaMode;
    float dpiX, dpiY;
    RenderTargetUsage usage;
    FeatureLevel minLevel;
};
struct HwndRenderTargetProperties {  // D2D1_HWND_RENDER_TARGET_PROPERTIES
    WindowHandle hwnd;
    SizeU pixelSize;
    PresentOptions presentOptions;
};
struct LinearGradientBrushProperties { Point2F startPoint, endPoint; };
struct TextMetrics {  // DWRITE_TEXT_METRICS
    float left, top, width, widthIncludingTrailingWhitespace, height, layoutWidth, layoutHeight;
    std::uint32_t maxBidiReorderingDepth, lineCount;
};
struct WicRect { std::int32_t x, y, width, height; };  // WICRect
struct BrushProperties;  // only ever passed as null
struct StrokeStyle;      // only ever passed as null
struct FactoryOptions;   // only ever passed as null
struct FontCollection;   // only ever passed as null: the system's fonts

class Brush : public Object {};

class SolidColorBrush : public Brush {
public:
    virtual void SetColor(const ColorF& color) = 0;
};

class GradientStopCollection : public Object {};

class LinearGradientBrush : public Brush {
public:
    virtual void SetStartPoint(Point2F point) = 0;
    virtual void SetEndPoint(Point2F point) = 0;
};

class TextFormat : public Object {
public:
    virtual HResult SetTextAlignment(TextAlignment alignment) = 0;
    virtual float GetFontSize() = 0;
};

class TextLayout : public Object {
public:
    virtual HResult GetMetrics(TextMetrics* metrics) = 0;
};

// ID2D1Geometry: what a target strokes with DrawGeometry. Geometries belong
// to the factory, not to a target, so one serves the window and the
// offscreen target alike.
class Geometry : public Object {};

// ID2D1GeometrySink with the ID2D1SimplifiedGeometrySink methods the drawer uses.
class GeometrySink : public Object {
public:
    virtual void BeginFigure(Point2F startPoint, FigureBegin figureBegin) = 0;
    virtual void AddLines(const Point2F* points, std::uint32_t count) = 0;
    virtual void EndFigure(FigureEnd figureEnd) = 0;
    virtual HResult Close() = 0;
};

class PathGeometry : public Geometry {
public:
    virtual HResult Open(GeometrySink** sink) = 0;
};

// ID2D1RenderTarget with the methods the drawer uses: the window's target and
// the offscreen one both are one, so a frame is composed the same way into either.
class RenderTarget : public Object {
public:
    virtual HResult CreateGradientStopCollection(const GradientStop* stops, std::uint32_t count, Gamma gamma,
                                                 ExtendMode extendMode, GradientStopCollection** collection) = 0;
    virtual HResult CreateLinearGradientBrush(const LinearGradientBrushProperties& properties,
                                              const BrushProperties* brushProperties,
                                              GradientStopCollection* stops, LinearGradientBrush** brush) = 0;
    virtual HResult CreateSolidColorBrush(const ColorF& color, const BrushProperties* brushProperties,
                                          SolidColorBrush** brush) = 0;
    virtual void BeginDraw() = 0;
    virtual void Clear(const ColorF& color) = 0;
    virtual HResult EndDraw(std::uint64_t* tag1, std::uint64_t* tag2) = 0;
    virtual void FillRectangle(const RectF& rect, Brush* brush) = 0;
    virtual void DrawLine(Point2F point0, Point2F point1, Brush* brush, float strokeWidth,
                          StrokeStyle* strokeStyle) = 0;
    virtual void DrawRectangle(const RectF& rect, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) = 0;
    virtual void DrawTextLayout(Point2F origin, TextLayout* layout, Brush* brush, DrawTextOptions options) = 0;
    virtual void DrawGeometry(Geometry* geometry, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) = 0;
    virtual void DrawEllipse(const EllipseF& ellipse, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) = 0;
};

// ID2D1HwndRenderTarget.
class HwndRenderTarget : public RenderTarget {
public:
    virtual HResult Resize(const SizeU& pixelSize) = 0;
};

// IWICBitmap, with the IWICBitmapSource method the drawer uses.
class WicBitmap : public Object {
public:
    // rect null: the whole bitmap.
    virtual HResult CopyPixels(const WicRect* rect, std::uint32_t stride, std::uint32_t bufferSize,
                               std::uint8_t* buffer) = 0;
};

class ImagingFactory : public Object {  // IWICImagingFactory
public:
    virtual HResult CreateBitmap(std::uint32_t width, std::uint32_t height, WicPixelFormat format,
                                 WicCacheOption option, WicBitmap** bitmap) = 0;
};

class D2DFactory : public Object {
public:
    virtual HResult CreateHwndRenderTarget(const RenderTargetProperties& properties,
                                           const HwndRenderTargetProperties& hwndProperties,
                                           HwndRenderTarget** target) = 0;
    virtual HResult CreateWicBitmapRenderTarget(WicBitmap* bitmap, const RenderTargetProperties& properties,
                                                RenderTarget** target) = 0;
    virtual HResult CreatePathGeometry(PathGeometry** geometry) = 0;
};

class WriteFactory : public Object {
public:
    // Strings are UTF-16, as WCHAR is on Windows.
    virtual HResult CreateTextFormat(const char16_t* familyName, FontCollection* collection, FontWeight weight,
                                     FontStyle style, FontStretch stretch, float fontSize,
                                     const char16_t* localeName, TextFormat** format) = 0;
    virtual HResult CreateTextLayout(const char16_t* text, std::uint32_t length, TextFormat* format,
                                     float maxWidth, float maxHeight, TextLayout** layout) = 0;
};

// The free functions of the platform: the factory entry points and the window.
// The copy into the window and what the automatic present mode asks are
// WindowCopyCalls, shared with the other library.
class System : public Platform::WindowCopyCalls {
public:
    virtual ~System() = default;
    virtual HResult D2D1CreateFactory(FactoryType type, InterfaceId iid, const FactoryOptions* options,
                                      D2DFactory** factory) = 0;
    virtual HResult DWriteCreateFactory(WriteFactoryType type, InterfaceId iid, WriteFactory** factory) = 0;
    virtual bool GetClientRect(WindowHandle window, Rect* rect) = 0;
    // WICCreateImagingFactory_Proxy: a WIC factory without COM, so the library
    // never initialises or needs an apartment on the host's thread.
    virtual HResult WICCreateImagingFactory(std::uint32_t sdkVersion, ImagingFactory** factory) = 0;

};

// Supplied by whatever links the core: the real platform in the DLL, the
// recording fake in the tests. Each drawer owns the system it was given.
std::unique_ptr<System> CreateSystem();

}  // namespace QelGraphDrawer::Platform2D
