#pragma once

// The test window of a Win32 host: a visible popup whose client area is
// exactly the size asked for (or a child window filling such a popup), and
// the message pump.

#include <windows.h>

namespace winhost {

// Runs every message waiting for this thread's windows.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // The DLL under test paints every pixel; an erase would only race it.
        return 1;
    case WM_PAINT: {
        // Validate without drawing: the test decides when a frame is drawn.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// How a host's windows are made: top-level popups, or WS_CHILD windows each
// filling a popup of its own, the drawers in their default (automatic)
// present mode, or told copy or direct. Chosen once, from the command line
// (Library.h's TakeChildSwitch), before any window is made.
enum class ChildMode { None, Automatic, Copy, Direct };
inline ChildMode& ChildWindows() {
    static ChildMode mode = ChildMode::None;
    return mode;
}

// A WS_POPUP | WS_VISIBLE window: without a frame its client area is exactly
// width x height at (x, y) on the screen. Destroyed with the object.
class Window {
public:
    Window(int x, int y, int width, int height) {
        static const wchar_t* const className = L"WineHostTestWindow";
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof(existing);
        if (!GetClassInfoExW(instance, className, &existing)) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = TestWindowProc;
            wc.hInstance = instance;
            wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            wc.lpszClassName = className;
            RegisterClassExW(&wc);
        }
        if (ChildWindows() == ChildMode::None) {
            hwnd_ = CreateWindowExW(0, className, L"test", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                                    nullptr, instance, nullptr);
        } else {
            // The child covers its parent's client area exactly, so its pixels
            // are on the screen where the popup's would be.
            parent_ = CreateWindowExW(0, className, L"parent", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                                      nullptr, instance, nullptr);
            if (parent_) {
                hwnd_ = CreateWindowExW(0, className, L"test", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent_,
                                        nullptr, instance, nullptr);
            }
        }
        if (hwnd_) {
            UpdateWindow(hwnd_);
            PumpMessages();
        }
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (parent_) {
            DestroyWindow(parent_);  // and its child with it
            PumpMessages();
        } else if (hwnd_) {
            DestroyWindow(hwnd_);
            PumpMessages();
        }
    }

    HWND Handle() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    // Moves and resizes the window; the client area becomes width x height.
    void Resize(int width, int height) {
        if (parent_) {
            SetWindowPos(parent_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
    }

    SIZE ClientSize() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

private:
    HWND parent_ = nullptr;
    HWND hwnd_ = nullptr;
};

}  // namespace winhost
