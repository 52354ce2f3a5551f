/*
 * Drives one Planeplot drawer from the host's own list of graphs. graphs_ holds catalogue ids, and
 * the index the library hands to a callback is a position in that list, so the list and the drawer
 * must agree in order and length while the drawer is initiated. The constructor creates the drawer
 * and registers the callbacks; Init then binds the window and adds the list. From there the
 * library pulls samples, colours and sizes through static callbacks, which reach the pane through
 * thePlane. Trace keys go into the library, and OnTrace brings the result back as text for Status.
 */
#include "PlanePane.h"

#include <cstdio>
#include <limits>

#include "App.h"
#include "Graphs.h"

namespace demo {
namespace {

// The callbacks carry no context: the library calls plain functions with a
// graph index. The demo has one drawer per library, so one pane each.
PlanePane* thePlane = nullptr;

std::vector<int> PlaneScene(Scene scene) {
    if (scene == Scene::Full) return {0, 1, 2, 3, 4, 5};
    return {0, 4, 5};  // sin x, circle, Lissajous: three graphs keep a drag fluid under Wine
}

}  // namespace

// The list is filled before the drawer is created, so it exists even when the library is not
// loaded. In that case handle_ stays null, Available() is false and Init returns at once.
PlanePane::PlanePane(Library<PlaneplotApi>& library) : DrawerPane(library, "Planeplot_") {
    thePlane = this;
    graphs_ = PlaneScene(Scene::Light);
    nextGraph_ = 1;
    if (!library_.Loaded()) return;
    Expect(api().Create(&handle_), "Create");
    if (!handle_) return;
    // Registered once: callbacks outlive Deinit and serve every later Init.
    Expect(api().SetUpdateGraphCallback(handle_, OnUpdateGraph), "SetUpdateGraphCallback");
    Expect(api().SetUpdateParametricGraphCallback(handle_, OnUpdateParametricGraph),
           "SetUpdateParametricGraphCallback");
    Expect(api().SetGetGraphPropertiesCallback(handle_, OnGetGraphProperties), "SetGetGraphPropertiesCallback");
    Expect(api().SetGetParametricGraphSizeCallback(handle_, OnGetParametricGraphSize),
           "SetGetParametricGraphSizeCallback");
    // Poles and jumps are the library's business: it breaks tan x and 1/x itself.
    Expect(api().SetAdaptiveSampling(handle_, 1), "SetAdaptiveSampling");
    Expect(api().SetTraceCallback(handle_, OnTrace), "SetTraceCallback");
}

bool PlanePane::AddToDrawer(int id) {
    const bool parametric = PlaneCatalogue()[id].parametric;
    return parametric ? Expect(api().AddParametricGraph(handle_), "AddParametricGraph")
                      : Expect(api().AddGraph(handle_), "AddGraph");
}

void PlanePane::Init() {
    needsRecovery_ = false;
    if (!Available() || !Expect(api().Init(handle_, hwnd_), "Init")) return;
    // A fresh drawer has no graphs: add the host's list again, in order.
    for (std::size_t i = 0; i < graphs_.size(); ++i) {
        // A failed add need not mean a missing graph. With i = 2, a count of 2 says the graph was
        // left out, so the list is cut there; a count of 3 says it was added all the same, so it
        // stays.
        if (!AddToDrawer(graphs_[i]) && LibraryGraphCount() == static_cast<int>(i)) {
            graphs_.resize(i);  // not added at all: keep the two lists in step
            break;
        }
    }
}

void PlanePane::AddNext() {
    const int id = NextGraph(static_cast<int>(PlaneCatalogue().size()));
    // Listed before the drawer is asked, so a callback made during the add already finds the id at
    // its index. It is taken back when the add failed and the library's count is below the list's,
    // which includes the -1 of an unreadable count. Without a usable drawer the id stays, and the
    // next Init adds it.
    graphs_.push_back(id);
    if (Usable() && !AddToDrawer(id) && LibraryGraphCount() < HostGraphCount()) graphs_.pop_back();
}

void PlanePane::SetScene(Scene scene) {
    const bool wasInitiated = Initiated();
    // The list is replaced only while the drawer is down; under a live drawer the old indexes
    // would suddenly name other graphs. A drawer that was not initiated stays so and gets the new
    // list at its next Init.
    if (wasInitiated) Deinit();
    graphs_ = PlaneScene(scene);
    if (wasInitiated) Init();
}

int PlanePane::LibraryGraphCount() const {
    int count = -1;
    return Initiated() && api().GraphCount(handle_, &count) ? count : -1;
}

void PlanePane::ToggleProportionalZoom() {
    PlaneplotBool value = 0;
    if (Usable() && Expect(api().GetProportionalZoom(handle_, &value), "GetProportionalZoom"))
        Expect(api().SetProportionalZoom(handle_, !value), "SetProportionalZoom");
}

void PlanePane::ToggleZoomToMouse() {
    PlaneplotBool value = 0;
    if (Usable() && Expect(api().GetZoomToMouse(handle_, &value), "GetZoomToMouse"))
        Expect(api().SetZoomToMouse(handle_, !value), "SetZoomToMouse");
}

// Needs only a created drawer, so it also works while de-initialised; the two zoom options above
// need Usable().
void PlanePane::ToggleAdaptiveSampling() {
    PlaneplotBool value = 0;
    if (Available() && Expect(api().GetAdaptiveSampling(handle_, &value), "GetAdaptiveSampling"))
        Expect(api().SetAdaptiveSampling(handle_, !value), "SetAdaptiveSampling");
}

void PlanePane::ToggleFastLines() {
    PlaneplotBool value = 0;
    if (Available() && Expect(api().GetFastLines(handle_, &value), "GetFastLines"))
        Expect(api().SetFastLines(handle_, !value), "SetFastLines");
}

bool PlanePane::ResetView() {
    return Usable() && Expect(api().ResetView(handle_), "ResetView");
}

std::string PlanePane::Status() const {
    if (!Available()) return "2D unavailable: " + Problem();
    std::string s = "2D: " + std::to_string(graphs_.size()) + " graphs";
    if (!Initiated()) return s + ", de-initialised";
    if (needsRecovery_) return s + ", waiting for a size to draw at";
    PlaneplotBool proportional = 0, toMouse = 0;
    // A getter that fails merely leaves its part out of the text.
    if (api().GetProportionalZoom(handle_, &proportional) && api().GetZoomToMouse(handle_, &toMouse))
        s += std::string(", proportional zoom ") + (proportional ? "on" : "off") + ", zoom to mouse " +
             (toMouse ? "on" : "off");
    PlaneplotBool adaptive = 0;
    if (api().GetAdaptiveSampling(handle_, &adaptive)) s += std::string(", adaptive ") + (adaptive ? "on" : "off");
    PlaneplotBool fast = 0;
    if (api().GetFastLines(handle_, &fast)) s += std::string(", fast lines ") + (fast ? "on" : "off");
    PlaneplotBool trace = 0;
    if (api().GetTrace(handle_, &trace)) s += std::string(", trace ") + (trace ? "on" : "off");
    if (!traced_.empty()) s += ", " + traced_;
    return s;
}

void PLANEPLOT_CALL PlanePane::OnUpdateGraph(int index, double xMin, double xMax, double* values, int count) {
    if (!thePlane || !values || count <= 0) return;
    // Only the view's own call: adaptive sampling also asks for small pieces.
    RECT client{};
    // The view's call is recognised by its sample count, one more than the client width: a pane
    // 400 pixels wide gives 401.
    if (GetClientRect(thePlane->hwnd_, &client) && count == client.right - client.left + 1)
        thePlane->lastSampling_ = {xMin, xMax, count};
    // In the light scene {0, 4, 5}, index 1 means catalogue id 4. An index outside the list fills
    // the buffer with NaN, so no sample is left unset.
    if (InRange(thePlane->graphs_, index))
        SamplePlaneFunction(thePlane->graphs_[index], thePlane->phase_, xMin, xMax, values, count);
    else
        for (int i = 0; i < count; ++i) values[i] = std::numeric_limits<double>::quiet_NaN();
}

void PLANEPLOT_CALL PlanePane::OnUpdateParametricGraph(int index, double* points, int count) {
    if (!thePlane || !points || count <= 0) return;
    const int id = InRange(thePlane->graphs_, index) ? thePlane->graphs_[index] : -1;
    SamplePlaneCurve(id, thePlane->phase_, points, count);
}

void PLANEPLOT_CALL PlanePane::OnGetGraphProperties(int index, double* red, double* green, double* blue,
                                                   double* lineWidth) {
    // Mid grey and width 1 stand in when the index is not in the list, so the outputs are set
    // either way.
    PlaneGraph graph{"", false, 0, 0.5, 0.5, 0.5, 1.0};
    if (thePlane && InRange(thePlane->graphs_, index)) graph = PlaneCatalogue()[thePlane->graphs_[index]];
    *red = graph.red;
    *green = graph.green;
    *blue = graph.blue;
    *lineWidth = graph.lineWidth;
}

void PLANEPLOT_CALL PlanePane::OnGetParametricGraphSize(int index, int* size) {
    const bool known = thePlane && InRange(thePlane->graphs_, index);
    *size = known ? PlaneCatalogue()[thePlane->graphs_[index]].points : 1;
}

void PlanePane::TraceKey(WPARAM key) {
    if (!Usable()) return;
    const int count = LibraryGraphCount();
    switch (key) {
        case 'T': {
            PlaneplotBool on = 0;
            if (Expect(api().GetTrace(handle_, &on), "GetTrace")) Expect(api().SetTrace(handle_, !on), "SetTrace");
            break;
        }
        case VK_PRIOR:
        case VK_NEXT:
            // A 0 here is a graph with nothing defined in view: the trace stays where it was.
            if (count > 0) {
                // Adding count - 1 steps back without going negative: with three graphs, Page Up
                // from 0 gives (0 + 2) % 3 = 2, and Page Down from 2 gives 3 % 3 = 0. With nothing
                // traced, Page Down starts at the first graph and Page Up at the last.
                const int next = tracedGraph_ < 0 ? (key == VK_NEXT ? 0 : count - 1)
                                                  : (tracedGraph_ + (key == VK_NEXT ? 1 : count - 1)) % count;
                api().TraceGraph(handle_, next);
            }
            break;
        default: {
            // Whatever is not Left, Right or Up counts as ten steps back, so the caller must pass
            // on only the trace keys.
            const int steps = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : key == VK_UP ? 10 : -10;
            // Nothing traced yet: the keys start on the first graph.
            if (!api().MoveTrace(handle_, steps) && tracedGraph_ < 0 && count > 0) api().TraceGraph(handle_, 0);
            break;
        }
    }
}

void PLANEPLOT_CALL PlanePane::OnTrace(int graphIndex, double worldX, double worldY, double along) {
    if (!thePlane) return;
    // Apart from its initial -1, tracedGraph_ is set only here, so TraceKey continues from the
    // graph the library last reported, not from the one it last asked for.
    thePlane->tracedGraph_ = graphIndex;
    if (graphIndex < 0) {
        thePlane->traced_.clear();
    } else {
        const bool known = InRange(thePlane->graphs_, graphIndex);
        char text[160];
        std::snprintf(text, sizeof text, "traced %s: x = %.6g, y = %.6g (sample %.3f)",
                      known ? PlaneCatalogue()[thePlane->graphs_[graphIndex]].name : "graph", worldX, worldY, along);
        thePlane->traced_ = text;
    }
    // The strip belongs to the main window, below the panes.
    const HWND main = GetParent(thePlane->hwnd_);
    RECT strip{};
    if (main && GetClientRect(main, &strip)) {
        strip.top = strip.bottom - kStatusHeight;
        InvalidateRect(main, &strip, TRUE);
    }
}

}  // namespace demo
