// Planeplot.dll on a real display, as the host's callbacks see it: the
// arguments of the first sampling of a function graph, and how a pan drag
// and a zoom drag move the x range that each step samples again; the
// callback table's context (Planeplot_SetCallbacks) and the reason for a 0
// (Planeplot_GetLastError) through the real DLL.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cmath>
#include <string>

namespace {

using namespace planeplot_host;
using winhost::Note;

void CheckCallbackArguments() {
    host.Reset();
    Scene scene(640, 480, 0);
    const SIZE client = scene.window.ClientSize();
    WINHOST_CHECKF("window-640x480: client area", client.cx == 640 && client.cy == 480, "client %ldx%ld",
                   long(client.cx), long(client.cy));
    WINHOST_CHECK("callbacks-640x480: init", scene.ready);
    WINHOST_CHECK("callbacks-640x480: no call before a graph", host.updates.empty());
    WINHOST_CHECK("callbacks-640x480: add graph", api.AddGraph(scene.Handle()) == 1);
    const bool one = host.updates.size() == 1;
    WINHOST_CHECKF("callbacks-640x480: one update", one, "%u updates", unsigned(host.updates.size()));
    if (!one) return;
    const UpdateCall call = host.updates[0];
    Note("index %d, count %d, x from %.17g to %.17g", call.index, call.count, call.xMin, call.xMax);
    WINHOST_CHECKF("callbacks-640x480: index 0, count 641", call.index == 0 && call.count == 641, "index %d count %d",
                   call.index, call.count);
    WINHOST_CHECKF("callbacks-640x480: x from -6.41 to 6.41",
                   Close(call.xMin, -InitialXMax(640), 1e-12) && Close(call.xMax, InitialXMax(640), 1e-12) &&
                       Close(call.xMin, -6.41, 1e-9) && Close(call.xMax, 6.41, 1e-9),
                   "x from %.17g to %.17g", call.xMin, call.xMax);
}

// Rests the mouse at (100, 75), presses `button` there and moves to
// (toX, 75) holding `flags`: the first step of a drag. It must sample the
// function graph exactly once; that call is returned in `step`.
bool FirstDragStep(const std::string& name, PlaneplotHandle h, int button, int flags, int toX, UpdateCall& step) {
    host.updates.clear();
    const bool moved = api.HandleMouseMove(h, 100, 75, 0) == 1 && api.HandleMouseDown(h, 100, 75, button, 0) == 1 &&
                       api.HandleMouseMove(h, toX, 75, flags) == 1;
    WINHOST_CHECK((name + ": mouse messages").c_str(), moved);
    const bool once = WINHOST_CHECKF((name + ": the step samples once").c_str(), host.updates.size() == 1,
                                     "%u updates", unsigned(host.updates.size()));
    if (once) step = host.updates[0];
    return once;
}

// A drag seen by the host: each step samples the function graph again over
// the new x range.
void CheckPanDrag() {
    host.Reset();
    Scene scene(200, 150, 1);
    if (!WINHOST_CHECK("pan: start", scene.ready)) return;
    const PlaneplotHandle h = scene.Handle();
    const double half = InitialXMax(200);

    // Moving the mouse 10 pixels left drags the content left: the view moves
    // 10 pixels, 0.2 world units, to larger x.
    UpdateCall step{};
    if (!FirstDragStep("pan", h, PLANEPLOT_BUTTON_PAN, PLANEPLOT_HELD_PAN, 90, step)) return;
    Note("after the pan: count %d, x from %.17g to %.17g", step.count, step.xMin, step.xMax);
    WINHOST_CHECKF("pan: x range moved by 10 pixels",
                   step.count == 201 && Close(step.xMin, -half + 10 * 0.02, 1e-12) &&
                       Close(step.xMax, half + 10 * 0.02, 1e-12),
                   "count %d, x from %.17g to %.17g", step.count, step.xMin, step.xMax);

    // A vertical step leaves the x range alone but still samples again.
    api.HandleMouseMove(h, 90, 80, PLANEPLOT_HELD_PAN);
    WINHOST_CHECK("pan: vertical step keeps the x range",
                  host.updates.size() == 2 && host.updates[1].xMin == step.xMin && host.updates[1].xMax == step.xMax);

    // A move without the pan bit ends the drag; later moves change nothing.
    api.HandleMouseMove(h, 90, 80, 0);
    api.HandleMouseMove(h, 50, 80, PLANEPLOT_HELD_PAN);
    WINHOST_CHECKF("pan: the drag ends without the pan bit", host.updates.size() == 2, "%u updates",
                   unsigned(host.updates.size()));
}

void CheckZoomDrag() {
    host.Reset();
    Scene scene(200, 150, 1);
    if (!WINHOST_CHECK("zoom: start", scene.ready)) return;
    const PlaneplotHandle h = scene.Handle();

    // Five pixels to the right are five steps in, about the window centre.
    UpdateCall step{};
    if (!FirstDragStep("zoom", h, PLANEPLOT_BUTTON_ZOOM, PLANEPLOT_HELD_ZOOM, 105, step)) return;
    const double span = 201 * 0.02 * std::pow(1.0 / PLANEPLOT_ZOOM_STEP, 5);
    Note("after the zoom: count %d, x from %.17g to %.17g", step.count, step.xMin, step.xMax);
    WINHOST_CHECKF("zoom: span shrinks by 1.01^5 about the centre",
                   step.count == 201 && Close(step.xMax - step.xMin, span, 1e-12) &&
                       Close(step.xMin + step.xMax, 0.0, 1e-12),
                   "span %.17g (expected %.17g), centre %.17g", step.xMax - step.xMin, span,
                   (step.xMin + step.xMax) * 0.5);

    // Back to the left by ten: five steps out of where it stands now.
    api.HandleMouseMove(h, 95, 75, PLANEPLOT_HELD_ZOOM);
    const bool second = host.updates.size() == 2;
    WINHOST_CHECK("zoom: zooming out widens the range",
                  second && host.updates[1].xMax - host.updates[1].xMin > 201 * 0.02);

    // The zoom button's release ends the drag.
    api.HandleMouseUp(h, 95, 75, PLANEPLOT_BUTTON_ZOOM, 0);
    api.HandleMouseMove(h, 120, 75, PLANEPLOT_HELD_ZOOM);
    WINHOST_CHECKF("zoom: the mouse-up ends the drag", host.updates.size() == 2, "%u updates",
                   unsigned(host.updates.size()));
}

// The host's state behind the context: what a host keeps instead of globals.
struct ContextScene {
    int updates = 0;
    int lastCount = 0;
};

void PLANEPLOT_CALL OnUpdateIn(void* context, int, double, double, double* values, int count) {
    ContextScene* scene = static_cast<ContextScene*>(context);
    if (scene) {
        ++scene->updates;
        scene->lastCount = count;
    }
    for (int i = 0; i < count; ++i) values[i] = 0.0;
}

void CheckContextAndLastError() {
    host.Reset();
    const auto setCallbacks = api.SetCallbacks;
    const auto getLastError = api.GetLastError;
    Scene scene(200, 150, 0);
    if (!WINHOST_CHECK("context: start", scene.ready)) return;
    const PlaneplotHandle h = scene.Handle();
    ContextScene state;
    PlaneplotCallbacks table = {};
    table.size = sizeof table;
    table.updateGraph = OnUpdateIn;
    WINHOST_CHECK("context: set the table", setCallbacks(h, &table, &state) == 1);
    WINHOST_CHECK("context: add a graph", api.AddGraph(h) == 1);
    WINHOST_CHECKF("context: the update callback got the host's state", state.updates == 1 && state.lastCount == 201,
                   "%d updates, last count %d", state.updates, state.lastCount);
    WINHOST_CHECKF("context: the plain callback is replaced", host.updates.empty(), "%u plain updates",
                   unsigned(host.updates.size()));

    char text[64] = {};
    int length = -1;
    const bool failed = api.DeleteGraph(h, 5) == 0;
    const bool read = getLastError(h, text, sizeof text, &length) == 1;
    Note("after a bad delete: \"%s\" (%d bytes)", text, length);
    WINHOST_CHECKF("context: the reason for a 0",
                   failed && read && std::string(text) == "Invalid index of deleted graph!" && length == 31,
                   "\"%s\", length %d", text, length);
    char cut[8];
    WINHOST_CHECKF("context: cut to fit", getLastError(h, cut, sizeof cut, &length) == 1 &&
                                               std::string(cut) == "Invalid" && length == 31,
                   "\"%s\", length %d", cut, length);
    WINHOST_CHECK("context: a success empties it",
                  api.UpdateGraphCaches(h) == 1 && getLastError(h, text, sizeof text, &length) == 1 &&
                      length == 0 && text[0] == '\0');
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {
        {"callbacks", CheckCallbackArguments},
        {"pan", CheckPanDrag},
        {"zoom", CheckZoomDrag},
        {"context", CheckContextAndLastError},
    });
}
