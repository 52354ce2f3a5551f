// The demo's one window: a 2D pane and a 3D pane side by side above a status
// strip with the keys. main.cpp runs it for a person; SelfTest.h drives it
// with no person there.
#pragma once

#include <windows.h>

#include <string>

#include "Libraries.h"
#include "Panes.h"
#include "PlanePane.h"
#include "SpacePane.h"

namespace demo {

constexpr int kStatusHeight = 54;  // the states and two lines of keys

struct Options {
    bool full = false;
    std::string screenshots;
    bool drag = false;
    int stressCycles = 0;
};

class App {
public:
    App() : plane_(planeLibrary_), space_(spaceLibrary_) {}

    bool Create(HINSTANCE instance, const Options& options);
    int RunInteractive();
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // What the scripted modes (SelfTest.h) drive: the window, its panes, and
    // the keys as a person presses them.
    HWND Window() const { return hwnd_; }
    PlanePane& Plane() { return plane_; }
    SpacePane& Space() { return space_; }
    Scene CurrentScene() const { return scene_; }
    void Activate(Pane& pane) { active_ = &pane; }
    void Key(WPARAM key) { SendMessageW(hwnd_, WM_KEYDOWN, key, 0), Pump(); }
    void Pump();
    void Quit();
    void Layout();
    void SizeForScene();
    static SIZE PaneSize(Scene scene) { return scene == Scene::Full ? SIZE{640, 480} : SIZE{320, 240}; }

private:
    // Loaded before the panes are constructed (member order matters here).
    struct Loader {
        Loader(Library<PlaneplotApi>& plane, Library<SpaceplotApi>& space) {
            Load(plane);
            Load(space);
        }
    };
    Library<PlaneplotApi> planeLibrary_;
    Library<SpaceplotApi> spaceLibrary_;
    Loader loader_{planeLibrary_, spaceLibrary_};
    PlanePane plane_;
    SpacePane space_;
    Pane* active_ = &plane_;
    Scene scene_ = Scene::Light;
    HWND hwnd_ = nullptr;
    bool scripted_ = false;
    std::string message_;  // the outcome of the last key, shown in the status strip

    // Theme and dpi: the system's dark mode at start and T to toggle; the
    // window's dpi at start and on every WM_DPICHANGED.
    bool dark_ = false;
    void ApplyTheme();
    void ApplyDpi(UINT dpi);

    void OnKey(WPARAM key);
    void PaintStatus(HDC dc);
    void InvalidateStatus();
    void SavePictures();
    Pane* PaneAt(POINT screen);
};

}  // namespace demo
