// A window host: one main window with a Planeplot pane (sin x) on the left
// and a Spaceplot pane (a ripple surface) on the right. Each pane creates its
// drawer, forwards paint, size, mouse and wheel messages to it, and destroys
// it with the window; nothing else. Copy it as the start of a host.
//
// The panes are child windows of the main window. Under Wine, what Direct2D
// and Direct3D present into a child window does not reach the screen; the
// drawers' default present mode finds such a window and copies each frame
// into it instead, so the host does nothing about it.
//
// `window_host --self-test` drags and wheels both panes through the same
// messages, then checks that each pane's pixels on the screen are the frame
// its drawer draws into memory, and exits with 0 only then.
#include <windows.h>
#include <windowsx.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <planeplot/planeplot.h>
#include <spaceplot/spaceplot.h>

namespace {

// ---- what the host computes: the libraries ask for every value ------------

void PLANEPLOT_CALL SampleSine(int, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = std::sin(xMin + i * (xMax - xMin) / count);
}

void SPACEPLOT_CALL SampleRipple(int, double xMin, double xMax, double yMin, double yMax, double* values,
                                 int xCount, int yCount) {
    for (int r = 0; r < yCount; ++r)
        for (int c = 0; c < xCount; ++c) {
            const double x = xMin + c * (xMax - xMin) / xCount, y = yMin + r * (yMax - yMin) / yCount;
            values[r * xCount + c] = 2 * std::cos(std::sqrt(x * x + y * y));
        }
}

// ---- a pane: one window, one drawer ------------------------------------------

// What a pane's window procedure calls: the setup of its library's drawer
// and the exports it forwards messages to. Both libraries give those the
// same types, so one window procedure serves both.
struct Pane {
    void* drawer = nullptr;
    HWND window = nullptr;
    bool (*create)(void** drawer, HWND window);
    int(PLANEPLOT_CALL* paint)(void*);
    int(PLANEPLOT_CALL* resize)(void*);
    int(PLANEPLOT_CALL* mouseDown)(void*, int, int, int, int);
    int(PLANEPLOT_CALL* mouseUp)(void*, int, int, int, int);
    int(PLANEPLOT_CALL* mouseMove)(void*, int, int, int);
    int(PLANEPLOT_CALL* mouseWheel)(void*, int, int, int);
    int(PLANEPLOT_CALL* destroy)(void*);
};

// Each drawer: create, register the callbacks, bind the window, add graphs.
bool CreatePlaneplot(void** drawer, HWND window) {
    return Planeplot_Create(drawer) && Planeplot_SetUpdateGraphCallback(*drawer, SampleSine) &&
           Planeplot_Init(*drawer, window) &&
           // Smooth drags under Wine, where every line costs; set on an initiated drawer.
           Planeplot_SetFastLines(*drawer, 1) && Planeplot_AddGraph(*drawer);
}

bool CreateSpaceplot(void** drawer, HWND window) {
    return Spaceplot_Create(drawer) && Spaceplot_SetUpdateFunctionGraphCallback(*drawer, SampleRipple) &&
           Spaceplot_Init(*drawer, window) && Spaceplot_AddGraph(*drawer);
}

Pane plane{nullptr, nullptr, CreatePlaneplot, Planeplot_HandlePaint, Planeplot_HandleResize,
           Planeplot_HandleMouseDown, Planeplot_HandleMouseUp, Planeplot_HandleMouseMove,
           Planeplot_HandleMouseWheel, Planeplot_Destroy};
Pane space{nullptr, nullptr, CreateSpaceplot, Spaceplot_HandlePaint, Spaceplot_HandleResize,
           Spaceplot_HandleMouseDown, Spaceplot_HandleMouseUp, Spaceplot_HandleMouseMove,
           Spaceplot_HandleMouseWheel, Spaceplot_Destroy};

// The two libraries share one mouse contract: the same codes drive both.
static_assert(PLANEPLOT_BUTTON_PAN == SPACEPLOT_BUTTON_ROTATE && PLANEPLOT_BUTTON_ZOOM == SPACEPLOT_BUTTON_ZOOM &&
              PLANEPLOT_HELD_PAN == SPACEPLOT_HELD_ROTATE && PLANEPLOT_HELD_ZOOM == SPACEPLOT_HELD_ZOOM);

int Button(bool left) { return left ? PLANEPLOT_BUTTON_PAN : PLANEPLOT_BUTTON_ZOOM; }

int Held(WPARAM keys) {
    return (keys & MK_LBUTTON ? PLANEPLOT_HELD_PAN : 0) | (keys & MK_RBUTTON ? PLANEPLOT_HELD_ZOOM : 0);
}

// WM_MOUSEWHEEL goes to the window with the focus and carries screen
// coordinates: it zooms the pane whose rectangle holds the pointer.
void Wheel(WPARAM wParam, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (Pane* pane : {&plane, &space}) {
        RECT rc;
        if (pane->drawer && GetWindowRect(pane->window, &rc) && PtInRect(&rc, p)) {
            ScreenToClient(pane->window, &p);
            pane->mouseWheel(pane->drawer, p.x, p.y, GET_WHEEL_DELTA_WPARAM(wParam));
            return;
        }
    }
}

LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    Pane* pane = reinterpret_cast<Pane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (pane && message == WM_CREATE) {
        pane->window = hwnd;
        // A drawer that fails leaves its pane blank and the host running: every
        // export on it returns 0 and changes nothing.
        if (!pane->create(&pane->drawer, hwnd)) std::printf("a drawer could not draw into its pane\n");
        return 0;
    }
    if (!pane || !pane->drawer) return DefWindowProcW(hwnd, message, wParam, lParam);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_ERASEBKGND: return 1;  // the drawer paints every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            pane->paint(pane->drawer);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SIZE: pane->resize(pane->drawer); return 0;  // the drawer reads the client size itself
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            SetCapture(hwnd);
            pane->mouseDown(pane->drawer, x, y, Button(message == WM_LBUTTONDOWN), 0);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            pane->mouseUp(pane->drawer, x, y, Button(message == WM_LBUTTONUP), 0);
            if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) ReleaseCapture();
            // A pan or rotation ends at a move without its button: send it now.
            pane->mouseMove(pane->drawer, x, y, Held(wParam));
            return 0;
        case WM_MOUSEMOVE:  // every move, buttons held or not: a drag's first step starts at the last one
            pane->mouseMove(pane->drawer, x, y, Held(wParam));
            return 0;
        case WM_MOUSEWHEEL: Wheel(wParam, lParam); return 0;
        case WM_DESTROY:  // the drawer lets go of the window while it still exists
            pane->destroy(pane->drawer);
            pane->drawer = nullptr;
            return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The left or right half of the main window's client area.
RECT PaneRect(HWND main, bool left) {
    RECT rc;
    GetClientRect(main, &rc);
    const int half = rc.right / 2;
    return left ? RECT{0, 0, half, rc.bottom} : RECT{half, 0, rc.right, rc.bottom};
}

void CreatePane(Pane& pane, HWND main, bool left) {
    const RECT r = PaneRect(main, left);
    CreateWindowExW(0, L"PlotPane", L"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    main, nullptr, GetModuleHandleW(nullptr), &pane);
}

// The panes share the main window's client area between them.
void Layout(HWND main) {
    for (Pane* pane : {&plane, &space}) {
        const RECT r = PaneRect(main, pane == &plane);
        if (pane->window) MoveWindow(pane->window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: Layout(hwnd); return 0;
        case WM_MOUSEWHEEL: Wheel(wParam, lParam); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// ---- the self-test: the same messages a user's mouse sends ----------------------

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void Drag(const Pane& pane, UINT down, UINT up, WPARAM held, int dx, int dy) {
    SendMessageW(pane.window, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    SendMessageW(pane.window, down, held, MAKELPARAM(40, 40));
    for (int step = 1; step <= 4; ++step)
        SendMessageW(pane.window, WM_MOUSEMOVE, held, MAKELPARAM(40 + step * dx, 40 + step * dy));
    SendMessageW(pane.window, up, 0, MAKELPARAM(40 + 4 * dx, 40 + 4 * dy));
}

void WheelNotch(HWND main, const Pane& pane) {
    RECT rc;
    GetWindowRect(pane.window, &rc);
    SendMessageW(main, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM((rc.left + rc.right) / 2, rc.top + 20));
}

// The pane's frame in memory equals its pixels on the screen once the last
// frame has been presented, which under Wine lags a little behind the call.
bool OnScreen(const Pane& pane, int (PLANEPLOT_CALL* render)(void*, void*, int, int, int), const char* name) {
    RECT rc;
    GetClientRect(pane.window, &rc);
    const int width = rc.right, height = rc.bottom, x = width / 4, y = height / 4;
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    if (render(pane.drawer, pixels.data(), width, height, 4 * width) != 1) {
        std::printf("FAILED: %s: the frame into memory\n", name);
        return false;
    }
    const unsigned char* p = &pixels[(std::size_t(y) * width + x) * 4];
    const COLORREF expected = RGB(p[2], p[1], p[0]);
    POINT at{x, y};
    ClientToScreen(pane.window, &at);
    COLORREF seen = CLR_INVALID;
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 250 && seen != expected; ++i) {  // at most about 5 s
        Pump();
        Sleep(20);
        seen = GetPixel(screen, at.x, at.y);
    }
    ReleaseDC(nullptr, screen);
    std::printf("%s: %s: pixel (%d, %d) is %d %d %d on the screen, %d %d %d in memory\n",
                seen == expected ? "ok" : "FAILED", name, x, y, GetRValue(seen), GetGValue(seen), GetBValue(seen),
                p[2], p[1], p[0]);
    return seen == expected;
}

int SelfTest(HWND main) {
    double before[4] = {}, after[4] = {};
    float camera0[3] = {}, camera1[3] = {};
    Pump();
    Planeplot_GetView(plane.drawer, &before[0], &before[1], &before[2], &before[3]);
    Spaceplot_GetCamera(space.drawer, &camera0[0], &camera0[1], &camera0[2]);
    Drag(plane, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 2);
    Drag(space, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 6, 3);
    WheelNotch(main, plane);
    WheelNotch(main, space);
    Planeplot_GetView(plane.drawer, &after[0], &after[1], &after[2], &after[3]);
    Spaceplot_GetCamera(space.drawer, &camera1[0], &camera1[1], &camera1[2]);
    PlaneplotBool fastLines = 0;
    const bool fast = Planeplot_GetFastLines(plane.drawer, &fastLines) && fastLines;
    std::printf("%s: the 2D pane draws with fast lines\n", fast ? "ok" : "FAILED");
    const bool panned = after[0] < before[0] && after[1] - after[0] < before[1] - before[0];
    const bool turned = camera1[1] != camera0[1] && camera1[2] < camera0[2];
    std::printf("%s: the 2D pane panned and zoomed\n%s: the 3D pane turned and zoomed\n", panned ? "ok" : "FAILED",
                turned ? "ok" : "FAILED");
    const bool planeShown = OnScreen(plane, Planeplot_RenderToBitmap, "Planeplot pane");
    const bool spaceShown = OnScreen(space, Spaceplot_RenderToBitmap, "Spaceplot pane");
    DestroyWindow(main);
    return fast && panned && turned && planeShown && spaceShown ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    WNDCLASSW pane{};
    pane.lpfnWndProc = PaneProc;
    pane.hInstance = instance;
    pane.hCursor = LoadCursor(nullptr, IDC_CROSS);
    pane.lpszClassName = L"PlotPane";
    WNDCLASSW main{};
    main.lpfnWndProc = MainProc;
    main.hInstance = instance;
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    main.lpszClassName = L"PlotMain";
    if (!RegisterClassW(&pane) || !RegisterClassW(&main)) return 1;

    RECT frame{0, 0, 640, 320};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(L"PlotMain", L"Planeplot and Spaceplot", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show);
    CreatePane(plane, hwnd, true);
    CreatePane(space, hwnd, false);
    if (std::strstr(commandLine, "--self-test")) return SelfTest(hwnd);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
