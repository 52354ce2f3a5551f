#pragma once

// Spaceplot.dll as a program that loads it at run time sees it: one pointer
// per export of SpaceplotExports.inl, typed from spaceplot.h's declaration,
// so that a host, a test or a benchmark names the exports it calls and
// nothing else. Free of Windows headers: `find` is the host's lookup (over
// GetProcAddress on Windows), given the full export name and returning the
// address as a void (*)() or null.

#include "spaceplot/spaceplot.h"

#include <string>

struct SpaceplotExports {
#define SPACEPLOT_EXPORT(name) decltype(&::Spaceplot_##name) name = nullptr;
#include "spaceplot/SpaceplotExports.inl"
#undef SPACEPLOT_EXPORT

    // Points every member at its export; returns the names `find` had no
    // address for, each after a space (empty when all were found).
    template <class Find>
    std::string Resolve(Find find) {
        std::string missing;
        // void (*)() converts to any function pointer type without a
        // cast-function-type warning.
#define SPACEPLOT_EXPORT(name)                                              \
    name = reinterpret_cast<decltype(name)>(find("Spaceplot_" #name));     \
    if (!name) missing.append(" Spaceplot_" #name);
#include "spaceplot/SpaceplotExports.inl"
#undef SPACEPLOT_EXPORT
        return missing;
    }
};
