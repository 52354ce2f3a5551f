// The real platform layer of the 2D drawer on its own, without the drawer:
// what the layer itself decides (wrong interface ids, null outputs, outputs
// written only on success) and what the drawer relies on the platform for
// (the label font's metrics, a target that survives a window of no area).

#include "planeplot/platform/Platform2D.h"
#include "common/platform/Ref.h"
#include "tests/wine/common/WineHost.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using namespace QelGraphDrawer;
namespace P = QelGraphDrawer::Platform2D;

// Only the colour the brush is created with. CheckTarget turns the brush red before anything is
// drawn, so the red pixels it looks for also prove that SetColor reached the brush.
constexpr P::ColorF kBlack{0, 0, 0, 1};

// Makes a recognisable pointer that is only compared and never dereferenced. Starting an output at
// this value instead of null tells a call that stored null on failure apart from one that left the
// output alone.
template <class T>
T* Sentinel() {
    return reinterpret_cast<T*>(std::uintptr_t{0xdeadbeef});
}

// Covers the calls that must fail and needs nothing but the system object, so main can run it
// before any real factory exists.
void CheckFactories(P::System& system) {
    P::D2DFactory* d2d = Sentinel<P::D2DFactory>();
    P::WriteFactory* write = Sentinel<P::WriteFactory>();
    // The two interface ids are swapped: each create function is given the id that belongs to the
    // other one. The remaining arguments are the ones main passes successfully, so the id alone
    // can be the reason for failure.
    const P::HResult wrongD2D = system.D2D1CreateFactory(P::FactoryType::SingleThreaded, P::InterfaceId::IDWriteFactory,
                                                         nullptr, &d2d);
    const P::HResult wrongWrite =
        system.DWriteCreateFactory(P::WriteFactoryType::Shared, P::InterfaceId::ID2D1Factory, &write);
    WINHOST_CHECKF("layer: a wrong interface id fails and writes nothing",
                   P::Failed(wrongD2D) && P::Failed(wrongWrite) && d2d == Sentinel<P::D2DFactory>() &&
                       write == Sentinel<P::WriteFactory>(),
                   "hr 0x%08lx and 0x%08lx", static_cast<unsigned long>(wrongD2D),
                   static_cast<unsigned long>(wrongWrite));
    WINHOST_CHECK("layer: a null output fails",
                  P::Failed(system.D2D1CreateFactory(P::FactoryType::SingleThreaded, P::InterfaceId::ID2D1Factory,
                                                     nullptr, nullptr)) &&
                      P::Failed(system.DWriteCreateFactory(P::WriteFactoryType::Shared, P::InterfaceId::IDWriteFactory,
                                                           nullptr)));
    // The sevens play the part of the sentinel here: a rectangle zeroed on failure would show up
    // as a changed left or right edge.
    P::Rect rect{7, 7, 7, 7};
    WINHOST_CHECK("layer: no client rectangle for no window",
                  !system.GetClientRect(nullptr, &rect) && rect.left == 7 && rect.right == 7);
}

// Label placement rests on these: the width without trailing spaces, and the
// line height of Calibri 12 (Carlito under Wine).
void CheckTextMetrics(P::WriteFactory& write) {
    Ref<P::TextFormat> format;
    const P::HResult hr = write.CreateTextFormat(u"Calibri", nullptr, P::FontWeight::Normal, P::FontStyle::Normal,
                                                 P::FontStretch::Normal, 12.0f, u"en-US", format.Put());
    // The check macro yields its condition, so a failure is reported and also ends the function
    // before the empty format could be dereferenced.
    if (!WINHOST_CHECKF("layer: text format", !P::Failed(hr) && format, "hr 0x%08lx", static_cast<unsigned long>(hr)))
        return;
    WINHOST_CHECK("layer: text alignment", !P::Failed(format->SetTextAlignment(P::TextAlignment::Leading)));
    WINHOST_CHECKF("layer: font size 12", format->GetFontSize() == 12.0f, "%g", double(format->GetFontSize()));

    static const char16_t text[] = u"0.5   ";
    // The length 6 counts the three trailing spaces but not the terminator. The layout box of
    // 65535 each way is far larger than the text, so nothing wraps and the line count has to be 1.
    Ref<P::TextLayout> layout;
    P::TextMetrics m{};
    const bool made = !P::Failed(write.CreateTextLayout(text, 6, format.Get(), 65535.0f, 65535.0f, layout.Put())) &&
                      layout && !P::Failed(layout->GetMetrics(&m));
    if (!WINHOST_CHECK("layer: layout measured", made)) return;
    winhost::Note("\"0.5   \": width %.2f, with trailing spaces %.2f, height %.2f, %u line(s)", double(m.width),
                  double(m.widthIncludingTrailingWhitespace), double(m.height), unsigned(m.lineCount));
    // The three spaces account for 23.33 - 15.19 = 8.14 units, about 2.71 each. The drawer places
    // labels by the narrower width, so a platform that reported the wider one would shift every
    // padded label. The tolerance of 0.05 absorbs rounding but not a different font.
    WINHOST_CHECKF("layer: metrics of \"0.5   \" in Calibri 12",
                   std::fabs(m.width - 15.19f) < 0.05f && std::fabs(m.widthIncludingTrailingWhitespace - 23.33f) < 0.05f &&
                       std::fabs(m.height - 14.65f) < 0.05f && m.lineCount == 1,
                   "width %.2f, %.2f, height %.2f", double(m.width), double(m.widthIncludingTrailingWhitespace),
                   double(m.height));

    WINHOST_CHECK("layer: metrics into null fail", P::Failed(layout->GetMetrics(nullptr)));
}

// A target that is resized to no area and back keeps drawing; a brush the
// layer did not make draws nothing rather than reaching Direct2D.
void CheckTarget(P::D2DFactory& d2d) {
    winhost::Window window(0, 0, 60, 40);
    // At 96 dpi one Direct2D unit is one pixel, so the 60 by 40 rectangle below covers the window
    // exactly and the sampled area can be given in pixels.
    const P::RenderTargetProperties properties{P::RenderTargetType::Default, P::PixelFormatId::Unknown,
                                               P::AlphaMode::Unknown,        96.0f,
                                               96.0f,                        P::RenderTargetUsage::None,
                                               P::FeatureLevel::Default};
    const P::HwndRenderTargetProperties hwndProperties{window.Handle(), {60, 40}, P::PresentOptions::None};
    Ref<P::HwndRenderTarget> target;
    if (!WINHOST_CHECK("layer: render target",
                       !P::Failed(d2d.CreateHwndRenderTarget(properties, hwndProperties, target.Put())) && target))
        return;
    Ref<P::SolidColorBrush> brush;
    if (!WINHOST_CHECK("layer: brush", !P::Failed(target->CreateSolidColorBrush(kBlack, nullptr, brush.Put())) && brush))
        return;
    brush->SetColor(P::ColorF{1, 0, 0, 1});

    // Height alone, width alone and then both are zero, since any one of them is enough to leave
    // no area to draw on.
    const struct {
        const char* name;
        P::SizeU size;
    } rows[] = {
        {"layer: drawing after a resize to no rows", {60, 0}},
        {"layer: drawing after a resize to no columns", {0, 40}},
        {"layer: drawing after a resize to nothing", {0, 0}},
    };
    // All rows share one target and one brush. A target lost in an early row would therefore also
    // fail the later ones, so read the first failing row first.
    for (const auto& row : rows) {
        // The window shrinks before the target and grows back before it too, so the target is
        // given the size its window was just asked to take.
        window.Resize(int(row.size.width), int(row.size.height));
        const P::HResult resized = target->Resize(row.size);
        target->BeginDraw();
        target->FillRectangle(P::RectF{0, 0, 60, 40}, brush.Get());
        // The null brush stands for a brush the layer did not make. The line must be dropped
        // without spoiling the batch, which the result of EndDraw then shows.
        target->DrawLine(P::Point2F{0, 0}, P::Point2F{10, 10}, nullptr, 1.0f, nullptr);
        // Direct2D's drawing calls return nothing, and an error in any of them surfaces at
        // EndDraw. This result therefore speaks for both calls above.
        const P::HResult small = target->EndDraw(nullptr, nullptr);
        window.Resize(60, 40);
        target->Resize(P::SizeU{60, 40});
        target->BeginDraw();
        target->FillRectangle(P::RectF{0, 0, 60, 40}, brush.Get());
        const P::HResult full = target->EndDraw(nullptr, nullptr);
        // This program links Direct2D at start-up, before it could ask Wine
        // to present synchronously, so the frame may reach the screen well
        // after EndDraw.
        const winhost::Rgb c =
            winhost::AwaitedBrightest(window.Handle(), row.name, 20, 10, 40, 30, winhost::Rgb{255, 0, 0}, 2);
        // The results alone would not prove that anything was drawn, and the pixel alone would not
        // reveal a failed call in the frame without area, so both are required.
        WINHOST_CHECKF(row.name,
                       !P::Failed(resized) && !P::Failed(small) && !P::Failed(full) &&
                           winhost::Near(c, winhost::Rgb{255, 0, 0}, 2),
                       "hr 0x%08lx, 0x%08lx, 0x%08lx, pixel (%d, %d, %d)", static_cast<unsigned long>(resized),
                       static_cast<unsigned long>(small), static_cast<unsigned long>(full), c.r, c.g, c.b);
    }
    // Release order of the drawer: brushes first, the target last.
    brush.Reset();
    target.Reset();
}

}  // namespace

int main() {
    winhost::ReportCrashes();
    // The system is declared before the factories it makes, so it outlives them on every way out
    // of main.
    std::unique_ptr<P::System> system = P::CreateSystem();
    CheckFactories(*system);

    Ref<P::D2DFactory> d2d;
    Ref<P::WriteFactory> write;
    // The second factory is not requested when the first fails. The check below then reports the
    // failure once, and neither group of tests runs with a missing factory.
    const bool factories =
        !P::Failed(system->D2D1CreateFactory(P::FactoryType::SingleThreaded, P::InterfaceId::ID2D1Factory, nullptr,
                                             d2d.Put())) &&
        !P::Failed(system->DWriteCreateFactory(P::WriteFactoryType::Shared, P::InterfaceId::IDWriteFactory,
                                               write.Put()));
    if (WINHOST_CHECK("layer: factories", factories && d2d && write)) {
        CheckTextMetrics(*write.Get());
        CheckTarget(*d2d.Get());
    }
    // By now the format, layout, brush and target are gone, because the check functions held them
    // in locals. The factories follow while the system is still alive, and before Finish gives the
    // exit code.
    write.Reset();
    d2d.Reset();
    return winhost::Finish();
}
