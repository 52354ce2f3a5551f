// The demo's own graphs. The libraries never evaluate anything: the host owns
// every definition and fills the buffers the libraries hand to its callbacks.
// Nothing here knows about Windows or the DLLs.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// A 2D graph: y = f(x), or a closed or open curve (x(t), y(t)).
struct PlaneGraph {
    const char* name;
    bool parametric;
    int points;  // parametric only: the number of points the host reports
    double red, green, blue, lineWidth;
};

// A 3D graph of one of the three kinds the 3D library knows.
struct SpaceGraph {
    enum Kind { Function = 0, Curve = 1, Surface = 2 };
    const char* name;
    Kind kind;
    int countLight, countFull;   // grid columns (function, surface) or points (curve)
    int rowsLight, rowsFull;     // grid rows; unused by curves
    std::uint8_t red, green, blue;
};

const std::vector<PlaneGraph>& PlaneCatalogue();
const std::vector<SpaceGraph>& SpaceCatalogue();

// The world rectangle every 3D function surface is sampled over.
constexpr double kSurfaceRange = 10.0;

// Fills `count` samples of 2D function `id` at the pixel columns of the view:
// sample i belongs to x = xMin + i * (xMax - xMin) / count. The functions are
// written plainly, poles and all: the library's adaptive sampling (on in the
// demo, R toggles it) breaks the graph at a pole without the host's help.
void SamplePlaneFunction(int id, double phase, double xMin, double xMax, double* values, int count);
// Fills `count` points (x, y pairs) of 2D curve `id`.
void SamplePlaneCurve(int id, double phase, double* points, int count);

// 3D function surface `id` on an xCount x yCount grid, row by row, at the
// places the library puts its vertices (step = range / count).
void SampleSpaceFunction(int id, double phase, double xMin, double xMax, double yMin, double yMax, double* values,
                         int xCount, int yCount);
// 3D curve `id`: count (x, y, z) points over tMin .. tMax.
void SampleSpaceCurve(int id, double phase, double tMin, double tMax, double* points, int count);
void SpaceCurveRange(int id, double& tMin, double& tMax);
// 3D parametric surface `id`: uCount x vCount (x, y, z) points, closed in both
// directions by repeating the first column and row as the last.
void SampleSpaceSurface(int id, double phase, double uMin, double uMax, double vMin, double vMax, double* points,
                        int uCount, int vCount);
void SpaceSurfaceRange(int id, double& uMin, double& uMax, double& vMin, double& vMax);

}  // namespace demo
