#include "Panes.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

void Pane::CreateWindowIn(HWND parent) {
    // A child of the main window. The drawers' default present mode copies
    // each frame into a child's DC where presenting into it would not reach
    // the screen (under Wine), so the demo needs to know nothing of that.
    CreateWindowExW(0, kPaneClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent, nullptr,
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
            SendMessageW(GetParent(hwnd_), WM_APP, 0, reinterpret_cast<LPARAM>(this));  // becomes the active pane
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
        case WM_MOUSEWHEEL:  // the main window gives it to the pane under the pointer
            return SendMessageW(GetParent(hwnd_), message, wParam, lParam);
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

}  // namespace demo
