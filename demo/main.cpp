// The demo host: one window with a 2D pane and a 3D pane side by side, a
// status strip with the keys, and three scripted modes that need no person
// (screenshots, a replayed drag, a stress run; SelfTest.cpp).
#include <windows.h>

#include <windowsx.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "App.h"
#include "Screen.h"
#include "SelfTest.h"

namespace demo {
namespace {

const wchar_t kMainClass[] = L"DemoMainWindow";

const char kUsage[] =
    "usage: demo.exe [--full] [--screenshots DIR [--drag]] [--stress [CYCLES]]\n"
    "  --full             start with the heavy scene (every 2D graph, larger panes, finer 3D grids)\n"
    "  --screenshots DIR  draw both panes, save demo.png, planeplot.png, spaceplot.png, spaceplot-axes.png and\n"
    "                     spaceplot-readable.png (axes and colour by height) in DIR, exit\n"
    "  --drag             with --screenshots: replay a pan, a zoom and a rotation, one picture after each\n"
    "  --stress [CYCLES]  drive the window through deletes, drags, toggles, zero sizes and CYCLES\n"
    "                     de-initialise/initialise rounds (default 20); exit 1 on any failure\n";

const char kKeys[] =
    "Tab: switch pane   A: add graph   D: delete last   C: delete all   I: de-initialise / initialise   "
    "U: change the graphs   P: proportional zoom   M: zoom to mouse   R: adaptive   F: fast lines   "
    "H: light / heavy scene   Home: reset the view   Q: 4x multisampling   K: colour by height   X: 3D axes   "
    "S: save pictures   L: light / dark   Esc: quit.   "
    "Left drag pans (2D) or rotates (3D); right drag and the wheel (3D) zoom.   "
    "T: 2D trace   arrows, PgUp/PgDn: move it.";

App* theApp = nullptr;

// ---- Theme and dpi ----------------------------------------------------------

// Windows apps follow the "apps" mode of the system: the value 0 means dark;
// no value (older systems, Wine) means light.
bool SystemUsesDarkTheme() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 1, size = sizeof value, type = 0;
    const bool read = RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                       &size) == ERROR_SUCCESS &&
                      type == REG_DWORD;
    RegCloseKey(key);
    return read && value == 0;
}

// The window's dpi: GetDpiForWindow where the system has it (Windows 10
// 1607 on), found at run time; else the screen's.
UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(hwnd)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, absent from older headers

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (theApp) return theApp->Handle(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

bool App::Create(HINSTANCE instance, const Options& options) {
    scripted_ = !options.screenshots.empty() || options.stressCycles > 0;
    scene_ = options.full ? Scene::Full : Scene::Light;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    RegisterClassW(&wc);
    Pane::RegisterClass(instance);

    // Scripted runs use a borderless window at the screen's corner: its client
    // area is exactly its size and nothing covers it while pixels are read.
    // The panes are children: the main window's own erase leaves them alone.
    const DWORD style = (scripted_ ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPCHILDREN;
    hwnd_ = CreateWindowExW(0, kMainClass, L"Planeplot and Spaceplot demo", style, scripted_ ? 0 : CW_USEDEFAULT,
                            scripted_ ? 0 : CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, nullptr);
    if (!hwnd_) return false;
    plane_.CreateWindowIn(hwnd_);
    space_.CreateWindowIn(hwnd_);
    plane_.SetScene(scene_);
    space_.SetScene(scene_);
    // Scripted runs draw the original pictures whatever the system's mode.
    dark_ = !scripted_ && SystemUsesDarkTheme();
    if (dark_) ApplyTheme();
    if (const UINT dpi = WindowDpi(hwnd_); dpi != 96) ApplyDpi(dpi);
    SizeForScene();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);  // the keys work before the first click
    UpdateWindow(hwnd_);
    // The drawers start once the windows are on the screen: under Wine a
    // frame presented right after a window is mapped can be cleared again.
    plane_.Init();
    space_.Init();
    InvalidateRect(hwnd_, nullptr, TRUE);
    Pump();
    return true;
}

void App::SizeForScene() {
    const SIZE pane = PaneSize(scene_);
    RECT rc{0, 0, 2 * pane.cx, pane.cy + kStatusHeight};
    AdjustWindowRect(&rc, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE);
    SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER);
    Layout();
}

void App::Layout() {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    const int width = rc.right, height = rc.bottom > kStatusHeight ? rc.bottom - kStatusHeight : 0;
    MoveWindow(plane_.Window(), 0, 0, width / 2, height, TRUE);
    MoveWindow(space_.Window(), width / 2, 0, width - width / 2, height, TRUE);
}

void App::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to take: put it back for the message loop (an Esc
            // handled here during start-up would otherwise leave the loop
            // waiting for good after the window has gone).
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void App::Quit() {
    // The drawers let go of the panes while these still exist, and the
    // windows go with the process: hiding or destroying each of them waits
    // for a window manager to withdraw it, 2 s a window under Wine when none
    // answers (6 s on the screen after Esc).
    plane_.Shutdown();
    space_.Shutdown();
    PostQuitMessage(0);
}

int App::RunInteractive() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return Results().failures ? 1 : 0;
}

void App::ApplyTheme() {
    const PlaneplotColors plane = dark_ ? PlaneplotColors PLANEPLOT_COLORS_DARK : PlaneplotColors PLANEPLOT_COLORS_ORIGINAL;
    const SpaceplotColors space = dark_ ? SpaceplotColors SPACEPLOT_COLORS_DARK : SpaceplotColors SPACEPLOT_COLORS_ORIGINAL;
    plane_.SetColors(plane);
    space_.SetColors(space);
    message_ = dark_ ? "dark theme" : "light theme";
}

void App::ApplyDpi(UINT dpi) {
    plane_.SetDpi(static_cast<float>(dpi));
    space_.SetDpi(static_cast<float>(dpi));
}

void App::OnKey(WPARAM key) {
    switch (key) {
        case VK_TAB: active_ = active_ == &plane_ ? static_cast<Pane*>(&space_) : &plane_; break;
        case 'A': active_->AddNext(); break;
        case 'D':
        case VK_DELETE: active_->DeleteLast(); break;
        case 'C': active_->DeleteAll(); break;
        case 'I': active_->ToggleInit(); break;
        case 'U': active_->Refresh(); break;
        case 'P': plane_.ToggleProportionalZoom(); break;
        case 'M': plane_.ToggleZoomToMouse(); break;
        case 'R': plane_.ToggleAdaptiveSampling(); break;
        case 'F': plane_.ToggleFastLines(); break;
        case 'H':
            scene_ = scene_ == Scene::Light ? Scene::Full : Scene::Light;
            SizeForScene();
            plane_.SetScene(scene_);
            space_.SetScene(scene_);
            break;
        case VK_HOME:
            message_ = active_->ResetView() ? std::string(active_->Title()) + " view reset"
                                            : std::string(active_->Title()) + " pane: no view to reset";
            break;
        case 'Q': space_.ToggleMultisampling(); break;
        case 'K': space_.CycleColorMap(); break;
        case 'X': space_.ToggleAxes(); break;
        case 'S': SavePictures(); break;
        case 'L': dark_ = !dark_, ApplyTheme(); break;
        // The 2D trace, whichever pane is active: the arrow keys belong to no other.
        case 'T':
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: plane_.TraceKey(key); break;
        case VK_ESCAPE: Quit(); return;
        default: return;
    }
    InvalidateStatus();
}

void App::InvalidateStatus() {
    RECT status{};
    GetClientRect(hwnd_, &status);
    status.top = status.bottom - kStatusHeight;
    InvalidateRect(hwnd_, &status, TRUE);
}

// Each pane that can draw into memory saves its picture next to the
// executable; a pane whose library cannot yet is left out.
void App::SavePictures() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    const struct {
        Pane* pane;
        const char* file;
    } pictures[] = {
        {&plane_, "planeplot-picture.png"},
        {&space_, "spaceplot-picture.png"},
    };
    message_.clear();
    for (const auto& p : pictures) {
        Picture picture;
        const std::string file = folder + p.file;
        const bool saved = p.pane->TakePicture(picture) && SavePng(picture, file);
        const std::string what = saved ? "saved " + file : std::string("could not save the ") + p.pane->Title() + " picture";
        Results().Note(what);
        message_ += (message_.empty() ? "" : "; ") + what;
    }
}

// The pane whose rectangle holds the point. Not WindowFromPoint: under Wine
// the windows of other programs on other displays share the desktop's
// coordinates and may be reported there instead.
Pane* App::PaneAt(POINT screen) {
    for (Pane* pane : {static_cast<Pane*>(&plane_), static_cast<Pane*>(&space_)}) {
        RECT rect{};
        if (GetWindowRect(pane->Window(), &rect) && PtInRect(&rect, screen)) return pane;
    }
    return nullptr;
}

void App::PaintStatus(HDC dc) {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    rc.top = rc.bottom - kStatusHeight;
    FillRect(dc, &rc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const std::string state = std::string(active_ == &plane_ ? "> " : "  ") + plane_.Status() + "    " +
                              (active_ == &space_ ? "> " : "  ") + space_.Status() +
                              (message_.empty() ? "" : "    " + message_);
    RECT line = rc;
    line.left += 4;
    DrawTextA(dc, state.c_str(), -1, &line, DT_SINGLELINE | DT_TOP);
    line.top += 14;
    DrawTextA(dc, kKeys, -1, &line, DT_WORDBREAK | DT_TOP);
}

LRESULT App::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The strip moves with the bottom edge: a smaller window would
            // otherwise show it blank until it grows again.
            Layout();
            InvalidateStatus();
            return 0;
        case kDpiChanged: {
            // The drawers first, then the size the system suggests for the new dpi.
            ApplyDpi(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_KEYDOWN: OnKey(wParam); return 0;
        case WM_MOUSEWHEEL: {
            // The wheel goes to the focus window; it zooms the pane under the
            // pointer. Its coordinates are the screen's.
            const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (Pane* pane = PaneAt(screen)) {
                pane->Wheel(screen, GET_WHEEL_DELTA_WPARAM(wParam));
                InvalidateStatus();
            }
            return 0;
        }
        case WM_CLOSE: Quit(); return 0;
        case WM_APP: active_ = reinterpret_cast<Pane*>(lParam); InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            PaintStatus(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            // The drawers let go of the windows while they still exist.
            plane_.Shutdown();
            space_.Shutdown();
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* e) {
    std::fprintf(stderr, "demo: FAILED: crashed with exception 0x%08lx at %p\n", e->ExceptionRecord->ExceptionCode,
                 e->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ExitProcess(3);
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full") {
            options.full = true;
        } else if (arg == "--drag") {
            options.drag = true;
        } else if (arg == "--screenshots" && i + 1 < argc) {
            options.screenshots = argv[++i];
        } else if (arg == "--stress") {
            options.stressCycles = 20;
            if (i + 1 < argc && argv[i + 1][0] != '-') options.stressCycles = std::atoi(argv[++i]);
            if (options.stressCycles <= 0) return false;
        } else {
            return false;
        }
    }
    return !(options.drag && options.screenshots.empty()) && !(options.stressCycles && !options.screenshots.empty());
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
    demo::Options options;
    if (!demo::Parse(argc, argv, options)) {
        std::fputs(demo::kUsage, stderr);
        return 2;
    }
    // A scripted run reports a crash and ends, rather than wait for a debugger.
    if (!options.screenshots.empty() || options.stressCycles > 0)
        SetUnhandledExceptionFilter(demo::ReportCrash);
    demo::App app;
    demo::theApp = &app;
    if (!app.Create(GetModuleHandleW(nullptr), options)) {
        std::fputs("demo: cannot create the window\n", stderr);
        return 1;
    }
    if (!options.screenshots.empty()) return demo::SelfTest(app).RunScreenshots(options.screenshots, options.drag);
    if (options.stressCycles > 0) return demo::SelfTest(app).RunStress(options.stressCycles);
    return app.RunInteractive();
}
