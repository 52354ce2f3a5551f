// Init on a handle that is no window (a window destroyed, a made-up value)
// fails with 0 in both libraries, and on a live window succeeds.

#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"
#include "tests/wine/common/WineHost.h"

#include <cstdint>

namespace {

struct Library {
    const char* name;
    const wchar_t* dll;
    const char* create;
    const char* init;
    const char* destroy;
};

using Create = int(__stdcall*)(void**);
using Init = int(__stdcall*)(void*, void*);
using Destroy = int(__stdcall*)(void*);

void CheckLibrary(const Library& lib) {
    HMODULE module = LoadLibraryW(lib.dll);
    char name[128];
    std::snprintf(name, sizeof name, "%s: loaded", lib.name);
    if (!WINHOST_CHECKF(name, module != nullptr, "error %lu", GetLastError())) return;
    const auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(module, lib.create)));
    const auto init = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(module, lib.init)));
    const auto destroy = reinterpret_cast<Destroy>(reinterpret_cast<void*>(GetProcAddress(module, lib.destroy)));
    std::snprintf(name, sizeof name, "%s: exports", lib.name);
    if (!WINHOST_CHECK(name, create && init && destroy)) return;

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
        const bool created = create(&handle) == 1;
        const int r = created ? init(handle, c.window) : -1;
        std::snprintf(name, sizeof name, "%s: Init on %s fails", lib.name, c.what);
        WINHOST_CHECKF(name, r == 0, "result %d", r);
        if (created) destroy(handle);
    }
    winhost::Window window(0, 0, 100, 80);
    void* handle = nullptr;
    const int r = create(&handle) == 1 ? init(handle, window.Handle()) : -1;
    std::snprintf(name, sizeof name, "%s: Init on a live window succeeds", lib.name);
    WINHOST_CHECKF(name, r == 1, "result %d", r);
    if (handle) destroy(handle);
    FreeLibrary(module);
}

}  // namespace

int main() {
    winhost::ReportCrashes();
    CheckLibrary(Library{"Planeplot", L"Planeplot.dll", "Planeplot_Create", "Planeplot_Init", "Planeplot_Destroy"});
    CheckLibrary(Library{"Spaceplot", L"Spaceplot.dll", "Spaceplot_Create", "Spaceplot_Init", "Spaceplot_Destroy"});
    return winhost::Finish();
}
