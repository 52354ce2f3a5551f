/*
 * Keeps the 3D pane's list of catalogue ids in step with the library's graphs and answers the
 * library's questions about them. Graphs are added in list order, so the index a callback receives
 * is a position in graphs_, and the id found there selects the colour, ranges, sample counts and
 * formula. The callbacks reach the pane through one file-wide pointer, which the constructor sets
 * before it registers them. Changes to the list or scene must therefore keep that order, and
 * settings shown to the user are read back from the library rather than stored here.
 */
#include "SpacePane.h"

#include <cstdio>

#include "Graphs.h"

namespace demo {
namespace {

// The callbacks carry no context: the library calls plain functions with a
// graph index. The demo has one drawer per library, so one pane each.
SpacePane* theSpace = nullptr;

// Both scenes hold the same four graphs. They differ in the sample counts that the property
// callbacks choose from scene_.
std::vector<int> SpaceScene(Scene) { return {0, 1, 2, 3}; }

}  // namespace

// The list is filled before the library is checked, so the pane has its graphs even when nothing
// was loaded. Without a handle no callback is registered.
SpacePane::SpacePane(Library<SpaceplotApi>& library) : DrawerPane(library, "Spaceplot_") {
    theSpace = this;
    graphs_ = SpaceScene(Scene::Light);
    if (!library_.Loaded()) return;
    Expect(api().Create(&handle_), "Create");
    if (!handle_) return;
    Expect(api().SetGetGraphRangesCallback(handle_, OnGetGraphRanges), "SetGetGraphRangesCallback");
    Expect(api().SetGetFunctionGraphPropertiesCallback(handle_, OnGetFunctionGraphProperties),
           "SetGetFunctionGraphPropertiesCallback");
    Expect(api().SetUpdateFunctionGraphCallback(handle_, OnUpdateFunctionGraph), "SetUpdateFunctionGraphCallback");
    Expect(api().SetGetParametricGraph3DPropertiesCallback(handle_, OnGetParametricGraph3DProperties),
           "SetGetParametricGraph3DPropertiesCallback");
    Expect(api().SetUpdateParametricGraph3DCallback(handle_, OnUpdateParametricGraph3D),
           "SetUpdateParametricGraph3DCallback");
    Expect(api().SetGetParametricSurfaceGraph3DPropertiesCallback(handle_, OnGetParametricSurfaceGraph3DProperties),
           "SetGetParametricSurfaceGraph3DPropertiesCallback");
    Expect(api().SetUpdateParametricSurfaceGraph3DCallback(handle_, OnUpdateParametricSurfaceGraph3D),
           "SetUpdateParametricSurfaceGraph3DCallback");
}

// The catalogue entry's kind decides which add call is made, and with it which pair of callbacks
// describes the graph. The id indexes the catalogue unchecked, so it must be a valid one.
bool SpacePane::AddToDrawer(int id) {
    switch (SpaceCatalogue()[id].kind) {
        case SpaceGraph::Curve: return Expect(api().AddParametricGraph(handle_), "AddParametricGraph");
        case SpaceGraph::Surface:
            return Expect(api().AddParametricSurfaceGraph(handle_), "AddParametricSurfaceGraph");
        default: return Expect(api().AddGraph(handle_), "AddGraph");
    }
}

void SpacePane::TurnCamera() {
    // The camera starts level with the origin, which shows every surface edge
    // on. The only way a host turns it is a drag, so the demo opens with one:
    // 35 pixels to the left and 25 down, a view from above and to the side.
    Expect(api().HandleMouseMove(handle_, 0, 0, 0), "HandleMouseMove");
    // The button goes down at (0, 0), which makes the next position the whole drag offset. The
    // closing move repeats that position with no button held, so it adds no further turn.
    Expect(api().HandleMouseDown(handle_, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0), "HandleMouseDown");
    Expect(api().HandleMouseMove(handle_, -35, 25, SPACEPLOT_HELD_ROTATE), "HandleMouseMove");
    Expect(api().HandleMouseMove(handle_, -35, 25, 0), "HandleMouseMove");
}

// Rebuilds the drawer from graphs_. Clearing needsRecovery_ comes first, so an earlier wait for a
// drawable size does not outlive a new attempt.
void SpacePane::Init() {
    needsRecovery_ = false;
    if (!Available() || !Expect(api().Init(handle_, hwnd_), "Init")) return;
    // Each refresh that fails inside an add still leaves the record appended,
    // so the host keeps its entry: the lists stay in step either way.
    for (int id : graphs_) AddToDrawer(id);
    TurnCamera();
}

void SpacePane::AddNext() {
    const int id = NextGraph(static_cast<int>(SpaceCatalogue().size()));
    // The id is listed before the library adds the graph, so a callback made during the add finds
    // it at the new index. If the pane is not usable now, the entry stays in the list and a later
    // Init adds it.
    graphs_.push_back(id);
    if (Usable()) AddToDrawer(id);
}

// The drawer is taken down before scene_ and graphs_ change, because the callbacks read both. The
// list is replaced, so graphs added by AddNext are dropped. A pane that was not initiated stays
// so.
void SpacePane::SetScene(Scene scene) {
    const bool wasInitiated = Initiated();
    if (wasInitiated) Deinit();
    scene_ = scene;
    graphs_ = SpaceScene(scene);
    if (wasInitiated) Init();
}

// Builds the text in stages: settings can be read from any available drawer, while the camera is
// reported only once the pane is initiated and not waiting for recovery. A setting that cannot be
// read is left out.
std::string SpacePane::Status() const {
    if (!Available()) return "3D unavailable: " + Problem();
    std::string s = "3D: " + std::to_string(graphs_.size()) + " graphs";
    int samples = 0;
    if (api().GetMultisampling(handle_, &samples))
        s += samples > 1 ? ", " + std::to_string(samples) + "x multisampling" : ", multisampling off";
    int map = 0;
    if (api().GetColorMap(handle_, &map) && map != SPACEPLOT_COLOR_MAP_OFF)
        s += map == SPACEPLOT_COLOR_MAP_GREY ? ", grey by height" : ", blue-green-yellow by height";
    int axes = 0;
    if (api().GetAxes(handle_, &axes)) s += axes ? ", axes" : "";
    if (!Initiated()) return s + ", de-initialised";
    if (needsRecovery_) return s + ", waiting for a size to draw at";
    float pitch = 0, yaw = 0, fieldOfView = 0;
    if (api().GetCamera(handle_, &pitch, &yaw, &fieldOfView)) {
        char camera[64];
        // The library's angle is in radians: 0.7853982 * 180 / 3.14159265 prints as 45.0.
        std::snprintf(camera, sizeof camera, ", field of view %.1f deg", fieldOfView * 180 / 3.14159265);
        s += camera;
    }
    return s;
}

// The reset has to come before the turn. TurnCamera is a relative drag, so without it each call
// would turn the camera further from where the user left it.
bool SpacePane::ResetView() {
    if (!Usable()) return false;
    if (!Expect(api().ResetCamera(handle_), "ResetCamera")) return false;
    // The demo's opening view, as Init shows it.
    TurnCamera();
    return true;
}

// The angle is in radians, and 0 means it could not be read.
float SpacePane::FieldOfView() const {
    float pitch = 0, yaw = 0, fieldOfView = 0;
    return Available() && api().GetCamera(handle_, &pitch, &yaw, &fieldOfView) ? fieldOfView : 0.0f;
}

// Gives 0 when the count cannot be read, which differs from 1, the count with multisampling off.
int SpacePane::Multisampling() const {
    int samples = 0;
    return Available() && api().GetMultisampling(handle_, &samples) ? samples : 0;
}

void SpacePane::ToggleMultisampling() {
    int samples = 1;
    if (!Usable() || !Expect(api().GetMultisampling(handle_, &samples), "GetMultisampling")) return;
    // A device without four samples refuses them: the pane stays as it was.
    if (api().SetMultisampling(handle_, samples > 1 ? 1 : 4) != 1)
        Results().Note("Spaceplot_SetMultisampling(4) was refused: this device has no 4x multisampling");
}

// Gives -1 when the map cannot be read, so that failure is not mistaken for a real map.
int SpacePane::ColorMap() const {
    int map = -1;
    return Available() && api().GetColorMap(handle_, &map) ? map : -1;
}

void SpacePane::CycleColorMap() {
    int map = SPACEPLOT_COLOR_MAP_OFF;
    if (!Available() || !Expect(api().GetColorMap(handle_, &map), "GetColorMap")) return;
    // The remainder wraps the cycle: with a count of n, map n - 1 is followed by 0.
    Expect(api().SetColorMap(handle_, (map + 1) % SPACEPLOT_COLOR_MAP_COUNT), "SetColorMap");
}

// Needs only an available drawer, not a usable one, so the axes can be switched while the pane is
// de-initialised.
void SpacePane::ToggleAxes() {
    int on = 0;
    if (!Available() || !Expect(api().GetAxes(handle_, &on), "GetAxes")) return;
    Expect(api().SetAxes(handle_, on ? 0 : 1), "SetAxes");
}

namespace {

// On an index outside the list it returns null and leaves id untouched, so callers set id to -1
// beforehand and can still pass it on.
const SpaceGraph* SpaceAt(const std::vector<int>& graphs, int index, int& id) {
    if (!InRange(graphs, index)) return nullptr;
    id = graphs[index];
    return &SpaceCatalogue()[id];
}

// Mid grey stands in when there is no graph, so the three outputs are set either way.
void Colour(const SpaceGraph* graph, unsigned char* red, unsigned char* green, unsigned char* blue) {
    *red = graph ? graph->red : 128;
    *green = graph ? graph->green : 128;
    *blue = graph ? graph->blue : 128;
}

}  // namespace

void SPACEPLOT_CALL SpacePane::OnGetGraphRanges(double* xMin, double* xMax, double* yMin, double* yMax) {
    *xMin = *yMin = -kSurfaceRange;
    *xMax = *yMax = kSurfaceRange;
}

// The scene picks the full or light sample counts. An unknown index gets a 2 x 2 grid, so the
// library still receives usable counts.
void SPACEPLOT_CALL SpacePane::OnGetFunctionGraphProperties(int index, int* xCount, int* yCount,
                                                            unsigned char* red, unsigned char* green,
                                                            unsigned char* blue) {
    int id = -1;
    const SpaceGraph* graph = theSpace ? SpaceAt(theSpace->graphs_, index, id) : nullptr;
    const bool full = theSpace && theSpace->scene_ == Scene::Full;
    *xCount = graph ? (full ? graph->countFull : graph->countLight) : 2;
    *yCount = graph ? (full ? graph->rowsFull : graph->rowsLight) : 2;
    Colour(graph, red, green, blue);
}

void SPACEPLOT_CALL SpacePane::OnUpdateFunctionGraph(int index, double xMin, double xMax, double yMin, double yMax,
                                                     double* values, int xCount, int yCount) {
    // The buffer and both counts are checked here, before the sampler writes into the library's
    // memory.
    if (!theSpace || !values || xCount <= 0 || yCount <= 0) return;
    const int id = InRange(theSpace->graphs_, index) ? theSpace->graphs_[index] : -1;
    SampleSpaceFunction(id, theSpace->phase_, xMin, xMax, yMin, yMax, values, xCount, yCount);
}

void SPACEPLOT_CALL SpacePane::OnGetParametricGraph3DProperties(int index, int* count, double* tMin, double* tMax,
                                                                unsigned char* red, unsigned char* green,
                                                                unsigned char* blue) {
    int id = -1;
    const SpaceGraph* graph = theSpace ? SpaceAt(theSpace->graphs_, index, id) : nullptr;
    const bool full = theSpace && theSpace->scene_ == Scene::Full;
    *count = graph ? (full ? graph->countFull : graph->countLight) : 2;
    // This runs for an unknown index too, with id still -1, so SpaceCurveRange has to accept -1
    // and set both ends.
    SpaceCurveRange(id, *tMin, *tMax);
    Colour(graph, red, green, blue);
}

void SPACEPLOT_CALL SpacePane::OnUpdateParametricGraph3D(int index, double tMin, double tMax, double* points,
                                                         int count) {
    if (!theSpace || !points || count <= 0) return;
    // An index outside the list becomes -1 rather than ending the call, which leaves the sampler
    // to deal with the buffer.
    const int id = InRange(theSpace->graphs_, index) ? theSpace->graphs_[index] : -1;
    SampleSpaceCurve(id, theSpace->phase_, tMin, tMax, points, count);
}

void SPACEPLOT_CALL SpacePane::OnGetParametricSurfaceGraph3DProperties(int index, int* uCount, int* vCount,
                                                                       double* uMin, double* uMax, double* vMin,
                                                                       double* vMax, unsigned char* red,
                                                                       unsigned char* green, unsigned char* blue) {
    int id = -1;
    const SpaceGraph* graph = theSpace ? SpaceAt(theSpace->graphs_, index, id) : nullptr;
    const bool full = theSpace && theSpace->scene_ == Scene::Full;
    *uCount = graph ? (full ? graph->countFull : graph->countLight) : 2;
    *vCount = graph ? (full ? graph->rowsFull : graph->rowsLight) : 2;
    // As for curves, id may be -1 here, and the four limits come from SpaceSurfaceRange alone.
    SpaceSurfaceRange(id, *uMin, *uMax, *vMin, *vMax);
    Colour(graph, red, green, blue);
}

void SPACEPLOT_CALL SpacePane::OnUpdateParametricSurfaceGraph3D(int index, double uMin, double uMax, double vMin,
                                                                double vMax, double* points, int uCount,
                                                                int vCount) {
    if (!theSpace || !points || uCount <= 0 || vCount <= 0) return;
    const int id = InRange(theSpace->graphs_, index) ? theSpace->graphs_[index] : -1;
    // The limits and counts are the ones the library passes in, not looked up again, so the
    // samples match the buffer it supplied. The pane contributes the id and the current phase_.
    SampleSpaceSurface(id, theSpace->phase_, uMin, uMax, vMin, vMax, points, uCount, vCount);
}

}  // namespace demo
