/*
 * Turns heights into colours and lays out the bar that explains them. HeightScaleFor reduces a box
 * to zMin, scale and bias, HeightToT applies them to a height, and ColorAt finds the colour at
 * that t in a table. MakeHeightConstants packs the same table and scale for the surface program,
 * while the bar's vertices and labels share kColorBar so that numbers stand beside their colours.
 */
#include "spaceplot/ColorMap.h"

#include <algorithm>
#include <cmath>

#include "spaceplot/Exceptions.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer::Space {

namespace {

// Written by scripts/colormap-tables.py: L* rises linearly along each map
// (16 to 90, and 10 to 95 for the grey), hue and chroma move smoothly, and
// only chroma gives way where a colour leaves sRGB.
constexpr ColorMapTable kBlueGreenYellow{{
    {0, 34, 103},   {0, 49, 102},   {0, 62, 106},   {0, 75, 112},    {0, 88, 119},    {0, 100, 127},
    {0, 114, 134},  {0, 127, 140},  {0, 141, 144},  {0, 155, 146},   {0, 170, 144},   {0, 185, 135},
    {30, 200, 116}, {94, 211, 98},  {139, 221, 78}, {183, 230, 53},  {228, 236, 17},
}};
constexpr ColorMapTable kGrey{{
    {27, 27, 27},    {38, 38, 38},    {50, 50, 50},    {61, 61, 61},    {74, 74, 74},    {86, 86, 86},
    {99, 99, 99},    {112, 112, 112}, {125, 125, 125}, {139, 139, 139}, {153, 153, 153}, {167, 167, 167},
    {181, 181, 181}, {196, 196, 196}, {210, 210, 210}, {225, 225, 225}, {241, 241, 241},
}};

Float4 ToFloat4(const Rgb8& c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
            1.0f};
}

float Saturate(float v) {
    // NaN fails both tests and comes out 0, as the programs' saturate gives it.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

}  // namespace

// Needs the codes to run without gaps from off to the count. Off passes here but makes
// ColorMapPoints throw, so a caller rules it out first.
bool IsColorMapCode(std::int32_t map) { return map >= SPACEPLOT_COLOR_MAP_OFF && map < SPACEPLOT_COLOR_MAP_COUNT; }

const ColorMapTable& ColorMapPoints(std::int32_t map) {
    switch (map) {
        case SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW: return kBlueGreenYellow;
        case SPACEPLOT_COLOR_MAP_GREY: return kGrey;
        default: throw SpaceplotRuntimeException("Invalid colour map!");
    }
}

// The segments' weighted steps add up to the interpolated colour. With t = 0.53125, s is 8.5:
// segments 0 to 7 count fully, segment 8 by half and the rest by 0, which gives the point midway
// between table[8] and table[9].
Float4 ColorAt(const ColorMapTable& table, double t) {
    const float s = Saturate(static_cast<float>(t)) * static_cast<float>(kColorMapSegments);
    Float4 c = ToFloat4(table[0]);
    for (int k = 0; k < kColorMapSegments; ++k) {
        const Float4 a = ToFloat4(table[static_cast<std::size_t>(k)]);
        const Float4 b = ToFloat4(table[static_cast<std::size_t>(k) + 1]);
        const float w = Saturate(s - static_cast<float>(k));
        c.x += (b.x - a.x) * w;
        c.y += (b.y - a.y) * w;
        c.z += (b.z - a.z) * w;
    }
    return c;
}

HeightScale HeightScaleFor(const Box& box) {
    HeightScale scale;
    if (box.empty) {
        return scale;
    }
    scale.zMin = static_cast<float>(box.zMin);
    // The box comes from float vertices, so the range is finite in double;
    // its reciprocal may still leave float (a range below 3e-39).
    const double range = box.zMax - box.zMin;
    const float reciprocal = range > 0.0 ? static_cast<float>(1.0 / range) : 0.0f;
    if (range > 0.0 && std::isfinite(reciprocal) && reciprocal > 0.0f) {
        scale.scale = reciprocal;
        // The default 0.5 has to go here, or zMin would land mid-map instead of at 0.
        scale.bias = 0.0f;
    }
    return scale;
}

// For a box from -2 to 6 the scale is 0.125, so height 0 gives 0.25, and heights outside the box
// clamp to 0 or 1.
float HeightToT(const HeightScale& scale, float height) {
    return Saturate((height - scale.zMin) * scale.scale + scale.bias);
}

HeightConstants MakeHeightConstants(const ColorMapTable& table, const HeightScale& scale) {
    HeightConstants constants{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        constants.map[k] = ToFloat4(table[k]);
    }
    constants.height = {scale.zMin, scale.scale, scale.bias, 0.0f};
    return constants;
}

std::array<BackgroundVertex, kColorBarVertices> ColorBarVertices(const ColorMapTable& table) {
    const ColorBarLayout& bar = kColorBar;
    std::array<BackgroundVertex, kColorBarVertices> vertices{};
    // Left and right vertices alternate in strip order, so blending between neighbouring pairs
    // follows the map's straight segments. Point 8 lies at -0.75 + 1.5 * 8 / 16 = 0.
    for (int k = 0; k < kColorMapPoints; ++k) {
        const float y = bar.bottom + (bar.top - bar.bottom) * static_cast<float>(k) / kColorMapSegments;
        const Float4 color = ToFloat4(table[static_cast<std::size_t>(k)]);
        vertices[static_cast<std::size_t>(2 * k)] = {{bar.left, y, 0.0f, 1.0f}, color};
        vertices[static_cast<std::size_t>(2 * k + 1)] = {{bar.right, y, 0.0f, 1.0f}, color};
    }
    const Float4 dark{0.2f, 0.2f, 0.2f, 1.0f};
    const float l = bar.left - bar.frame, r = bar.right + bar.frame;
    const float b = bar.bottom - bar.frame, t = bar.top + bar.frame;
    vertices[kColorBarStripVertices + 0] = {{l, b, 0.0f, 1.0f}, dark};
    vertices[kColorBarStripVertices + 1] = {{r, b, 0.0f, 1.0f}, dark};
    vertices[kColorBarStripVertices + 2] = {{l, t, 0.0f, 1.0f}, dark};
    vertices[kColorBarStripVertices + 3] = {{r, t, 0.0f, 1.0f}, dark};
    return vertices;
}

namespace {

// Both ends count: -1.2 to 3.1 with step 1 gives 3 - (-1) + 1 = 5, and 0.2 to 0.8 gives 0.
double CountOfMultiples(double zMin, double zMax, double step) {
    return std::floor(zMax / step) - std::ceil(zMin / step) + 1.0;
}

}  // namespace

ColorBarLabels ColorBarLabelsFor(const Box& box) {
    ColorBarLabels labels;
    if (box.empty) {
        return labels;
    }
    const ColorBarLayout& bar = kColorBar;
    const double range = box.zMax - box.zMin;
    if (!(range > 0.0)) {
        labels.count = 1;
        labels.values[0] = box.zMin;
        labels.clipY[0] = 0.5f * (bar.bottom + bar.top);
        return labels;
    }
    // The smallest step of 1, 2 or 5 times a power of ten with at most six
    // multiples in the range; one decade below the range's sixth is a safe start.
    double step = std::pow(10.0, std::floor(std::log10(range / kMaxColorBarLabels)) - 1.0);
    // i / 3 moves up a decade after each 1, 2, 5. For 0 to 10 the start is 0.1, and candidates
    // 0.1, 0.2, 0.5 and 1 give 101, 51, 21 and 11 multiples, so 2 wins with 6.
    const double factors[] = {1.0, 2.0, 5.0};
    double count = 0.0;
    for (int i = 0;; ++i) {
        const double candidate = step * factors[i % 3] * std::pow(10.0, i / 3);
        count = CountOfMultiples(box.zMin, box.zMax, candidate);
        if (count <= kMaxColorBarLabels || i > 64) {
            step = candidate;
            break;
        }
    }
    const auto place = [&](double value) {
        const int n = labels.count++;
        labels.values[n] = value == 0.0 ? 0.0 : value;  // -0 reads as 0
        labels.clipY[n] = bar.bottom + (bar.top - bar.bottom) * static_cast<float>((value - box.zMin) / range);
    };
    // Fewer than three multiples: the range's ends stand beside them.
    const bool ends = count < 3.0;
    // From 1.9 to 14.1, step 2 has seven multiples and step 5 just 5 and 10, so the labels are
    // 1.9, 5, 10 and 14.1.
    if (ends) {
        place(box.zMin);
    }
    // A whole number of steps: multiplying it out for each label, rather than adding step
    // repeatedly, keeps rounding from building up.
    const double first = std::ceil(box.zMin / step);
    for (int k = 0; k < static_cast<int>(count) && labels.count < kMaxColorBarLabels; ++k) {
        place((first + k) * step);
    }
    if (ends && labels.count < kMaxColorBarLabels) {
        place(box.zMax);
    }
    return labels;
}

}  // namespace QelGraphDrawer::Space
