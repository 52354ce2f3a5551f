#include "Panes.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "Graphs.h"
#include "Screen.h"

namespace demo {

void Outcome::Fail(const std::string& what) {
    ++failures;
    std::fprintf(stderr, "demo: FAILED: %s\n", what.c_str());
    std::fflush(stderr);
}

void Outcome::Note(const std::string& what) {
    std::printf("demo: %s\n", what.c_str());
    std::fflush(stdout);
}

Outcome& Results() {
    static Outcome outcome;
    return outcome;
}

namespace {

const wchar_t kPaneClass[] = L"DemoPlotPane";

// The callbacks carry no context: each library calls plain functions with a
// graph index. The demo has one drawer per library, so one pane each.
PlanePane* thePlane = nullptr;
SpacePane* theSpace = nullptr;

LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        // Messages arrive before CreateWindowEx returns: the pane knows its window from here on.
        static_cast<Pane*>(create->lpCreateParams)->Attach(hwnd);
    }
    auto* pane = reinterpret_cast<Pane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (pane && message != WM_NCCREATE) return pane->Handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Held buttons in the libraries' move flags: the primary button keeps a pan
// or rotation going, the secondary one a zoom.
// Both libraries take the same mouse contract, so one mapping serves both panes.
static_assert(PLANEPLOT_BUTTON_PAN == SPACEPLOT_BUTTON_ROTATE && PLANEPLOT_BUTTON_ZOOM == SPACEPLOT_BUTTON_ZOOM &&
              PLANEPLOT_HELD_PAN == SPACEPLOT_HELD_ROTATE && PLANEPLOT_HELD_ZOOM == SPACEPLOT_HELD_ZOOM);
int MoveFlags(WPARAM keys) {
    return ((keys & MK_LBUTTON) ? PLANEPLOT_HELD_PAN : 0) | ((keys & MK_RBUTTON) ? PLANEPLOT_HELD_ZOOM : 0);
}

constexpr int kPrimaryButton = PLANEPLOT_BUTTON_PAN, kZoomButton = PLANEPLOT_BUTTON_ZOOM;

std::vector<int> PlaneScene(Scene scene) {
    if (scene == Scene::Full) return {0, 1, 2, 3, 4, 5};
    return {0, 4, 5};  // sin x, circle, Lissajous: three graphs keep a drag fluid under Wine
}

std::vector<int> SpaceScene(Scene) { return {0, 1, 2, 3}; }

template <class T>
bool InRange(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

// ---- Pane --------------------------------------------------------------------

void Pane::RegisterClass(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PaneProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    wc.lpszClassName = kPaneClass;
    ::RegisterClassW(&wc);  // no background brush: the drawers paint every pixel
}

void Pane::CreateWindowIn(HWND owner) {
    // A borderless window owned by the main window, placed over its client
    // area, rather than a child window: under Wine 8 the frames that Direct2D
    // and Direct3D present into a child window never reach the screen.
    CreateWindowExW(WS_EX_TOOLWINDOW, kPaneClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, owner, nullptr,
                    GetModuleHandleW(nullptr), this);
}

void Pane::ToggleInit() {
    if (!Available()) return;
    if (Initiated())
        Deinit();
    else
        Init();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Pane::Wheel(POINT screen, int delta) {
    ScreenToClient(hwnd_, &screen);
    MouseWheel(screen.x, screen.y, delta);
}

void Pane::DeleteAll() {
    while (HostGraphCount() > 0) DeleteLast();
}

bool Pane::ClientEmpty() const {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    return rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0;
}

void Pane::Recover() {
    if (recovering_) return;
    recovering_ = true;
    needsRecovery_ = false;
    Results().Note(std::string(Title()) + " drawer could not draw; starting it again");
    Deinit();
    Init();
    recovering_ = false;
}

void Pane::PaintPlaceholder(HDC dc) {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    FillRect(dc, &rc, reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    const std::string text = Available() ? std::string(Title()) + " drawer de-initialised: press I"
                                         : std::string(Title()) + " unavailable: " + Problem();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    rc.top = rc.bottom / 2 - 8;
    DrawTextA(dc, text.c_str(), -1, &rc, DT_CENTER | DT_WORDBREAK);
}

LRESULT Pane::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            if (!Initiated()) {
                PaintPlaceholder(dc);
            } else if (needsRecovery_) {
                if (!ClientEmpty()) Recover();
            } else if (!Paint() && !ClientEmpty()) {
                Recover();
            }
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_SIZE:
            if (Initiated()) {
                if (needsRecovery_ && !ClientEmpty())
                    Recover();
                else
                    Resize();
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            SetCapture(hwnd_);
            SendMessageW(GetWindow(hwnd_, GW_OWNER), WM_APP, 0, reinterpret_cast<LPARAM>(this));  // becomes the active pane
            MouseDown(x, y, message == WM_LBUTTONDOWN ? kPrimaryButton : kZoomButton);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            MouseUp(x, y, message == WM_LBUTTONUP ? kPrimaryButton : kZoomButton);
            if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) ReleaseCapture();
            // A pan or rotation ends only at a move without its button: send
            // that move now rather than wait for the pointer to stir.
            MouseMove(x, y, MoveFlags(wParam));
            return 0;
        case WM_MOUSEMOVE:
            // Every move is forwarded, held buttons or not: the libraries
            // measure a drag's first step from the last move they saw.
            MouseMove(x, y, MoveFlags(wParam));
            return 0;
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_MOUSEWHEEL:  // the owner gives it to the pane under the pointer
            return SendMessageW(GetWindow(hwnd_, GW_OWNER), message, wParam, lParam);
        default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// ---- DrawerPane --------------------------------------------------------------

template <class Api>
bool DrawerPane<Api>::Expect(int result, const char* what) const {
    if (result != 1) Results().Fail(std::string(prefix_) + what + " returned " + std::to_string(result));
    return result == 1;
}

template <class Api>
std::string DrawerPane<Api>::Problem() const {
    return library_.Loaded() ? std::string(prefix_) + "Create failed" : library_.error;
}

template <class Api>
bool DrawerPane<Api>::Resize() {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    const int result = api().HandleResize(handle_);
    if (result == 1) return true;
    if ((width == 0 || height == 0) && EmptyResizeMayFail(width, height)) {
        Results().Note(std::string(prefix_) + "HandleResize declined a " + std::to_string(width) + " x " +
                       std::to_string(height) + " client area; the drawer restarts at the next size");
    } else {
        Expect(result, "HandleResize");
    }
    if (width == 0 || height == 0)
        needsRecovery_ = true;
    else
        Recover();
    return false;
}

template <class Api>
void DrawerPane<Api>::MouseWheel(int x, int y, int delta) {
    if constexpr (requires(const Api& a) { a.HandleMouseWheel; }) {
        if (Usable()) Expect(api().HandleMouseWheel(handle_, x, y, delta), "HandleMouseWheel");
    }
}

template <class Api>
bool DrawerPane<Api>::TakePicture(Picture& picture) {
    if constexpr (requires(const Api& a) { a.RenderToBitmap; }) {
        RECT rc{};
        GetClientRect(hwnd_, &rc);
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        if (!Usable() || width <= 0 || height <= 0) return false;
        std::vector<std::uint8_t> bgra(std::size_t(width) * std::size_t(height) * 4);
        if (!Expect(api().RenderToBitmap(handle_, bgra.data(), width, height, width * 4), "RenderToBitmap"))
            return false;
        picture.width = width;
        picture.height = height;
        picture.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
        for (std::size_t p = 0, n = std::size_t(width) * std::size_t(height); p < n; ++p) {
            picture.rgb[3 * p] = bgra[4 * p + 2];
            picture.rgb[3 * p + 1] = bgra[4 * p + 1];
            picture.rgb[3 * p + 2] = bgra[4 * p];
        }
        return true;
    } else {
        static_cast<void>(picture);
        return false;
    }
}

template <class Api>
int DrawerPane<Api>::NextGraph(int catalogueSize) {
    // A graph deleted from the end comes back first; one already shown is
    // never added twice while the catalogue has others.
    for (int step = 0; step < catalogueSize; ++step) {
        const int id = (nextGraph_ + step) % catalogueSize;
        if (std::find(graphs_.begin(), graphs_.end(), id) == graphs_.end()) {
            nextGraph_ = id + 1;
            return id;
        }
    }
    return nextGraph_++ % catalogueSize;
}

template <class Api>
void DrawerPane<Api>::DeleteLast() {
    if (graphs_.empty()) return;
    // The host changes its own list first: the library draws at once and asks
    // for the properties of the graphs behind it by their new indices.
    graphs_.pop_back();
    if (Usable()) Expect(api().DeleteGraph(handle_, static_cast<int>(graphs_.size())), "DeleteGraph");
}

template <class Api>
void DrawerPane<Api>::Refresh() {
    phase_ += 0.5;
    if (Usable()) Expect(api().UpdateGraphCaches(handle_), "UpdateGraphCaches");
}

template class DrawerPane<PlaneplotApi>;
template class DrawerPane<SpaceplotApi>;

// ---- PlanePane ---------------------------------------------------------------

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
        if (!AddToDrawer(graphs_[i]) && LibraryGraphCount() == static_cast<int>(i)) {
            graphs_.resize(i);  // not added at all: keep the two lists in step
            break;
        }
    }
}

void PlanePane::AddNext() {
    const int id = NextGraph(static_cast<int>(PlaneCatalogue().size()));
    graphs_.push_back(id);
    if (Usable() && !AddToDrawer(id) && LibraryGraphCount() < HostGraphCount()) graphs_.pop_back();
}

void PlanePane::SetScene(Scene scene) {
    const bool wasInitiated = Initiated();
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
    if (api().GetProportionalZoom(handle_, &proportional) && api().GetZoomToMouse(handle_, &toMouse))
        s += std::string(", proportional zoom ") + (proportional ? "on" : "off") + ", zoom to mouse " +
             (toMouse ? "on" : "off");
    PlaneplotBool adaptive = 0;
    if (api().GetAdaptiveSampling(handle_, &adaptive)) s += std::string(", adaptive ") + (adaptive ? "on" : "off");
    PlaneplotBool fast = 0;
    if (api().GetFastLines(handle_, &fast)) s += std::string(", fast lines ") + (fast ? "on" : "off");
    return s;
}

void PLANEPLOT_CALL PlanePane::OnUpdateGraph(int index, double xMin, double xMax, double* values, int count) {
    if (!thePlane || !values || count <= 0) return;
    // Only the view's own call: adaptive sampling also asks for small pieces.
    RECT client{};
    if (GetClientRect(thePlane->hwnd_, &client) && count == client.right - client.left + 1)
        thePlane->lastSampling_ = {xMin, xMax, count};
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

// ---- SpacePane ---------------------------------------------------------------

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
    Expect(api().HandleMouseDown(handle_, 0, 0, kPrimaryButton, 0), "HandleMouseDown");
    Expect(api().HandleMouseMove(handle_, -35, 25, PLANEPLOT_HELD_PAN), "HandleMouseMove");
    Expect(api().HandleMouseMove(handle_, -35, 25, 0), "HandleMouseMove");
}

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
    graphs_.push_back(id);
    if (Usable()) AddToDrawer(id);
}

void SpacePane::SetScene(Scene scene) {
    const bool wasInitiated = Initiated();
    if (wasInitiated) Deinit();
    scene_ = scene;
    graphs_ = SpaceScene(scene);
    if (wasInitiated) Init();
}

std::string SpacePane::Status() const {
    if (!Available()) return "3D unavailable: " + Problem();
    std::string s = "3D: " + std::to_string(graphs_.size()) + " graphs";
    int samples = 0;
    if (api().GetMultisampling(handle_, &samples))
        s += samples > 1 ? ", " + std::to_string(samples) + "x multisampling" : ", multisampling off";
    if (!Initiated()) return s + ", de-initialised";
    if (needsRecovery_) return s + ", waiting for a size to draw at";
    float pitch = 0, yaw = 0, fieldOfView = 0;
    if (api().GetCamera(handle_, &pitch, &yaw, &fieldOfView)) {
        char camera[64];
        std::snprintf(camera, sizeof camera, ", field of view %.1f deg", fieldOfView * 180 / 3.14159265);
        s += camera;
    }
    return s;
}

bool SpacePane::ResetView() {
    if (!Usable()) return false;
    if (!Expect(api().ResetCamera(handle_), "ResetCamera")) return false;
    // The demo's opening view, as Init shows it.
    TurnCamera();
    return true;
}

float SpacePane::FieldOfView() const {
    float pitch = 0, yaw = 0, fieldOfView = 0;
    return Available() && api().GetCamera(handle_, &pitch, &yaw, &fieldOfView) ? fieldOfView : 0.0f;
}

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

namespace {

const SpaceGraph* SpaceAt(const std::vector<int>& graphs, int index, int& id) {
    if (!InRange(graphs, index)) return nullptr;
    id = graphs[index];
    return &SpaceCatalogue()[id];
}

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
    SpaceCurveRange(id, *tMin, *tMax);
    Colour(graph, red, green, blue);
}

void SPACEPLOT_CALL SpacePane::OnUpdateParametricGraph3D(int index, double tMin, double tMax, double* points,
                                                         int count) {
    if (!theSpace || !points || count <= 0) return;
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
    SpaceSurfaceRange(id, *uMin, *uMax, *vMin, *vMax);
    Colour(graph, red, green, blue);
}

void SPACEPLOT_CALL SpacePane::OnUpdateParametricSurfaceGraph3D(int index, double uMin, double uMax, double vMin,
                                                                double vMax, double* points, int uCount,
                                                                int vCount) {
    if (!theSpace || !points || uCount <= 0 || vCount <= 0) return;
    const int id = InRange(theSpace->graphs_, index) ? theSpace->graphs_[index] : -1;
    SampleSpaceSurface(id, theSpace->phase_, uMin, uMax, vMin, vMax, points, uCount, vCount);
}

}  // namespace demo
