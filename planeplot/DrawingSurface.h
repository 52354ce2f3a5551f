#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planeplot/planeplot.h"
#include "planeplot/platform/Platform2D.h"
#include "common/platform/Ref.h"

namespace QelGraphDrawer::Plane {

// What one frame is drawn with: a target and the brushes made by that very
// target (Direct2D ties a brush to the target that created it). Borrowed, never owned.
struct FrameResources {
    Platform2D::RenderTarget* target = nullptr;
    Platform2D::LinearGradientBrush* gradient = nullptr;
    Platform2D::SolidColorBrush* solid = nullptr;
    Platform2D::SolidColorBrush* graph = nullptr;
    Platform2D::SolidColorBrush* interfaceBrush = nullptr;
    Platform2D::SolidColorBrush* label = nullptr;
};

class OffscreenTarget;

// Every Direct2D and DirectWrite object of one drawer. The factories live as
// long as the surface; the window-bound objects exist all together or not at all.
class DrawingSurface {
public:
    explicit DrawingSurface(Platform2D::System& system);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // copyToWindow: frames are drawn offscreen and copied into the window's
    // DC, for windows a window target cannot show (a child under Wine).
    void Init(Platform2D::WindowHandle window, bool copyToWindow = false);
    void Deinit();
    void Reinit();
    void HandleResize();
    bool IsInitiated() const { return initiated; }
    // False after a recreation failed part-way: the surface is initiated but
    // holds nothing to draw with until a Reinit succeeds.
    bool HasResources() const { return static_cast<bool>(renderTarget) || static_cast<bool>(copyTarget); }
    bool CopiesToWindow() const { return copies; }
    // The frame the window's resources last drew, copied into the window.
    void CopyToWindow();

    // The window's target and its brushes, for a frame drawn into the window.
    FrameResources WindowResources() const;
    Platform2D::TextFormat* Format() const { return textFormat.Get(); }
    Platform2D::WriteFactory* Write() const { return writeFactory.Get(); }
    Platform2D::D2DFactory* Factory() const { return d2dFactory.Get(); }
    Platform2D::System& Platform() const { return system; }
    Platform2D::WindowHandle Window() const { return hwnd; }
    // The line of the window's gradient, as last set on its brush.
    Platform2D::LinearGradientBrushProperties GradientLine() const { return gradientLine; }

    static constexpr float kFontSize = 12.0f;

    // The colours and label font size the next drawing objects are made
    // with (the window's on the next Init or Reinit, an offscreen target's
    // when it is made); the ones in use stay until then. Changes nothing else.
    void SetAppearance(const PlaneplotColors& colors, float fontSize);
    const PlaneplotColors& Colors() const { return colors; }
    // Drops the window's drawing objects (never fails); the next frame makes them again.
    void Discard() { ReleasePresentResources(); }

private:
    void CreateResources(Platform2D::WindowHandle window);
    void ReleasePresentResources();
    void CreateCopyTarget(std::uint32_t width, std::uint32_t height);

    Platform2D::System& system;
    Platform2D::WindowHandle hwnd;
    bool initiated = false;
    Ref<Platform2D::D2DFactory> d2dFactory;
    Ref<Platform2D::WriteFactory> writeFactory;
    Ref<Platform2D::HwndRenderTarget> renderTarget;
    Ref<Platform2D::GradientStopCollection> gradientStopCollection;
    Ref<Platform2D::LinearGradientBrush> linearGradientBrush;
    Ref<Platform2D::SolidColorBrush> solidColorBrush;
    Ref<Platform2D::SolidColorBrush> graphBrush;
    Ref<Platform2D::SolidColorBrush> interfaceBrush;
    Ref<Platform2D::SolidColorBrush> labelBrush;
    Ref<Platform2D::TextFormat> textFormat;
    Platform2D::LinearGradientBrushProperties gradientLine{};
    PlaneplotColors colors = PLANEPLOT_COLORS_ORIGINAL;
    float fontSize = kFontSize;
    // Copying into the window: the offscreen target every window frame is
    // drawn into in place of the window target, and the rows read from it,
    // both of the client's size and made again only when it changes.
    bool copies = false;
    std::unique_ptr<OffscreenTarget> copyTarget;
    std::vector<std::uint8_t> copyRows;
    std::uint32_t copyWidth = 0;
    std::uint32_t copyHeight = 0;
};

// An offscreen frame of width x height pixels: a WIC bitmap, a Direct2D
// target drawing into it and that target's own brushes, one owning reference
// each. Made in the order of the members below and released in the reverse
// order, in Release(): brushes before the target that made them, the target
// before its bitmap, the bitmap before its factory. A failure while it is
// being made releases what was made and throws.
class OffscreenTarget {
public:
    OffscreenTarget(const DrawingSurface& surface, std::uint32_t width, std::uint32_t height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    FrameResources Resources() const;
    // The bitmap's pixels, premultiplied BGRA, rows `stride` bytes apart.
    Platform2D::HResult CopyPixels(std::uint32_t stride, std::uint32_t bufferSize, std::uint8_t* buffer);

private:
    void Create(const DrawingSurface& surface, std::uint32_t width, std::uint32_t height);
    void Release();

    Ref<Platform2D::ImagingFactory> imagingFactory;
    Ref<Platform2D::WicBitmap> bitmap;
    Ref<Platform2D::RenderTarget> target;
    Ref<Platform2D::GradientStopCollection> gradientStopCollection;
    Ref<Platform2D::LinearGradientBrush> linearGradientBrush;
    Ref<Platform2D::SolidColorBrush> solidColorBrush;
    Ref<Platform2D::SolidColorBrush> graphBrush;
    Ref<Platform2D::SolidColorBrush> interfaceBrush;
    Ref<Platform2D::SolidColorBrush> labelBrush;
};

}  // namespace QelGraphDrawer::Plane
