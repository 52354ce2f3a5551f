// The two plotting DLLs, loaded by name at run time the way a host that ships
// them next to its executable would. Every export is resolved up front, so a
// missing one is reported once, at load, instead of crashing at first use.
#pragma once

#include <windows.h>

#include <string>

#include "planeplot/PlaneplotExports.h"
#include "spaceplot/SpaceplotExports.h"

namespace demo {

// One pointer per export, typed from the public header's own declaration.
using PlaneplotApi = PlaneplotExports;
using SpaceplotApi = SpaceplotExports;

// A loaded DLL and its exports. `error` says why loading failed, for the pane
// to show; the module is freed with the object.
template <class Api>
struct Library {
    HMODULE module = nullptr;
    Api api;
    std::string error;

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (module) FreeLibrary(module);
    }
    bool Loaded() const { return module != nullptr; }
};

// Opens the DLL and resolves every export; keeps the module only when none
// is missing.
void Load(Library<PlaneplotApi>& library);
void Load(Library<SpaceplotApi>& library);

}  // namespace demo
