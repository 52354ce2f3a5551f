#pragma once

// Colour by height: the maps' control points, the colour of a height as the
// surface program computes it, the mapping of the box's z range onto the
// map, and the layout of the colour bar. Pure functions; the renderer hands
// the results to the programs.

#include <array>
#include <cstdint>

#include "spaceplot/Graphs.h"
#include "spaceplot/Matrix4.h"
#include "spaceplot/Mesh.h"

namespace QelGraphDrawer::Space {

// Each map is this many points, equally spaced from the lowest height to
// the highest and joined by straight lines in sRGB.
constexpr int kColorMapPoints = 17;
constexpr int kColorMapSegments = kColorMapPoints - 1;

struct Rgb8 {
    std::uint8_t r, g, b;
};
using ColorMapTable = std::array<Rgb8, kColorMapPoints>;

// A map code of the header: off or one of the maps.
bool IsColorMapCode(std::int32_t map);
// The points of a map other than off; fails with the runtime exception for any other code.
const ColorMapTable& ColorMapPoints(std::int32_t map);

// The colour at t in [0, 1] (clamped; NaN gives the lowest colour, as the
// program's saturate does), alpha 1: the same sum of clamped segments the
// surface program evaluates.
Float4 ColorAt(const ColorMapTable& table, double t);

// t = saturate((height - zMin) * scale + bias), in float as the program has it.
struct HeightScale {
    float zMin = 0.0f;
    float scale = 0.0f;
    float bias = 0.5f;
};
// The box's z range onto [0, 1]. A box that is empty, flat, or whose range
// has no finite float reciprocal maps every height to the middle of the map.
HeightScale HeightScaleFor(const Box& box);
float HeightToT(const HeightScale& scale, float height);

// "HeightConstantBuffer" as the height surface program reads it.
struct HeightConstants {
    Float4 map[kColorMapPoints];
    Float4 height;  // zMin, scale, bias, 0
};
static_assert(sizeof(HeightConstants) == 288);
HeightConstants MakeHeightConstants(const ColorMapTable& table, const HeightScale& scale);

// The colour bar in clip space, at the right of the window: the strip, and a
// dark frame around it.
struct ColorBarLayout {
    float left, right, bottom, top;
    float frame;  // the frame's width beyond the strip, in clip units
};
constexpr ColorBarLayout kColorBar{0.84f, 0.90f, -0.75f, 0.75f, 0.01f};
// The strip's vertices (a strip of two per map point, the lowest at the
// bottom) followed by the frame's four, for the background programs.
constexpr int kColorBarStripVertices = 2 * kColorMapPoints;
constexpr int kColorBarVertices = kColorBarStripVertices + 4;
std::array<BackgroundVertex, kColorBarVertices> ColorBarVertices(const ColorMapTable& table);

// The z labels beside the bar: three to six values on multiples of a step of
// 1, 2 or 5 times a power of ten inside the box's z range, each with the
// clip-space height of its place on the strip. A flat range has one label,
// at the middle; an empty box none.
constexpr int kMaxColorBarLabels = 6;
struct ColorBarLabels {
    int count = 0;
    double values[kMaxColorBarLabels] = {};
    float clipY[kMaxColorBarLabels] = {};
};
ColorBarLabels ColorBarLabelsFor(const Box& box);

}  // namespace QelGraphDrawer::Space
