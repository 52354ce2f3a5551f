// Runs the 3D sessions of the table against spaceplot_core and the recording
// stand-in platform, and writes every value the library computes: the
// arguments of each host callback, the bytes of every buffer it creates (the
// meshes with their normals) and of every constant buffer update (the
// object, camera and projection matrices and the light), and the context
// calls with their arguments.
//   space_session <output file> [--full]
// Without --full the buffers and the context calls of each step are summed
// up in a digest; the constant buffer updates (the camera) are always
// printed in full.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform3D.h"
#include "Sessions.h"
#include "spaceplot/AxesLabels.h"
#include "spaceplot/Drawer3D.h"
#include "spaceplot/spaceplot.h"

namespace S = QelGraphDrawer::Session;
namespace F = QelGraphDrawer::Fake3D;

namespace {

// Each 3D session gets its own library handle and the platform state recorded for it, and its
// report is appended to one string that main writes at the end. Callbacks log their arguments
// before they fill in fixed, reproducible shapes, so a step's line is followed by what the library
// asked for, then by the result, then by what reached the platform. Calls are cleared after each
// step, while buffers and textures stay in the state and are told apart by counters of how many
// have been printed. Textures are listed only when a Targets step asks for them.
std::string out;
bool full = false;

void Line(const std::string& text) { out += text + "\n"; }

// Each number brings its own leading space, so the result can be put straight after a word or an
// index.
std::string Args(std::initializer_list<double> values) {
    std::string text;
    for (double v : values) text += " " + S::Bits(v);
    return text;
}

// The host's values come from exact arithmetic only, so that they are the
// same bits under every C library.
void SPACEPLOT_CALL Ranges(double* xMin, double* xMax, double* yMin, double* yMax) {
    // The spans differ, 10 in x and 8.5 in y, and neither is centred on 0, so swapped axes or a
    // lost offset would change the values that follow.
    Line("ranges");
    *xMin = -4, *xMax = 6, *yMin = -5, *yMax = 3.5;
}

void SPACEPLOT_CALL FunctionProperties(int index, int* xCount, int* yCount, unsigned char* r, unsigned char* g,
                                       unsigned char* b) {
    // The column and row counts differ on purpose of the layout: were they equal, a grid with its
    // rows and columns exchanged would keep its size.
    Line("function properties " + std::to_string(index));
    *xCount = 7, *yCount = 5, *r = 200, *g = 100, *b = 50;
}

void SPACEPLOT_CALL UpdateFunction(int index, double xMin, double xMax, double yMin, double yMax, double* values,
                                   int xCount, int yCount) {
    Line("function values " + std::to_string(index) + Args({xMin, xMax, yMin, yMax}) + " " + std::to_string(xCount) +
         " " + std::to_string(yCount));
    // Values are stored row by row, with y fixed along a row: with 7 columns, row 2 and column 3
    // go to index 2 * 7 + 3 = 17.
    for (int r = 0; r < yCount; ++r)
        for (int c = 0; c < xCount; ++c) {
            // Dividing by the count leaves out the upper ends: over -4 to 6 in 7 columns the last
            // x is about 4.57. The curve and surface callbacks below divide by the count less one
            // and do reach theirs.
            const double x = xMin + c * (xMax - xMin) / xCount, y = yMin + r * (yMax - yMin) / yCount;
            values[r * xCount + c] = (x * x - y * y) / 8 + x * y / 16;
        }
}

void SPACEPLOT_CALL CurveProperties(int index, int* count, double* tMin, double* tMax, unsigned char* r,
                                    unsigned char* g, unsigned char* b) {
    Line("curve properties " + std::to_string(index));
    *count = 9, *tMin = -3, *tMax = 4.5, *r = 0, *g = 0, *b = 255;
}

void SPACEPLOT_CALL UpdateCurve(int index, double tMin, double tMax, double* points, int count) {
    Line("curve points " + std::to_string(index) + Args({tMin, tMax}) + " " + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        // Both ends are sampled, which takes a count of at least 2, since the divisor is count -
        // 1. For 9 points from -3 to 4.5 the step is 0.9375, and i = 4 gives t = 0.75.
        const double t = tMin + (tMax - tMin) * i / (count - 1);
        points[3 * i] = t, points[3 * i + 1] = t * t / 4 - 2, points[3 * i + 2] = 1 - t / 3;
    }
}

void SPACEPLOT_CALL SurfaceProperties(int index, int* uCount, int* vCount, double* uMin, double* uMax, double* vMin,
                                      double* vMax, unsigned char* r, unsigned char* g, unsigned char* b) {
    Line("surface properties " + std::to_string(index));
    *uCount = 5, *vCount = 4, *uMin = -2, *uMax = 2, *vMin = -1, *vMax = 3, *r = 10, *g = 220, *b = 30;
}

void SPACEPLOT_CALL UpdateSurface(int index, double uMin, double uMax, double vMin, double vMax, double* points,
                                  int uCount, int vCount) {
    // The line is written before the points, so the arguments are on record in the order in which
    // the library asked.
    Line("surface points " + std::to_string(index) + Args({uMin, uMax, vMin, vMax}) + " " + std::to_string(uCount) +
         " " + std::to_string(vCount));
    for (int r = 0; r < vCount; ++r)
        for (int c = 0; c < uCount; ++c) {
            // Here too both ends are included and both counts must be at least 2. With 5 columns
            // from -2 to 2, u takes the whole numbers, while 4 rows from -1 to 3 put v 4/3 apart.
            const double u = uMin + (uMax - uMin) * c / (uCount - 1), v = vMin + (vMax - vMin) * r / (vCount - 1);
            // A point takes three doubles, so row 3 and column 4 of a grid 5 wide start at 3 * (3
            // * 5 + 4) = 57. There u = 2 and v = 3 give x = 3, y = -1 and z = 4/3 + 3.
            double* p = points + 3 * (r * uCount + c);
            p[0] = u * v / 2, p[1] = u - v, p[2] = u * u / 3 + v;
        }
}

// What the platform saw since the last step: the buffers created (their
// bytes) and the context calls (with the bytes of each update).
void Flush(F::State& state, std::size_t& buffersSeen) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of
    // std::string operator+.
    S::CallDigest digest(full);
    // The counter belongs to the caller and lives as long as the session, so each buffer is
    // printed once, in the step that created it. The buffers come before the calls, so the output
    // does not tell how creations and calls were interleaved.
    for (; buffersSeen < state.buffers.size(); ++buffersSeen) {
        const F::FakeBuffer& buffer = *state.buffers[buffersSeen];
        std::string text = "  buffer ";
        text += std::to_string(buffer.desc.byteWidth);
        // A buffer created without data shows its size alone; its contents appear later through
        // the calls that fill it.
        if (buffer.hasInitialData) {
            text += ' ';
            text += S::Bytes(buffer.initialData);
        }
        digest.Add(text, out);
    }
    for (const F::Call& call : state.calls) {
        std::string text = "  ";
        text += call.text;
        // Data of exactly 288 bytes is still spelled out, as 576 hex digits. Anything longer is
        // shortened this way even with --full.
        if (call.data.size() > 288) {
            // A whole vertex buffer: its size and digest keep the line short.
            text += ' ';
            text += std::to_string(call.data.size());
            text += " bytes, digest ";
            text += S::Hex(S::Fnv1a(call.data.data(), call.data.size()), 16);
        } else if (!call.data.empty()) {
            text += ' ';
            text += S::Bytes(call.data);
        }
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. These lines go straight to the output and so stand above the step's digest
        // line; with --full the digest passes its lines on at once and the calls keep their order.
        if (call.text.rfind("UpdateSubresource(", 0) == 0) {
            Line(text);
        } else {
            digest.Add(text, out);
        }
    }
    digest.Flush(out);
    // Without this the next step would print these calls again, as they have no counter like the
    // one for buffers.
    state.calls.clear();
}

int Picture(SpaceplotHandle handle, int width, int height, int padding) {
    // DescribePicture takes a pixel to be 4 bytes when it looks for alpha and padding, so this
    // constant has to agree with it.
    const int stride = SPACEPLOT_BITMAP_BYTES_PER_PIXEL * width + padding;
    std::vector<std::uint8_t> pixels = S::PresetPicture(height, stride);
    const int result = Spaceplot_RenderToBitmap(handle, pixels.data(), width, height, stride);
    // This comes after the export has returned, so the line describes the finished buffer, and a
    // refused call shows up as untouched bytes.
    Line(S::DescribePicture(pixels, width, height, stride));
    return result;
}

// Usage, bind and CPU flags are printed as plain numbers, so any changed bit shows even where it
// has no name here.
std::string Texture(const QelGraphDrawer::Platform3D::Texture2DDesc& desc) {
    std::string text = "texture ";
    text += std::to_string(desc.width);
    text += " x ";
    text += std::to_string(desc.height);
    text += " ";
    text += F::FormatName(desc.format);
    text += ", ";
    text += std::to_string(desc.sampleDesc.count);
    text += " samples, quality ";
    text += std::to_string(desc.sampleDesc.quality);
    text += ", usage ";
    text += std::to_string(static_cast<int>(desc.usage));
    text += ", bind ";
    text += std::to_string(desc.bindFlags);
    text += ", cpu ";
    text += std::to_string(desc.cpuAccessFlags);
    return text;
}

// The table holds whole numbers only, so angles come in thousandths: 500 becomes 0.5. The division
// is done in float, giving the nearest float to the wanted value.
float Radians(int thousandths) { return static_cast<float>(thousandths) / 1000.0f; }

// The kept labels of the last frame, as placed (their text, kind, axis and
// top-left corner's bits), and where the atlas holds their texts.
int PrintLabels(SpaceplotHandle handle) {
    // The cast reads the drawer behind the opaque handle and is valid only while Spaceplot_Create
    // stores a pointer to a Drawer3D there. If the handle ever points to something else, this has
    // to change with it.
    const auto& drawer = *static_cast<const QelGraphDrawer::Space::Drawer3D*>(handle);
    const auto& atlas = drawer.Atlas();
    // This line is printed even when no label is kept, so a change in the atlas shows up with the
    // labels switched off as well.
    Line("atlas " + std::to_string(atlas.Slots().size()) + " texts, " + std::to_string(atlas.Height()) +
         " rows, layout " + std::to_string(atlas.Generation()));
    // The names are picked by the numeric value of the label's kind, so their order must follow
    // that enumeration, and a new kind needs a name at its place.
    static const char* const kKinds[] = {"bar", "name", "tick"};
    for (const auto& label : drawer.Labels()) {
        // Labels that were not kept are left out without a trace; a label that drops out shows as
        // a missing line.
        if (!label.place.kept) continue;
        const std::u16string text = QelGraphDrawer::Space::ToString(label.text);
        std::string line = "  ";
        line += kKinds[static_cast<int>(label.kind)];
        line += ' ';
        line += std::to_string(label.axis);
        line += " '";
        // One char is written for each UTF-16 unit, which spells the text itself for units below
        // 128.
        for (const char16_t c : text) line += static_cast<char>(c);
        line += "' at ";
        line += S::Bits(label.place.x);
        line += ' ';
        line += S::Bits(label.place.y);
        line += ", slot ";
        line += std::to_string(label.slot);
        Line(line);
    }
    // Nothing here can be refused, so the result is the 1 that a step expects by default.
    return 1;
}

bool Run(const S::Session& session) {
    void* const window = reinterpret_cast<void*>(std::uintptr_t{0x1000});
    SpaceplotHandle handle = nullptr;
    if (Spaceplot_Create(&handle) != 1) return false;
    // The state is fetched right after Create, before another one can be made, and the shared
    // pointer keeps it alive until Run returns, past Spaceplot_Destroy.
    const std::shared_ptr<F::State> state = F::LatestState();
    // Both counters start at 0 with the session, so the first Targets step also lists the textures
    // made during Init.
    std::size_t buffersSeen = 0, texturesSeen = 0;
    int width = 0, height = 0;
    // The state is tested first: with a null pointer no callback is registered and the loop ends
    // before a step can dereference it.
    bool ok = state && Spaceplot_SetGetGraphRangesCallback(handle, Ranges) == 1 &&
              Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, FunctionProperties) == 1 &&
              Spaceplot_SetUpdateFunctionGraphCallback(handle, UpdateFunction) == 1 &&
              Spaceplot_SetGetParametricGraph3DPropertiesCallback(handle, CurveProperties) == 1 &&
              Spaceplot_SetUpdateParametricGraph3DCallback(handle, UpdateCurve) == 1 &&
              Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(handle, SurfaceProperties) == 1 &&
              Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(handle, UpdateSurface) == 1;
    for (const S::Step& step : session.steps) {
        if (!ok) break;
        Line("step " + S::Describe(step));
        int result = 0;
        switch (step.op) {
            case S::Op::Init:
                width = step.a, height = step.b;
                // The new client rectangle is in place before the library is told of it, and width
                // and height are kept because Picture steps draw at the client size.
                state->SetClientRect(window, {0, 0, width, height});
                result = Spaceplot_Init(handle, window);
                break;
            case S::Op::Resize:
                width = step.a, height = step.b;
                state->SetClientRect(window, {0, 0, width, height});
                result = Spaceplot_HandleResize(handle);
                break;
            case S::Op::Deinit: result = Spaceplot_Deinit(handle); break;
            case S::Op::AddGraph: result = Spaceplot_AddGraph(handle); break;
            case S::Op::AddCurve: result = Spaceplot_AddParametricGraph(handle); break;
            case S::Op::AddSurface: result = Spaceplot_AddParametricSurfaceGraph(handle); break;
            case S::Op::Delete: result = Spaceplot_DeleteGraph(handle, step.a); break;
            case S::Op::UpdateAll: result = Spaceplot_UpdateGraphCaches(handle); break;
            case S::Op::Move: result = Spaceplot_HandleMouseMove(handle, step.a, step.b, step.c); break;
            case S::Op::Down: result = Spaceplot_HandleMouseDown(handle, step.a, step.b, step.c, 0); break;
            case S::Op::Up: result = Spaceplot_HandleMouseUp(handle, step.a, step.b, step.c, 0); break;
            case S::Op::Wheel: result = Spaceplot_HandleMouseWheel(handle, step.a, step.b, step.c); break;
            case S::Op::SetCamera:
                result = Spaceplot_SetCamera(handle, Radians(step.a), Radians(step.b), Radians(step.c));
                break;
            case S::Op::GetCamera: {
                // These are floats, so each prints as 8 hex digits rather than 16. They start at 0
                // to have a defined value if the call is refused.
                float pitch = 0, yaw = 0, fieldOfView = 0;
                result = Spaceplot_GetCamera(handle, &pitch, &yaw, &fieldOfView);
                Line("camera " + S::Bits(pitch) + " " + S::Bits(yaw) + " " + S::Bits(fieldOfView));
                break;
            }
            case S::Op::ResetCamera: result = Spaceplot_ResetCamera(handle); break;
            case S::Op::Multisample: result = Spaceplot_SetMultisampling(handle, step.a); break;
            case S::Op::GetSamples: {
                // Reading the count is expected to work after Deinit as well, and the
                // multisampling session does so to show that the setting survives.
                int samples = 0;
                result = Spaceplot_GetMultisampling(handle, &samples);
                Line("samples " + std::to_string(samples));
                break;
            }
            case S::Op::Picture: result = Picture(handle, width, height, step.a); break;
            // This step calls no export; it lists the textures recorded since the previous Targets
            // step, so its result is fixed at 1.
            case S::Op::Targets:
                for (; texturesSeen < state->textureDescs.size(); ++texturesSeen)
                    Line(Texture(state->textureDescs[texturesSeen]));
                result = 1;
                break;
            case S::Op::Axes: result = Spaceplot_SetAxes(handle, step.a); break;
            // Four numbers serve for six limits: z borrows its lower end from x and its upper end
            // from y. The step -2, 3, -1, 4 sets x from -2 to 3, y from -1 to 4 and z from -2 to
            // 4. Four zeros mean a reset, so they never reach Spaceplot_SetAxesBox.
            case S::Op::AxesBox:
                result = step.a == 0 && step.b == 0 && step.c == 0 && step.d == 0
                             ? Spaceplot_ResetAxesBox(handle)
                             : Spaceplot_SetAxesBox(handle, step.a, step.b, step.c, step.d, step.a, step.d);
                break;
            case S::Op::ColorMap: result = Spaceplot_SetColorMap(handle, step.a); break;
            case S::Op::Dpi: result = Spaceplot_SetDpi(handle, static_cast<float>(step.a)); break;
            case S::Op::Labels: result = PrintLabels(handle); break;
            // The 2D steps have no export here. Their -1 differs from both results a step can
            // expect, so such a step ends the session as failed.
            case S::Op::InsertGraph:
            case S::Op::Proportional:
            case S::Op::ZoomToMouse:
            case S::Op::SetView:
            case S::Op::GetView:
            case S::Op::ResetView:
            case S::Op::Adaptive:
            case S::Op::FastLines: result = -1; break;
        }
        Line("  -> " + std::to_string(result));
        // Any data the step sent is printed before its result is compared, which leaves the full
        // record of a failing step as the last thing in its session.
        Flush(*state, buffersSeen);
        ok = result == step.expect;
    }
    // The handle is destroyed whether or not the steps went well, and a failure to destroy it
    // fails the session too. What Destroy does on the platform is not printed.
    return Spaceplot_Destroy(handle) == 1 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // A third argument other than --full is turned down rather than ignored, so a misspelt option
    // cannot yield a digest where the full text was wanted. Exit code 2 sets wrong usage apart
    // from a failed run, which gives 1.
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--full")) {
        std::fprintf(stderr, "usage: space_session <output file> [--full]\n");
        return 2;
    }
    full = argc == 3;
    int failed = 0;
    for (const S::Session& session : S::Sessions()) {
        // Plane sessions share the table and are passed over without a line, so the output holds
        // 3D sessions only.
        if (session.library != S::Library::Space) continue;
        Line(std::string("session ") + session.name);
        // Run returns false for a failed Create, a failed registration and a failed Destroy as
        // well as for an unexpected step result.
        if (!Run(session)) {
            std::fprintf(stderr, "FAILED: session '%s' stopped at a call that returned what it must not\n", session.name);
            ++failed;
        }
    }
    // The file is written even when sessions failed, so that the report shows how far each one
    // came.
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "FAILED: cannot write %s\n", argv[1]);
        return 1;
    }
    // A fully written file does not mean success: one failed session is enough for exit code 1.
    return failed ? 1 : 0;
}
