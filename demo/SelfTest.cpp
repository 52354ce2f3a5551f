#include "SelfTest.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Screen.h"

namespace demo {
namespace {

std::size_t CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PagefileUsage : 0;
}

}  // namespace

SelfTest::SelfTest(App& app) : app_(app), plane_(app.Plane()), space_(app.Space()), hwnd_(app.Window()) {}

void SelfTest::Check(bool ok, const std::string& what) {
    if (!ok) Results().Fail(what);
}

// A drag as a person makes it: the pointer arrives, the button goes down, the
// pointer moves in steps with the button held, the button comes up.
void SelfTest::Drag(Pane& pane, bool zoomButton, double fx, double fy, int dx, int dy, int steps) {
    RECT rc{};
    GetClientRect(pane.Window(), &rc);
    const int x0 = static_cast<int>(rc.right * fx), y0 = static_cast<int>(rc.bottom * fy);
    const WPARAM held = zoomButton ? MK_RBUTTON : MK_LBUTTON;
    HWND w = pane.Window();
    SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
    SendMessageW(w, zoomButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, held, MAKELPARAM(x0, y0));
    for (int i = 1; i <= steps; ++i)
        SendMessageW(w, WM_MOUSEMOVE, held, MAKELPARAM(x0 + dx * i / steps, y0 + dy * i / steps));
    SendMessageW(w, zoomButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(x0 + dx, y0 + dy));
    Pump();
}

bool SelfTest::Save(HWND window, const std::string& dir, const char* name) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const std::string path = dir + "/" + name;
    const Picture picture = CaptureClient(window);
    const bool saved = picture.width > 0 && SavePng(picture, path);
    if (saved)
        Results().Note("saved " + path);
    else
        Results().Fail("cannot save " + path);
    return saved;
}

int SelfTest::RunScreenshots(const std::string& dir, bool drag) {
    CreateDirectoryA(dir.c_str(), nullptr);
    Check(plane_.Initiated() && space_.Initiated(), "both drawers are initiated");
    Save(hwnd_, dir, "demo.png");
    Save(plane_.Window(), dir, "planeplot.png");
    Key('R');  // the same picture with adaptive sampling off, for the before and after
    Save(plane_.Window(), dir, "planeplot-adaptive-off.png");
    Key('R');
    Save(space_.Window(), dir, "spaceplot.png");
    CheckColorMapKey(dir);
    Key('L');  // both panes in the dark theme, then back
    Save(plane_.Window(), dir, "planeplot-dark.png");
    Save(space_.Window(), dir, "spaceplot-dark.png");
    Key('L');
    Key('X');  // the same scene with the axes box
    Save(space_.Window(), dir, "spaceplot-axes.png");
    Key('K');  // and coloured by height too: the scene a reader can read values off
    Check(space_.ColorMap() == SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW, "K with the axes on colours by height");
    {
        // Ten notches out, so that the whole box and its labels are in the picture.
        RECT pane{};
        GetWindowRect(space_.Window(), &pane);
        const LPARAM centre = MAKELPARAM((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2);
        for (int notch = 0; notch < 10; ++notch) SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), centre);
        Pump();
    }
    Save(space_.Window(), dir, "spaceplot-readable.png");
    app_.Activate(space_);
    Key(VK_HOME);
    Key('K');
    Key('K');
    Key('X');
    CheckStatusAfterShrinking();
    if (drag) {
        // The 2D steps are checked through what the library then asks for:
        // the x range of the function samples.
        const PlanePane::Sampling start = plane_.LastSampling();
        Drag(plane_, false, 0.3, 0.5, 90, 40, 6);  // the drawing follows the pointer right and down
        Save(plane_.Window(), dir, "planeplot-pan.png");
        const PlanePane::Sampling panned = plane_.LastSampling();
        const double pixel = (start.xMax - start.xMin) / start.count;
        const double shift = (start.xMin - panned.xMin) / pixel;
        Check(start.count > 0 && shift > 89.5 && shift < 90.5,
              "a pan 90 pixels to the right shows the plane 90 pixels further left (moved " +
                  std::to_string(shift) + ")");
        Drag(plane_, true, 0.5, 0.5, 0, -60, 6);  // upwards zooms in
        Save(plane_.Window(), dir, "planeplot-zoom.png");
        const PlanePane::Sampling zoomed = plane_.LastSampling();
        // 60 pixels up are 60 steps of 1/1.01 about the window's centre.
        const double ratio = (zoomed.xMax - zoomed.xMin) / (panned.xMax - panned.xMin);
        const double expected = std::pow(1.0 / PLANEPLOT_ZOOM_STEP, 60);
        const double centreShift = ((zoomed.xMin + zoomed.xMax) - (panned.xMin + panned.xMax)) / 2 / pixel;
        Check(ratio > expected * 0.999 && ratio < expected * 1.001 && std::fabs(centreShift) < 1,
              "a zoom 60 pixels up narrows the x range to 1.01^-60 about the centre (ratio " +
                  std::to_string(ratio) + ", centre moved " + std::to_string(centreShift) + " pixels)");
        // A wheel notch as the system sends it: to the window with the focus,
        // at the pointer's screen position, here with the window away from the
        // screen's corner so that screen and client coordinates differ. Ten
        // steps in about the pointer.
        SetWindowPos(hwnd_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
        const PlanePane::Sampling unwheeled = plane_.LastSampling();
        POINT at{static_cast<LONG>(unwheeled.count - 1) / 4, 40};
        ClientToScreen(plane_.Window(), &at);
        SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(at.x, at.y));
        Pump();
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
        const PlanePane::Sampling wheeled = plane_.LastSampling();
        const double wheelRatio = (wheeled.xMax - wheeled.xMin) / (unwheeled.xMax - unwheeled.xMin);
        const double anchorShift =
            ((wheeled.xMin * 3 + wheeled.xMax) - (unwheeled.xMin * 3 + unwheeled.xMax)) / 4 / pixel;
        Check(std::fabs(wheelRatio / std::pow(1.0 / PLANEPLOT_ZOOM_STEP, 10) - 1) < 1e-9 &&
                  std::fabs(anchorShift) < 1e-6,
              "a wheel notch narrows the 2D x range to 1.01^-10 about the pointer (ratio " +
                  std::to_string(wheelRatio) + ", the pointer's x moved " + std::to_string(anchorShift) + " pixels)");
        app_.Activate(plane_);  // Home acts on the active pane, as after a click in it
        Key(VK_HOME);
        const PlanePane::Sampling home = plane_.LastSampling();
        Check(home.xMin == start.xMin && home.xMax == start.xMax, "Home gives the first 2D view back");
        CheckTraceKeys();
        Drag(space_, false, 0.5, 0.5, 60, 30, 6);  // turns the scene and looks down on it
        Save(space_.Window(), dir, "spaceplot-rotate.png");
        Drag(space_, true, 0.5, 0.5, 0, -60, 6);  // upwards narrows the field of view
        Save(space_.Window(), dir, "spaceplot-zoom.png");
        CheckSpaceKeys(dir);
    }
    Quit();
    Pump();
    return Results().failures ? 1 : 0;
}

// The status strip, read from the screen after the window lost 60 pixels of
// height: mostly its face colour, with the dark pixels of its text.
void SelfTest::CheckStatusAfterShrinking() {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - 60,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    UpdateWindow(hwnd_);  // paints what is invalid, and only that
    Pump();
    const Picture picture = CaptureClient(hwnd_);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int faced = 0, dark = 0, total = 0;
    for (int y = picture.height - kStatusHeight; y >= 0 && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x, ++total) {
            std::uint8_t c[3] = {0, 0, 0};
            picture.At(x, y, c);
            faced += c[0] == GetRValue(face) && c[1] == GetGValue(face) && c[2] == GetBValue(face);
            dark += c[0] + c[1] + c[2] < 200;
        }
    }
    Check(total > 0 && faced > total / 2 && dark > 50,
          "the status strip is drawn after the window shrinks (" + std::to_string(faced) + " of " +
              std::to_string(total) + " pixels in its face colour, " + std::to_string(dark) + " dark)");
    SizeForScene();
    Pump();
}

// The wheel over the 3D pane, Home, Q and S, as a person uses them: each
// checked through what the library then reports, and S through its file.
void SelfTest::CheckSpaceKeys(const std::string& dir) {
    RECT pane{};
    GetWindowRect(space_.Window(), &pane);
    const LPARAM centre = MAKELPARAM((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2);
    const float before = space_.FieldOfView();
    // Two half notches: one notch of zoom, ten steps of 1/1.005.
    SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), centre);
    SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), centre);
    Pump();
    const double ratio = before > 0 ? space_.FieldOfView() / before : 0;
    Check(std::fabs(ratio - std::pow(1.005, -10)) < 1e-5,
          "a notch of the wheel over the 3D pane narrows its view by 1.005^-10 (ratio " + std::to_string(ratio) + ")");
    Save(space_.Window(), dir, "spaceplot-wheel.png");
    app_.Activate(space_);  // Home acts on the active pane, as after a click in it
    Key(VK_HOME);
    Check(std::fabs(space_.FieldOfView() - 0.7853982f) < 1e-6f, "Home gives the 3D camera's field of view back");
    Key('Q');
    Check(space_.Multisampling() == 4, "Q turns 4x multisampling on (reported " +
                                           std::to_string(space_.Multisampling()) + ")");
    Save(space_.Window(), dir, "spaceplot-4x.png");
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, n);
    file = file.substr(0, file.find_last_of("\\/") + 1) + "spaceplot-picture.png";
    DeleteFileA(file.c_str());
    Key('S');
    const DWORD attributes = GetFileAttributesA(file.c_str());
    Check(attributes != INVALID_FILE_ATTRIBUTES, "S saves " + file);
    if (attributes != INVALID_FILE_ATTRIBUTES) CopyFileA(file.c_str(), (dir + "/spaceplot-picture.png").c_str(), FALSE);
    Key('Q');
    Check(space_.Multisampling() == 1, "Q turns multisampling off again");
}

// K cycles the 3D pane through the colour maps and back to off.
void SelfTest::CheckColorMapKey(const std::string& dir) {
    Key('K');
    Check(space_.ColorMap() == SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW,
          "K colours the 3D surfaces by height (map " + std::to_string(space_.ColorMap()) + ")");
    Save(space_.Window(), dir, "spaceplot-colormap.png");
    Key('K');
    Key('K');
    Check(space_.ColorMap() == SPACEPLOT_COLOR_MAP_OFF, "K after the last map turns colour by height off");
}

// The 2D trace's keys, checked through the status strip's text, which the
// trace callback writes.
void SelfTest::CheckTraceKeys() {
    const auto has = [this](const char* text) { return plane_.Status().find(text) != std::string::npos; };
    Key('T');
    Check(has("trace on"), "T turns the 2D trace on: " + plane_.Status());
    Key(VK_RIGHT);
    const std::string first = plane_.Status();
    Check(has("traced "), "Right starts the trace on the first graph: " + first);
    Key(VK_UP);
    Check(has("traced ") && plane_.Status() != first, "Up moves the trace on: " + plane_.Status());
    Key(VK_NEXT);
    Check(has("traced ") && plane_.Status() != first, "Page Down traces the next graph: " + plane_.Status());
    Key('T');
    Check(has("trace off") && !has("traced "), "T turns the trace off and the traced value goes: " + plane_.Status());
}

// No graph twice in a pane while its catalogue still has one it does not show.
void SelfTest::CheckCatalogue(const char* when) {
    const auto once = [](const std::vector<int>& graphs) {
        for (std::size_t i = 0; i < graphs.size(); ++i)
            if (std::count(graphs.begin(), graphs.end(), graphs[i]) > 1) return false;
        return true;
    };
    Check(once(plane_.Graphs()), std::string("2D graphs all different ") + when);
    Check(once(space_.Graphs()), std::string("3D graphs all different ") + when);
}

void SelfTest::ResizePane(Pane& pane, int width, int height) {
    SetWindowPos(pane.Window(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

void SelfTest::CheckConsistent(const char* when) {
    const int count = plane_.LibraryGraphCount();
    if (plane_.Initiated())
        Check(count == plane_.HostGraphCount(), std::string("2D graph lists agree ") + when + " (library " +
                                                    std::to_string(count) + ", host " +
                                                    std::to_string(plane_.HostGraphCount()) + ")");
}

int SelfTest::RunStress(int cycles) {
    Check(plane_.Available() && space_.Available(), "both libraries are loaded");
    if (Results().failures) return 1;
    const SIZE size = App::PaneSize(app_.CurrentScene());

    // Adds after deletes take the graphs the panes do not show.
    Results().Note("stress: adding after deleting");
    Key('A'), Key('A'), Key('A'), Key('D'), Key('A');
    Key(VK_TAB), Key('D'), Key('A'), Key(VK_TAB);
    CheckCatalogue("after adding what was deleted");

    // Every graph of the catalogue, then drags with toggles in the middle.
    Results().Note("stress: adding graphs, dragging with toggles");
    for (int i = 0; i < 6; ++i) Key('A'), Key(VK_TAB), Key('A'), Key(VK_TAB);
    CheckConsistent("after adding");
    HWND planeWindow = plane_.Window(), spaceWindow = space_.Window();
    SendMessageW(planeWindow, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    SendMessageW(planeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    SendMessageW(planeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 105));
    Key('P'), Key('M');
    SendMessageW(planeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 110));
    Key('I');  // de-initialised in the middle of the drag
    SendMessageW(planeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(125, 115));
    Key('I');
    SendMessageW(planeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 120));
    SendMessageW(planeWindow, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(130, 120));
    SendMessageW(planeWindow, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(130, 90));
    SendMessageW(planeWindow, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(130, 90));
    SendMessageW(planeWindow, WM_RBUTTONUP, 0, MAKELPARAM(130, 90));
    Key('P'), Key('M');
    Key(VK_TAB);
    SendMessageW(spaceWindow, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    SendMessageW(spaceWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    SendMessageW(spaceWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 160));
    Key('I');
    SendMessageW(spaceWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 170));
    Key('I');
    SendMessageW(spaceWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(160, 150));
    Key('H');  // the heavy scene and back, with the button still down
    SendMessageW(spaceWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(170, 140));
    Key('H');
    SendMessageW(spaceWindow, WM_LBUTTONUP, 0, MAKELPARAM(170, 140));
    Drag(space_, true, 0.5, 0.5, 30, 200, 4);  // zooms far out
    Drag(space_, true, 0.5, 0.5, 0, -400, 4);  // and far in
    Pump();
    CheckConsistent("after the drags");

    // Every graph deleted, then a drag and a paint on the empty panes.
    Results().Note("stress: deleting every graph");
    Key('C'), Key('D'), Key(VK_TAB), Key('C'), Key('D');
    Check(plane_.HostGraphCount() == 0 && space_.HostGraphCount() == 0, "every graph deleted");
    CheckConsistent("after deleting everything");
    Drag(plane_, false, 0.5, 0.5, 40, 40, 3);
    Drag(space_, false, 0.5, 0.5, 40, 40, 3);
    Key('A'), Key(VK_TAB), Key('A');

    // Client areas of no width, no height, and neither, with drags on them.
    const SIZE empties[] = {{0, size.cy}, {size.cx, 0}, {0, 0}};
    for (const SIZE& empty : empties) {
        Results().Note("stress: client areas of " + std::to_string(empty.cx) + " x " + std::to_string(empty.cy));
        ResizePane(plane_, empty.cx, empty.cy);
        ResizePane(space_, empty.cx, empty.cy);
        Results().Note("stress: dragging on them");
        Drag(plane_, false, 0.5, 0.5, 10, 10, 2);
        Drag(space_, true, 0.5, 0.5, 10, 10, 2);
        Key('U');
        Results().Note("stress: painting them");
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Results().Note("stress: restoring the size");
        ResizePane(plane_, size.cx, size.cy);
        ResizePane(space_, size.cx, size.cy);
    }
    Layout();
    Pump();

    // De-initialise and initialise both drawers again and again. Memory is
    // reported, not judged: Wine's Direct2D and Direct3D keep several MiB of
    // every device that was created and released, and its handle and GDI
    // counters read zero, so a leak of the libraries' own objects is caught
    // by their reference-counting tests instead.
    Results().Note("stress: de-initialising and initialising");
    const std::size_t before = CommittedBytes();
    for (int i = 0; i < cycles; ++i) Key('I'), Key('I'), Key(VK_TAB), Key('I'), Key('I'), Key(VK_TAB);
    Results().Note("committed memory grew by " + std::to_string((static_cast<long long>(CommittedBytes()) -
                                                                   static_cast<long long>(before)) / 1024) +
                   " KiB over " + std::to_string(cycles) + " rounds");

    // Still drawing after all that: the 3D background's top row is its own colour.
    Check(plane_.Initiated() && space_.Initiated(), "both drawers initiated at the end");
    CheckConsistent("at the end");
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const Picture picture = CaptureClient(space_.Window());
    std::uint8_t top[3] = {0, 0, 0};
    const bool read = picture.At(picture.width / 2, 0, top);
    const auto within = [](int value, int expected) { return value >= expected - 8 && value <= expected + 8; };
    Check(read && within(top[0], 232) && within(top[1], 242) && within(top[2], 247),
          "3D pane draws its background after the stress (top row " + std::to_string(top[0]) + ", " +
              std::to_string(top[1]) + ", " + std::to_string(top[2]) + ")");

    Quit();
    Pump();
    std::printf("stress: %s (%d failure%s)\n", Results().failures ? "FAILED" : "passed", Results().failures,
                Results().failures == 1 ? "" : "s");
    return Results().failures ? 1 : 0;
}

}  // namespace demo
