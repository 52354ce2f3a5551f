// Runs the 2D sessions of the table against planeplot_core and the recording
// stand-in platform, and writes every value the library computes: the
// arguments of each host callback and the numeric arguments of each platform
// call, as bit patterns.
//   plane_session <output file> [--full]
// Without --full the platform calls of each step are summed up in a digest.

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "Sessions.h"
#include "planeplot/planeplot.h"

namespace S = QelGraphDrawer::Session;
namespace F = QelGraphDrawer::Fake2D;

namespace {

// Each session is played against a fresh library handle, and the text it produces gathers in one
// string that main writes out after the last session. The callbacks add their lines while an
// export is still running, so these stand between a step's own line and its result. The platform
// calls are only recorded at that time; Flush prints them after the result and empties the log for
// the next step. A session ends at the first result its step did not expect, but the sessions
// after it still run.
std::string out;
bool full = false;

void Line(const std::string& text) { out += text + "\n"; }

// The host's values come from exact arithmetic only (floor is exact too), so
// that they are the same bits under every C library. Graph 3 is what adaptive
// sampling is for: undefined left of -2.5, a pole at 0.375 and steps of floor.
double Function(int index, double x) {
    // The comparison is strict, so -2.5 itself still has a value. At x = 0.875 the result is 1 /
    // 0.5 + floor(1.75) = 3.
    if (index == 3) {
        if (x < -2.5) return std::numeric_limits<double>::quiet_NaN();
        return 1 / (x - 0.375) + std::floor(2 * x);
    }
    // Odd indices give a parabola and even ones a straight line: index 1 at x = 10 is 9, index 0
    // at x = 2 is 1.25.
    return index % 2 ? x * x / 10 - 1 : 0.5 * x + 0.25;
}

void PLANEPLOT_CALL Update(int index, double xMin, double xMax, double* values, int count) {
    Line("update " + std::to_string(index) + " " + S::Bits(xMin) + " " + S::Bits(xMax) + " " + std::to_string(count));
    // The samples start at xMin and stop one step short of xMax: 4 values over 0 to 8 are taken at
    // 0, 2, 4 and 6. A count of 0 writes nothing and never reaches the division.
    for (int i = 0; i < count; ++i) values[i] = Function(index, xMin + i * (xMax - xMin) / count);
}

void PLANEPLOT_CALL UpdateParametric(int index, double* points, int count) {
    Line("curve " + std::to_string(index) + " " + std::to_string(count));
    for (int j = 0; j < count; ++j) {
        // t runs from -1 up to, but not including, 1. With count = 4 it is -1, -0.5, 0 and 0.5,
        // and j = 1 stores the pair (-0.25, -1.125) at points[2] and points[3].
        const double t = -1 + 2.0 * j / count;
        points[2 * j] = t * t - 0.5;
        points[2 * j + 1] = t * (1 - t * t) * 3;
    }
}

void PLANEPLOT_CALL Properties(int index, double* red, double* green, double* blue, double* lineWidth) {
    // The values depend on the index, so a mix-up between neighbouring graphs shows in the output.
    // Red repeats after four graphs: index 5 gets 0.25 again, with blue 0.375 and width 3.5.
    Line("properties " + std::to_string(index));
    *red = 0.25 * (index % 4);
    *green = 0.5;
    *blue = 1 - 0.125 * index;
    *lineWidth = 1 + 0.5 * index;
}

void PLANEPLOT_CALL Size(int index, int* size) {
    Line("size " + std::to_string(index));
    *size = 9 + index;
}

// The platform calls since the last step, with their numeric arguments.
void Flush(F::FakeState& fake) {
    // A new digest for each step keeps its sum independent of the steps before, so a difference
    // can be traced to the step that caused it.
    S::CallDigest digest(full);
    for (const F::Call& call : fake.log) {
        std::string text = "  " + call.name;
        for (double arg : call.args) text += " " + S::Bits(arg);
        for (const std::u16string* string : {&call.text, &call.text2}) {
            if (string->empty()) continue;
            text += " '";
            for (char16_t unit : *string) text += unit >= 32 && unit < 127 ? std::string(1, char(unit)) : "\\u" + S::Hex(unit, 4);
            text += "'";
        }
        digest.Add(text, out);
    }
    digest.Flush(out);
    fake.ClearLog();
}

int Picture(PlaneplotHandle handle, int width, int height, int padding) {
    // The padding may be negative: width 20 with -1 gives a stride of 79, one byte less than a row
    // of pixels needs, which the table expects the library to refuse.
    const int stride = 4 * width + padding;
    std::vector<std::uint8_t> pixels = S::PresetPicture(height, stride);
    const int result = Planeplot_RenderToBitmap(handle, pixels.data(), width, height, stride);
    // The description is printed whatever the result, so a refused picture shows whether the
    // preset bytes were left alone.
    Line(S::DescribePicture(pixels, width, height, stride));
    return result;
}

bool Run(const S::Session& session) {
    F::FakeState fake;
    int width = 0, height = 0;
    // No window exists behind this value. It only has to be the same non-null pointer in SetClient
    // and in Planeplot_Init.
    void* const window = reinterpret_cast<void*>(std::uintptr_t{0x1000});
    PlaneplotHandle handle = nullptr;
    if (Planeplot_Create(&handle) != 1) return false;
    // The chain stops at the first registration that fails. The loop then breaks before its first
    // step, and the handle is still destroyed below.
    bool ok = Planeplot_SetUpdateGraphCallback(handle, Update) == 1 &&
              Planeplot_SetUpdateParametricGraphCallback(handle, UpdateParametric) == 1 &&
              Planeplot_SetGetGraphPropertiesCallback(handle, Properties) == 1 &&
              Planeplot_SetGetParametricGraphSizeCallback(handle, Size) == 1;
    for (const S::Step& step : session.steps) {
        if (!ok) break;
        Line("step " + S::Describe(step));
        int result = 0;
        switch (step.op) {
            case S::Op::Init:
                width = step.a, height = step.b;
                // The client size is set before the export is called, so that it is already in
                // place when the library asks for it. Resize keeps the same order.
                fake.SetClient(window, {0, 0, width, height});
                result = Planeplot_Init(handle, window);
                break;
            case S::Op::Resize:
                width = step.a, height = step.b;
                fake.SetClient(window, {0, 0, width, height});
                result = Planeplot_HandleResize(handle);
                break;
            case S::Op::Deinit: result = Planeplot_Deinit(handle); break;
            case S::Op::AddGraph: result = Planeplot_AddGraph(handle); break;
            case S::Op::AddCurve: result = Planeplot_AddParametricGraph(handle); break;
            case S::Op::InsertGraph: result = Planeplot_InsertGraph(handle, step.a); break;
            case S::Op::Delete: result = Planeplot_DeleteGraph(handle, step.a); break;
            case S::Op::UpdateAll: result = Planeplot_UpdateGraphCaches(handle); break;
            case S::Op::Move: result = Planeplot_HandleMouseMove(handle, step.a, step.b, step.c); break;
            case S::Op::Down: result = Planeplot_HandleMouseDown(handle, step.a, step.b, step.c, 0); break;
            case S::Op::Up: result = Planeplot_HandleMouseUp(handle, step.a, step.b, step.c, 0); break;
            case S::Op::Proportional: result = Planeplot_SetProportionalZoom(handle, step.a); break;
            case S::Op::ZoomToMouse: result = Planeplot_SetZoomToMouse(handle, step.a); break;
            case S::Op::Wheel: result = Planeplot_HandleMouseWheel(handle, step.a, step.b, step.c); break;
            case S::Op::SetView: result = Planeplot_SetView(handle, step.a, step.b, step.c, step.d); break;
            case S::Op::GetView: {
                // The zeros give a refused call, such as the GetView after Deinit in the wheel
                // session, defined values to print.
                double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
                result = Planeplot_GetView(handle, &xMin, &xMax, &yMin, &yMax);
                Line("view " + S::Bits(xMin) + " " + S::Bits(xMax) + " " + S::Bits(yMin) + " " + S::Bits(yMax));
                break;
            }
            case S::Op::ResetView: result = Planeplot_ResetView(handle); break;
            case S::Op::Adaptive: result = Planeplot_SetAdaptiveSampling(handle, step.a); break;
            case S::Op::FastLines: result = Planeplot_SetFastLines(handle, step.a); break;
            case S::Op::Picture: result = Picture(handle, width, height, step.a); break;
            // The 3D steps yield -1, which matches neither an expected 1 nor an expected 0, so one
            // in a plane session fails it. Naming them instead of using a default lets a compiler
            // warn when a new Op is not handled here.
            case S::Op::AddSurface:
            case S::Op::SetCamera:
            case S::Op::GetCamera:
            case S::Op::ResetCamera:
            case S::Op::Multisample:
            case S::Op::GetSamples:
            case S::Op::Targets:
            case S::Op::Axes:
            case S::Op::AxesBox:
            case S::Op::ColorMap:
            case S::Op::Dpi:
            case S::Op::Labels: result = -1; break;
        }
        Line("  -> " + std::to_string(result));
        // Flushing comes before the result is judged, so the calls of a failing step are in the
        // output too.
        Flush(fake);
        ok = result == step.expect;
    }
    // Destroy stands first in the condition so that it runs after a failed step as well. No Flush
    // follows, so the platform calls it makes are not printed.
    return Planeplot_Destroy(handle) == 1 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--full")) {
        std::fprintf(stderr, "usage: plane_session <output file> [--full]\n");
        return 2;
    }
    // This must be set before the first session, because Flush hands it to each digest it makes.
    full = argc == 3;
    int failed = 0;
    for (const S::Session& session : S::Sessions()) {
        if (session.library != S::Library::Plane) continue;
        Line(std::string("session ") + session.name);
        // A failure is counted and the loop goes on, so one run reports all the sessions that stop
        // early.
        if (!Run(session)) {
            std::fprintf(stderr, "FAILED: session '%s' stopped at a call that returned what it must not\n", session.name);
            ++failed;
        }
    }
    // Binary mode keeps "\n" as one byte on Windows, where text mode would write two and the files
    // of the builds would differ.
    std::FILE* file = std::fopen(argv[1], "wb");
    // The order matters: nothing is written without a file, and fclose is checked because buffered
    // bytes may fail to reach the disk only then.
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "FAILED: cannot write %s\n", argv[1]);
        return 1;
    }
    return failed ? 1 : 0;
}
