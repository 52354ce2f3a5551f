#include "Libraries.h"

namespace demo {
namespace {

template <class Fn>
bool Resolve(HMODULE module, const char* name, Fn& out, std::string& missing) {
    FARPROC proc = GetProcAddress(module, name);
    if (!proc) {
        missing += missing.empty() ? name : std::string(", ") + name;
        return false;
    }
    // GetProcAddress hands back a generic function pointer; the header's
    // declaration is the real type. The detour through void(*)() is the
    // conversion the compiler accepts without a cast-function-type warning.
    out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
    return true;
}

// Opens the DLL, resolves every export through `resolveAll`, and keeps the
// module only when none is missing.
template <class Api, class ResolveAll>
void Open(Library<Api>& library, const wchar_t* file, const char* name, ResolveAll resolveAll) {
    HMODULE module = LoadLibraryW(file);
    if (!module) {
        library.error = std::string("cannot load ") + name + " (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    std::string missing;
    resolveAll(module, missing);
    if (!missing.empty()) {
        FreeLibrary(module);
        library.api = Api{};
        library.error = std::string(name) + " lacks the exports " + missing;
        return;
    }
    library.module = module;
}

}  // namespace

void Load(Library<PlaneplotApi>& library) {
    Open(library, L"Planeplot.dll", "Planeplot.dll", [&](HMODULE module, std::string& missing) {
#define DEMO_RESOLVE(name) Resolve(module, "Planeplot_" #name, library.api.name, missing);
        DEMO_PLANEPLOT_EXPORTS(DEMO_RESOLVE)
#undef DEMO_RESOLVE
    });
}

void Load(Library<SpaceplotApi>& library) {
    Open(library, L"Spaceplot.dll", "Spaceplot.dll", [&](HMODULE module, std::string& missing) {
#define DEMO_RESOLVE(name) Resolve(module, "Spaceplot_" #name, library.api.name, missing);
        DEMO_SPACEPLOT_EXPORTS(DEMO_RESOLVE)
#undef DEMO_RESOLVE
    });
}

}  // namespace demo
