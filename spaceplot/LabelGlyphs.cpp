/*
 * Turns the texts of a label atlas into pixels in ordinary memory. Create gathers a text system
 * and three factories, which Draw then uses to make a short-lived bitmap and target, write each
 * slot's text and copy the result out. Create must succeed before Draw, and Release undoes it.
 */
#include "spaceplot/LabelGlyphs.h"

#include <cstddef>
#include <utility>

#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer::Space {

namespace P = Platform2D;

// Everything is made in locals and moved into the members only at the end, so a failure halfway
// leaves the members untouched. Release comes first if the object already holds a system.
void LabelGlyphs::Create(Platform3D::System& system) {
    std::unique_ptr<P::System> made = system.CreateTextSystem();
    if (!made) {
        throw SpaceplotRuntimeException("Internal error: no text system for the labels!");
    }
    Ref<P::D2DFactory> d2d;
    Ref<P::WriteFactory> write;
    Ref<P::ImagingFactory> imaging;
    try {
        ThrowIfFailed(made->D2D1CreateFactory(P::FactoryType::SingleThreaded, P::InterfaceId::ID2D1Factory, nullptr,
                                              d2d.Put()),
                      "Cannot initialize Direct2D!");
        ThrowIfFailed(made->DWriteCreateFactory(P::WriteFactoryType::Shared, P::InterfaceId::IDWriteFactory,
                                                write.Put()),
                      "Cannot initialize Direct Write!");
        ThrowIfFailed(made->WICCreateImagingFactory(P::kWicSdkVersion, imaging.Put()), "Cannot initialize WIC!");
    } catch (...) {
        // The factories go before the system that made them.
        imaging.Reset();
        write.Reset();
        d2d.Reset();
        throw;
    }
    // From here on there are only moves, so the system and its factories are taken over together
    // or not at all.
    text = std::move(made);
    d2dFactory = std::move(d2d);
    writeFactory = std::move(write);
    imagingFactory = std::move(imaging);
}

void LabelGlyphs::Release() {
    imagingFactory.Reset();
    writeFactory.Reset();
    d2dFactory.Reset();
    text.reset();
}

void LabelGlyphs::Draw(const LabelAtlas& atlas, std::uint32_t rows, double fontSize,
                       std::vector<std::uint8_t>& pixels) {
    // Testing the system alone is enough, since Create sets the factories only together with it.
    if (!Created()) {
        throw SpaceplotRuntimeException("Internal error: the labels' text system is not made!");
    }
    const std::uint32_t height = rows;
    const std::uint32_t stride = 4 * kAtlasWidth;
    // One factor is widened before the multiplication, so the product is formed in size_t and not
    // in 32 bits.
    pixels.resize(std::size_t{stride} * height);

    // Released in reverse order of making, the bitmap last.
    Ref<P::WicBitmap> bitmap;
    Ref<P::RenderTarget> target;
    Ref<P::TextFormat> format;
    Ref<P::SolidColorBrush> brush;
    ThrowIfFailed(imagingFactory->CreateBitmap(kAtlasWidth, height, P::WicPixelFormat::PBGRA32,
                                               P::WicCacheOption::OnLoad, bitmap.Put()),
                  "Cannot create the labels' bitmap!");
    // At 96 dpi one Direct2D unit is one pixel, so slot positions and the font size go in
    // unscaled. The pixel format and premultiplied alpha match the bitmap's PBGRA32.
    const P::RenderTargetProperties properties{P::RenderTargetType::Default, P::PixelFormatId::B8G8R8A8UNorm,
                                               P::AlphaMode::Premultiplied,   96.0f,
                                               96.0f,                          P::RenderTargetUsage::None,
                                               P::FeatureLevel::Default};
    ThrowIfFailed(d2dFactory->CreateWicBitmapRenderTarget(bitmap.Get(), properties, target.Put()),
                  "Cannot create the labels' render target!");
    ThrowIfFailed(writeFactory->CreateTextFormat(u"Calibri", nullptr, P::FontWeight::Normal, P::FontStyle::Normal,
                                                 P::FontStretch::Normal, static_cast<float>(fontSize), u"en-US",
                                                 format.Put()),
                  "Cannot create text format!");
    // White: the label programs tint the coverage with the text colour, so
    // a change of colours needs no new atlas.
    ThrowIfFailed(target->CreateSolidColorBrush(P::ColorF{1.0f, 1.0f, 1.0f, 1.0f}, nullptr, brush.Put()),
                  "Cannot create the labels' brush!");

    target->BeginDraw();
    // Pixels that no glyph covers must end up with zero coverage, so the whole target starts out
    // transparent.
    target->Clear(P::ColorF{0.0f, 0.0f, 0.0f, 0.0f});
    try {
        for (const AtlasSlot& slot : atlas.Slots()) {
            // A slot must fit completely. With 64 rows, a slot at y 48 of height 16 ends at 64 and
            // is drawn; one at y 56 would end at 72 and is skipped.
            if (slot.y + slot.height > rows) {
                continue;
            }
            Ref<P::TextLayout> layout;
            // The length is given explicitly, so the characters need no terminator. The slot's
            // size becomes the layout box.
            ThrowIfFailed(writeFactory->CreateTextLayout(slot.text.chars.data(), slot.text.length, format.Get(),
                                                         static_cast<float>(slot.width),
                                                         static_cast<float>(slot.height), layout.Put()),
                          "Cannot create text layout!");
            target->DrawTextLayout(P::Point2F{static_cast<float>(slot.x), static_cast<float>(slot.y)}, layout.Get(),
                                   brush.Get(), P::DrawTextOptions::None);
        }
    } catch (...) {
        // A frame begun is ended, whatever it drew.
        target->EndDraw(nullptr, nullptr);
        // The result of ending the frame was ignored above, so the caller gets the first error and
        // not a later one.
        throw;
    }
    // Direct2D's drawing calls return no status of their own; their errors show up here, so the
    // pixels are read only after this succeeds.
    ThrowIfFailed(target->EndDraw(nullptr, nullptr), "Cannot draw the labels' text!");
    // The null rectangle means the whole bitmap.
    ThrowIfFailed(bitmap->CopyPixels(nullptr, stride, static_cast<std::uint32_t>(pixels.size()), pixels.data()),
                  "Cannot read the labels' bitmap!");
}

}  // namespace QelGraphDrawer::Space
