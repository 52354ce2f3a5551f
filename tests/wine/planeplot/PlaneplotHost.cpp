/*
 * Answers the plotting DLL's callbacks from the tables in `host`, logging there what was asked,
 * and runs a host's cases against the DLL. A case fills those tables, and the callbacks that a
 * started drawer registers read them back whenever the DLL asks. `Main` fills `api` before the
 * first case, so no drawer may be made earlier or outlive the case that made it.
 */
#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cmath>
#include <string>

namespace planeplot_host {

PlaneplotExports api;
Host host;

namespace {

bool Defined(int index, std::size_t size) { return index >= 0 && std::size_t(index) < size; }

}  // namespace

void PLANEPLOT_CALL OnUpdate(int index, double xMin, double xMax, double* values, int count) {
    host.updates.push_back(UpdateCall{index, xMin, xMax, count});
    // An empty slot counts as undefined too, so it is never called and the graph reads as zero.
    const bool defined = Defined(index, host.functions.size()) && host.functions[index];
    for (int i = 0; i < count; ++i) {
        // Samples start at xMin and stop one step short of xMax: 0 to 10 with count 5 gives 0, 2,
        // 4, 6, 8.
        const double x = xMin + i * (xMax - xMin) / count;
        values[i] = defined ? host.functions[index](x) : 0.0;
    }
}

// A curve is stored as two doubles per point, so 6 values report 3 points. An unknown or empty one
// reports a single point, which `OnParametric` fills with zeros.
void PLANEPLOT_CALL OnParametricSize(int index, int* size) {
    const bool known = Defined(index, host.curves.size()) && !host.curves[index].empty();
    if (!known) host.unknown.push_back(index);
    *size = known ? int(host.curves[index].size() / 2) : 1;
}

void PLANEPLOT_CALL OnParametric(int index, double* points, int count) {
    const bool known = Defined(index, host.curves.size()) && !host.curves[index].empty();
    if (!known) host.unknown.push_back(index);
    // `count` is in points, the buffer in doubles. Asking 4 points of a 3-point curve zeroes the
    // last two doubles instead of reading past its end.
    for (int i = 0; i < 2 * count; ++i) {
        points[i] = (known && std::size_t(i) < host.curves[index].size()) ? host.curves[index][i] : 0.0;
    }
}

void PLANEPLOT_CALL OnProperties(int index, double* red, double* green, double* blue, double* lineWidth) {
    ++host.propertiesCalls;
    const bool known = Defined(index, host.looks.size());
    if (!known) host.unknown.push_back(index);
    const GraphLook look = known ? host.looks[index] : GraphLook{0, 0, 0, 1};
    *red = look.red;
    *green = look.green;
    *blue = look.blue;
    *lineWidth = look.lineWidth;
}

Drawer::Drawer() { created_ = api.Create(&handle_) == 1 && handle_ != nullptr; }

// Goes by the handle, not `created_`, so a handle handed out by a failed create is still released.
Drawer::~Drawer() {
    if (handle_) api.Destroy(handle_);
}

bool Drawer::Start(HWND window) {
    // The chain stops at the first refusal, so Init runs only with all three callbacks in place.
    return api.SetUpdateGraphCallback(handle_, OnUpdate) == 1 &&
           api.SetUpdateParametricGraphCallback(handle_, OnParametric) == 1 &&
           api.SetGetParametricGraphSizeCallback(handle_, OnParametricSize) == 1 && api.Init(handle_, window) == 1;
}

Scene::Scene(int width, int height, int graphs, int x, int y) : window(x, y, width, height) {
    ready = drawer.Created() && drawer.Start(window.Handle());
    for (int i = 0; i < graphs && ready; ++i) ready = api.AddGraph(drawer.Get()) == 1;
}

// The bound is inclusive, and a NaN on either side is never close.
bool Close(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

double InitialXMax(int clientWidth) { return (clientWidth + 1) * 0.02 * 0.5; }

namespace {

// A drawer made by the host in a child mode that names a present mode gets
// it before anything else is asked of it.
decltype(PlaneplotExports::Create) createDrawer = nullptr;

// A child-window run sets its present mode (Planeplot_SetPresentMode) on
// every drawer it makes.
int PLANEPLOT_CALL CreateInPresentMode(PlaneplotHandle* handle) {
    // Must go through the saved pointer: `api.Create` is this function by now and would recurse.
    const int created = createDrawer(handle);
    if (created == 1 && api.SetPresentMode(*handle, winhost::ChildPresentMode()) != 1) {
        WINHOST_CHECK("present mode set on a new drawer", false);
    }
    return created;
}

}  // namespace

int Main(int argc, char** argv, const std::vector<Case>& cases, Callbacks callbacks) {
    winhost::ReportCrashes();
    // Has to precede `RunCases`, which would fail the switch as an unknown case name.
    winhost::TakeChildSwitch(argc, argv);
    // Every pixel check of these hosts reads the screen right after
    // EndDraw returns, so this comes before the DLL is loaded.
    WINHOST_CHECK("presenting thread turned off for this executable", winhost::PresentSynchronously());
    HMODULE module = winhost::Open(L"Planeplot.dll", "Planeplot.dll", api);
    if (!module) return winhost::Finish();
    // Automatic child mode gives -1 and keeps the plain Create.
    if (winhost::ChildPresentMode() >= 0) {
        createDrawer = api.Create;
        api.Create = CreateInPresentMode;
    }
    winhost::RunCases(argc, argv, cases, [callbacks](const Case& c) {
        c.run();
        if (callbacks == Callbacks::kOwn) return;
        std::string asked;
        for (int index : host.unknown) asked.append(" ").append(std::to_string(index));
        WINHOST_CHECKF((std::string(c.name) + ": callbacks only for graphs the host defined").c_str(),
                       host.unknown.empty(), "indexes:%s", asked.c_str());
    });
    FreeLibrary(module);
    return winhost::Finish();
}

}  // namespace planeplot_host
