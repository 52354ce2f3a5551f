#pragma once

// The heavy 2D scene of the benchmarks: a full-HD view with eight function
// graphs across its whole width and two parametric curves of 2000 points,
// on the no-op platform layer, with fast lines off or on.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "NoopPlatform2D.h"
#include "planeplot/planeplot.h"

namespace QelGraphDrawer::Bench2D {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFunctionGraphs = 8;
constexpr int kCurves = 2;
constexpr int kCurvePoints = 2000;

// The host answers from tables made once, so that its share of a drag step
// is a copy; the instruction counts leave it out altogether.
struct HostTables {
    std::vector<double> values;
    std::vector<double> curve;
    HostTables() : values(static_cast<std::size_t>(kFunctionGraphs) * kWidth), curve(2 * kCurvePoints) {
        for (int g = 0; g < kFunctionGraphs; ++g) {
            for (int i = 0; i < kWidth; ++i) {
                values[static_cast<std::size_t>(g * kWidth + i)] = (1.0 + g) * std::sin(0.01 * i + g);
            }
        }
        for (int i = 0; i < kCurvePoints; ++i) {
            const double t = 6.283185307179586 * i / kCurvePoints;
            curve[2 * static_cast<std::size_t>(i)] = 5.0 * std::sin(3.0 * t);
            curve[2 * static_cast<std::size_t>(i) + 1] = 4.0 * std::cos(2.0 * t);
        }
    }
    static HostTables& Get() {
        static HostTables tables;
        return tables;
    }
};

inline void CopyValues(int index, double* values, int count) {
    const auto& t = HostTables::Get().values;
    const int n = count < kWidth ? count : kWidth;
    std::memcpy(values, &t[static_cast<std::size_t>(index % kFunctionGraphs) * kWidth],
                static_cast<std::size_t>(n) * sizeof(double));
}
inline void CopyCurve(double* points, int count) {
    std::memcpy(points, HostTables::Get().curve.data(), static_cast<std::size_t>(count) * 2 * sizeof(double));
}

// While a measured step runs, the host's work goes through these two, by
// whose names callgrind turns its count off and on again around them. Only
// then: a toggle outside the measured steps would turn the count on instead.
inline bool& Measuring() {
    static bool measuring = false;
    return measuring;
}
extern "C" {
__attribute__((noinline)) inline void BenchHostValues(int index, double* values, int count) {
    CopyValues(index, values, count);
}
__attribute__((noinline)) inline void BenchHostCurve(double* points, int count) { CopyCurve(points, count); }
}

inline void PLANEPLOT_CALL HostFunction(int index, double, double, double* values, int count) {
    Measuring() ? BenchHostValues(index, values, count) : CopyValues(index, values, count);
}
inline void PLANEPLOT_CALL HostCurveSize(int, int* size) { *size = kCurvePoints; }
inline void PLANEPLOT_CALL HostCurve(int, double* points, int count) {
    Measuring() ? BenchHostCurve(points, count) : CopyCurve(points, count);
}

class HeavyScene {
public:
    explicit HeavyScene(bool fastLines = false) {
        HostTables::Get();
        SetClient(Platform2D::Rect{0, 0, kWidth, kHeight});
        Planeplot_Create(&handle);
        Planeplot_Init(handle, reinterpret_cast<void*>(std::uintptr_t{0x1234}));
        Planeplot_SetUpdateGraphCallback(handle, &HostFunction);
        Planeplot_SetGetParametricGraphSizeCallback(handle, &HostCurveSize);
        Planeplot_SetUpdateParametricGraphCallback(handle, &HostCurve);
        for (int i = 0; i < kFunctionGraphs; ++i) Planeplot_AddGraph(handle);
        for (int i = 0; i < kCurves; ++i) Planeplot_AddParametricGraph(handle);
        Planeplot_SetFastLines(handle, fastLines ? 1 : 0);
        Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0);
    }
    ~HeavyScene() { Planeplot_Destroy(handle); }
    HeavyScene(const HeavyScene&) = delete;
    HeavyScene& operator=(const HeavyScene&) = delete;

    int Paint() { return Planeplot_HandlePaint(handle); }
    // One drag step of the pan begun in the constructor, back and forth
    // so that the view stays where the labels look alike.
    int PanStep() {
        x = x == 0 ? 1 : 0;
        return Planeplot_HandleMouseMove(handle, x, x, PLANEPLOT_HELD_PAN);
    }

private:
    PlaneplotHandle handle = nullptr;
    int x = 0;
};

// The platform calls of one paint and of one pan step, and the primitives
// among them, counted on a drawer of the counting layer.
struct CallsPerStep {
    std::uint64_t paint = 0;
    std::uint64_t pan = 0;
    std::uint64_t paintPrimitives = 0;
    std::uint64_t panPrimitives = 0;
};
inline CallsPerStep CountCalls(bool fastLines = false) {
    SetCounting(true);
    CallsPerStep calls;
    {
        HeavyScene scene(fastLines);
        scene.PanStep();
        ResetCalls();
        scene.Paint();
        calls.paint = Calls();
        calls.paintPrimitives = Primitives();
        ResetCalls();
        scene.PanStep();
        calls.pan = Calls();
        calls.panPrimitives = Primitives();
    }
    SetCounting(false);
    return calls;
}

}  // namespace QelGraphDrawer::Bench2D
