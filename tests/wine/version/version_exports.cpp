// Each DLL next to this program, loaded by name, must report through its
// GetVersion export the version its public header announces, and refuse a
// null output without writing anything.

#include <windows.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "planeplot/PlaneplotExports.h"
#include "spaceplot/SpaceplotExports.h"
#include "tests/wine/common/Library.h"

namespace {

// Both counters are shared by every check in the run, and main turns them into the exit code once
// both DLLs are done.
int passed = 0, failed = 0;

void Check(bool ok, const std::string& dll, const std::string& what, const std::string& detail = {}) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s: %s%s%s\n", dll.c_str(), what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
}

using GetVersion = int(PLANEPLOT_CALL*)(int*, int*, int*);
// One GetVersion type serves both export tables only while the two headers agree on parameters and
// calling convention, so a header that drifts stops the build here. decltype does not evaluate its
// operand, so this adds no link-time reference to either DLL.
static_assert(std::is_same_v<decltype(&Planeplot_GetVersion), GetVersion> &&
                  std::is_same_v<decltype(&Spaceplot_GetVersion), GetVersion>,
              "the headers declare both exports with one shape");

struct Library {
    const wchar_t* file;
    const char* name;
    int major, minor, patch;
};

template <class Exports>
void CheckExport(const Library& library) {
    // The module must stay loaded until the last call through api, because the resolved pointers
    // lead into its code. That is why FreeLibrary comes at the very end.
    HMODULE module = LoadLibraryW(library.file);
    Check(module != nullptr, library.name, "loads", "error " + std::to_string(GetLastError()));
    if (!module) return;
    Exports api;
    const std::string unresolved = winhost::ResolveAll(module, api);
    Check(unresolved.empty(), library.name, "exports every name of its table", "missing:" + unresolved);
    const GetVersion getVersion = api.GetVersion;
    if (getVersion) {
        // The -1 start values show up in the failure text: a call that returns 0 and writes
        // nothing reads as "0, -1.-1.-1".
        int major = -1, minor = -1, patch = -1;
        const int result = getVersion(&major, &minor, &patch);
        const std::string seen = std::to_string(result) + ", " + std::to_string(major) + "." +
                                 std::to_string(minor) + "." + std::to_string(patch);
        Check(result == 1 && major == library.major && minor == library.minor && patch == library.patch,
              library.name, "GetVersion gives the header's version", seen);
        // Each pass nulls one of the three outputs. With missing = 1 the call gets &out[0],
        // nullptr, &out[2], and all of out must still hold -7, which catches an export that fills
        // the first output before it tests the second.
        for (int missing = 0; missing < 3; ++missing) {
            int out[3] = {-7, -7, -7};
            int* p[3] = {&out[0], &out[1], &out[2]};
            p[missing] = nullptr;
            const bool refused = getVersion(p[0], p[1], p[2]) == 0 && out[0] == -7 && out[1] == -7 && out[2] == -7;
            Check(refused, library.name, "GetVersion with null output " + std::to_string(missing) + " fails, writes nothing");
        }
    }
    FreeLibrary(module);
}

}  // namespace

int main() {
    CheckExport<PlaneplotExports>(
        {L"Planeplot.dll", "Planeplot.dll", PLANEPLOT_VERSION_MAJOR, PLANEPLOT_VERSION_MINOR, PLANEPLOT_VERSION_PATCH});
    CheckExport<SpaceplotExports>(
        {L"Spaceplot.dll", "Spaceplot.dll", SPACEPLOT_VERSION_MAJOR, SPACEPLOT_VERSION_MINOR, SPACEPLOT_VERSION_PATCH});
    std::printf("%d passed, %d failed\n", passed, failed);
    // A run in which nothing passed counts as a failure too.
    return failed || !passed ? 1 : 0;
}
