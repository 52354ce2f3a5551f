/*
 * Stands in for the drawing platform with objects whose methods at most bump a counter and report
 * success. CreateSystem picks the counting or the bare build once; from there the choice travels
 * as a template argument, from the system to its factories, and from them to targets, brushes,
 * text objects and geometry. The objects handed out are static and shared, so creating one only
 * stores a pointer. The client rectangle, the counting switch and the two counters are shared by
 * all systems, and the functions at the end set and read them.
 */
#include "NoopPlatform2D.h"

#include "bench/common/NoopWindowCopy.h"

#include <memory>

namespace QelGraphDrawer::Platform2D {

namespace {

Rect client{0, 0, 1920, 1080};
// Read only when a system is created; changing it leaves existing systems as they were.
bool counting = false;
// One total for all counting drawers together, so a reading belongs to one drawer only while no
// other counting drawer is at work.
std::uint64_t calls = 0;
std::uint64_t primitives = 0;

// Two builds of every object: the counting one for the calibration pass, and
// the bare one, whose methods are empty, for every measured pass.
#define COUNT()                 \
    if constexpr (kCounting) {  \
        ++calls;                \
    }
// A call that puts something on the target: a primitive.
#define COUNT_PRIMITIVE()       \
    if constexpr (kCounting) {  \
        ++calls;                \
        ++primitives;           \
    }

// The counting macros name kCounting directly, so each type that uses them needs a template
// parameter of exactly that name.
template <bool kCounting>
struct NoopSolidBrush final : SolidColorBrush {
    // Nothing is freed: the object is static and may be handed out again after its release.
    void Release() override { COUNT(); }
    void SetColor(const ColorF&) override { COUNT(); }
};
template <bool kCounting>
struct NoopStops final : GradientStopCollection {
    void Release() override { COUNT(); }
};
template <bool kCounting>
struct NoopGradientBrush final : LinearGradientBrush {
    void Release() override { COUNT(); }
    void SetStartPoint(Point2F) override { COUNT(); }
    void SetEndPoint(Point2F) override { COUNT(); }
};
template <bool kCounting>
struct NoopTextFormat final : TextFormat {
    void Release() override { COUNT(); }
    HResult SetTextAlignment(TextAlignment) override {
        COUNT();
        return kOk;
    }
    // The same size for each format, whatever size CreateTextFormat was given.
    float GetFontSize() override {
        COUNT();
        return 12.0f;
    }
};
template <bool kCounting>
struct NoopTextLayout final : TextLayout {
    void Release() override { COUNT(); }
    // Succeeds without writing, so the caller's metrics keep the values they had before the call.
    HResult GetMetrics(TextMetrics*) override {
        COUNT();
        return kOk;
    }
};

// One object for each value of kCounting. The type adds no data of its own, so several brushes of
// a drawer, or of different drawers, can be this same object.
template <bool kCounting>
NoopSolidBrush<kCounting> solidBrush;
template <bool kCounting>
NoopStops<kCounting> stops;
template <bool kCounting>
NoopGradientBrush<kCounting> gradientBrush;
template <bool kCounting>
NoopTextFormat<kCounting> textFormat;
template <bool kCounting>
NoopTextLayout<kCounting> textLayout;

// Counts the creation call itself, so a method that returns through here must not use COUNT as
// well, or the call would count twice. Only kCounting is given by the caller; T and Object are
// deduced, and the assignment converts the object's address to the interface pointer.
template <bool kCounting, class T, class Object>
HResult Hand(Object& object, T** out) {
    COUNT();
    *out = &object;
    return kOk;
}

// The draw methods raise both counters, the others only the calls: BeginDraw, Clear, two DrawLine
// and EndDraw make 5 calls and 2 primitives.
template <bool kCounting>
struct NoopTarget final : HwndRenderTarget {
    void Release() override { COUNT(); }
    HResult CreateGradientStopCollection(const GradientStop*, std::uint32_t, Gamma, ExtendMode,
                                         GradientStopCollection** out) override {
        return Hand<kCounting>(stops<kCounting>, out);
    }
    HResult CreateLinearGradientBrush(const LinearGradientBrushProperties&, const BrushProperties*,
                                      GradientStopCollection*, LinearGradientBrush** out) override {
        return Hand<kCounting>(gradientBrush<kCounting>, out);
    }
    HResult CreateSolidColorBrush(const ColorF&, const BrushProperties*, SolidColorBrush** out) override {
        return Hand<kCounting>(solidBrush<kCounting>, out);
    }
    void BeginDraw() override { COUNT(); }
    void Clear(const ColorF&) override { COUNT(); }
    // Reports success each time and leaves the two output values untouched, so the drawer never
    // sees a failed frame from here.
    HResult EndDraw(std::uint64_t*, std::uint64_t*) override {
        COUNT();
        return kOk;
    }
    void FillRectangle(const RectF&, Brush*) override { COUNT_PRIMITIVE(); }
    void DrawLine(Point2F, Point2F, Brush*, float, StrokeStyle*) override { COUNT_PRIMITIVE(); }
    void DrawRectangle(const RectF&, Brush*, float, StrokeStyle*) override { COUNT_PRIMITIVE(); }
    void DrawTextLayout(Point2F, TextLayout*, Brush*, DrawTextOptions) override { COUNT_PRIMITIVE(); }
    void DrawGeometry(Geometry*, Brush*, float, StrokeStyle*) override { COUNT_PRIMITIVE(); }
    void DrawEllipse(const EllipseF&, Brush*, float, StrokeStyle*) override { COUNT_PRIMITIVE(); }
    HResult Resize(const SizeU&) override {
        COUNT();
        return kOk;
    }
};
// Must stand before the factory below, whose methods name it.
template <bool kCounting>
NoopTarget<kCounting> target;

// The offscreen route: the 3D library draws its labels' atlas into a WIC
// bitmap through this layer. The pixels are left as the caller's buffer holds them.
template <bool kCounting>
struct NoopWicBitmap final : WicBitmap {
    void Release() override { COUNT(); }
    HResult CopyPixels(const WicRect*, std::uint32_t, std::uint32_t, std::uint8_t*) override {
        COUNT();
        return kOk;
    }
};
template <bool kCounting>
NoopWicBitmap<kCounting> wicBitmap;

template <bool kCounting>
struct NoopImagingFactory final : ImagingFactory {
    void Release() override { COUNT(); }
    HResult CreateBitmap(std::uint32_t, std::uint32_t, WicPixelFormat, WicCacheOption, WicBitmap** out) override {
        return Hand<kCounting>(wicBitmap<kCounting>, out);
    }
};
template <bool kCounting>
NoopImagingFactory<kCounting> imagingFactory;

// Building a path counts as calls, not primitives, and AddLines is one call however many points it
// gets. Open, BeginFigure, AddLines with 500 points, EndFigure, Close and then DrawGeometry make 6
// calls and 1 primitive.
template <bool kCounting>
struct NoopSink final : GeometrySink {
    void Release() override { COUNT(); }
    void BeginFigure(Point2F, FigureBegin) override { COUNT(); }
    void AddLines(const Point2F*, std::uint32_t) override { COUNT(); }
    void EndFigure(FigureEnd) override { COUNT(); }
    HResult Close() override {
        COUNT();
        return kOk;
    }
};
template <bool kCounting>
NoopSink<kCounting> sink;

template <bool kCounting>
struct NoopPathGeometry final : PathGeometry {
    void Release() override { COUNT(); }
    HResult Open(GeometrySink** out) override { return Hand<kCounting>(sink<kCounting>, out); }
};
template <bool kCounting>
NoopPathGeometry<kCounting> pathGeometry;

template <bool kCounting>
struct NoopD2DFactory final : D2DFactory {
    void Release() override { COUNT(); }
    HResult CreateHwndRenderTarget(const RenderTargetProperties&, const HwndRenderTargetProperties&,
                                   HwndRenderTarget** out) override {
        return Hand<kCounting>(target<kCounting>, out);
    }
    // The bitmap's target is the window's: the same empty calls.
    HResult CreateWicBitmapRenderTarget(WicBitmap*, const RenderTargetProperties&, RenderTarget** out) override {
        // T is deduced as RenderTarget here; the window's target fits because HwndRenderTarget
        // converts to it.
        return Hand<kCounting>(target<kCounting>, out);
    }
    HResult CreatePathGeometry(PathGeometry** out) override { return Hand<kCounting>(pathGeometry<kCounting>, out); }
};
template <bool kCounting>
struct NoopWriteFactory final : WriteFactory {
    void Release() override { COUNT(); }
    HResult CreateTextFormat(const char16_t*, FontCollection*, FontWeight, FontStyle, FontStretch, float,
                             const char16_t*, TextFormat** out) override {
        return Hand<kCounting>(textFormat<kCounting>, out);
    }
    HResult CreateTextLayout(const char16_t*, std::uint32_t, TextFormat*, float, float, TextLayout** out) override {
        return Hand<kCounting>(textLayout<kCounting>, out);
    }
};
template <bool kCounting>
NoopD2DFactory<kCounting> d2dFactory;
template <bool kCounting>
NoopWriteFactory<kCounting> writeFactory;

// The calls inherited from NoopWindowCopy have no counter, so module lookups, device contexts and
// the copy into a window do not show up in the totals of either build.
template <bool kCounting>
struct NoopSystem final : Bench::NoopWindowCopy<System> {
    HResult D2D1CreateFactory(FactoryType, InterfaceId, const FactoryOptions*, D2DFactory** out) override {
        return Hand<kCounting>(d2dFactory<kCounting>, out);
    }
    HResult DWriteCreateFactory(WriteFactoryType, InterfaceId, WriteFactory** out) override {
        return Hand<kCounting>(writeFactory<kCounting>, out);
    }
    HResult WICCreateImagingFactory(std::uint32_t, ImagingFactory** out) override {
        return Hand<kCounting>(imagingFactory<kCounting>, out);
    }
    // Copies the rectangle at the time of the call, so a system already in use sees a later
    // SetClient the next time it asks.
    bool GetClientRect(WindowHandle, Rect* rect) override {
        COUNT();
        *rect = client;
        return true;
    }
};

}  // namespace

// A drawer made while counting is on counts for its whole life.
std::unique_ptr<System> CreateSystem() {
    // The two builds are different types, so the switch is tested here once and no method has to
    // test it at run time.
    if (counting) {
        return std::make_unique<NoopSystem<true>>();
    }
    return std::make_unique<NoopSystem<false>>();
}

}  // namespace QelGraphDrawer::Platform2D

namespace QelGraphDrawer::Bench2D {

// Sends no notice to existing drawers; the benchmark scenes call it before Planeplot_Init.
void SetClient(Platform2D::Rect rect) { Platform2D::client = rect; }
void SetCounting(bool on) { Platform2D::counting = on; }
std::uint64_t Calls() { return Platform2D::calls; }
std::uint64_t Primitives() { return Platform2D::primitives; }
// Clears both counters together, so that the primitives remain a part of the calls. CountCalls
// does this after its warm-up and again between the paint and the pan step, so that each reading
// covers one step.
void ResetCalls() {
    Platform2D::calls = 0;
    Platform2D::primitives = 0;
}

}  // namespace QelGraphDrawer::Bench2D
