/*
 * Answers the drawer's platform calls without drawing anything: each object made here writes its
 * calls to the log of one shared FakeState, where tests read them. A system comes from
 * CreateSystem or MakeSystem and makes the factories, and these make the targets, bitmaps,
 * geometries and text objects through Create. A call that can fail first takes its result from the
 * state, then is recorded with it, and only then does its work. The state owns the objects made
 * and each of them refers back to it, so it has to outlive the system and everything made from it.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace QelGraphDrawer::Fake2D {

namespace P = Platform2D;

// Gives each logged call its kind and the names of its arguments. The names stand in the order in
// which the values are recorded, so the two lists change together: format is second in
// CreateTextLayout because IdOf(format) is the second value there. Calls with a list of points or
// stops record further values after the named ones.
const Recording::CallTable& Calls2D() {
    using Recording::CallKind;
    // kResult and kCreation mark calls whose result a test can inject, the second also making an
    // object; kPlain calls are just recorded.
    constexpr CallKind kPlain = CallKind::Plain, kResult = CallKind::Result, kCreation = CallKind::Creation;
    static const Recording::CallTable table{
        // the system
        {"D2D1CreateFactory", kCreation, {"type", "iid", "options"}},
        {"DWriteCreateFactory", kCreation, {"type", "iid"}},
        {"GetClientRect", kResult, {"window", "left", "top", "right", "bottom"}},
        {"WICCreateImagingFactory", kCreation, {"sdkVersion"}},
        // factories
        {"CreateHwndRenderTarget", kCreation,
         {"type", "pixelFormat", "alphaMode", "dpiX", "dpiY", "usage", "minLevel", "hwnd", "width", "height",
          "presentOptions"}},
        {"CreateWicBitmapRenderTarget", kCreation,
         {"bitmap", "type", "pixelFormat", "alphaMode", "dpiX", "dpiY", "usage", "minLevel"}},
        {"CreatePathGeometry", kCreation, {}},
        {"CreateTextFormat", kCreation, {"collection", "weight", "style", "stretch", "size"}},
        {"CreateTextLayout", kCreation, {"length", "format", "maxWidth", "maxHeight"}},
        {"CreateBitmap", kCreation, {"width", "height", "format", "option"}},
        // bitmaps, geometries, brushes, text
        {"CopyPixels", kResult, {"rect", "stride", "bufferSize", "buffer"}},
        {"Open", kCreation, {}},
        {"BeginFigure", kPlain, {"x", "y", "begin"}},
        {"AddLines", kPlain, {"count"}},  // then x, y of each point
        {"EndFigure", kPlain, {"end"}},
        {"Close", kResult, {}},
        {"SetColor", kPlain, {"r", "g", "b", "a"}},
        {"SetStartPoint", kPlain, {"x", "y"}},
        {"SetEndPoint", kPlain, {"x", "y"}},
        {"SetTextAlignment", kResult, {"alignment"}},
        {"GetFontSize", kPlain, {}},
        {"GetMetrics", kResult, {}},
        // render targets
        {"CreateGradientStopCollection", kCreation, {"count", "gamma", "extend"}},  // then each stop's five
        {"CreateLinearGradientBrush", kCreation, {"startX", "startY", "endX", "endY", "properties", "stops"}},
        {"CreateSolidColorBrush", kCreation, {"r", "g", "b", "a", "properties"}},
        {"BeginDraw", kPlain, {}},
        {"Clear", kPlain, {"r", "g", "b", "a"}},
        {"EndDraw", kResult, {"tag1", "tag2"}},
        {"FillRectangle", kPlain, {"left", "top", "right", "bottom", "brush"}},
        {"DrawLine", kPlain, {"x0", "y0", "x1", "y1", "brush", "width", "style"}},
        {"DrawRectangle", kPlain, {"left", "top", "right", "bottom", "brush", "width", "style"}},
        {"DrawTextLayout", kPlain, {"x", "y", "layout", "brush", "options"}},
        {"DrawGeometry", kPlain, {"geometry", "brush", "width", "style"}},
        {"Resize", kResult, {"width", "height"}},
        {"Release", kPlain, {}},
        {"DrawEllipse", kPlain, {"x", "y", "radiusX", "radiusY", "brush", "width", "style"}},
        // the copy into the window
        {"GetDC", kResult, {"window"}},
        {"ReleaseDC", kPlain, {"window", "dc"}},
        {"SetDIBitsToDevice", kResult,
         {"dc", "width", "height", "lines", "bitmapWidth", "bitmapHeight", "compression", "bits"}},
        // the test host's callbacks
        {"host:Update", kPlain, {"index", "xMin", "xMax", "count"}},
        {"host:UpdateParametric", kPlain, {"index", "count"}},
        {"host:Properties", kPlain, {"index"}},
        {"host:Size", kPlain, {"index"}},
    };
    return table;
}

FakeState* FakeState::current = nullptr;

FakeState::FakeState() : Recorder(Calls2D()) { current = this; }

// Clears the pointer only if it is still its own: a state destroyed after a newer one was made
// leaves the newer one in place.
FakeState::~FakeState() {
    if (current == this) {
        current = nullptr;
    }
}

// Checks the pairing of BeginDraw and EndDraw for each target, then logs the call whether it
// paired or not. The check only adds a line to misuse, so the drawer runs on and the test decides.
Call& FakeState::Record(std::string_view name, int target, std::vector<double> args) {
    // The count is touched only for BeginDraw, as && stops at another name. A first BeginDraw sees
    // 0 and leaves 1; a second one before EndDraw sees 1 and is misuse.
    if (name == "BeginDraw" && openFrames[target]++ != 0) {
        misuse.push_back("BeginDraw while a frame is open on " + std::to_string(target));
    } else if (name == "EndDraw") {
        // A paired EndDraw sees 1 and leaves 0; without a BeginDraw it sees 0 and is misuse.
        if (openFrames[target]-- != 1) {
            misuse.push_back("EndDraw without its BeginDraw on " + std::to_string(target));
        }
        ++framesEnded;
    }
    return Recorder::Record(name, target, std::move(args));
}

// A window without a rectangle of its own gets defaultClient.
P::Rect FakeState::ClientOf(P::WindowHandle window) const {
    const auto it = clientRects.find(window);
    return it == clientRects.end() ? defaultClient : it->second;
}

namespace {

// Turns a platform pointer into the id used in the log. The cast goes across from the interface to
// the Recorded base of the same object; a null pointer, or an object that has no such base, gives
// 0.
int IdOf(const P::Object* object) {
    const auto* node = dynamic_cast<const Recording::Recorded*>(object);
    return node ? node->id : 0;
}

// Logs only whether a pointer was given, as its address would differ from run to run.
double Flag(const void* pointer) { return pointer ? 1.0 : 0.0; }

// Joins a platform interface with the id by which the log knows the object. Release passes that id
// to the state, which owns the object, so nothing here deletes itself.
template <class Interface>
class FakeObject : public Interface, public Recording::Recorded {
public:
    explicit FakeObject(FakeState& state) : state(state) {}
    void Release() override { state.Release(id); }

protected:
    Call& Record(const char* name, std::vector<double> args = {}) { return state.Record(name, id, std::move(args)); }
    // Logs the call with its injected result and returns that result; a caller with work of its
    // own does it afterwards and must stop if the result is a failure.
    HResult RecordResult(const char* name, std::vector<double> args = {}) {
        HResult hr = state.Injected(name);
        Record(name, std::move(args)).result = hr;
        return hr;
    }
    FakeState& state;
};

// Records a creation call, applies any injected failure, and on success makes
// the object with one reference for the caller.
template <class Made, class Out, class... Args>
HResult Create(FakeState& state, const char* name, int target, std::vector<double> args, Out** out,
               Args&&... madeArgs) {
    const HResult hr = state.Injected(name);
    // Logged before the check for failure, so a failed try shows in the log too. The reference is
    // used again after the object is made, so the constructors must record nothing: a new entry
    // could move this one.
    Call& call = state.Record(name, target, std::move(args));
    call.result = hr;
    if (P::Failed(hr)) {
        *out = nullptr;
        return hr;
    }
    // The state takes ownership and hands back a reference; the caller only gets a pointer to the
    // interface.
    Made& made = state.Adopt(std::make_unique<Made>(state, std::forward<Args>(madeArgs)...), Made::kKind);
    call.created = made.id;
    *out = &made;
    return hr;
}

class FakeSolidColorBrush final : public FakeObject<P::SolidColorBrush> {
public:
    static constexpr const char* kKind = "SolidColorBrush";
    using FakeObject::FakeObject;
    void SetColor(const P::ColorF& c) override { Record("SetColor", {c.r, c.g, c.b, c.a}); }
};

// Has nothing to record itself: its stops are in the arguments of the call that made it.
class FakeGradientStopCollection final : public FakeObject<P::GradientStopCollection> {
public:
    static constexpr const char* kKind = "GradientStopCollection";
    using FakeObject::FakeObject;
};

class FakeLinearGradientBrush final : public FakeObject<P::LinearGradientBrush> {
public:
    static constexpr const char* kKind = "LinearGradientBrush";
    using FakeObject::FakeObject;
    void SetStartPoint(P::Point2F p) override { Record("SetStartPoint", {p.x, p.y}); }
    void SetEndPoint(P::Point2F p) override { Record("SetEndPoint", {p.x, p.y}); }
};

class FakeTextFormat final : public FakeObject<P::TextFormat> {
public:
    static constexpr const char* kKind = "TextFormat";
    FakeTextFormat(FakeState& state, float size) : FakeObject(state), size(size) {}
    HResult SetTextAlignment(P::TextAlignment a) override {
        return RecordResult("SetTextAlignment", {static_cast<double>(a)});
    }
    // Logged although it only asks, so a frame that reads the size once more has a different list
    // of calls.
    float GetFontSize() override {
        Record("GetFontSize");
        return size;
    }

private:
    float size;
};

// Measures text as one line of characters of equal width, so a label's size follows from its
// character count alone.
class FakeTextLayout final : public FakeObject<P::TextLayout> {
public:
    static constexpr const char* kKind = "TextLayout";
    FakeTextLayout(FakeState& state, std::u16string text) : FakeObject(state), text(std::move(text)) {}
    HResult GetMetrics(P::TextMetrics* m) override {
        const HResult hr = RecordResult("GetMetrics");
        if (P::Failed(hr)) {
            return hr;
        }
        std::size_t trimmed = text.size();
        // Only spaces are trimmed. With a charWidth of 6, three characters followed by two spaces
        // give a width of 18, and 30 with the trailing spaces; text of spaces alone gives 0 and
        // its full width.
        while (trimmed > 0 && text[trimmed - 1] == u' ') {
            --trimmed;
        }
        *m = P::TextMetrics{};
        m->width = state.charWidth * static_cast<float>(trimmed);
        m->widthIncludingTrailingWhitespace = state.charWidth * static_cast<float>(text.size());
        m->height = state.lineHeight;
        // The layout size is fixed and does not follow the maxWidth and maxHeight given to
        // CreateTextLayout; nothing wraps, so the line count is 1 for a text of any length.
        m->layoutWidth = 65535.0f;
        m->layoutHeight = 65535.0f;
        m->lineCount = 1;
        return hr;
    }
    std::u16string text;
};

class FakeGeometrySink final : public FakeObject<P::GeometrySink> {
public:
    static constexpr const char* kKind = "GeometrySink";
    using FakeObject::FakeObject;
    void BeginFigure(P::Point2F p, P::FigureBegin begin) override {
        Record("BeginFigure", {p.x, p.y, static_cast<double>(begin)});
    }
    void AddLines(const P::Point2F* points, std::uint32_t count) override {
        // The count comes first, then x and y of each point: (1, 2) and (3, 4) are logged as 2, 1,
        // 2, 3, 4.
        std::vector<double> args{static_cast<double>(count)};
        for (std::uint32_t i = 0; i < count; ++i) {
            args.insert(args.end(), {points[i].x, points[i].y});
        }
        Record("AddLines", std::move(args));
    }
    void EndFigure(P::FigureEnd end) override { Record("EndFigure", {static_cast<double>(end)}); }
    HResult Close() override { return RecordResult("Close"); }
};

class FakePathGeometry final : public FakeObject<P::PathGeometry> {
public:
    static constexpr const char* kKind = "PathGeometry";
    using FakeObject::FakeObject;
    // The geometry is the target of this call and the sink its created id, which links the points
    // in the log to the geometry drawn later.
    HResult Open(P::GeometrySink** out) override { return Create<FakeGeometrySink>(state, "Open", id, {}, out); }
};

// Both targets record the same calls under the same names; only the target id
// in the log tells them apart.
template <class Interface>
class FakeTargetBase : public FakeObject<Interface> {
public:
    using FakeObject<Interface>::FakeObject;

    // Each stop adds its position and four colour parts to the three named values, so two stops
    // give 3 + 2 * 5 = 13 arguments.
    HResult CreateGradientStopCollection(const P::GradientStop* stops, std::uint32_t count, P::Gamma gamma,
                                         P::ExtendMode extend, P::GradientStopCollection** out) override {
        std::vector<double> args{static_cast<double>(count), static_cast<double>(gamma),
                                 static_cast<double>(extend)};
        for (std::uint32_t i = 0; i < count; ++i) {
            const P::GradientStop& s = stops[i];
            args.insert(args.end(), {s.position, s.color.r, s.color.g, s.color.b, s.color.a});
        }
        // Members are reached through this-> because the base class depends on the template
        // parameter and its names are not looked up otherwise.
        return Create<FakeGradientStopCollection>(this->state, "CreateGradientStopCollection", this->id,
                                                  std::move(args), out);
    }
    HResult CreateLinearGradientBrush(const P::LinearGradientBrushProperties& p, const P::BrushProperties* bp,
                                      P::GradientStopCollection* stops, P::LinearGradientBrush** out) override {
        return Create<FakeLinearGradientBrush>(
            this->state, "CreateLinearGradientBrush", this->id,
            {p.startPoint.x, p.startPoint.y, p.endPoint.x, p.endPoint.y, Flag(bp), static_cast<double>(IdOf(stops))},
            out);
    }
    HResult CreateSolidColorBrush(const P::ColorF& c, const P::BrushProperties* bp,
                                  P::SolidColorBrush** out) override {
        return Create<FakeSolidColorBrush>(this->state, "CreateSolidColorBrush", this->id,
                                           {c.r, c.g, c.b, c.a, Flag(bp)}, out);
    }
    void BeginDraw() override { this->Record("BeginDraw"); }
    void Clear(const P::ColorF& c) override { this->Record("Clear", {c.r, c.g, c.b, c.a}); }
    // The frame counts as closed even when the injected result is a failure, since the call is
    // recorded either way. After a lost target the next BeginDraw is therefore no misuse.
    HResult EndDraw(std::uint64_t* tag1, std::uint64_t* tag2) override {
        return this->RecordResult("EndDraw", {Flag(tag1), Flag(tag2)});
    }
    void FillRectangle(const P::RectF& r, P::Brush* brush) override {
        this->Record("FillRectangle", {r.left, r.top, r.right, r.bottom, static_cast<double>(IdOf(brush))});
    }
    void DrawLine(P::Point2F a, P::Point2F b, P::Brush* brush, float width, P::StrokeStyle* style) override {
        this->Record("DrawLine", {a.x, a.y, b.x, b.y, static_cast<double>(IdOf(brush)), width, Flag(style)});
    }
    void DrawRectangle(const P::RectF& r, P::Brush* brush, float width, P::StrokeStyle* style) override {
        this->Record("DrawRectangle",
                     {r.left, r.top, r.right, r.bottom, static_cast<double>(IdOf(brush)), width, Flag(style)});
    }
    void DrawTextLayout(P::Point2F origin, P::TextLayout* layout, P::Brush* brush,
                        P::DrawTextOptions options) override {
        Call& call = this->Record("DrawTextLayout", {origin.x, origin.y, static_cast<double>(IdOf(layout)),
                                                     static_cast<double>(IdOf(brush)), static_cast<double>(options)});
        // The text is copied into the entry, so a label can be read from the log without going
        // back to its layout. A null layout, or one of another class, leaves the entry's text as
        // it was.
        if (const auto* fake = dynamic_cast<const FakeTextLayout*>(layout)) {
            call.text = fake->text;
        }
    }
    // Only the id of the geometry is logged; its points are in the AddLines calls of the sink.
    void DrawGeometry(P::Geometry* geometry, P::Brush* brush, float width, P::StrokeStyle* style) override {
        this->Record("DrawGeometry",
                     {static_cast<double>(IdOf(geometry)), static_cast<double>(IdOf(brush)), width, Flag(style)});
    }
    void DrawEllipse(const P::EllipseF& e, P::Brush* brush, float width, P::StrokeStyle* style) override {
        this->Record("DrawEllipse", {e.point.x, e.point.y, e.radiusX, e.radiusY, static_cast<double>(IdOf(brush)),
                                     width, Flag(style)});
    }
};

class FakeRenderTarget final : public FakeTargetBase<P::HwndRenderTarget> {
public:
    static constexpr const char* kKind = "HwndRenderTarget";
    using FakeTargetBase::FakeTargetBase;
    HResult Resize(const P::SizeU& size) override {
        return RecordResult("Resize", {static_cast<double>(size.width), static_cast<double>(size.height)});
    }
};

class FakeWicRenderTarget final : public FakeTargetBase<P::RenderTarget> {
public:
    static constexpr const char* kKind = "WicBitmapRenderTarget";
    using FakeTargetBase::FakeTargetBase;
};

class FakeWicBitmap final : public FakeObject<P::WicBitmap> {
public:
    static constexpr const char* kKind = "WicBitmap";
    FakeWicBitmap(FakeState& state, std::uint32_t width, std::uint32_t height)
        : FakeObject(state), width(width), height(height) {}
    // Writes FakeState::PixelByte in every byte of the bitmap, and nothing
    // else; a buffer too small for the rows asked for is refused, as WIC does.
    HResult CopyPixels(const P::WicRect* rect, std::uint32_t stride, std::uint32_t bufferSize,
                       std::uint8_t* buffer) override {
        HResult hr = RecordResult("CopyPixels", {Flag(rect), static_cast<double>(stride),
                                                 static_cast<double>(bufferSize), Flag(buffer)});
        // The last row needs no padding: 64 by 48 with a stride of 300 needs 300 * 47 + 256 =
        // 14356 bytes. The product is taken in 64 bits, since a large stride times the height can
        // pass 32 bits.
        const std::uint64_t needed =
            static_cast<std::uint64_t>(stride) * (height - 1) + static_cast<std::uint64_t>(width) * 4;
        // Only a copy of the whole bitmap is taken on: a rectangle is refused, like a null buffer
        // or a stride shorter than a row.
        if (!P::Failed(hr) && (rect || !buffer || stride < width * 4 || bufferSize < needed)) {
            hr = P::kFail;
            // The entry already holds the injected success; Last is still that entry, as nothing
            // was recorded since.
            state.Last().result = hr;
        }
        if (P::Failed(hr)) {
            return hr;
        }
        // Rows start stride bytes apart but only width * 4 bytes of each are filled, so padding
        // keeps what the caller had there. The byte at x = 9 belongs to pixel 2, part 1.
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width * 4; ++x) {
                buffer[static_cast<std::size_t>(y) * stride + x] =
                    FakeState::PixelByte(static_cast<int>(x / 4), static_cast<int>(y), static_cast<int>(x % 4));
            }
        }
        return hr;
    }

private:
    std::uint32_t width;
    std::uint32_t height;
};

class FakeImagingFactory final : public FakeObject<P::ImagingFactory> {
public:
    static constexpr const char* kKind = "ImagingFactory";
    using FakeObject::FakeObject;
    HResult CreateBitmap(std::uint32_t width, std::uint32_t height, P::WicPixelFormat format, P::WicCacheOption option,
                         P::WicBitmap** out) override {
        return Create<FakeWicBitmap>(state, "CreateBitmap", id,
                                     {static_cast<double>(width), static_cast<double>(height),
                                      static_cast<double>(format), static_cast<double>(option)},
                                     out, width, height);
    }
};

class FakeD2DFactory final : public FakeObject<P::D2DFactory> {
public:
    static constexpr const char* kKind = "D2DFactory";
    using FakeObject::FakeObject;
    HResult CreateHwndRenderTarget(const P::RenderTargetProperties& p, const P::HwndRenderTargetProperties& h,
                                   P::HwndRenderTarget** out) override {
        return Create<FakeRenderTarget>(
            state, "CreateHwndRenderTarget", id,
            {static_cast<double>(p.type), static_cast<double>(p.pixelFormat), static_cast<double>(p.alphaMode),
             p.dpiX, p.dpiY, static_cast<double>(p.usage), static_cast<double>(p.minLevel),
             static_cast<double>(reinterpret_cast<std::uintptr_t>(h.hwnd)), static_cast<double>(h.pixelSize.width),
             static_cast<double>(h.pixelSize.height), static_cast<double>(h.presentOptions)},
            out);
    }
    HResult CreateWicBitmapRenderTarget(P::WicBitmap* bitmap, const P::RenderTargetProperties& p,
                                        P::RenderTarget** out) override {
        return Create<FakeWicRenderTarget>(
            state, "CreateWicBitmapRenderTarget", id,
            {static_cast<double>(IdOf(bitmap)), static_cast<double>(p.type), static_cast<double>(p.pixelFormat),
             static_cast<double>(p.alphaMode), p.dpiX, p.dpiY, static_cast<double>(p.usage),
             static_cast<double>(p.minLevel)},
            out);
    }
    HResult CreatePathGeometry(P::PathGeometry** out) override {
        return Create<FakePathGeometry>(state, "CreatePathGeometry", id, {}, out);
    }
};

class FakeWriteFactory final : public FakeObject<P::WriteFactory> {
public:
    static constexpr const char* kKind = "WriteFactory";
    using FakeObject::FakeObject;
    HResult CreateTextFormat(const char16_t* family, P::FontCollection* collection, P::FontWeight weight,
                             P::FontStyle style, P::FontStretch stretch, float size, const char16_t* locale,
                             P::TextFormat** out) override {
        const HResult hr =
            Create<FakeTextFormat>(state, "CreateTextFormat", id,
                                   {Flag(collection), static_cast<double>(weight), static_cast<double>(style),
                                    static_cast<double>(stretch), size},
                                   out, size);
        // Create logs numbers only, so the strings are added to its entry afterwards, also after a
        // failure. Both have to be null-terminated.
        state.Last().text = family;
        state.Last().text2 = locale;
        return hr;
    }
    HResult CreateTextLayout(const char16_t* text, std::uint32_t length, P::TextFormat* format, float maxWidth,
                             float maxHeight, P::TextLayout** out) override {
        // Copied by length, so the text needs no terminator. The copy goes on as an lvalue and not
        // by move, because it is needed again for the log entry.
        std::u16string copy(text, length);
        const HResult hr = Create<FakeTextLayout>(
            state, "CreateTextLayout", id,
            {static_cast<double>(length), static_cast<double>(IdOf(format)), maxWidth, maxHeight}, out, copy);
        state.Last().text = copy;
        return hr;
    }
};

// The root from which the factories come. Its calls have target 0, since no object of the log
// receives them.
class FakeSystem final : public P::System {
public:
    explicit FakeSystem(FakeState& state) : state(state) {}
    HResult D2D1CreateFactory(P::FactoryType type, P::InterfaceId iid, const P::FactoryOptions* options,
                              P::D2DFactory** out) override {
        return Create<FakeD2DFactory>(state, "D2D1CreateFactory", 0,
                                      {static_cast<double>(type), static_cast<double>(iid), Flag(options)}, out);
    }
    HResult DWriteCreateFactory(P::WriteFactoryType type, P::InterfaceId iid, P::WriteFactory** out) override {
        return Create<FakeWriteFactory>(state, "DWriteCreateFactory", 0,
                                        {static_cast<double>(type), static_cast<double>(iid)}, out);
    }
    bool GetClientRect(P::WindowHandle window, P::Rect* rect) override {
        // A test may inject any failure code; the log then holds kFail, as the call itself only
        // answers yes or no.
        const bool ok = !P::Failed(state.Injected("GetClientRect"));
        const P::Rect r = state.ClientOf(window);
        state.Record("GetClientRect", 0,
                     {static_cast<double>(reinterpret_cast<std::uintptr_t>(window)), static_cast<double>(r.left),
                      static_cast<double>(r.top), static_cast<double>(r.right), static_cast<double>(r.bottom)})
            .result = ok ? P::kOk : P::kFail;
        // On failure the caller's rectangle is left alone, though the log shows the one it would
        // have got.
        if (ok) {
            *rect = r;
        }
        return ok;
    }
    HResult WICCreateImagingFactory(std::uint32_t sdkVersion, P::ImagingFactory** out) override {
        return Create<FakeImagingFactory>(state, "WICCreateImagingFactory", 0, {static_cast<double>(sdkVersion)}, out);
    }
    // The automatic mode's questions are answered from the configuration and
    // counted, not logged: they make and draw nothing, and a drawer left at
    // the default mode keeps the call log it always had.
    Platform::ModuleHandle GetModuleHandleW(const char16_t*) override {
        ++state.presentQuestions;
        return state.ntdll;
    }
    const void* GetProcAddress(Platform::ModuleHandle module, const char*) override {
        ++state.presentQuestions;
        // The address only has to be non-null to say that the function exists; it points to the
        // state and must not be called.
        return module != nullptr && state.wine ? &state : nullptr;
    }
    std::int32_t GetWindowLongW(P::WindowHandle window, std::int32_t) override {
        ++state.presentQuestions;
        const auto found = state.windowStyles.find(window);
        return found == state.windowStyles.end() ? 0 : static_cast<std::int32_t>(found->second);
    }
    Platform::DcHandle GetDC(P::WindowHandle window) override {
        const HResult hr = state.Injected("GetDC");
        state.Record("GetDC", 0, {static_cast<double>(reinterpret_cast<std::uintptr_t>(window))}).result = hr;
        // The same context on each success, so the one given to ReleaseDC and SetDIBitsToDevice
        // can be checked against it.
        return P::Failed(hr) ? nullptr : FakeState::kWindowDc;
    }
    std::int32_t ReleaseDC(P::WindowHandle window, Platform::DcHandle dc) override {
        state.Record("ReleaseDC", 0, {static_cast<double>(reinterpret_cast<std::uintptr_t>(window)),
                                      static_cast<double>(reinterpret_cast<std::uintptr_t>(dc))});
        return 1;
    }
    // The unnamed parameters, the two origins, the start line and the colour use, are neither used
    // nor logged. info must not be null, as its sizes go into the log.
    std::int32_t SetDIBitsToDevice(Platform::DcHandle dc, std::int32_t, std::int32_t, std::uint32_t width,
                                   std::uint32_t height, std::int32_t, std::int32_t, std::uint32_t,
                                   std::uint32_t lines, const void* bits, const Platform::BitmapInfo* info,
                                   std::uint32_t) override {
        const HResult hr = state.Injected("SetDIBitsToDevice");
        state.Record("SetDIBitsToDevice", 0,
                     {static_cast<double>(reinterpret_cast<std::uintptr_t>(dc)), static_cast<double>(width),
                      static_cast<double>(height), static_cast<double>(lines), static_cast<double>(info->width),
                      static_cast<double>(info->height), static_cast<double>(info->compression), Flag(bits)})
            .result = hr;
        // As in GDI, the result is the number of lines copied and 0 means failure.
        return P::Failed(hr) ? 0 : static_cast<std::int32_t>(lines);
    }

private:
    FakeState& state;
};

}  // namespace

// For a test that passes its state itself instead of through current. The system keeps a
// reference, so the state has to live longer.
std::unique_ptr<Platform2D::System> MakeSystem(FakeState& state) { return std::make_unique<FakeSystem>(state); }

}  // namespace QelGraphDrawer::Fake2D

namespace QelGraphDrawer::Platform2D {

// Finds its state through current because it takes no argument; without a FakeState it returns
// null.
std::unique_ptr<System> CreateSystem() {
    if (!Fake2D::FakeState::current) {
        return nullptr;
    }
    // FakeSystem lies in an unnamed namespace and can be named only in this source file, so this
    // definition has to stay here.
    return std::make_unique<Fake2D::FakeSystem>(*Fake2D::FakeState::current);
}

}  // namespace QelGraphDrawer::Platform2D
