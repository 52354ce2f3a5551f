#pragma once

#include "planeplot/platform/Platform2D.h"
#include "common/platform/Ref.h"

namespace QelGraphDrawer::Plane {

// Every Direct2D and DirectWrite object of one drawer. The factories live as
// long as the surface; the window-bound objects exist all together or not at all.
class DrawingSurface {
public:
    explicit DrawingSurface(Platform2D::System& system);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    void Init(Platform2D::WindowHandle window);
    void Deinit();
    void Reinit();
    void HandleResize();
    bool IsInitiated() const { return initiated; }
    // False after a recreation failed part-way: the surface is initiated but
    // holds nothing to draw with until a Reinit succeeds.
    bool HasResources() const { return static_cast<bool>(renderTarget); }

    Platform2D::HwndRenderTarget* RenderTarget() const { return renderTarget.Get(); }
    Platform2D::LinearGradientBrush* GradientBrush() const { return linearGradientBrush.Get(); }
    Platform2D::SolidColorBrush* SolidBrush() const { return solidColorBrush.Get(); }
    Platform2D::SolidColorBrush* GraphBrush() const { return graphBrush.Get(); }
    Platform2D::SolidColorBrush* InterfaceBrush() const { return interfaceBrush.Get(); }
    Platform2D::SolidColorBrush* LabelBrush() const { return labelBrush.Get(); }
    Platform2D::TextFormat* Format() const { return textFormat.Get(); }
    Platform2D::WriteFactory* Write() const { return writeFactory.Get(); }
    Platform2D::WindowHandle Window() const { return hwnd; }

    static constexpr Platform2D::ColorF kGradientTop{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Platform2D::ColorF kGradientBottom{0.91f, 0.95f, 0.97f, 1.0f};
    static constexpr float kFontSize = 12.0f;

private:
    void CreateResources(Platform2D::WindowHandle window);
    void ReleasePresentResources();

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
};

}  // namespace QelGraphDrawer::Plane
