#pragma once

// Planeplot.dll as a program that loads it at run time sees it: one pointer
// per export of PlaneplotExports.inl, typed from planeplot.h's declaration,
// so that a host, a test or a benchmark names the exports it calls and
// nothing else. Free of Windows headers: `find` is the host's lookup (over
// GetProcAddress on Windows), given the full export name and returning the
// address as a void (*)() or null.

#include "planeplot/planeplot.h"

#include <string>

struct PlaneplotExports {
#define PLANEPLOT_EXPORT(name) decltype(&::Planeplot_##name) name = nullptr;
#include "planeplot/PlaneplotExports.inl"
#undef PLANEPLOT_EXPORT

    // Points every member at its export; returns the names `find` had no
    // address for, each after a space (empty when all were found).
    template <class Find>
    std::string Resolve(Find find) {
        std::string missing;
        // void (*)() converts to any function pointer type without a
        // cast-function-type warning.
#define PLANEPLOT_EXPORT(name)                                              \
    name = reinterpret_cast<decltype(name)>(find("Planeplot_" #name));     \
    if (!name) missing.append(" Planeplot_" #name);
#include "planeplot/PlaneplotExports.inl"
#undef PLANEPLOT_EXPORT
        return missing;
    }
};
