#include "Libraries.h"

namespace demo {
namespace {

template <class Api>
void Open(Library<Api>& library, const wchar_t* file, const char* name) {
    HMODULE module = LoadLibraryW(file);
    if (!module) {
        library.error = std::string("cannot load ") + name + " (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    // GetProcAddress hands back a generic function pointer; the table gives
    // each export the type of the header's declaration. void (*)() is the
    // detour the compiler takes without a cast-function-type warning.
    const std::string missing = library.api.Resolve(
        [module](const char* symbol) { return reinterpret_cast<void (*)()>(GetProcAddress(module, symbol)); });
    if (!missing.empty()) {
        FreeLibrary(module);
        library.api = Api{};
        library.error = std::string(name) + " lacks the exports" + missing;
        return;
    }
    library.module = module;
}

}  // namespace

void Load(Library<PlaneplotApi>& library) { Open(library, L"Planeplot.dll", "Planeplot.dll"); }

void Load(Library<SpaceplotApi>& library) { Open(library, L"Spaceplot.dll", "Spaceplot.dll"); }

}  // namespace demo
