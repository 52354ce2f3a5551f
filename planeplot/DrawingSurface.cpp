/*
 * Owns the Direct2D and DirectWrite objects a drawer paints with and ties the window-bound ones to
 * one window handle. A surface works in one of two modes, chosen at Init: it draws straight into a
 * window target, or it draws into an OffscreenTarget whose pixels CopyToWindow then reads into
 * copyRows and hands on to the window. Both modes hand out their target and brushes as
 * FrameResources, so the drawing code need not know which is active. Init must come before Reinit,
 * HandleResize and Deinit, which throw otherwise. Colours, font size and gradient line are kept on
 * the surface and read whenever drawing objects are made.
 */
#include "planeplot/DrawingSurface.h"

#include <algorithm>

#include "common/PresentMode.h"
#include "planeplot/Exceptions.h"
#include "planeplot/ViewWindow.h"

namespace QelGraphDrawer::Plane {

namespace P = Platform2D;

namespace {

// Starting colour of the solid, graph and interface brushes; only the label brush and the gradient
// stops are made from the colours set by SetAppearance.
constexpr P::ColorF kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

P::ColorF ColorOf(const PlaneplotColor& c) { return P::ColorF{c.red, c.green, c.blue, c.alpha}; }

// A WIC bitmap has at least one pixel each way; a collapsed client copies nothing.
std::uint32_t CopyExtent(std::int32_t extent) { return static_cast<std::uint32_t>(std::max(extent, 1)); }

// Both points share the left edge, so the gradient runs straight down: a client with left 0, top 0
// and bottom 600 gives a line from (0, 0) to (0, 600).
P::LinearGradientBrushProperties GradientLineOf(const ClientSize& size) {
    return P::LinearGradientBrushProperties{P::Point2F{static_cast<float>(size.left), static_cast<float>(size.top)},
                                            P::Point2F{static_cast<float>(size.left), static_cast<float>(size.bottom)}};
}

}  // namespace

// Only stores the values. Brushes hold the colours and the text format the size they were made
// with, so a visible change needs CreateResources or a new OffscreenTarget.
void DrawingSurface::SetAppearance(const PlaneplotColors& newColors, float newFontSize) {
    colors = newColors;
    fontSize = newFontSize;
}

DrawingSurface::DrawingSurface(P::System& system) : system(system), hwnd(P::InvalidWindow()) {
    // On a failure the members already created release themselves as the
    // half-built surface unwinds; it is never kept.
    ThrowIfFailed(system.D2D1CreateFactory(P::FactoryType::SingleThreaded, P::InterfaceId::ID2D1Factory, nullptr,
                                           d2dFactory.Put()),
                  "Cannot initialize Direct2D!");
    // The text formats come from this factory and not from a render target, which is why one
    // format can serve the window target and offscreen targets alike.
    ThrowIfFailed(system.DWriteCreateFactory(P::WriteFactoryType::Shared, P::InterfaceId::IDWriteFactory,
                                             writeFactory.Put()),
                  "Cannot initialize Direct Write!");
}

// Deinit throws on a surface that is not initiated, so the flag is tested first; a throw from here
// would end the program. The window-bound objects go before the factories that made them.
DrawingSurface::~DrawingSurface() {
    if (initiated) {
        Deinit();
    }
    d2dFactory.Reset();
    writeFactory.Reset();
}

void DrawingSurface::Init(P::WindowHandle window, bool copyToWindow) {
    if (initiated) {
        throw PlaneplotRuntimeException("Internal error: Cannot initiate, already initiated!");
    }
    if (P::IsInvalidWindow(window)) {
        throw PlaneplotRuntimeException("Internal error: Invalid window handle!");
    }
    // Window and mode are stored before anything is created because CreateResources reads the
    // mode. The flag is raised last, so if creation throws the surface still counts as not
    // initiated and Init may be called again.
    hwnd = window;
    copies = copyToWindow;
    CreateResources(window);
    initiated = true;
}

void DrawingSurface::Deinit() {
    if (!initiated) {
        throw PlaneplotRuntimeException("Internal error: Cannot deinitiate, not initiated!");
    }
    ReleasePresentResources();
    hwnd = P::InvalidWindow();
    initiated = false;
}

// Keeps the window and the mode and makes everything else afresh. If creation throws, initiated
// stays true with no resources held, and a later Reinit or HandleResize can try again.
void DrawingSurface::Reinit() {
    if (!initiated) {
        throw PlaneplotRuntimeException("Internal error: Cannot reinitiate, not initiated!");
    }
    ReleasePresentResources();
    CreateResources(hwnd);
}

void DrawingSurface::HandleResize() {
    if (!initiated) {
        throw PlaneplotRuntimeException("Internal error: Cannot handle resize, not initiated!");
    }
    // The objects may be gone after Discard or a failed Reinit. Without this step the window path
    // below would call Resize through an empty reference.
    if (!HasResources()) {
        Reinit();
    }
    const ClientSize size = ReadClientSize(system, hwnd);
    if (copies) {
        // The line has to be stored before the target is made, since OffscreenTarget::Create reads
        // it back through GradientLine() for its own brush. A WIC bitmap has a fixed size, so
        // target and brushes are replaced as a whole; the text format stays.
        gradientLine = GradientLineOf(size);
        CreateCopyTarget(CopyExtent(size.width), CopyExtent(size.height));
        return;
    }
    renderTarget->Resize(P::SizeU{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)});
    // The window target is resized in place and keeps its brushes, so the gradient has to be
    // stretched by hand. When the client grows from 600 to 900 pixels high, the end point moves
    // from y 600 to y 900.
    linearGradientBrush->SetStartPoint(P::Point2F{static_cast<float>(size.left), static_cast<float>(size.top)});
    linearGradientBrush->SetEndPoint(P::Point2F{static_cast<float>(size.left), static_cast<float>(size.bottom)});
    // Kept in step with the brush, so that an OffscreenTarget made later gets the same gradient as
    // the window.
    gradientLine = P::LinearGradientBrushProperties{
        P::Point2F{static_cast<float>(size.left), static_cast<float>(size.top)},
        P::Point2F{static_cast<float>(size.left), static_cast<float>(size.bottom)}};
}

// Expects the window-bound members to be empty, as they are at Init and after
// ReleasePresentResources. It fills them for the current mode or, on a failure, empties them all
// again and rethrows.
void DrawingSurface::CreateResources(P::WindowHandle window) {
    if (P::IsInvalidWindow(window)) {
        throw PlaneplotRuntimeException("Internal error: invalid handle!");
    }
    if (copies) {
        try {
            const ClientSize size = ReadClientSize(system, window);
            gradientLine = GradientLineOf(size);
            CreateCopyTarget(CopyExtent(size.width), CopyExtent(size.height));
            ThrowIfFailed(writeFactory->CreateTextFormat(u"Calibri", nullptr, P::FontWeight::Normal,
                                                         P::FontStyle::Normal, P::FontStretch::Normal, fontSize,
                                                         u"en-US", textFormat.Put()),
                          "Cannot create text format!");
            textFormat->SetTextAlignment(P::TextAlignment::Leading);
        } catch (...) {
            // The text format is made after the copy target, so a failure there would otherwise
            // leave a target that HasResources() reports as usable with no format to write labels
            // with.
            ReleasePresentResources();
            throw;
        }
        return;
    }
    try {
        const ClientSize size = ReadClientSize(system, window);
        // At 96 dpi one Direct2D unit is one pixel, so the client's pixel sizes can be used as
        // drawing coordinates without scaling.
        const P::RenderTargetProperties properties{P::RenderTargetType::Default, P::PixelFormatId::Unknown,
                                                   P::AlphaMode::Unknown,        96.0f,
                                                   96.0f,                         P::RenderTargetUsage::None,
                                                   P::FeatureLevel::Default};
        const P::HwndRenderTargetProperties hwndProperties{
            window, P::SizeU{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)},
            P::PresentOptions::None};
        ThrowIfFailed(d2dFactory->CreateHwndRenderTarget(properties, hwndProperties, renderTarget.Put()),
                      "Cannot initialize Direct2D!");

        // Stop 0 is the top of the line and stop 1 its bottom. Clamp carries the end colours on
        // past either end of the line.
        const P::GradientStop stops[2] = {{0.0f, ColorOf(colors.gradientTop)}, {1.0f, ColorOf(colors.gradientBottom)}};
        ThrowIfFailed(renderTarget->CreateGradientStopCollection(stops, 2, P::Gamma::Gamma22, P::ExtendMode::Clamp,
                                                                 gradientStopCollection.Put()),
                      "Cannot create gradient stop collection!");

        const P::LinearGradientBrushProperties line{
            P::Point2F{static_cast<float>(size.left), static_cast<float>(size.top)},
            P::Point2F{static_cast<float>(size.left), static_cast<float>(size.bottom)}};
        ThrowIfFailed(renderTarget->CreateLinearGradientBrush(line, nullptr, gradientStopCollection.Get(),
                                                              linearGradientBrush.Put()),
                      "Cannot create linear gradient brush!");
        gradientLine = line;
        ThrowIfFailed(renderTarget->CreateSolidColorBrush(kOpaqueBlack, nullptr, solidColorBrush.Put()),
                      "Cannot create solid color brush!");
        ThrowIfFailed(renderTarget->CreateSolidColorBrush(kOpaqueBlack, nullptr, graphBrush.Put()),
                      "Cannot create graph brush!");
        ThrowIfFailed(renderTarget->CreateSolidColorBrush(kOpaqueBlack, nullptr, interfaceBrush.Put()),
                      "Cannot create interface brush!");
        ThrowIfFailed(writeFactory->CreateTextFormat(u"Calibri", nullptr, P::FontWeight::Normal,
                                                     P::FontStyle::Normal, P::FontStretch::Normal, fontSize,
                                                     u"en-US", textFormat.Put()),
                      "Cannot create text format!");
        textFormat->SetTextAlignment(P::TextAlignment::Leading);
        ThrowIfFailed(renderTarget->CreateSolidColorBrush(ColorOf(colors.labels), nullptr, labelBrush.Put()),
                      "Cannot create label brush!");
    } catch (...) {
        // HasResources() looks at the target alone, so a target left behind without some of its
        // brushes would pass for a complete set.
        ReleasePresentResources();
        throw;
    }
}

// Called on a complete set, an empty one or one made only in part. The window handle, the mode,
// the initiated flag and the gradient line are left alone, which is what lets Reinit build the set
// again.
void DrawingSurface::ReleasePresentResources() {
    // The promised order, not the reverse of creation.
    labelBrush.Reset();
    textFormat.Reset();
    gradientStopCollection.Reset();
    linearGradientBrush.Reset();
    solidColorBrush.Reset();
    graphBrush.Reset();
    interfaceBrush.Reset();
    renderTarget.Reset();
    copyTarget.reset();
}

// Made whole before the old one goes, so a failure leaves the last size in place.
void DrawingSurface::CreateCopyTarget(std::uint32_t width, std::uint32_t height) {
    auto target = std::make_unique<OffscreenTarget>(*this, width, height);
    // Four bytes a pixel: 300 by 200 needs 240000 bytes. Growing the buffer can throw, so it
    // happens before the members below change; width and height then always describe the target in
    // use.
    copyRows.resize(std::size_t{4} * width * height);
    copyTarget = std::move(target);
    copyWidth = width;
    copyHeight = height;
}

// Does nothing when there is no copy target, as in window mode or after Discard. A failed read
// also returns quietly, so stale rows are not sent to the window.
void DrawingSurface::CopyToWindow() {
    if (!copyTarget) {
        return;
    }
    // Rows are packed with no padding, matching the size given to copyRows: a width of 300 makes a
    // stride of 1200 bytes.
    const std::uint32_t stride = 4 * copyWidth;
    if (P::Failed(copyTarget->CopyPixels(stride, static_cast<std::uint32_t>(copyRows.size()), copyRows.data()))) {
        return;
    }
    // The qualified name is needed: inside the class, the plain one finds this member function
    // instead of the free function.
    QelGraphDrawer::CopyToWindow(system, hwnd, copyRows.data(), copyWidth, copyHeight, stride);
}

// The pointers are good only until the resources are next released or remade; in copy mode
// HandleResize replaces them too. With no resources held, all of them are null.
FrameResources DrawingSurface::WindowResources() const {
    if (copyTarget) {
        return copyTarget->Resources();
    }
    return FrameResources{renderTarget.Get(),    linearGradientBrush.Get(), solidColorBrush.Get(),
                          graphBrush.Get(),      interfaceBrush.Get(),      labelBrush.Get()};
}

// The destructor does not run when a constructor throws, so the release order has to be applied
// here before the exception goes on.
OffscreenTarget::OffscreenTarget(const DrawingSurface& surface, std::uint32_t width, std::uint32_t height) {
    try {
        Create(surface, width, height);
    } catch (...) {
        Release();
        throw;
    }
}

OffscreenTarget::~OffscreenTarget() { Release(); }

// Each step uses objects from the steps before it, so the order is fixed: imaging factory, bitmap,
// target, then the brushes. Colours and gradient line are read from the surface once, and later
// changes to the surface do not reach this target.
void OffscreenTarget::Create(const DrawingSurface& surface, std::uint32_t width, std::uint32_t height) {
    if (!surface.Factory()) {
        throw PlaneplotRuntimeException("Internal error: no Direct2D factory!");
    }
    ThrowIfFailed(surface.Platform().WICCreateImagingFactory(P::kWicSdkVersion, imagingFactory.Put()),
                  "Cannot initialize WIC!");
    ThrowIfFailed(imagingFactory->CreateBitmap(width, height, P::WicPixelFormat::PBGRA32, P::WicCacheOption::OnLoad,
                                               bitmap.Put()),
                  "Cannot create bitmap!");
    // The window's target leaves the format to the display; a WIC bitmap
    // takes premultiplied BGRA, the one format every platform renders into.
    const P::RenderTargetProperties properties{P::RenderTargetType::Default, P::PixelFormatId::B8G8R8A8UNorm,
                                               P::AlphaMode::Premultiplied,   96.0f,
                                               96.0f,                          P::RenderTargetUsage::None,
                                               P::FeatureLevel::Default};
    ThrowIfFailed(surface.Factory()->CreateWicBitmapRenderTarget(bitmap.Get(), properties, target.Put()),
                  "Cannot create bitmap render target!");
    const P::GradientStop stops[2] = {{0.0f, ColorOf(surface.Colors().gradientTop)},
                                      {1.0f, ColorOf(surface.Colors().gradientBottom)}};
    ThrowIfFailed(target->CreateGradientStopCollection(stops, 2, P::Gamma::Gamma22, P::ExtendMode::Clamp,
                                                       gradientStopCollection.Put()),
                  "Cannot create gradient stop collection!");
    // This is the window's line as last stored on the surface; the bitmap's own width and height
    // play no part in it.
    ThrowIfFailed(target->CreateLinearGradientBrush(surface.GradientLine(), nullptr, gradientStopCollection.Get(),
                                                    linearGradientBrush.Put()),
                  "Cannot create linear gradient brush!");
    ThrowIfFailed(target->CreateSolidColorBrush(kOpaqueBlack, nullptr, solidColorBrush.Put()),
                  "Cannot create solid color brush!");
    ThrowIfFailed(target->CreateSolidColorBrush(kOpaqueBlack, nullptr, graphBrush.Put()),
                  "Cannot create graph brush!");
    ThrowIfFailed(target->CreateSolidColorBrush(kOpaqueBlack, nullptr, interfaceBrush.Put()),
                  "Cannot create interface brush!");
    ThrowIfFailed(target->CreateSolidColorBrush(ColorOf(surface.Colors().labels), nullptr, labelBrush.Put()),
                  "Cannot create label brush!");
}

// Runs from the destructor and after a failed Create, when the later members may still be empty.
void OffscreenTarget::Release() {
    labelBrush.Reset();
    interfaceBrush.Reset();
    graphBrush.Reset();
    solidColorBrush.Reset();
    linearGradientBrush.Reset();
    gradientStopCollection.Reset();
    target.Reset();
    bitmap.Reset();
    imagingFactory.Reset();
}

FrameResources OffscreenTarget::Resources() const {
    return FrameResources{target.Get(),     linearGradientBrush.Get(), solidColorBrush.Get(),
                          graphBrush.Get(), interfaceBrush.Get(),      labelBrush.Get()};
}

// The null rectangle asks for the whole bitmap, so the buffer must hold every row. The result is
// returned and not thrown, leaving the caller to decide whether a failed read matters.
P::HResult OffscreenTarget::CopyPixels(std::uint32_t stride, std::uint32_t bufferSize, std::uint8_t* buffer) {
    return bitmap->CopyPixels(nullptr, stride, bufferSize, buffer);
}

}  // namespace QelGraphDrawer::Plane
