#pragma once

// A plotting DLL as a host finds it: loaded by name from the executable's
// folder (the DLL is copied there), its exports resolved by name at run
// time, and the host's cases chosen from the command line.

#include "tests/wine/common/Report.h"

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

// Points `fn` at the export `name`, or adds the name to `missing`.
template <class Fn>
void Resolve(HMODULE module, const char* name, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!fn) missing.append(" ").append(name);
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
