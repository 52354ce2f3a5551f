#pragma once

// A plotting DLL as a host finds it: loaded by name from the executable's
// folder (the DLL is copied there), its exports resolved by name at run
// time, and the host's cases chosen from the command line.

#include "tests/wine/common/Report.h"
#include "tests/wine/common/Window.h"

#include <windows.h>

#include <string>
#include <vector>

namespace winhost {

// Loads `file` by name and reports it under `name`; null when it fails.
inline HMODULE LoadByName(const wchar_t* file, const char* name) {
    HMODULE module = LoadLibraryW(file);
    WINHOST_CHECKF(name, module != nullptr, "error %lu", GetLastError());
    return module;
}

// Resolves every member of a library's table of exports (PlaneplotExports,
// SpaceplotExports) in `module`; returns the names missing, each after a space.
template <class Exports>
std::string ResolveAll(HMODULE module, Exports& exports) {
    return exports.Resolve(
        [module](const char* name) { return reinterpret_cast<void (*)()>(GetProcAddress(module, name)); });
}

// Loads `file` by name and resolves all of `exports` in it, reporting both
// under `name`; null (and the module freed) when either fails.
template <class Exports>
HMODULE Open(const wchar_t* file, const char* name, Exports& exports) {
    HMODULE module = LoadByName(file, (std::string("load ") + name + " by name").c_str());
    if (!module) return nullptr;
    const std::string missing = ResolveAll(module, exports);
    if (!WINHOST_CHECKF((std::string(name) + ": every export resolves by its plain name").c_str(), missing.empty(),
                        "missing:%s", missing.c_str())) {
        FreeLibrary(module);
        exports = Exports{};
        return nullptr;
    }
    return module;
}

// Takes "--child=auto|copy|direct" out of the arguments and makes every
// window of the host a child window (Window.h); a value that is no mode is
// a failure, and the windows stay top-level.
inline void TakeChildSwitch(int& argc, char** argv) {
    const std::string prefix = "--child=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(prefix, 0) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string value = arg.substr(prefix.size());
        const ChildMode mode = value == "auto" ? ChildMode::Automatic
                               : value == "copy" ? ChildMode::Copy
                               : value == "direct" ? ChildMode::Direct
                                                   : ChildMode::None;
        WINHOST_CHECKF("child window switch", mode != ChildMode::None, "no mode named %s", value.c_str());
        ChildWindows() = mode;
    }
    argc = kept;
}

// The present mode a host's drawers are given when they are created (the
// headers' values), or -1: left at the default.
inline int ChildPresentMode() {
    switch (ChildWindows()) {
    case ChildMode::Copy: return 2;
    case ChildMode::Direct: return 1;
    default: return -1;
    }
}

// One subject of a host. Without arguments every case runs; with
// arguments only the named ones (for looking at one at a time), and a name
// that matches no case is a failure rather than a run that checks nothing.
template <class Run>
struct Case {
    const char* name;
    Run run;
};

template <class Run, class Invoke>
void RunCases(int argc, char** argv, const std::vector<Case<Run>>& cases, Invoke invoke) {
    for (int i = 1; i < argc; ++i) {
        bool known = false;
        for (const auto& c : cases) known = known || std::string(argv[i]) == c.name;
        WINHOST_CHECKF("case named on the command line", known, "no case named %s", argv[i]);
    }
    for (const auto& c : cases) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::string(argv[i]) == c.name;
        if (wanted) invoke(c);
    }
}

}  // namespace winhost
