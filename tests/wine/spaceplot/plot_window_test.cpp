// Init on a handle that is no window (a window destroyed, a made-up value)
// fails with 0 in both libraries, and on a live window succeeds.

#include "planeplot/PlaneplotExports.h"
#include "spaceplot/SpaceplotExports.h"
#include "tests/wine/common/WineHost.h"

#include <cstdint>
#include <cstdio>

namespace {

// Runs the same checks on either library, since both export tables offer Create, Init and Destroy
// in the same form. Each Init gets a fresh drawer, so one refused window cannot influence the next
// case.
template <class Exports>
void CheckLibrary(const char* library, const wchar_t* dll, const char* dllName) {
    Exports api;
    HMODULE module = winhost::Open(dll, dllName, api);
    if (!module) return;
    char name[128];

    // The value outlives the inner scope, whose end destroys the window it named.
    HWND gone = nullptr;
    {
        winhost::Window window(0, 0, 100, 80);
        gone = window.Handle();
    }
    const struct {
        const char* what;
        void* window;
    } cases[] = {{"a destroyed window", gone}, {"a made-up handle", reinterpret_cast<void*>(std::uintptr_t{0x1234})}};
    for (const auto& c : cases) {
        void* handle = nullptr;
        const bool created = api.Create(&handle) == 1;
        // A failed Create gives -1, so it cannot pass for the 0 expected from Init.
        const int r = created ? api.Init(handle, c.window) : -1;
        std::snprintf(name, sizeof name, "%s: Init on %s fails", library, c.what);
        WINHOST_CHECKF(name, r == 0, "result %d", r);
        if (created) api.Destroy(handle);
    }
    // Made only after the loop, because Windows may reuse handle values and an earlier window
    // could bring `gone` back to life.
    winhost::Window window(0, 0, 100, 80);
    void* handle = nullptr;
    const int r = api.Create(&handle) == 1 ? api.Init(handle, window.Handle()) : -1;
    std::snprintf(name, sizeof name, "%s: Init on a live window succeeds", library);
    WINHOST_CHECKF(name, r == 1, "result %d", r);
    // Must precede FreeLibrary, as Destroy is code inside the module.
    if (handle) api.Destroy(handle);
    FreeLibrary(module);
}

}  // namespace

int main() {
    winhost::ReportCrashes();
    CheckLibrary<PlaneplotExports>("Planeplot", L"Planeplot.dll", "Planeplot.dll");
    CheckLibrary<SpaceplotExports>("Spaceplot", L"Spaceplot.dll", "Spaceplot.dll");
    return winhost::Finish();
}
