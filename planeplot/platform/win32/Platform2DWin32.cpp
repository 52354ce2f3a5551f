// The real platform of the 2D drawer: each interface of Platform2D.h over the
// one Win32, Direct2D or DirectWrite object it stands for. Every wrapper holds
// the single reference its owner was given and lets it go in Release(), which
// also frees the wrapper. Nothing here keeps state beyond the objects
// themselves: the factories belong to whoever created them.

#include "planeplot/platform/Platform2D.h"

#include "common/platform/win32/Wrapped.h"
#include "planeplot/platform/FontFamily.h"

#include <windows.h>
#include <d2d1.h>
#include <dwrite.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "common/platform/win32/WindowCopyWin32.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Exported by windowscodecs.dll and documented, but declared by no header
// of the cross toolchain.
extern "C" HRESULT WINAPI WICCreateImagingFactory_Proxy(UINT sdkVersion, IWICImagingFactory** factory);

namespace QelGraphDrawer::Platform2D {
namespace {

using Microsoft::WRL::ComPtr;

// The interface's plain structures mirror the platform's field for field;
// the conversions below copy them member by member, so these only guard the
// pass-through of the scalar types.
static_assert(sizeof(char16_t) == sizeof(WCHAR), "text crosses as UTF-16");
// The tag pointers of EndDraw go straight to the platform, so the two types have to be the same
// type and not merely of the same size.
static_assert(std::is_same_v<std::uint64_t, D2D1_TAG>, "EndDraw tags cross as is");
// From here on each assertion pins one enumerator to the platform's constant, because the code
// below converts with a bare static_cast. A renumbered value would otherwise still compile and ask
// the platform for a different setting. A new enumerator that is passed through this way needs its
// own line here.
static_assert(static_cast<int>(FactoryType::SingleThreaded) == D2D1_FACTORY_TYPE_SINGLE_THREADED);
static_assert(static_cast<int>(FactoryType::MultiThreaded) == D2D1_FACTORY_TYPE_MULTI_THREADED);
static_assert(static_cast<int>(WriteFactoryType::Shared) == DWRITE_FACTORY_TYPE_SHARED);
static_assert(static_cast<int>(WriteFactoryType::Isolated) == DWRITE_FACTORY_TYPE_ISOLATED);
static_assert(static_cast<int>(RenderTargetType::Default) == D2D1_RENDER_TARGET_TYPE_DEFAULT);
static_assert(static_cast<int>(RenderTargetType::Software) == D2D1_RENDER_TARGET_TYPE_SOFTWARE);
static_assert(static_cast<int>(RenderTargetType::Hardware) == D2D1_RENDER_TARGET_TYPE_HARDWARE);
static_assert(static_cast<int>(PixelFormatId::Unknown) == DXGI_FORMAT_UNKNOWN);
static_assert(static_cast<int>(PixelFormatId::B8G8R8A8UNorm) == DXGI_FORMAT_B8G8R8A8_UNORM);
static_assert(static_cast<int>(FigureBegin::Filled) == D2D1_FIGURE_BEGIN_FILLED);
static_assert(static_cast<int>(FigureBegin::Hollow) == D2D1_FIGURE_BEGIN_HOLLOW);
static_assert(static_cast<int>(FigureEnd::Open) == D2D1_FIGURE_END_OPEN);
static_assert(static_cast<int>(FigureEnd::Closed) == D2D1_FIGURE_END_CLOSED);
// WicPixelFormat has no assertion beside these: its value never reaches the platform, since
// CreateBitmap turns it into a GUID.
static_assert(static_cast<int>(WicCacheOption::NoCache) == WICBitmapNoCache);
static_assert(static_cast<int>(WicCacheOption::OnDemand) == WICBitmapCacheOnDemand);
static_assert(static_cast<int>(WicCacheOption::OnLoad) == WICBitmapCacheOnLoad);
static_assert(kWicSdkVersion == WINCODEC_SDK_VERSION);
// Only the size is compared; CopyPixels copies the four fields by name rather than casting the
// structure.
static_assert(sizeof(WicRect) == sizeof(WICRect));
static_assert(static_cast<int>(AlphaMode::Unknown) == D2D1_ALPHA_MODE_UNKNOWN);
static_assert(static_cast<int>(AlphaMode::Premultiplied) == D2D1_ALPHA_MODE_PREMULTIPLIED);
static_assert(static_cast<int>(AlphaMode::Straight) == D2D1_ALPHA_MODE_STRAIGHT);
static_assert(static_cast<int>(AlphaMode::Ignore) == D2D1_ALPHA_MODE_IGNORE);
static_assert(static_cast<int>(RenderTargetUsage::None) == D2D1_RENDER_TARGET_USAGE_NONE);
static_assert(static_cast<int>(FeatureLevel::Default) == D2D1_FEATURE_LEVEL_DEFAULT);
static_assert(static_cast<int>(PresentOptions::None) == D2D1_PRESENT_OPTIONS_NONE);
static_assert(static_cast<int>(Gamma::Gamma22) == D2D1_GAMMA_2_2);
static_assert(static_cast<int>(Gamma::Gamma10) == D2D1_GAMMA_1_0);
static_assert(static_cast<int>(ExtendMode::Clamp) == D2D1_EXTEND_MODE_CLAMP);
static_assert(static_cast<int>(ExtendMode::Wrap) == D2D1_EXTEND_MODE_WRAP);
static_assert(static_cast<int>(ExtendMode::Mirror) == D2D1_EXTEND_MODE_MIRROR);
static_assert(static_cast<int>(FontWeight::Normal) == DWRITE_FONT_WEIGHT_NORMAL);
static_assert(static_cast<int>(FontStyle::Normal) == DWRITE_FONT_STYLE_NORMAL);
static_assert(static_cast<int>(FontStretch::Normal) == DWRITE_FONT_STRETCH_NORMAL);
static_assert(static_cast<int>(TextAlignment::Leading) == DWRITE_TEXT_ALIGNMENT_LEADING);
static_assert(static_cast<int>(TextAlignment::Trailing) == DWRITE_TEXT_ALIGNMENT_TRAILING);
static_assert(static_cast<int>(TextAlignment::Center) == DWRITE_TEXT_ALIGNMENT_CENTER);
static_assert(static_cast<int>(DrawTextOptions::None) == D2D1_DRAW_TEXT_OPTIONS_NONE);

// The ToD2D overloads are picked by argument type and return by value. Where a platform method
// wants an address, the caller stores the result in a named local first, which lives until the
// call returns.
D2D1_COLOR_F ToD2D(const ColorF& c) { return D2D1_COLOR_F{c.r, c.g, c.b, c.a}; }
D2D1_POINT_2F ToD2D(Point2F p) { return D2D1_POINT_2F{p.x, p.y}; }
D2D1_RECT_F ToD2D(const RectF& r) { return D2D1_RECT_F{r.left, r.top, r.right, r.bottom}; }
D2D1_SIZE_U ToD2D(const SizeU& s) { return D2D1_SIZE_U{s.width, s.height}; }
// The structure starts zeroed and every field of ours is then copied unchanged. A DPI of 0 in both
// directions is Direct2D's way of asking for the default DPI.
D2D1_RENDER_TARGET_PROPERTIES ToD2D(const RenderTargetProperties& properties) {
    D2D1_RENDER_TARGET_PROPERTIES rt{};
    rt.type = static_cast<D2D1_RENDER_TARGET_TYPE>(properties.type);
    rt.pixelFormat.format = static_cast<DXGI_FORMAT>(properties.pixelFormat);
    rt.pixelFormat.alphaMode = static_cast<D2D1_ALPHA_MODE>(properties.alphaMode);
    rt.dpiX = properties.dpiX;
    rt.dpiY = properties.dpiY;
    rt.usage = static_cast<D2D1_RENDER_TARGET_USAGE>(properties.usage);
    rt.minLevel = static_cast<D2D1_FEATURE_LEVEL>(properties.minLevel);
    return rt;
}
// No text is copied: the result points into the caller's string, so it is valid only as long as
// that string is, and null stays null.
const WCHAR* ToWide(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }

// The opaque parameter types that the drawer only ever passes as null stand
// for the platform's own; a pointer of one is the platform's pointer.
const D2D1_BRUSH_PROPERTIES* ToD2D(const BrushProperties* p) {
    // The cast is sound for null only. BrushProperties has no definition, so a pointer to anything
    // real would be read by Direct2D as its own structure.
    return reinterpret_cast<const D2D1_BRUSH_PROPERTIES*>(p);
}
// A null stroke style gives Direct2D's plain solid line.
ID2D1StrokeStyle* ToD2D(StrokeStyle* s) { return reinterpret_cast<ID2D1StrokeStyle*>(s); }
const D2D1_FACTORY_OPTIONS* ToD2D(const FactoryOptions* o) { return reinterpret_cast<const D2D1_FACTORY_OPTIONS*>(o); }
// DirectWrite takes a null collection to mean the system's fonts, the case in which
// CreateTextFormat looks for a substitute family.
IDWriteFontCollection* ToDWrite(FontCollection* c) { return reinterpret_cast<IDWriteFontCollection*>(c); }

using Platform::Deliver;
using Platform::NativeOf;
// Fixes ComPtr as the holder, so a class below names just itself, the interface it implements and
// the native type. The base keeps the native object in native_, and the inherited constructors are
// the only ones these classes have.
template <class Self, class Interface, class Native>
using Wrapped = Platform::Wrapped<Self, Interface, ComPtr<Native>>;

// One of the two brush classes that NativeBrush recognises. A further kind of brush has to be
// added there too, or everything drawn with it is skipped.
class RealSolidColorBrush final : public Wrapped<RealSolidColorBrush, SolidColorBrush, ID2D1SolidColorBrush> {
public:
    using Wrapped::Wrapped;
    void SetColor(const ColorF& color) override {
        const D2D1_COLOR_F c = ToD2D(color);
        native_->SetColor(&c);
    }
};

// Has no methods of its own: it only carries the native collection from
// CreateGradientStopCollection to CreateLinearGradientBrush, which unwraps it again.
class RealGradientStopCollection final : public Wrapped<RealGradientStopCollection, GradientStopCollection, ID2D1GradientStopCollection> {
public:
    using Wrapped::Wrapped;
};

// The two end points can be moved on an existing brush, while its stops are fixed when it is
// created. One brush can therefore serve gradients of the same colours in different places.
class RealLinearGradientBrush final : public Wrapped<RealLinearGradientBrush, LinearGradientBrush, ID2D1LinearGradientBrush> {
public:
    using Wrapped::Wrapped;
    void SetStartPoint(Point2F point) override { native_->SetStartPoint(ToD2D(point)); }
    void SetEndPoint(Point2F point) override { native_->SetEndPoint(ToD2D(point)); }
};

class RealTextFormat final : public Wrapped<RealTextFormat, TextFormat, IDWriteTextFormat> {
public:
    using Wrapped::Wrapped;
    // A layout takes its alignment from the format at the moment it is created, so this has to be
    // called before CreateTextLayout to affect that layout.
    HResult SetTextAlignment(TextAlignment alignment) override {
        return native_->SetTextAlignment(static_cast<DWRITE_TEXT_ALIGNMENT>(alignment));
    }
    float GetFontSize() override { return native_->GetFontSize(); }
};

class RealTextLayout final : public Wrapped<RealTextLayout, TextLayout, IDWriteTextLayout> {
public:
    using Wrapped::Wrapped;
    // The native call fills a local, and the caller's structure is written only on success; after
    // a failure it still holds what it held before.
    HResult GetMetrics(TextMetrics* metrics) override {
        if (!metrics) {
            return E_POINTER;
        }
        DWRITE_TEXT_METRICS m{};
        const HRESULT hr = native_->GetMetrics(&m);
        // The initialiser is positional, so its order must follow the declaration of TextMetrics:
        // seven floats, then the two counts. Swapping two floats would compile without complaint.
        if (SUCCEEDED(hr)) {
            *metrics = TextMetrics{m.left,        m.top,         m.width,
                                   m.widthIncludingTrailingWhitespace,
                                   m.height,      m.layoutWidth, m.layoutHeight,
                                   m.maxBidiReorderingDepth,     m.lineCount};
        }
        return hr;
    }
};

// Finds the native brush behind either wrapper class: solid is tried first, then linear gradient,
// and each converts to the common ID2D1Brush base. Null means that neither matched, and the
// drawing methods take that as the sign to draw nothing. The pointer is borrowed from the wrapper.
ID2D1Brush* NativeBrush(Brush* brush) {
    if (ID2D1Brush* solid = NativeOf<RealSolidColorBrush>(brush)) {
        return solid;
    }
    return NativeOf<RealLinearGradientBrush>(brush);
}

// Declared early because the targets stroke path geometries, while the class itself is defined
// after them. This is also why DrawGeometry has its body further down.
class RealPathGeometry;

// The methods both targets share, written once over the ID2D1RenderTarget
// that each native target is.
template <class Self, class Interface, class Native>
class RealTargetBase : public Wrapped<Self, Interface, Native> {
public:
    using Wrapped<Self, Interface, Native>::Wrapped;

    HResult CreateGradientStopCollection(const GradientStop* stops, std::uint32_t count, Gamma gamma,
                                         ExtendMode extendMode, GradientStopCollection** collection) override {
        // Checked before the loop reads the array: a count of 3 with null stops returns here. A
        // count of 0 is let through even with null stops, which leaves the verdict on an empty
        // gradient to Direct2D.
        if (!collection || (count != 0 && !stops)) {
            return E_POINTER;
        }
        // A converted copy that only has to outlive the native call below, since Direct2D keeps
        // its own stops in the collection.
        std::vector<D2D1_GRADIENT_STOP> native(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            native[i] = D2D1_GRADIENT_STOP{stops[i].position, ToD2D(stops[i].color)};
        }
        // The pattern of the creating methods in this layer: the out pointer is checked first, the
        // native object is created into a local ComPtr that owns it, and Deliver receives the
        // result code, the object and the out pointer together.
        ComPtr<ID2D1GradientStopCollection> created;
        const HRESULT hr = Target()->CreateGradientStopCollection(
            native.data(), count, static_cast<D2D1_GAMMA>(gamma), static_cast<D2D1_EXTEND_MODE>(extendMode),
            created.GetAddressOf());
        return Deliver<RealGradientStopCollection>(hr, std::move(created), collection);
    }

    HResult CreateLinearGradientBrush(const LinearGradientBrushProperties& properties,
                                      const BrushProperties* brushProperties, GradientStopCollection* stops,
                                      LinearGradientBrush** brush) override {
        if (!brush) {
            return E_POINTER;
        }
        // Also positional: start point first, then end point. Exchanging them would reverse the
        // gradient.
        const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES p{ToD2D(properties.startPoint), ToD2D(properties.endPoint)};
        ComPtr<ID2D1LinearGradientBrush> created;
        // The stops must be a collection made by this layer, since they are unwrapped as
        // RealGradientStopCollection to reach the native one.
        const HRESULT hr = Target()->CreateLinearGradientBrush(
            &p, ToD2D(brushProperties), NativeOf<RealGradientStopCollection>(stops), created.GetAddressOf());
        return Deliver<RealLinearGradientBrush>(hr, std::move(created), brush);
    }

    // The brush is a resource of the target that made it. When that target has to be recreated,
    // its brushes must be created again from the new one.
    HResult CreateSolidColorBrush(const ColorF& color, const BrushProperties* brushProperties,
                                  SolidColorBrush** brush) override {
        if (!brush) {
            return E_POINTER;
        }
        const D2D1_COLOR_F c = ToD2D(color);
        ComPtr<ID2D1SolidColorBrush> created;
        const HRESULT hr = Target()->CreateSolidColorBrush(&c, ToD2D(brushProperties), created.GetAddressOf());
        return Deliver<RealSolidColorBrush>(hr, std::move(created), brush);
    }

    void BeginDraw() override { Target()->BeginDraw(); }
    void Clear(const ColorF& color) override {
        const D2D1_COLOR_F c = ToD2D(color);
        Target()->Clear(&c);
    }
    // The drawing calls return nothing, so an error in any of them since BeginDraw shows up in
    // this result. kRecreateTarget here means that the target is lost and must be rebuilt together
    // with the brushes made from it.
    HResult EndDraw(std::uint64_t* tag1, std::uint64_t* tag2) override { return Target()->EndDraw(tag1, tag2); }

    // Direct2D dereferences the brush it is given; a brush that is not one of
    // this layer's draws nothing instead.
    void FillRectangle(const RectF& rect, Brush* brush) override {
        if (ID2D1Brush* b = NativeBrush(brush)) {
            const D2D1_RECT_F r = ToD2D(rect);
            Target()->FillRectangle(&r, b);
        }
    }
    // The stroke is centred on the line: with a width of 1, a horizontal line at y = 10 covers 9.5
    // to 10.5, and so touches two pixel rows at 96 DPI.
    void DrawLine(Point2F point0, Point2F point1, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) override {
        if (ID2D1Brush* b = NativeBrush(brush)) {
            Target()->DrawLine(ToD2D(point0), ToD2D(point1), b, strokeWidth, ToD2D(strokeStyle));
        }
    }
    // The outline straddles the edge. A rectangle from 0 to 10 with a stroke of 2 paints from -1
    // to 11 and leaves 1 to 9 empty, so it reaches outside the given rectangle.
    void DrawRectangle(const RectF& rect, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) override {
        if (ID2D1Brush* b = NativeBrush(brush)) {
            const D2D1_RECT_F r = ToD2D(rect);
            Target()->DrawRectangle(&r, b, strokeWidth, ToD2D(strokeStyle));
        }
    }
    void DrawTextLayout(Point2F origin, TextLayout* layout, Brush* brush, DrawTextOptions options) override {
        // Both arguments are unwrapped before either is used, because Direct2D needs the layout as
        // much as the brush. If one is missing, the text is skipped and no error is reported.
        ID2D1Brush* b = NativeBrush(brush);
        IDWriteTextLayout* l = NativeOf<RealTextLayout>(layout);
        if (b && l) {
            Target()->DrawTextLayout(ToD2D(origin), l, b, static_cast<D2D1_DRAW_TEXT_OPTIONS>(options));
        }
    }
    // Only declared here: unwrapping the geometry needs the complete RealPathGeometry.
    void DrawGeometry(Geometry* geometry, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) override;
    void DrawEllipse(const EllipseF& ellipse, Brush* brush, float strokeWidth, StrokeStyle* strokeStyle) override {
        if (ID2D1Brush* b = NativeBrush(brush)) {
            // The radii are half extents: a radiusX of 3 gives an ellipse 6 wide, before half the
            // stroke is added on each side.
            const D2D1_ELLIPSE e{ToD2D(ellipse.point), ellipse.radiusX, ellipse.radiusY};
            Target()->DrawEllipse(&e, b, strokeWidth, ToD2D(strokeStyle));
        }
    }

protected:
    // The native target seen as the ID2D1RenderTarget it derives from, borrowed without taking a
    // reference. The base class depends on the template parameters, so native_ is found only when
    // written with this->.
    ID2D1RenderTarget* Target() const { return this->native_.Get(); }
};

// Adds only Resize to the shared methods, so a frame is drawn into the window by the same code as
// into a bitmap.
class RealHwndRenderTarget final
    : public RealTargetBase<RealHwndRenderTarget, HwndRenderTarget, ID2D1HwndRenderTarget> {
public:
    using RealTargetBase::RealTargetBase;

    // A client area with no rows or columns is drawn into a target of one
    // pixel, which the window clips away all the same: Wine's Direct2D fails
    // a resize to zero and then faults in the next frame.
    HResult Resize(const SizeU& pixelSize) override {
        // Each dimension is raised on its own: 0 by 300 becomes 1 by 300, and 640 by 480 stays as
        // it is.
        const D2D1_SIZE_U s{pixelSize.width ? pixelSize.width : 1u, pixelSize.height ? pixelSize.height : 1u};
        return native_->Resize(&s);
    }
};

// The target CreateWicBitmapRenderTarget makes: a plain ID2D1RenderTarget.
class RealRenderTarget final : public RealTargetBase<RealRenderTarget, RenderTarget, ID2D1RenderTarget> {
public:
    using RealTargetBase::RealTargetBase;
};

// The calls have an order: BeginFigure, AddLines, EndFigure, repeated for each figure, and Close
// once at the end. The geometry can be drawn only after Close has succeeded.
class RealGeometrySink final : public Wrapped<RealGeometrySink, GeometrySink, ID2D1GeometrySink> {
public:
    using Wrapped::Wrapped;
    void BeginFigure(Point2F startPoint, FigureBegin figureBegin) override {
        native_->BeginFigure(ToD2D(startPoint), static_cast<D2D1_FIGURE_BEGIN>(figureBegin));
    }
    // Point2F is laid out as D2D1_POINT_2F (two floats), so the array is passed as it is.
    void AddLines(const Point2F* points, std::uint32_t count) override {
        // An empty run adds nothing and leaves the figure open for more. The points continue from
        // the current one, so the start point is not repeated: BeginFigure at A followed by the
        // points B and C gives the two segments AB and BC.
        if (points && count) {
            native_->AddLines(reinterpret_cast<const D2D1_POINT_2F*>(points), count);
        }
    }
    // Closed adds the segment from the last point back to the start; Open leaves the ends apart.
    void EndFigure(FigureEnd figureEnd) override { native_->EndFigure(static_cast<D2D1_FIGURE_END>(figureEnd)); }
    // The sink's other methods return nothing, so this result is also where an error made in them
    // is reported.
    HResult Close() override { return native_->Close(); }
};
// Guards the cast in AddLines: equal sizes give the same step from one array element to the next,
// and the offset check puts y in the same place within each.
static_assert(sizeof(Point2F) == sizeof(D2D1_POINT_2F) && offsetof(Point2F, y) == offsetof(D2D1_POINT_2F, y));

class RealPathGeometry final : public Wrapped<RealPathGeometry, PathGeometry, ID2D1PathGeometry> {
public:
    using Wrapped::Wrapped;
    // A path geometry can be opened only once. A changed curve therefore needs a new geometry from
    // CreatePathGeometry.
    HResult Open(GeometrySink** sink) override {
        if (!sink) {
            return E_POINTER;
        }
        ComPtr<ID2D1GeometrySink> created;
        const HRESULT hr = native_->Open(created.GetAddressOf());
        return Deliver<RealGeometrySink>(hr, std::move(created), sink);
    }
};

// Placed after RealPathGeometry so that the class is complete. The geometry is unwrapped as a path
// geometry only; another kind of Geometry would be skipped until it is handled here.
template <class Self, class Interface, class Native>
void RealTargetBase<Self, Interface, Native>::DrawGeometry(Geometry* geometry, Brush* brush, float strokeWidth,
                                                           StrokeStyle* strokeStyle) {
    ID2D1Brush* b = NativeBrush(brush);
    ID2D1PathGeometry* g = NativeOf<RealPathGeometry>(geometry);
    if (b && g) {
        Target()->DrawGeometry(g, b, strokeWidth, ToD2D(strokeStyle));
    }
}

class RealWicBitmap final : public Wrapped<RealWicBitmap, WicBitmap, IWICBitmap> {
public:
    using Wrapped::Wrapped;
    // The stride is the number of bytes from one row to the next, at 4 bytes a pixel in the
    // PBGRA32 format. A whole bitmap of 100 by 50 needs a stride of at least 400 and, with that
    // stride, a buffer of 20000 bytes.
    HResult CopyPixels(const WicRect* rect, std::uint32_t stride, std::uint32_t bufferSize,
                       std::uint8_t* buffer) override {
        if (!buffer) {
            return E_POINTER;
        }
        WICRect r{};
        if (rect) {
            r = WICRect{rect->x, rect->y, rect->width, rect->height};
        }
        // Null is passed on as null, not as the zeroed local, because only null asks for the whole
        // bitmap.
        return native_->CopyPixels(rect ? &r : nullptr, stride, bufferSize, buffer);
    }
};

class RealImagingFactory final : public Wrapped<RealImagingFactory, ImagingFactory, IWICImagingFactory> {
public:
    using Wrapped::Wrapped;
    HResult CreateBitmap(std::uint32_t width, std::uint32_t height, WicPixelFormat format, WicCacheOption option,
                         WicBitmap** bitmap) override {
        if (!bitmap) {
            return E_POINTER;
        }
        // Refuses a value that has no GUID here instead of creating a bitmap of the wrong format.
        // A new WicPixelFormat needs both this test and the GUID below extended.
        if (format != WicPixelFormat::PBGRA32) {
            return E_INVALIDARG;
        }
        ComPtr<IWICBitmap> created;
        const HRESULT hr = native_->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA,
                                                 static_cast<WICBitmapCreateCacheOption>(option),
                                                 created.GetAddressOf());
        return Deliver<RealWicBitmap>(hr, std::move(created), bitmap);
    }
};

class RealD2DFactory final : public Wrapped<RealD2DFactory, D2DFactory, ID2D1Factory> {
public:
    using Wrapped::Wrapped;

    HResult CreateHwndRenderTarget(const RenderTargetProperties& properties,
                                   const HwndRenderTargetProperties& hwndProperties,
                                   HwndRenderTarget** target) override {
        // Comes before the window check, so a null out pointer gives E_POINTER even when the
        // handle is bad as well.
        if (!target) {
            return E_POINTER;
        }
        // A handle that is no window gets no render target, whatever the
        // platform's own check; Spaceplot's swap chain is refused the same way.
        if (!::IsWindow(static_cast<HWND>(hwndProperties.hwnd))) {
            return E_INVALIDARG;
        }
        const D2D1_RENDER_TARGET_PROPERTIES rt = ToD2D(properties);

        // Zeroed first, then filled by name. The pixel size is the one the caller asked for.
        D2D1_HWND_RENDER_TARGET_PROPERTIES hwnd{};
        hwnd.hwnd = static_cast<HWND>(hwndProperties.hwnd);
        hwnd.pixelSize = ToD2D(hwndProperties.pixelSize);
        hwnd.presentOptions = static_cast<D2D1_PRESENT_OPTIONS>(hwndProperties.presentOptions);

        ComPtr<ID2D1HwndRenderTarget> created;
        const HRESULT hr = native_->CreateHwndRenderTarget(&rt, &hwnd, created.GetAddressOf());
        return Deliver<RealHwndRenderTarget>(hr, std::move(created), target);
    }

    HResult CreateWicBitmapRenderTarget(WicBitmap* bitmap, const RenderTargetProperties& properties,
                                        RenderTarget** target) override {
        // Unwrapped first so that one test covers a missing out pointer and a bitmap that yields
        // no native object. The target draws into this bitmap, which is how CopyPixels can read
        // the frame after EndDraw.
        IWICBitmap* native = NativeOf<RealWicBitmap>(bitmap);
        if (!target || !native) {
            return E_POINTER;
        }
        const D2D1_RENDER_TARGET_PROPERTIES rt = ToD2D(properties);
        ComPtr<ID2D1RenderTarget> created;
        const HRESULT hr = native_->CreateWicBitmapRenderTarget(native, &rt, created.GetAddressOf());
        return Deliver<RealRenderTarget>(hr, std::move(created), target);
    }

    // The new geometry is empty; its figures are written through the sink that Open gives.
    HResult CreatePathGeometry(PathGeometry** geometry) override {
        if (!geometry) {
            return E_POINTER;
        }
        ComPtr<ID2D1PathGeometry> created;
        const HRESULT hr = native_->CreatePathGeometry(created.GetAddressOf());
        return Deliver<RealPathGeometry>(hr, std::move(created), geometry);
    }
};

// The face of the system's message font: what the desktop shows its dialogs in.
std::u16string InterfaceFamily() {
    // cbSize must be set before the call, because the system reads it to tell which version of the
    // structure it is to fill.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // The empty string tells ChooseFontFamily that there is no family to fall back on, and it then
    // keeps the wanted name.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return std::u16string();
    }
    // The face name is a fixed array ending in a null character, and the copy stops at that
    // character.
    return std::u16string(reinterpret_cast<const char16_t*>(metrics.lfMessageFont.lfFaceName));
}

class RealWriteFactory final : public Wrapped<RealWriteFactory, WriteFactory, IDWriteFactory> {
public:
    using Wrapped::Wrapped;

    HResult CreateTextFormat(const char16_t* familyName, FontCollection* collection, FontWeight weight,
                             FontStyle style, FontStretch stretch, float fontSize, const char16_t* localeName,
                             TextFormat** format) override {
        if (!format) {
            return E_POINTER;
        }
        // A family the system's fonts lack draws nothing, so one it has is
        // asked for instead; where the family exists this is the same call.
        std::u16string family = familyName ? familyName : u"";
        ComPtr<IDWriteFontCollection> fonts;
        // A substitute is sought only for a named family in the system's own fonts; a caller's
        // collection would have to be searched itself. If the system collection cannot be had, the
        // name goes on unchanged. FALSE skips the check for newly installed fonts.
        if (familyName && !collection && SUCCEEDED(native_->GetSystemFontCollection(fonts.GetAddressOf(), FALSE)) &&
            fonts) {
            // With Calibri wanted and absent, Carlito is taken if installed, otherwise the message
            // font's family. Any other absent family goes straight to the message font.
            // InterfaceFamily is passed as a function, so the system is asked for its metrics only
            // when that last step is reached.
            family = ChooseFontFamily(
                family,
                [&fonts](const std::u16string& name) {
                    // The index is required by the call but not used. A search that finds nothing
                    // still succeeds and reports it through exists, so both the result and the
                    // flag are tested.
                    UINT32 index = 0;
                    BOOL exists = FALSE;
                    return SUCCEEDED(fonts->FindFamilyName(ToWide(name.c_str()), &index, &exists)) && exists;
                },
                InterfaceFamily);
        }
        ComPtr<IDWriteTextFormat> created;
        // The string is empty when familyName was null, so null itself is passed on and
        // DirectWrite sees the argument the caller gave. The family string lives until the call
        // returns.
        const HRESULT hr = native_->CreateTextFormat(
            familyName ? ToWide(family.c_str()) : nullptr, ToDWrite(collection), static_cast<DWRITE_FONT_WEIGHT>(weight),
            static_cast<DWRITE_FONT_STYLE>(style), static_cast<DWRITE_FONT_STRETCH>(stretch), fontSize,
            ToWide(localeName), created.GetAddressOf());
        return Deliver<RealTextFormat>(hr, std::move(created), format);
    }

    // The length counts UTF-16 units, not characters: a character outside the basic plane counts
    // as 2. The text needs no terminating null, since DirectWrite reads just that many units.
    HResult CreateTextLayout(const char16_t* text, std::uint32_t length, TextFormat* format, float maxWidth,
                             float maxHeight, TextLayout** layout) override {
        if (!layout) {
            return E_POINTER;
        }
        ComPtr<IDWriteTextLayout> created;
        const HRESULT hr = native_->CreateTextLayout(ToWide(text), length, NativeOf<RealTextFormat>(format),
                                                     maxWidth, maxHeight, created.GetAddressOf());
        return Deliver<RealTextLayout>(hr, std::move(created), layout);
    }
};

// Adds the factory entry points and the client rectangle; the remaining methods of System come
// from the WindowCopy base. It has no fields of its own, so the factories it hands out do not
// depend on it afterwards.
class RealSystem final : public Platform::Win32::WindowCopy<System> {
public:
    HResult D2D1CreateFactory(FactoryType type, InterfaceId iid, const FactoryOptions* options,
                              D2DFactory** factory) override {
        if (!factory) {
            return E_POINTER;
        }
        // The id is checked, not translated, because this method can deliver a single interface
        // type. Any other id is refused before a factory is created.
        if (iid != InterfaceId::ID2D1Factory) {
            return E_NOINTERFACE;
        }
        ComPtr<ID2D1Factory> created;
        // The leading :: matters: without it the name would mean this method instead of the
        // platform's function. The result crosses as void**, so the compiler cannot check that the
        // id given matches the type of the pointer; the two must be changed together.
        const HRESULT hr = ::D2D1CreateFactory(static_cast<D2D1_FACTORY_TYPE>(type), __uuidof(ID2D1Factory),
                                               ToD2D(options), reinterpret_cast<void**>(created.GetAddressOf()));
        return Deliver<RealD2DFactory>(hr, std::move(created), factory);
    }

    HResult DWriteCreateFactory(WriteFactoryType type, InterfaceId iid, WriteFactory** factory) override {
        if (!factory) {
            return E_POINTER;
        }
        if (iid != InterfaceId::IDWriteFactory) {
            return E_NOINTERFACE;
        }
        ComPtr<IDWriteFactory> created;
        // The same pairing of id and pointer type holds here, this time through IUnknown**. A
        // Shared factory reuses DirectWrite's font cache within the process, while an Isolated one
        // keeps its own state.
        const HRESULT hr = ::DWriteCreateFactory(static_cast<DWRITE_FACTORY_TYPE>(type), __uuidof(IDWriteFactory),
                                                 reinterpret_cast<IUnknown**>(created.GetAddressOf()));
        return Deliver<RealWriteFactory>(hr, std::move(created), factory);
    }

    HResult WICCreateImagingFactory(std::uint32_t sdkVersion, ImagingFactory** factory) override {
        if (!factory) {
            return E_POINTER;
        }
        ComPtr<IWICImagingFactory> created;
        // The version is passed as the caller gave it; kWicSdkVersion is the value asserted above
        // to match the headers.
        const HRESULT hr = ::WICCreateImagingFactory_Proxy(sdkVersion, created.GetAddressOf());
        return Deliver<RealImagingFactory>(hr, std::move(created), factory);
    }

    bool GetClientRect(WindowHandle window, Rect* rect) override {
        RECT r{};
        // On failure the caller's rectangle is left untouched, so the result has to be checked
        // before it is read.
        if (!rect || !::GetClientRect(static_cast<HWND>(window), &r)) {
            return false;
        }
        *rect = Rect{r.left, r.top, r.right, r.bottom};
        // Client coordinates start at the window's own corner, so left and top are 0, and right
        // and bottom are the width and height. A minimised window gives 0 for both and still
        // returns true.
        return true;
    }

};

}  // namespace

// Stands outside the unnamed namespace so that the core can link to it. Each call makes a separate
// system, owned by the caller.
std::unique_ptr<System> CreateSystem() { return std::make_unique<RealSystem>(); }

}  // namespace QelGraphDrawer::Platform2D
