#pragma once

// The text of the axes and the colour bar as the screen shows it: which
// labels a frame places and where, and the atlas of their texts. The atlas
// holds every text the ticks ask for, not only the labels kept, so that a
// turn of the camera that keeps the ticks keeps the atlas; only a change of
// the texts (a new step, a new box, a new font size) lays it out anew, and
// only then need its pixels be uploaded again. No platform, no allocation
// once reserved.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spaceplot/Axes.h"

namespace QelGraphDrawer::Space {

// A label's text: "%-6g" of a double is at most 13 characters.
constexpr std::size_t kMaxLabelChars = 16;
struct LabelText {
    std::array<char16_t, kMaxLabelChars> chars{};
    std::uint8_t length = 0;
    bool operator==(const LabelText& other) const {
        return length == other.length && chars == other.chars;
    }
};
// The text up to kMaxLabelChars characters, the padding kept (the 2D
// labels measure and draw it too).
LabelText MakeLabelText(const std::u16string& text);
std::u16string ToString(const LabelText& text);

// What a label stands for, in the order they are placed (earlier ones win a
// place over later ones): the colour bar's values, the axis names, then the
// ticks of each axis.
enum class LabelKind : std::uint8_t { ColorBar, AxisName, Tick };

struct ScreenLabel {
    LabelText text;
    LabelKind kind = LabelKind::Tick;
    std::uint8_t axis = 0;  // world axis of a name or a tick
    std::uint16_t slot = 0;  // its text's place in the atlas
    LabelPlacement place;
};

// Every label a frame can hold: three axes of ticks, their names and the bar.
constexpr std::size_t kMaxScreenLabels = 3 * (kMaxTicks + 1) + 3 + 6;

// Where each distinct text stands in an atlas kAtlasWidth pixels wide: in
// shelves one label high, left to right, each text a pixel apart from the next.
constexpr std::uint32_t kAtlasWidth = 512;
struct AtlasSlot {
    LabelText text;
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

class LabelAtlas {
public:
    void Reserve();
    // Takes the texts of `labels` (the slot of each is written). Lays the
    // atlas out anew, and counts a new generation, only when the distinct
    // texts or the font size differ from those it holds and there is a text
    // at all; returns whether it did.
    bool Assign(std::vector<ScreenLabel>& labels, double fontSize);
    const std::vector<AtlasSlot>& Slots() const { return slots; }
    std::uint32_t Height() const { return height; }
    // Counts the layouts: each is one upload of the atlas's pixels.
    std::uint64_t Generation() const { return generation; }
    void Clear();

private:
    bool AssignNew(std::vector<ScreenLabel>& labels, double fontSize);

    std::vector<AtlasSlot> slots;
    std::vector<AtlasSlot> next;
    // The last frame's texts in order and their slots: a frame that repeats
    // them (every rotation step that keeps the ticks) is matched in one pass.
    std::vector<LabelText> seen;
    std::vector<std::uint16_t> seenSlots;
    double font = 0.0;
    std::uint32_t height = 0;
    std::uint64_t generation = 0;
};

// The inputs of a frame's labels.
struct LabelFrame {
    const AxesBox* box = nullptr;  // null or empty: no axes' labels
    const std::array<std::vector<double>, 3>* ticks = nullptr;
    const Matrix4* view = nullptr;
    const Matrix4* projection = nullptr;
    Viewport viewport{};
    double fontSize = kAxesLabelFontSize;
    // The colour bar's values and their clip-space heights (none: no bar).
    const double* barValues = nullptr;
    const float* barClipY = nullptr;
    int barCount = 0;
    float barRightClipX = 0.82f;
    // The bar's strip with its frame, in clip space (x left, right; y
    // bottom, top): no axes' label is kept on it while the bar is shown.
    std::array<float, 4> barStripClip{0.0f, 0.0f, 0.0f, 0.0f};
};

// Writes the frame's labels into `labels` (reserved to kMaxScreenLabels):
// each tick's label beside its point on the edge nearest the eye, on the
// side away from the box's middle; each axis's name beyond its labels at
// the edge's middle; the bar's values right-aligned at barRightClipX, each
// centred on its height. Then drops each that would overlap one before it,
// stand on the bar's strip or leave the screen. `scratch` is working
// storage for the text.
void PlaceLabels(const LabelFrame& frame, std::vector<ScreenLabel>& labels, std::u16string& scratch);

}  // namespace QelGraphDrawer::Space
