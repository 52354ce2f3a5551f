// The demo's scripted modes, which need no person: screenshots with a replayed
// pan, zoom, wheel and rotation checked through what the libraries report,
// and a stress run of deletes, drags, toggles, empty sizes and restarts.
// They drive the window as a person does, through its messages and keys.
#pragma once

#include <windows.h>

#include <string>

#include "App.h"

namespace demo {

class SelfTest {
public:
    explicit SelfTest(App& app);
    // Both return the process's exit code: 0 when every check passed.
    int RunScreenshots(const std::string& dir, bool drag);
    int RunStress(int cycles);

private:
    App& app_;
    PlanePane& plane_;
    SpacePane& space_;
    HWND hwnd_;

    void Key(WPARAM key) { app_.Key(key); }
    void Pump() { app_.Pump(); }
    void Quit() { app_.Quit(); }
    void Layout() { app_.Layout(); }
    void SizeForScene() { app_.SizeForScene(); }
    void Drag(Pane& pane, bool zoomButton, double fx, double fy, int dx, int dy, int steps);
    bool Save(HWND window, const std::string& dir, const char* name);
    void Check(bool ok, const std::string& what);
    void CheckConsistent(const char* when);
    void ResizePane(Pane& pane, int width, int height);
    void CheckStatusAfterShrinking();
    void CheckCatalogue(const char* when);
    void CheckSpaceKeys(const std::string& dir);
    void CheckColorMapKey(const std::string& dir);
    void CheckTraceKeys();
};

}  // namespace demo
