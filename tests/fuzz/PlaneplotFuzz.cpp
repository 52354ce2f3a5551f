// The 2D fuzz harness: the input is a script of export calls on one drawer
// over the recording fake, with the answers of the host's callbacks and the
// fake's injected failures; after every call it checks what must always hold.

#include "PlaneplotFuzz.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/ViewWindow.h"
#include "planeplot/planeplot.h"

namespace QelGraphDrawer::Fuzz {
namespace {

using Fake2D::FakeState;
namespace P = Platform2D;

// One Reader supplies both sides: the step loop in FuzzPlaneplot draws operations and arguments
// from it, and the callbacks, which reach it through the global host, draw their answers from the
// same position while a call is still running. The host must therefore be set before a call that
// can run a callback. A step that reaches the end of the loop has its result, outputs, platform
// use and view checked, and a broken rule aborts. The run closes with plain answers and no
// injected failures, to show that the script left the drawer usable.
constexpr int kUnwritten = 0x5EED;
// Serves only as a key and is not dereferenced here: the client rectangle is registered under it,
// and Init must be given the same value.
void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});

// The host: its answers come from the input, unless it is told to be plain.
struct Host {
    // Borrowed from the running FuzzPlaneplot call, as handle and drawer are; each run assigns a
    // fresh Host.
    Reader* input = nullptr;
    PlaneplotHandle handle = nullptr;
    // The same object as handle, typed so that the checks can read its state without an export
    // call.
    Plane::Drawer2D* drawer = nullptr;
    // When set, callbacks neither read input nor re-enter, and give fixed answers: zeros, a line
    // width of 1 and a size of 3.
    bool plain = false;

    // A callback may call back into its drawer; the drawer must refuse.
    void MaybeReenter() {
        // One byte in eight re-enters. An exhausted input reads as 0, and 0 % 8 is 0, so it
        // re-enters at each callback unless the host is plain.
        if (plain || input->Byte() % 8 != 0) {
            return;
        }
        PlaneplotBool flag = false;
        int count = 0;
        // Deinit and Destroy are among the calls because letting either through would tear down
        // the drawer beneath the export that is still running.
        const int results[] = {Planeplot_HandlePaint(handle), Planeplot_AddGraph(handle),
                               Planeplot_GraphCount(handle, &count), Planeplot_GetProportionalZoom(handle, &flag),
                               Planeplot_Deinit(handle), Planeplot_Destroy(handle)};
        for (int r : results) {
            Check(r == 0, "a call back into the same drawer is refused");
        }
    }
    void Fill(double* values, std::int64_t n) {
        // The first values from the input, the rest repeating them: a long
        // cache costs no input.
        const std::int64_t own = plain ? 0 : std::min<std::int64_t>(n, 16);
        // With n = 40 the first 16 values are read, values[16] repeats values[0] and values[39]
        // repeats values[7]. The own > 0 test keeps a plain host from taking a remainder by zero.
        for (std::int64_t i = 0; i < n; ++i) {
            values[i] = i < own ? input->Double() : (own > 0 ? values[i % own] : 0.0);
        }
    }
};

Host host;

void PLANEPLOT_CALL Update(int, double xMin, double xMax, double* values, int count) {
    Check(values != nullptr && count > 0, "the host is handed a cache to fill");
    // A NaN bound fails here too, so the drawer may not pass one on even after the script has
    // given it extreme views.
    Check(std::isfinite(xMin) && std::isfinite(xMax) && xMin < xMax, "the host is asked for a finite, ordered x range");
    host.MaybeReenter();
    host.Fill(values, count);
}

void PLANEPLOT_CALL UpdateParametric(int, double* points, int count) {
    Check(points != nullptr && count > 0, "the host is handed a curve buffer to fill");
    host.MaybeReenter();
    // A point is two doubles. The count is widened before doubling, since 1500000000 points would
    // give 3000000000, more than an int holds.
    host.Fill(points, 2 * static_cast<std::int64_t>(count));
}

// The trace's point: a graph of the list or none, where the drawer says.
void PLANEPLOT_CALL Trace(int graphIndex, double, double, double) {
    Check(graphIndex >= -1, "the trace callback names a graph or none");
    host.MaybeReenter();
}

// The answers are passed on unclamped, so colours and widths can be negative, infinite or NaN and
// the drawer has to cope with them.
void PLANEPLOT_CALL Properties(int, double* red, double* green, double* blue, double* lineWidth) {
    host.MaybeReenter();
    if (host.plain) {
        *red = *green = *blue = 0.0;
        *lineWidth = 1.0;
        return;
    }
    *red = host.input->Double();
    *green = host.input->Double();
    *blue = host.input->Double();
    *lineWidth = host.input->Double();
}

// The answer may be zero, negative or as large as an int goes, so the drawer cannot take it as a
// usable size.
void PLANEPLOT_CALL Size(int, int* size) {
    host.MaybeReenter();
    *size = host.plain ? 3 : host.input->Count();
}

// Frames and object lifetimes, as the fake saw them; its log is cleared
// after every call (and capped), so that long runs stay small.
void CheckPlatformUse(FakeState& fake) {
    // The fake's own message is printed first because Violated names only the general rule, not
    // the call that broke it.
    if (!fake.misuse.empty()) {
        std::fprintf(stderr, "%s\n", fake.misuse.front().c_str());
        Violated("nothing is called on a released object, and frames begin and end in pairs");
    }
    for (const auto& [target, open] : fake.openFrames) {
        Check(open == 0, "every frame that began has ended on the same target");
    }
    fake.ClearLog();
}

void CheckResult(int result) { Check(result == 0 || result == 1, "every result is 0 or 1"); }

// The bounds are held against the scales as well: after every call the view
// is no finer than the lowest scale and, with proportional zoom on, one scale
// on both axes, whatever the magnitude of what the call was given.
void CheckView(const Plane::Drawer2D& drawer) {
    // A null view means there is nothing to judge. BrokenViewRule gives the text of the rule that
    // fails, or null when the view is sound.
    if (const Plane::ViewWindow* view = drawer.View()) {
        if (const char* broken = Plane::BrokenViewRule(*view, drawer.IsInitiated() && drawer.GetProportionalZoom())) {
            Violated(broken);
        }
    }
}

// The view and the options of a drawer as they were, to hold a later state against.
class Unchanged {
public:
    // Made before the call under test. The fast lines option and the view are read only from an
    // initiated drawer; otherwise fast is false and the view keeps its defaults.
    explicit Unchanged(const Plane::Drawer2D& drawer)
        : initiated(drawer.IsInitiated()), adaptive(drawer.GetAdaptiveSampling()),
          fast(initiated && drawer.GetFastLines()) {
        if (initiated) {
            // Copied by value: a pointer would follow the drawer's later changes and the
            // comparison would prove nothing.
            view = *drawer.View();
        }
    }
    bool Holds(const Plane::Drawer2D& drawer) const {
        // Compared first, so that past this point both states are initiated or neither is, and the
        // view can be dereferenced below.
        if (drawer.IsInitiated() != initiated || drawer.GetAdaptiveSampling() != adaptive) {
            return false;
        }
        if (!initiated) {
            return true;
        }
        const Plane::ViewState& now = *drawer.View();
        // The comparison is exact on purpose: a failed call must not even recompute the view with
        // a different rounding.
        return drawer.GetFastLines() == fast && now.width == view.width && now.height == view.height &&
               now.xMin == view.xMin && now.xMax == view.xMax && now.yMin == view.yMin && now.yMax == view.yMax &&
               now.scaleX == view.scaleX && now.scaleY == view.scaleY;
    }

private:
    // Has to stay declared before fast, whose initialiser reads it; members are initialised in
    // declaration order, not in the order of the constructor's list.
    bool initiated;
    bool adaptive;
    bool fast;
    Plane::ViewState view;
};

P::Rect ClientFrom(Reader& in) {
    switch (in.Byte() % 4) {
    case 0: return P::Rect{0, 0, 200, 150};
    case 1: return P::Rect{0, 0, in.Int(), in.Int()};
    // Braced initialisers are evaluated left to right, so the same input gives the same rectangle
    // with every compiler. The edges may come out reversed or equal.
    case 2: return P::Rect{in.Int(), in.Int(), in.Int(), in.Int()};
    default:
        // The ends lie 4294967295 apart, more than a signed 32-bit difference can hold.
        return P::Rect{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};
    }
}

void InjectFailure(FakeState& fake, Reader& in) {
    static const P::HResult kResults[] = {P::kFail, FakeState::kThrowBadAlloc, P::kRecreateTarget};
    // Drawn before the kind of injection is chosen, so the bytes are consumed even where the
    // result goes unused.
    const P::HResult hr = kResults[in.Byte() % 3];
    switch (in.Byte() % 3) {
    case 0: fake.FailCreation(1 + in.Byte() % 16, hr); break;
    case 1: fake.FailCall("EndDraw", P::kRecreateTarget, 1 + in.Byte() % 4); break;
    default: fake.ClearFailures(); break;
    }
}

// Every export with a null handle fails.
void CheckNullHandle(Reader& in) {
    PlaneplotBool flag = false;
    int value = 0;
    int r = 1;
    switch (in.Byte() % 8) {
    case 0: r = Planeplot_Init(nullptr, kWindow); break;
    case 1: r = Planeplot_HandlePaint(nullptr); break;
    case 2: r = Planeplot_HandleMouseMove(nullptr, 1, 1, PLANEPLOT_HELD_ZOOM); break;
    case 3: r = Planeplot_AddGraph(nullptr); break;
    case 4: r = Planeplot_GraphCount(nullptr, &value); break;
    case 5: r = Planeplot_GetZoomToMouse(nullptr, &flag); break;
    case 6: r = Planeplot_Destroy(nullptr); break;
    // Create takes no handle, so here the null is its output pointer.
    default: r = Planeplot_Create(nullptr); break;
    }
    Check(r == 0, "a null handle or output fails");
}

}  // namespace

int FuzzPlaneplot(const std::uint8_t* data, std::size_t size) {
    // The fake's own records are made room for first: the limit is for the
    // drawer's allocations. A run ends its script at a budget of objects.
    constexpr int kObjectBudget = 800000;
    // The limit outlives a run, so the one set by the previous run is lifted before the fake
    // reserves its records.
    SetAllocationLimit(static_cast<std::size_t>(-1));
    Reader in(data, size);
    FakeState fake;
    fake.logLimit = 1024;
    // Room for 1200000 objects against a budget of 800000: the budget is tested only between
    // steps, so the last step and the recovery may go past it.
    fake.ReserveObjects(kObjectBudget + 400000);
    // 4 MiB for any one allocation from here on.
    SetAllocationLimit(std::size_t{4} << 20);
    PlaneplotHandle handle = nullptr;
    Check(Planeplot_Create(&handle) == 1 && handle != nullptr, "a drawer can be created");
    // Relies on the handle being the address of the Drawer2D itself.
    host = Host{&in, handle, static_cast<Plane::Drawer2D*>(handle), false};
    Plane::Drawer2D& drawer = *host.drawer;
    fake.SetClient(kWindow, P::Rect{0, 0, 200, 150});

    // An input that runs out inside a step does not stop it; the remaining reads give 0 and the
    // loop ends before the next one.
    for (int step = 0; step < 256 && !in.Empty() && fake.ObjectCount() < kObjectBudget; ++step) {
        const std::uint8_t op = in.Byte() % 26;
        // Read for every operation from 15 up, including those that ignore it. Moving this read
        // would shift the bytes after it and change what saved inputs do.
        const int index = op >= 15 ? in.Int() : 0;
        PlaneplotBool flag = false;
        // A marker the check after the switch looks for: if the call failed and it has changed,
        // the export wrote an output it should have left alone.
        int value = kUnwritten;
        bool nullOutput = false;
        // Outputs are null now and then; the export must fail then.
        auto out = [&](auto* pointer) -> decltype(pointer) {
            // A byte divisible by 4 replaces the pointer with null and records that, so the check
            // after the switch can demand a failure.
            nullOutput = in.Byte() % 4 == 0;
            return nullOutput ? nullptr : pointer;
        };
        int r = 0;
        switch (op) {
        case 0: r = Planeplot_Init(handle, in.Byte() % 8 ? kWindow : nullptr); break;
        case 1: r = Planeplot_Deinit(handle); break;
        case 2:
            r = Planeplot_GetInitiated(handle, out(&value));
            break;
        case 3:
            // The new rectangle is in place before the call, as it would be when a real window
            // reports its resize.
            fake.SetClient(kWindow, ClientFrom(in));
            r = Planeplot_HandleResize(handle);
            break;
        case 4: r = Planeplot_HandlePaint(handle); break;
        case 5: {
            // Named first because declarators are evaluated in order, while the order of function
            // arguments is unspecified.
            const int x = in.Int(), y = in.Int();
            r = Planeplot_HandleMouseMove(handle, x, y, in.Int());
            break;
        }
        case 6: {
            const int x = in.Int(), y = in.Int();
            r = Planeplot_HandleMouseDown(handle, x, y, in.Byte() % 4 ? (in.Byte() % 2) * 2 : in.Int(), in.Int());
            break;
        }
        case 7: {
            const int x = in.Int(), y = in.Int();
            r = Planeplot_HandleMouseUp(handle, x, y, in.Int(), in.Int());
            break;
        }
        case 8: {
            // Callbacks are removed as well as set, so the drawer also runs with some of them
            // absent.
            const bool set = in.Byte() % 2;
            switch (in.Byte() % 4) {
            case 0: r = Planeplot_SetUpdateGraphCallback(handle, set ? Update : nullptr); break;
            case 1: r = Planeplot_SetUpdateParametricGraphCallback(handle, set ? UpdateParametric : nullptr); break;
            case 2: r = Planeplot_SetGetGraphPropertiesCallback(handle, set ? Properties : nullptr); break;
            default: r = Planeplot_SetGetParametricGraphSizeCallback(handle, set ? Size : nullptr); break;
            }
            break;
        }
        case 9: r = Planeplot_SetProportionalZoom(handle, in.Int()); break;
        case 10: r = Planeplot_SetZoomToMouse(handle, in.Int()); break;
        case 11: r = Planeplot_GetProportionalZoom(handle, out(&flag)); break;
        case 12: r = Planeplot_GetZoomToMouse(handle, out(&flag)); break;
        case 13: r = Planeplot_AddGraph(handle); break;
        case 14: r = Planeplot_AddParametricGraph(handle); break;
        case 15: r = Planeplot_InsertGraph(handle, index); break;
        case 16: r = Planeplot_InsertParametricGraph(handle, index); break;
        case 17: r = Planeplot_DeleteGraph(handle, index); break;
        case 18: r = Planeplot_GraphCount(handle, out(&value)); break;
        case 19: r = Planeplot_UpdateGraphCache(handle, index); break;
        case 20: r = Planeplot_UpdateGraphCaches(handle); break;
        // No export was called, so there is no result to check; continue goes on to the next step.
        case 21: InjectFailure(fake, in); continue;
        case 22: CheckNullHandle(in); continue;
        case 23: {
            // The host extensions: the view, the wheel, the options, a picture.
            // Each that returns 0 leaves the view and the options as they were.
            const Unchanged unchanged(drawer);
            switch (in.Byte() % 8) {
            case 0: {
                const double x0 = in.Double(), x1 = in.Double(), y0 = in.Double(), y1 = in.Double();
                r = Planeplot_SetView(handle, x0, x1, y0, y1);
                break;
            }
            case 1: {
                double bounds[4] = {0, 0, 0, 0};
                // Only the first output can be null; the other three stay valid, so a single
                // missing pointer must be enough to fail the call.
                r = Planeplot_GetView(handle, out(&bounds[0]), &bounds[1], &bounds[2], &bounds[3]);
                if (r == 1) {
                    Check(bounds[0] < bounds[1] && bounds[2] < bounds[3], "the view read back is ordered");
                }
                break;
            }
            case 2: r = Planeplot_ResetView(handle); break;
            case 3: {
                const int x = in.Int(), y = in.Int();
                // The ordinary deltas are -120, -60, 0, 60 and 120. A full wheel notch is 120 on
                // Windows, so 60 tries a partial one.
                r = Planeplot_HandleMouseWheel(handle, x, y, in.Byte() % 2 ? in.Int() : (in.Byte() % 5 - 2) * 60);
                break;
            }
            case 4: r = Planeplot_SetFastLines(handle, in.Int()); break;
            case 5: r = Planeplot_SetAdaptiveSampling(handle, in.Int()); break;
            case 6: r = in.Byte() % 2 ? Planeplot_GetFastLines(handle, out(&flag))
                                      : Planeplot_GetAdaptiveSampling(handle, out(&flag));
                break;
            default: {
                // Mostly the client size, sometimes anything; the buffer holds what the arguments claim.
                const bool client = in.Byte() % 4 != 0 && drawer.View();
                const int w = client ? drawer.View()->width - 1 : in.Int();
                const int h = client ? drawer.View()->height - 1 : in.Int();
                const int stride = StrideFor(in, w);
                // Multiplied in 64 bits because two int factors could overflow. A 200 by 150
                // picture with stride 800 needs 120000 bytes.
                const std::int64_t bytes = static_cast<std::int64_t>(h) * stride;
                // Skips pictures over 1 MiB and those where just one factor is negative. Two
                // negative factors give a positive product and still reach the export.
                if (bytes < 0 || bytes > (std::int64_t{1} << 20)) {
                    continue;
                }
                // The extra byte keeps data() non-null for an empty picture, which would otherwise
                // look like the deliberate null buffer below.
                std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes) + 1);
                r = Planeplot_RenderToBitmap(handle, in.Byte() % 8 ? pixels.data() : nullptr, w, h, stride);
                break;
            }
            }
            Check(r == 1 || unchanged.Holds(drawer), "a host extension that fails changes nothing");
            break;
        }
        case 25: {
            // Values under the pointer, the trace, colours, dpi and the present mode.
            const auto coordinate = [&] {
                // Half the time a whole number from 0 to 199, within the usual client width but at
                // times below its height of 150.
                return in.Byte() % 2 ? static_cast<double>(in.Byte() % 200) : in.Double();
            };
            double world[3] = {0, 0, 0};
            switch (in.Byte() % 10) {
            case 0: {
                const double x = coordinate(), y = coordinate();
                r = Planeplot_PixelToWorld(handle, x, y, out(&world[0]), &world[1]);
                break;
            }
            case 1: {
                const double x = in.Double(), y = in.Double();
                r = Planeplot_WorldToPixel(handle, x, y, out(&world[0]), &world[1]);
                break;
            }
            case 2: {
                // The short forms keep the point inside the usual 200 by 150 client, where a graph
                // may be hit; the others can lie anywhere.
                const int x = in.Byte() % 2 ? in.Byte() % 200 : in.Int();
                const int y = in.Byte() % 2 ? in.Byte() % 150 : in.Int();
                const int radius = in.Byte() % 2 ? in.Byte() % 80 : in.Int();
                r = Planeplot_Pick(handle, x, y, radius, out(&value), &world[0], &world[1], &world[2]);
                break;
            }
            case 3: r = Planeplot_SetTrace(handle, in.Byte() % 4 ? in.Byte() % 2 : in.Int()); break;
            case 4: r = Planeplot_SetTraceRadius(handle, in.Byte() % 2 ? in.Byte() % 80 : in.Int()); break;
            case 5: r = Planeplot_SetTraceCallback(handle, in.Byte() % 2 ? Trace : nullptr); break;
            // The short forms are steps of -4 to 4 for MoveTrace and indices 0 to 3 for
            // TraceGraph.
            case 6: r = in.Byte() % 2 ? Planeplot_MoveTrace(handle, in.Byte() % 2 ? in.Byte() % 9 - 4 : in.Int())
                                      : Planeplot_TraceGraph(handle, in.Byte() % 2 ? in.Byte() % 4 : in.Int());
                break;
            case 7: {
                const PlaneplotColors original = PLANEPLOT_COLORS_ORIGINAL, dark = PLANEPLOT_COLORS_DARK;
                PlaneplotColors colors = in.Byte() % 2 ? original : dark;
                if (in.Byte() % 4 == 0) colors.grid.alpha = static_cast<float>(in.Double());
                if (in.Byte() % 8 == 0) colors.size = in.Int();
                r = Planeplot_SetColors(handle, in.Byte() % 8 ? &colors : nullptr);
                break;
            }
            case 8: r = Planeplot_SetDpi(handle, in.Byte() % 2 ? 48.0f * static_cast<float>(1 + in.Byte() % 8)
                                                              : static_cast<float>(in.Double()));
                break;
            default: r = Planeplot_SetPresentMode(handle, in.Byte() % 4 ? in.Byte() % 3 : in.Int()); break;
            }
            break;
        }
        // Reached by operation 24, the one value below 26 without a case of its own.
        default: {
            // A zoom or pan drag step, the commonest host traffic.
            const int x = in.Int(), y = in.Int();
            r = Planeplot_HandleMouseMove(handle, x, y, in.Byte() % 2 ? PLANEPLOT_HELD_ZOOM : PLANEPLOT_HELD_PAN);
            break;
        }
        }
        CheckResult(r);
        if (nullOutput) {
            Check(r == 0, "a null handle or output fails");
        }
        // Covers the int outputs only; a null output leaves the marker untouched and passes.
        Check(r == 1 || value == kUnwritten, "an output is written only on success");
        CheckPlatformUse(fake);
        CheckView(drawer);
    }

    // Whatever happened, the drawer recovers: de-initialised, initialised, drawn.
    host.plain = true;
    // A failure still pending from the script would otherwise strike the recovery and be blamed on
    // the drawer.
    fake.ClearFailures();
    fake.SetClient(kWindow, P::Rect{0, 0, 200, 150});
    // Success is demanded, so the call is made only when there is something to de-initialise.
    if (drawer.IsInitiated()) {
        Check(Planeplot_Deinit(handle) == 1, "afterwards the drawer can be de-initialised");
    }
    Check(Planeplot_SetPresentMode(handle, PLANEPLOT_PRESENT_AUTOMATIC) == 1, "afterwards the mode can be reset");
    Check(Planeplot_Init(handle, kWindow) == 1, "afterwards the drawer can be initialised");
    CheckPlatformUse(fake);
    // Taken after Init, so frames drawn during initialisation do not count towards the paint.
    const int framesBefore = fake.framesEnded;
    Check(Planeplot_HandlePaint(handle) == 1, "afterwards the drawer can draw");
    CheckPlatformUse(fake);
    Check(fake.framesEnded == framesBefore + 1, "afterwards a paint draws one frame");
    CheckView(drawer);
    // Ends the life of drawer and of the pointers in host; only the fake is consulted after this.
    Check(Planeplot_Destroy(handle) == 1, "the drawer can be destroyed");
    CheckPlatformUse(fake);
    Check(fake.Live().empty(), "after Destroy no platform object is alive");
    // An extra release would not show in the list of live objects, so it needs a check of its own.
    Check(fake.OverReleased().empty(), "nothing is released more often than it was referenced");
    return 0;
}

}  // namespace QelGraphDrawer::Fuzz
