// The 3D fuzz harness: the input is a script of export calls on one drawer
// over the recording fake, with the answers of the host's seven callbacks and
// the fake's injected failures; after every call it checks what must always hold.

#include "SpaceplotFuzz.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <memory>
#include <numbers>

#include "FakePlatform3D.h"
#include "FuzzInput.h"
#include "spaceplot/Drawer3D.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer::Fuzz {
namespace {

namespace P = Platform3D;

// Turns the bytes of one input into up to 256 operations on a single drawer, each chosen by an op
// byte and followed by its operands. Callbacks the drawer makes during an operation reach the same
// reader through the global host, so script and host answers share one stream, consumed in order
// of execution. After each export that ran, the results, the fake's misuse lists and the camera
// are checked. When the script ends, the host turns plain and the injected failures are cleared.
// The same drawer must then start, paint one frame and be destroyed without leaving a platform
// object behind.
constexpr int kUnwritten = 0x5EED;
// The address is only a token that tells the fake which window is meant; nothing here reads
// through it.
void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});

// The answering side of the callbacks for one run. While plain is false, answers come from the
// input. Once it is true, they are fixed values and no bytes are consumed, so the closing checks
// do not depend on what is left of the input.
struct Host {
    Reader* input = nullptr;
    SpaceplotHandle handle = nullptr;
    bool plain = false;

    void MaybeReenter() {
        // The order of the test matters: a plain host returns before it takes a byte. Otherwise
        // one byte value in eight leads to the calls back into the drawer.
        if (plain || input->Byte() % 8 != 0) {
            return;
        }
        // Destroy and Deinit are among the calls because accepting either here would pull the
        // drawer away from under the export that is still running the callback. The braces
        // evaluate the calls from left to right.
        const int results[] = {Spaceplot_HandlePaint(handle), Spaceplot_AddGraph(handle),
                               Spaceplot_UpdateGraphCaches(handle), Spaceplot_Deinit(handle),
                               Spaceplot_Destroy(handle)};
        for (int r : results) {
            Check(r == 0, "a call back into the same drawer is refused");
        }
        // Only the plain read of the state is allowed from inside.
        int initiated = kUnwritten;
        // A callback runs while the drawer is initiated, so the answer must be exactly 1. The
        // preset kUnwritten exposes a call that reports success without storing anything.
        Check(Spaceplot_GetInitiated(handle, &initiated) == 1 && initiated == 1,
              "GetInitiated answers from inside a callback");
    }
    // At most 24 values are read from the input and the rest repeat them, so a large mesh does not
    // use up the script: with n = 100, values[30] copies values[6]. A plain host has own = 0 and
    // writes zeros, which also keeps i % own from dividing by zero.
    void Fill(double* values, std::uint64_t n) {
        const std::uint64_t own = plain ? 0 : std::min<std::uint64_t>(n, 24);
        for (std::uint64_t i = 0; i < n; ++i) {
            values[i] = i < own ? input->Double() : (own > 0 ? values[i % own] : 0.0);
        }
    }
    // Three samples per direction are enough for the plain host to describe a small graph;
    // otherwise the input chooses the count.
    int Count() { return plain ? 3 : input->Count(); }
    double Value(double plainValue) { return plain ? plainValue : input->Double(); }
    unsigned char Colour() { return plain ? 128 : input->Byte(); }
};

// The callback signatures carry an index but no user pointer, so this global is how they find the
// current run. FuzzSpaceplot replaces it before its first scripted call.
Host host;

// Both factors are widened before multiplying, since 65536 * 65536 no longer fits a 32-bit int. A
// negative count would turn into a huge one, which is why the update callbacks check the signs
// first.
std::uint64_t Points(int a, int b) { return static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b); }

void SPACEPLOT_CALL Ranges(double* xMin, double* xMax, double* yMin, double* yMax) {
    // Re-entry is tried before the outputs are written, so the nested calls meet the drawer while
    // it still waits for this answer.
    host.MaybeReenter();
    *xMin = host.Value(-1), *xMax = host.Value(1), *yMin = host.Value(-1), *yMax = host.Value(1);
}
void SPACEPLOT_CALL FunctionProperties(int, int* xCount, int* yCount, unsigned char* r, unsigned char* g,
                                       unsigned char* b) {
    host.MaybeReenter();
    *xCount = host.Count(), *yCount = host.Count();
    *r = host.Colour(), *g = host.Colour(), *b = host.Colour();
}
void SPACEPLOT_CALL UpdateFunction(int, double, double, double, double, double* values, int xCount, int yCount) {
    // This has to come before Fill, which writes through the pointer and trusts the product of the
    // two counts.
    Check(values != nullptr && xCount >= 0 && yCount >= 0, "the host is handed a valid buffer and counts");
    host.MaybeReenter();
    host.Fill(values, Points(xCount, yCount));
}
void SPACEPLOT_CALL CurveProperties(int, int* count, double* tMin, double* tMax, unsigned char* r, unsigned char* g,
                                    unsigned char* b) {
    host.MaybeReenter();
    *count = host.Count(), *tMin = host.Value(0), *tMax = host.Value(1);
    *r = host.Colour(), *g = host.Colour(), *b = host.Colour();
}
void SPACEPLOT_CALL UpdateCurve(int, double, double, double* points, int count) {
    Check(points != nullptr && count >= 0, "the host is handed a valid buffer and count");
    host.MaybeReenter();
    // A point is three doubles. The count is widened first because 3 * 1,000,000,000 would
    // overflow an int.
    host.Fill(points, 3 * static_cast<std::uint64_t>(count));
}
void SPACEPLOT_CALL SurfaceProperties(int, int* uCount, int* vCount, double* uMin, double* uMax, double* vMin,
                                      double* vMax, unsigned char* r, unsigned char* g, unsigned char* b) {
    host.MaybeReenter();
    *uCount = host.Count(), *vCount = host.Count();
    *uMin = host.Value(0), *uMax = host.Value(1), *vMin = host.Value(0), *vMax = host.Value(1);
    *r = host.Colour(), *g = host.Colour(), *b = host.Colour();
}
void SPACEPLOT_CALL UpdateSurface(int, double, double, double, double, double* points, int uCount, int vCount) {
    Check(points != nullptr && uCount >= 0 && vCount >= 0, "the host is handed a valid buffer and counts");
    host.MaybeReenter();
    // Three coordinates per grid point, so a 3 by 3 surface from the plain host is 27 doubles.
    host.Fill(points, 3 * Points(uCount, vCount));
}

// Reads the camera directly from the drawer instead of through an export. A drawer that is not
// initiated, or has no camera, has nothing to check.
void CheckCamera(const Space::Drawer3D& drawer) {
    const Space::Camera3D* camera = drawer.Camera();
    if (!drawer.IsInitiated() || !camera) {
        return;
    }
    // The limits are rounded to float like the camera's own values, so an angle that sits exactly
    // on the float limit still passes.
    constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2.0);
    constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
    constexpr float kPi = static_cast<float>(std::numbers::pi);
    // A NaN makes both comparisons false, so this form catches it too.
    Check(camera->Pitch() >= -kHalfPi && camera->Pitch() <= kHalfPi, "the camera's pitch stays within +-pi/2");
    Check(camera->Yaw() >= 0.0f && camera->Yaw() <= kTwoPi, "the camera's yaw stays within 0 ... 2 pi");
    // The factor 0.999 leaves room for float rounding at the lower limit of one degree.
    Check(camera->FieldOfView() >= static_cast<float>(std::numbers::pi / 180.0) * 0.999f &&
              camera->FieldOfView() <= kPi,
          "the camera's field of view stays within 1 degree ... pi");
    // Infinity is greater than zero, so the comparison alone would let it through.
    Check(std::isfinite(camera->Distance()) && camera->Distance() > 0.0f, "the camera's distance stays positive");
}

// Picks an ordinary client area, one with arbitrary size, one with arbitrary corners, or the
// extreme rectangle whose width, 2^32 - 1, does not fit a signed 32-bit integer. Braced
// initialisers are evaluated left to right, so the corners take their bytes in a fixed order.
P::Rect ClientFrom(Reader& in) {
    switch (in.Byte() % 4) {
    case 0: return P::Rect{0, 0, 200, 150};
    case 1: return P::Rect{0, 0, in.Int(), in.Int()};
    case 2: return P::Rect{in.Int(), in.Int(), in.Int(), in.Int()};
    default:
        return P::Rect{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};
    }
}

// Arms or clears failures on the fake for the operations that follow. They stay part of the run
// until a later operation or the closing phase clears them.
void InjectFailure(Fake3D::State& fake, Reader& in) {
    static const char* const kMethods[] = {"Present", "ResizeBuffers", "CreateBuffer", "GetBuffer",
                                           "CreateRenderTargetView", "CreateTexture2D", "CreateDepthStencilView",
                                           "D3D11CreateDeviceAndSwapChain"};
    switch (in.Byte() % 3) {
    // Adding 1 keeps the position in 1 ... 32, so zero is not passed.
    case 0: fake.FailNth(1 + in.Byte() % 32); break;
    case 1: {
        // Read in turn: the order of a call's arguments is the compiler's choice.
        const char* const method = kMethods[in.Byte() % 8];
        // Zero selects failure of every call to the method; 1, 2 and 3 are handed on as the
        // position of the call that fails.
        const int nth = in.Byte() % 4;
        if (nth == 0) {
            fake.FailEvery(method);
        } else {
            fake.FailCall(method, P::kFail, nth);
        }
        break;
    }
    default: fake.ClearFailures(); break;
    }
}

// Calls one export with null where a handle or an output belongs. Everything else it passes is
// usable, such as &value for GetInitiated, so the null alone must cause the refusal.
void CheckNullHandle(Reader& in) {
    int value = 0;
    int r = 1;
    switch (in.Byte() % 6) {
    case 0: r = Spaceplot_Init(nullptr, kWindow); break;
    case 1: r = Spaceplot_HandlePaint(nullptr); break;
    case 2: r = Spaceplot_HandleMouseMove(nullptr, 1, 1, SPACEPLOT_HELD_ZOOM); break;
    case 3: r = Spaceplot_GetInitiated(nullptr, &value); break;
    case 4: r = Spaceplot_Destroy(nullptr); break;
    default: r = Spaceplot_Create(nullptr); break;
    }
    Check(r == 0, "a null handle or output fails");
}

// Searching from position 0 only makes rfind a prefix test. The opening bracket belongs to the
// prefix, so a longer method name that merely starts with Present is not counted.
int Presents(const Fake3D::State& fake) {
    return static_cast<int>(std::count_if(fake.calls.begin(), fake.calls.end(),
                                          [](const Fake3D::Call& c) { return c.text.rfind("Present(", 0) == 0; }));
}

}  // namespace

int FuzzSpaceplot(const std::uint8_t* data, std::size_t size) {
    // Room for the largest mesh a draw takes (1,048,576 vertices of 32 bytes),
    // not for a host's count of billions.
    SetAllocationLimit(std::size_t{64} << 20);
    Reader in(data, size);
    SpaceplotHandle handle = nullptr;
    Check(Spaceplot_Create(&handle) == 1 && handle != nullptr, "a drawer can be created");
    // Fetched directly after Create, while the latest state is this drawer's. Sharing ownership
    // keeps the state readable after Destroy, when the leak checks need it.
    const std::shared_ptr<Fake3D::State> fake = Fake3D::LatestState();
    Check(fake != nullptr, "the drawer's fake platform is there");
    fake->SetClientRect(kWindow, P::Rect{0, 0, 200, 150});
    host = Host{&in, handle, false};
    // The handle is the drawer object itself. The reference is valid until Destroy and is not used
    // after it.
    Space::Drawer3D& drawer = *static_cast<Space::Drawer3D*>(handle);

    // The fake keeps every buffer's bytes; a run ends its script at a budget.
    auto bufferBytes = [&fake] {
        // Summed in 64 bits over all buffers the fake holds, since it is compared with a budget of
        // 268,435,456 bytes.
        std::uint64_t bytes = 0;
        for (const Fake3D::FakeBuffer* b : fake->buffers) bytes += b->initialData.size();
        return bytes;
    };
    for (int step = 0; step < 256 && !in.Empty() && bufferBytes() < (std::uint64_t{256} << 20); ++step) {
        // Values 18, 19 and 20 have no case of their own and fall to the default, which gives
        // moves with a valid held button three of the 22 values.
        const std::uint8_t op = in.Byte() % 22;
        // Set anew for each operation, so that a write by a failing call can be told from a value
        // left over from an earlier one.
        int value = kUnwritten;
        bool nullOutput = false;
        int r = 0;
        switch (op) {
        case 0: r = Spaceplot_Init(handle, in.Byte() % 8 ? kWindow : nullptr); break;
        case 1: r = Spaceplot_Deinit(handle); break;
        case 2:
            nullOutput = in.Byte() % 4 == 0;
            r = Spaceplot_GetInitiated(handle, nullOutput ? nullptr : &value);
            break;
        case 3:
            // The fake's window must have its new size before the call, because HandleResize is
            // given no size.
            fake->SetClientRect(kWindow, ClientFrom(in));
            r = Spaceplot_HandleResize(handle);
            break;
        case 4: r = Spaceplot_HandlePaint(handle); break;
        case 5: {
            // Declared one after the other, so x takes its bytes before y; as arguments of one
            // call their order would be open.
            const int x = in.Int(), y = in.Int();
            r = Spaceplot_HandleMouseMove(handle, x, y, in.Int());
            break;
        }
        case 6: {
            const int x = in.Int(), y = in.Int();
            r = Spaceplot_HandleMouseDown(handle, x, y, in.Byte() % 4 ? (in.Byte() % 2) * 2 : in.Int(), in.Int());
            break;
        }
        case 7: {
            const int x = in.Int(), y = in.Int();
            r = Spaceplot_HandleMouseUp(handle, x, y, in.Int(), in.Int());
            break;
        }
        case 8: {
            // Half of the choices pass null instead of a callback, so the script also reaches
            // drawers with only some of the seven callbacks in place.
            const bool set = in.Byte() % 2;
            switch (in.Byte() % 7) {
            case 0: r = Spaceplot_SetGetGraphRangesCallback(handle, set ? Ranges : nullptr); break;
            case 1: r = Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, set ? FunctionProperties : nullptr); break;
            case 2: r = Spaceplot_SetUpdateFunctionGraphCallback(handle, set ? UpdateFunction : nullptr); break;
            case 3: r = Spaceplot_SetGetParametricGraph3DPropertiesCallback(handle, set ? CurveProperties : nullptr); break;
            case 4: r = Spaceplot_SetUpdateParametricGraph3DCallback(handle, set ? UpdateCurve : nullptr); break;
            case 5:
                r = Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(handle, set ? SurfaceProperties : nullptr);
                break;
            default: r = Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(handle, set ? UpdateSurface : nullptr); break;
            }
            break;
        }
        case 9: r = Spaceplot_AddGraph(handle); break;
        case 10: r = Spaceplot_AddParametricGraph(handle); break;
        case 11: r = Spaceplot_AddParametricSurfaceGraph(handle); break;
        case 12: r = Spaceplot_DeleteGraph(handle, in.Int()); break;
        case 13: r = Spaceplot_UpdateGraphCache(handle, in.Int()); break;
        case 14: r = Spaceplot_UpdateGraphCaches(handle); break;
        // No export has run, so the result checks are skipped. The fake's misuse list is kept and
        // is looked at after the next export.
        case 15: InjectFailure(*fake, in); continue;
        case 16: CheckNullHandle(in); continue;
        case 17: {
            // The host extensions: the camera, the wheel, multisampling, a picture.
            switch (in.Byte() % 7) {
            case 0: {
                const float pitch = static_cast<float>(in.Double()), yaw = static_cast<float>(in.Double());
                r = Spaceplot_SetCamera(handle, pitch, yaw, static_cast<float>(in.Double()));
                break;
            }
            case 1: {
                float camera[3] = {0, 0, 0};
                // Only the first output becomes null while the other two stay valid: a single
                // missing output must already make the call fail.
                nullOutput = in.Byte() % 4 == 0;
                r = Spaceplot_GetCamera(handle, nullOutput ? nullptr : &camera[0], &camera[1], &camera[2]);
                break;
            }
            case 2: r = Spaceplot_ResetCamera(handle); break;
            case 3: {
                const int x = in.Int(), y = in.Int();
                // The second form gives -120 ... 120 in steps of 60; a remainder of 4, for
                // instance, yields (4 - 2) * 60 = 120.
                r = Spaceplot_HandleMouseWheel(handle, x, y, in.Byte() % 2 ? in.Int() : (in.Byte() % 5 - 2) * 60);
                break;
            }
            // The shift yields the powers of two from 1 to 32; the other branch tries arbitrary
            // integers.
            case 4: r = Spaceplot_SetMultisampling(handle, in.Byte() % 2 ? 1 << (in.Byte() % 6) : in.Int()); break;
            case 5:
                nullOutput = in.Byte() % 4 == 0;
                r = Spaceplot_GetMultisampling(handle, nullOutput ? nullptr : &value);
                break;
            default: {
                // Any size: the buffer holds what the arguments claim, when that is small.
                const int w = in.Byte() % 2 ? 800 : in.Int();
                const int h = in.Byte() % 2 ? 600 : in.Int();
                const int stride = StrideFor(in, w);
                // Multiplied in 64 bits, so large arguments cannot wrap around to a small size and
                // leave the buffer shorter than they claim.
                const std::int64_t bytes = static_cast<std::int64_t>(h) * stride;
                if (bytes < 0 || bytes > (std::int64_t{4} << 20)) {
                    continue;
                }
                // The extra byte keeps data() non-null when the size is 0, so that a null pointer
                // is passed only by the deliberate choice below.
                std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes) + 1);
                r = Spaceplot_RenderToBitmap(handle, in.Byte() % 8 ? pixels.data() : nullptr, w, h, stride);
                break;
            }
            }
            break;
        }
        case 21: {
            // The readable plot and the host's fit: axes, their box, colour by
            // height, dpi, colours, picking, the present mode, and failures of
            // the labels' text layer.
            switch (in.Byte() % 9) {
            case 0: r = Spaceplot_SetAxes(handle, in.Byte() % 4 ? in.Byte() % 2 : in.Int()); break;
            case 1: {
                double bounds[6];
                // The coarse branch gives whole numbers from -8 to 7, which often produces equal
                // or reversed bounds; the other branch brings in arbitrary doubles.
                for (double& b : bounds) b = in.Byte() % 2 ? static_cast<double>(in.Byte() % 16) - 8.0 : in.Double();
                r = Spaceplot_SetAxesBox(handle, bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
                break;
            }
            case 2: r = Spaceplot_ResetAxesBox(handle); break;
            case 3: r = Spaceplot_SetColorMap(handle, in.Byte() % 4 ? in.Byte() % SPACEPLOT_COLOR_MAP_COUNT : in.Int()); break;
            case 4: r = Spaceplot_SetDpi(handle, in.Byte() % 2 ? 48.0f * static_cast<float>(1 + in.Byte() % 8)
                                                                : static_cast<float>(in.Double()));
                break;
            case 5: {
                const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL, dark = SPACEPLOT_COLORS_DARK;
                SpaceplotColors colors = in.Byte() % 2 ? original : dark;
                if (in.Byte() % 4 == 0) colors.backgroundTop.red = static_cast<float>(in.Double());
                // The size member is overwritten while the structure itself stays complete, so the
                // export meets a size that does not match what it was given.
                if (in.Byte() % 8 == 0) colors.size = in.Int();
                r = Spaceplot_SetColors(handle, in.Byte() % 8 ? &colors : nullptr);
                break;
            }
            case 6: {
                const int x = in.Byte() % 2 ? in.Byte() % 200 : in.Int();
                const int y = in.Byte() % 2 ? in.Byte() % 150 : in.Int();
                float world[3] = {0, 0, 0};
                nullOutput = in.Byte() % 8 == 0;
                r = Spaceplot_Pick(handle, x, y, nullOutput ? nullptr : &value, &world[0], &world[1], &world[2]);
                break;
            }
            case 7: r = Spaceplot_SetPresentMode(handle, in.Byte() % 4 ? in.Byte() % 3 : in.Int()); break;
            // Reached by the remainders 7 and 8. It only arms or clears failures of the text
            // layer, so it leaves through continue without a result to check.
            default:
                if (in.Byte() % 2) {
                    fake->text.FailNth(1 + in.Byte() % 16);
                } else {
                    fake->text.ClearFailures();
                }
                continue;
            }
            break;
        }
        default: {
            const int x = in.Int(), y = in.Int();
            r = Spaceplot_HandleMouseMove(handle, x, y, in.Byte() % 2 ? SPACEPLOT_HELD_ZOOM : SPACEPLOT_HELD_ROTATE);
            break;
        }
        }
        Check(r == 0 || r == 1, "every result is 0 or 1");
        if (nullOutput) {
            Check(r == 0, "a null handle or output fails");
        }
        // A call that returned 0 must leave value at kUnwritten; even storing a harmless 0 there
        // breaks the rule.
        Check(r == 1 || value == kUnwritten, "an output is written only on success");
        // The message is evaluated before Check runs, so the empty list needs its own branch:
        // front() on it would be undefined.
        Check(fake->misuse.empty(), fake->misuse.empty() ? "" : fake->misuse.front().c_str());
        Check(fake->text.misuse.empty(), fake->text.misuse.empty() ? "" : fake->text.misuse.front().c_str());
        CheckCamera(drawer);
        // Only the call logs are emptied, which keeps them short over a long script. The misuse
        // lists must survive to the end.
        fake->calls.clear();
        fake->text.ClearLog();
    }

    // From here on success is demanded whatever the script did. Callbacks it registered may still
    // be in place, so the host has to become plain before Init and HandlePaint can call them.
    host.plain = true;
    fake->ClearFailures();
    fake->text.ClearFailures();
    fake->SetClientRect(kWindow, P::Rect{0, 0, 200, 150});
    if (drawer.IsInitiated()) {
        Check(Spaceplot_Deinit(handle) == 1, "afterwards the drawer can be de-initialised");
    }
    // Presented again, so that the frame below is counted by its present.
    Check(Spaceplot_SetPresentMode(handle, SPACEPLOT_PRESENT_AUTOMATIC) == 1, "afterwards the mode can be reset");
    Check(Spaceplot_Init(handle, kWindow) == 1, "afterwards the drawer can be initialised");
    // Presents counts over the whole log, so the calls made by Init must go before the one frame
    // is counted.
    fake->calls.clear();
    Check(Spaceplot_HandlePaint(handle) == 1 && Presents(*fake) == 1, "afterwards the drawer can draw");
    CheckCamera(drawer);
    // Neither handle nor drawer may be used below this line; the remaining checks read the fake,
    // which this function still shares.
    Check(Spaceplot_Destroy(handle) == 1, "the drawer can be destroyed");
    Check(fake->Leaks().empty(), "after Destroy no platform object is alive");
    Check(fake->text.Live().empty(), "after Destroy no object of the labels' text layer is alive");
    Check(fake->misuse.empty(), "the fake saw no misuse (over-release and the like)");
    return 0;
}

}  // namespace QelGraphDrawer::Fuzz
