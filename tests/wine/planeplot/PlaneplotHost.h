#pragma once

// What every Planeplot Wine host shares: the library's exports found by
// name, the host's side of the callbacks (what it defines and what the
// library asked of it), a drawer on a window, and the host's main.

#include "planeplot/PlaneplotExports.h"
#include "tests/wine/common/WineHost.h"

#include <functional>
#include <string>
#include <vector>

namespace planeplot_host {

// The library's exports, found by name at run time as a host finds them.
extern PlaneplotExports api;

// ------------------------------------------------------------ the host's side

struct UpdateCall {
    int index;
    double xMin, xMax;
    int count;
};

struct GraphLook {
    double red, green, blue, lineWidth;
};

// What the host defines and what the library asked of it.
struct Host {
    std::vector<std::function<double(double)>> functions;  // by graph index; missing: y = 0
    std::vector<std::vector<double>> curves;                // parametric points by index: x0, y0, x1, ...
    std::vector<GraphLook> looks;                            // properties by index
    std::vector<UpdateCall> updates;
    int propertiesCalls = 0;
    // Indexes the library asked about that the host never defined; each
    // host checks that this stays empty.
    std::vector<int> unknown;

    void Reset() { *this = Host(); }
};

extern Host host;

void PLANEPLOT_CALL OnUpdate(int index, double xMin, double xMax, double* values, int count);
void PLANEPLOT_CALL OnParametricSize(int index, int* size);
void PLANEPLOT_CALL OnParametric(int index, double* points, int count);
void PLANEPLOT_CALL OnProperties(int index, double* red, double* green, double* blue, double* lineWidth);

// One drawer, destroyed with the object whatever the case did to it.
class Drawer {
public:
    Drawer();
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer();
    PlaneplotHandle Get() const { return handle_; }
    bool Created() const { return created_; }

    // Registers the update callbacks and binds the window.
    bool Start(HWND window);

private:
    PlaneplotHandle handle_ = nullptr;
    bool created_ = false;
};

// A window at (x, y) with a started drawer on it, holding `graphs` function
// graphs: the host's callbacks are registered and a frame has been drawn
// whenever there is a graph.
struct Scene {
    winhost::Window window;
    Drawer drawer;
    bool ready = false;

    Scene(int width, int height, int graphs, int x = 0, int y = 0);
    PlaneplotHandle Handle() const { return drawer.Get(); }
};

bool Close(double a, double b, double tolerance);

// The initial world x range of a client area w pixels wide: the view is one
// pixel wider than the client area, at 0.02 world units per pixel, centred.
double InitialXMax(int clientWidth);

// The gradient's colours at the top and bottom edges.
inline const winhost::Rgb kTopColour{255, 255, 255};
inline const winhost::Rgb kBottomColour{232, 242, 247};  // (0.91, 0.95, 0.97) in bytes

// Whose callbacks a host's cases register: the shared ones above, and then
// every case is also checked to have been asked only about graphs the host
// defined, or callbacks of the host's own, which keep their own account.
enum class Callbacks { kShared, kOwn };

// A host's main: frames on screen before EndDraw returns, the DLL loaded by
// name with all its exports, then the cases (those named on the command
// line, or all).
using Case = winhost::Case<void (*)()>;
int Main(int argc, char** argv, const std::vector<Case>& cases, Callbacks callbacks = Callbacks::kShared);

}  // namespace planeplot_host
