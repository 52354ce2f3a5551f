#pragma once

// The pixels of the labels' atlas: every text of a LabelAtlas drawn with
// Direct2D and DirectWrite into a bitmap in system memory, white and
// premultiplied on transparent black, for the renderer to upload as a
// texture. The text goes through the other library's platform layer, so
// the font, its fallback and the drawing are the 2D labels' own. Nothing
// here touches the device: the atlas is drawn once per layout, not per frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/platform/Ref.h"
#include "planeplot/platform/Platform2D.h"
#include "spaceplot/AxesLabels.h"
#include "spaceplot/platform/Platform3D.h"

namespace QelGraphDrawer::Space {

class LabelGlyphs {
public:
    // The text system and its three factories; throws (and holds nothing)
    // when one cannot be made.
    void Create(Platform3D::System& system);
    // The factories first, then the system they came from.
    void Release();
    bool Created() const { return text != nullptr; }

    // Draws the text of each slot that lies within the first `rows` rows at
    // its place, `fontSize` pixels, into `pixels`: kAtlasWidth x rows BGRA
    // pixels, rows 4 * kAtlasWidth bytes apart. The bitmap and its target
    // live only for the call. Throws on a failure, leaving `pixels` undefined.
    void Draw(const LabelAtlas& atlas, std::uint32_t rows, double fontSize, std::vector<std::uint8_t>& pixels);

private:
    std::unique_ptr<Platform2D::System> text;
    Ref<Platform2D::D2DFactory> d2dFactory;
    Ref<Platform2D::WriteFactory> writeFactory;
    Ref<Platform2D::ImagingFactory> imagingFactory;
};

}  // namespace QelGraphDrawer::Space
