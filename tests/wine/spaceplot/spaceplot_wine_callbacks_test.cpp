// Spaceplot.dll as the host's callbacks see it: each kind of graph asks the
// host in its own order, and the update callback gets exactly what the
// properties (and ranges) callbacks said; the callback table's context
// (Spaceplot_SetCallbacks) and the reason for a 0 (Spaceplot_GetLastError)
// through the real DLL.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <string>
#include <vector>

namespace {

using namespace spaceplot_host;

// Each kind asks the host in its own order, with the update callback getting
// exactly what the properties (and ranges) callbacks said.
void CheckCallbackOrder(winhost::Window& window) {
    // g_host is state shared by the checks, so each starts from a fresh one. The four bounds all
    // differ, so that swapped or mixed-up arguments show in the recorded calls. They must be set
    // before the function surface is added, because adding it asks for them.
    g_host = Host();
    g_host.xMin = -3;
    g_host.xMax = 4;
    g_host.yMin = -2;
    g_host.yMax = 5;
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("callbacks: init", drawer.Initiated())) return;
    WINHOST_CHECK("callbacks: init asks nothing", g_host.calls.empty());

    struct Step {
        const char* name;
        GraphDef def;
        std::vector<Call> expected;
    };
    // A graph's place in this list is also its index in the drawer, which is the first argument of
    // its properties and update calls. After the index come the bounds and then the point counts:
    // the curve defined with 9 points over -1.5 to 2.5 expects an update of {1, -1.5, 2.5, 9}.
    // Only the function surface expects a ranges call, which carries no index.
    const std::vector<Step> steps = {
        {"callbacks: function surface",
         {kFunction, 7, 6, 0, 0, 0, 0, 10, 20, 30, [](double x, double y, double* z) { *z = x * y / 10; }},
         {{"ranges", {}}, {"function properties", {0}}, {"function update", {0, -3, 4, -2, 5, 7, 6}}}},
        {"callbacks: curve",
         {kCurve, 9, 0, -1.5, 2.5, 0, 0, 40, 50, 60, [](double t, double, double* p) { p[0] = t; }},
         {{"curve properties", {1}}, {"curve update", {1, -1.5, 2.5, 9}}}},
        {"callbacks: parametric surface",
         {kSurface, 4, 3, -1, 1, -2, 2, 70, 80, 90, [](double u, double v, double* p) { p[0] = u, p[1] = v; }},
         {{"surface properties", {2}}, {"surface update", {2, -1, 1, -2, 2, 4, 3}}}},
    };

    // Order, names and arguments must all match. The arguments are compared without tolerance,
    // since the host's values should come back unchanged.
    auto same = [](const std::vector<Call>& a, const std::vector<Call>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].name != b[i].name || a[i].args != b[i].args) return false;
        return true;
    };
    auto describe = [](const std::vector<Call>& calls) {
        std::string text;
        for (const Call& c : calls) {
            text += c.name + "(";
            for (std::size_t i = 0; i < c.args.size(); ++i) text += (i ? ", " : "") + std::to_string(c.args[i]);
            text += ") ";
        }
        return text;
    };

    std::vector<Call> all;
    for (const Step& step : steps) {
        // Clearing before each add means the comparison also fails if adding one graph asks again
        // about those already in the list.
        g_host.calls.clear();
        const bool added = drawer.Add(step.def);
        WINHOST_CHECKF(step.name, added && same(g_host.calls, step.expected), "added %d, calls: %s", added,
                       describe(g_host.calls).c_str());
        // Collects the expected calls, not the recorded ones, so the refresh check below does not
        // depend on what the DLL did here. The three steps give 3 + 2 + 2 = 7 calls.
        all.insert(all.end(), step.expected.begin(), step.expected.end());
    }

    // Registering any callback refreshes every record of every kind, in list order.
    g_host.calls.clear();
    // Only the ranges callback is registered, yet the curve and the parametric surface, which
    // never ask for ranges, are expected to be refreshed too.
    const bool set = g_api.SetGetGraphRangesCallback(drawer.Handle(), Ranges) == 1;
    WINHOST_CHECKF("callbacks: a setter refreshes all graphs in order", set && same(g_host.calls, all), "calls: %s",
                   describe(g_host.calls).c_str());

    g_host.calls.clear();
    // Index 1 is the curve, so its two calls are expected and none for graphs 0 and 2.
    const bool one = g_api.UpdateGraphCache(drawer.Handle(), 1) == 1;
    WINHOST_CHECKF("callbacks: refresh of one graph", one && same(g_host.calls, steps[1].expected), "calls: %s",
                   describe(g_host.calls).c_str());

    g_host.calls.clear();
    // The left side of && runs first, so the list is examined after the paint.
    WINHOST_CHECK("callbacks: painting asks nothing",
                  g_api.HandlePaint(drawer.Handle()) == 1 && g_host.calls.empty());
}

// The host's state behind the context: what a host keeps instead of globals.
struct ContextScene {
    // Counts the calls that arrived with this scene as their context.
    int asked = 0;
    // Half the extent of both ranges: 2.0 gives -2 to 2 in x and in y.
    double half = 2.0;
};

// Reaches the host's state through the context pointer alone. With a null context it still fills
// in usable ranges, -1 to 1, but counts nothing, so a lost context shows as a failed count instead
// of a crash.
void SPACEPLOT_CALL RangesIn(void* context, double* xMin, double* xMax, double* yMin, double* yMax) {
    ContextScene* scene = static_cast<ContextScene*>(context);
    if (scene) ++scene->asked;
    const double half = scene ? scene->half : 1.0;
    *xMin = *yMin = -half;
    *xMax = *yMax = half;
}

void CheckContextAndLastError(winhost::Window& window) {
    g_host = Host();
    const auto setCallbacks = g_api.SetCallbacks;
    const auto getLastError = g_api.GetLastError;
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("context: init", drawer.Initiated())) return;
    ContextScene state;
    // Zeroing the table leaves the callbacks that are not set here null; only the ranges callback
    // is supplied.
    SpaceplotCallbacks table = {};
    table.size = sizeof table;
    table.getGraphRanges = RangesIn;
    WINHOST_CHECK("context: set the table", setCallbacks(drawer.Handle(), &table, &state) == 1);
    WINHOST_CHECK("context: add a graph", g_api.AddGraph(drawer.Handle()) == 1);
    // Exactly one call is expected over both steps above: setting the table while the list is
    // empty must not ask for ranges, and adding the graph must ask once.
    WINHOST_CHECKF("context: the ranges callback got the host's state", state.asked == 1, "asked %d times",
                   state.asked);

    char text[64] = {};
    // Starts at a value no check accepts, so a length that was never written cannot pass.
    int length = -1;
    // The list holds one graph, at index 0, so 5 is out of range. The reason has to be read
    // straight afterwards, because a later successful call empties it.
    const bool failed = g_api.DeleteGraph(drawer.Handle(), 5) == 0;
    const bool read = getLastError(drawer.Handle(), text, sizeof text, &length) == 1;
    winhost::Note("after a bad delete: \"%s\" (%d bytes)", text, length);
    // The length of 31 counts the characters of the message without its terminating null.
    WINHOST_CHECKF("context: the reason for a 0",
                   failed && read && std::string(text) == "Invalid index of deleted graph!" && length == 31,
                   "\"%s\", length %d", text, length);
    WINHOST_CHECK("context: a success empties it",
                  g_api.HandlePaint(drawer.Handle()) == 1 &&
                      getLastError(drawer.Handle(), text, sizeof text, &length) == 1 && length == 0);
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {
        {"callbacks", CheckCallbackOrder},
        {"context", CheckContextAndLastError},
    });
}
