// A child window in direct mode (Planeplot_SetPresentMode and
// Spaceplot_SetPresentMode), both libraries: under Wine 8 what a window
// target or swap chain presents into a child never reaches the screen, which
// is why the automatic mode copies there. Checked, so that a Wine that
// presents into children is noticed: this check then fails, and the
// automatic choice can be narrowed. The same frame in copy mode on the same
// spot shows what the direct one would.

#include "planeplot/PlaneplotExports.h"
#include "spaceplot/SpaceplotExports.h"
#include "tests/wine/common/WineHost.h"

#include <string>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// One frame of an empty drawer on a fresh child window, in `mode`; the
// screen over it once it has held still.
template <class Exports>
winhost::Capture FrameInChild(Exports& api, int mode, bool& drawn) {
    winhost::Window window(0, 0, kWidth, kHeight);
    void* handle = nullptr;
    drawn = window && api.Create(&handle) == 1 && api.SetPresentMode(handle, mode) == 1 &&
            api.Init(handle, window.Handle()) == 1 && api.HandlePaint(handle) == 1;
    Sleep(300);
    const winhost::Capture seen = winhost::Settled(window.Handle());
    if (handle) {
        api.Deinit(handle);
        api.Destroy(handle);
    }
    return seen;
}

template <class Exports>
void CheckLibrary(const char* library, const wchar_t* dll, const char* dllName) {
    Exports api;
    HMODULE module = winhost::Open(dll, dllName, api);
    if (!module) return;
    bool copied = false, direct = false;
    winhost::ChildWindows() = winhost::ChildMode::Copy;
    const winhost::Capture copy = FrameInChild(api, 2, copied);
    winhost::ChildWindows() = winhost::ChildMode::Direct;
    const winhost::Capture shown = FrameInChild(api, 1, direct);
    winhost::ChildWindows() = winhost::ChildMode::None;
    const std::string prefix = library;
    WINHOST_CHECK((prefix + ": a frame in each mode").c_str(), copied && direct);
    const winhost::Rgb centre = copy.At(kWidth / 2, kHeight / 2), directCentre = shown.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF((prefix + ": a direct frame in a child stays off the screen under Wine").c_str(),
                   !winhost::Same(copy, shown), "copy (%d, %d, %d), direct (%d, %d, %d) at the centre", centre.r,
                   centre.g, centre.b, directCentre.r, directCentre.g, directCentre.b);
    FreeLibrary(module);
}

}  // namespace

int main() {
    winhost::ReportCrashes();
    if (!winhost::UnderWine()) {
        winhost::Note("not under Wine: direct frames reach child windows, nothing to show");
        return winhost::Finish();
    }
    CheckLibrary<PlaneplotExports>("Planeplot", L"Planeplot.dll", "Planeplot.dll");
    CheckLibrary<SpaceplotExports>("Spaceplot", L"Spaceplot.dll", "Spaceplot.dll");
    return winhost::Finish();
}
