/*
 * Computes the points of every graph the demo shows, on request, into buffers the caller owns. Two
 * catalogues hold each graph's name, colour and sample counts, and an id selects the matching
 * formula in the sampler for that kind of graph. Functions are sampled at evenly spaced places
 * that stop one step short of the upper bound, while curves and surfaces include both ends of
 * their parameter range. NaN marks places where a graph has no value. Apart from the constant
 * catalogues nothing is kept between calls, so the phase argument alone moves a graph.
 */
#include "Graphs.h"

#include <cmath>
#include <limits>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The enumerators are positions in the catalogues below, so a row added or moved there needs the
// same change here.
enum PlaneId { SinX, Parabola, TanX, Reciprocal, Circle, Lissajous };
enum SpaceId { Ripple, Helix, Torus, Saddle };

}  // namespace

const std::vector<PlaneGraph>& PlaneCatalogue() {
    static const std::vector<PlaneGraph> graphs = {
        {"sin x", false, 0, 0.85, 0.10, 0.10, 2.0},
        {"x^2/10", false, 0, 0.10, 0.55, 0.15, 1.5},
        {"tan x", false, 0, 0.15, 0.25, 0.85, 1.0},
        {"1/x", false, 0, 0.60, 0.10, 0.65, 1.5},
        {"circle", true, 97, 0.95, 0.50, 0.00, 2.0},
        {"Lissajous", true, 361, 0.00, 0.55, 0.60, 1.5},
    };
    return graphs;
}

const std::vector<SpaceGraph>& SpaceCatalogue() {
    static const std::vector<SpaceGraph> graphs = {
        {"sin(r)/r on a disc", SpaceGraph::Function, 64, 180, 64, 180, 70, 130, 230},
        {"helix", SpaceGraph::Curve, 400, 1600, 0, 0, 220, 40, 140},
        {"torus", SpaceGraph::Surface, 48, 120, 24, 60, 245, 175, 40},
        {"sqrt(xy) beyond the disc", SpaceGraph::Function, 64, 180, 64, 180, 60, 180, 90},
    };
    return graphs;
}

void SamplePlaneFunction(int id, double phase, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        // With xMin = -10, xMax = 10 and count = 4 the places are -10, -5, 0 and 5; at that 0 the
        // reciprocal yields an infinity.
        const double x = xMin + i * (xMax - xMin) / count;
        double y = kNaN;
        switch (id) {
            case SinX: y = std::sin(x + phase); break;
            case Parabola: y = x * x / 10 + std::sin(phase); break;
            case TanX: y = std::tan(x + phase); break;
            case Reciprocal: y = 1 / x; break;
            // Ids of parametric graphs end here and keep the NaN.
            default: break;
        }
        values[i] = y;
    }
}

void SamplePlaneCurve(int id, double phase, double* points, int count) {
    // The last point repeats the first, so closed curves close.
    const int last = count > 1 ? count - 1 : 1;
    for (int i = 0; i < count; ++i) {
        // For the circle's 97 points last is 96, so each step is 3.75 degrees and i = 96 lands on
        // the full turn.
        const double t = 2 * kPi * i / last;
        double x = 0, y = 0;
        if (id == Circle) {
            x = 2 * std::cos(t) + std::sin(phase);
            y = 2 * std::sin(t);
        } else if (id == Lissajous) {
            x = 3 * std::sin(3 * t + phase);
            y = 2 * std::sin(2 * t);
        }
        points[2 * i] = x;
        points[2 * i + 1] = y;
    }
}

void SampleSpaceFunction(int id, double phase, double xMin, double xMax, double yMin, double yMax, double* values,
                         int xCount, int yCount) {
    for (int r = 0; r < yCount; ++r) {
        const double y = yMin + r * (yMax - yMin) / yCount;
        for (int c = 0; c < xCount; ++c) {
            const double x = xMin + c * (xMax - xMin) / xCount;
            double z = kNaN;
            const double d = std::sqrt(x * x + y * y);
            // sin(d)/d tends to 1 at the centre, where the division itself would give 0/0.
            if (id == Ripple) {
                // A round surface: undefined outside the disc of radius 10.
                if (d <= kSurfaceRange) z = 4 * std::cos(phase) * (d == 0 ? 1.0 : std::sin(d) / d);
            } else if (id == Saddle) {
                // Fills two of the corners the disc leaves: undefined inside
                // it and wherever x * y is negative.
                const double xy = x * y;
                // At the corner (10, 10) d is about 14.1 and xy is 100, giving z = 3.5. The phase
                // plays no part, so this surface stays still.
                if (d > kSurfaceRange && xy >= 0) z = -1.5 + 0.5 * std::sqrt(xy);
            }
            values[r * xCount + c] = z;
        }
    }
}

void SpaceCurveRange(int, double& tMin, double& tMax) {
    tMin = 0;
    // Four full turns for the helix.
    tMax = 8 * kPi;
}

void SampleSpaceCurve(int id, double phase, double tMin, double tMax, double* points, int count) {
    const int last = count > 1 ? count - 1 : 1;
    for (int i = 0; i < count; ++i) {
        const double t = tMin + (tMax - tMin) * i / last;
        double x = kNaN, y = kNaN, z = kNaN;
        if (id == Helix) {
            x = 7.5 * std::cos(t + phase);
            // Climbs from -1 to 6 whatever the range is, but needs tMax to differ from tMin.
            y = -1 + 7 * (t - tMin) / (tMax - tMin);
            z = 7.5 * std::sin(t + phase);
        }
        points[3 * i] = x;
        points[3 * i + 1] = y;
        points[3 * i + 2] = z;
    }
}

void SpaceSurfaceRange(int, double& uMin, double& uMax, double& vMin, double& vMax) {
    uMin = vMin = 0;
    uMax = vMax = 2 * kPi;
}

void SampleSpaceSurface(int id, double phase, double uMin, double uMax, double vMin, double vMax, double* points,
                        int uCount, int vCount) {
    // A count of 1 would otherwise divide zero by zero.
    const int uLast = uCount > 1 ? uCount - 1 : 1, vLast = vCount > 1 ? vCount - 1 : 1;
    for (int r = 0; r < vCount; ++r) {
        const double v = vMin + (vMax - vMin) * r / vLast;
        for (int c = 0; c < uCount; ++c) {
            const double u = uMin + (uMax - uMin) * c / uLast;
            // Three doubles per vertex, row by row: with 48 columns, row 1 column 2 starts at 3 *
            // 50 = 150.
            double* p = points + 3 * (r * uCount + c);
            if (id == Torus) {
                // Lying flat around the ripple's peak, just above it.
                const double ring = 5 + std::cos(v);
                // The ring radius runs from 4 to 6 and the height from 1 to 3, a tube of radius 1.
                p[0] = ring * std::cos(u + phase);
                p[1] = 2 + std::sin(v);
                p[2] = ring * std::sin(u + phase);
            } else {
                p[0] = p[1] = p[2] = kNaN;
            }
        }
    }
}

}  // namespace demo
