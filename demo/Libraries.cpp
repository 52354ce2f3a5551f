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

template <class Api>
void Finish(Library<Api>& library, HMODULE module, const char* dll, const std::string& missing) {
    if (!missing.empty()) {
        FreeLibrary(module);
        library.api = Api{};
        library.error = std::string(dll) + " lacks the exports " + missing;
        return;
    }
    library.module = module;
}

HMODULE Open(const wchar_t* dll, const char* name, std::string& error) {
    HMODULE module = LoadLibraryW(dll);
    if (!module) error = std::string("cannot load ") + name + " (error " + std::to_string(GetLastError()) + ")";
    return module;
}

}  // namespace

void Load(Library<PlaneplotApi>& library) {
    HMODULE module = Open(L"Planeplot.dll", "Planeplot.dll", library.error);
    if (!module) return;
    std::string missing;
#define DEMO_RESOLVE(name) Resolve(module, "Planeplot_" #name, library.api.name, missing);
    DEMO_PLANEPLOT_EXPORTS(DEMO_RESOLVE)
#undef DEMO_RESOLVE
    Finish(library, module, "Planeplot.dll", missing);
}

void Load(Library<SpaceplotApi>& library) {
    HMODULE module = Open(L"Spaceplot.dll", "Spaceplot.dll", library.error);
    if (!module) return;
    std::string missing;
#define DEMO_RESOLVE(name) Resolve(module, "Spaceplot_" #name, library.api.name, missing);
    DEMO_SPACEPLOT_EXPORTS(DEMO_RESOLVE)
#undef DEMO_RESOLVE
    Finish(library, module, "Spaceplot.dll", missing);
}

}  // namespace demo
