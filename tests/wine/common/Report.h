#pragma once

// What a Win32 test host prints: one line per check, "name: ok" or
// "name: FAILED <details>", and a last line "N passed, M failed"; ctest fails
// a host whose output contains "FAILED". A crash is one more failure.

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace winhost {

struct Tally {
    int passed = 0;
    int failed = 0;
};

inline Tally& Results() {
    static Tally tally;
    return tally;
}

// Prints "name: ok" or "name: FAILED <details>" and counts the result.
// Output is flushed at once so that a crash later still shows what passed.
inline bool Report(const char* name, bool ok, const char* format = nullptr, ...) {
    if (ok) {
        ++Results().passed;
        std::printf("%s: ok\n", name);
    } else {
        ++Results().failed;
        std::printf("%s: FAILED", name);
        if (format) {
            std::printf(" ");
            va_list args;
            va_start(args, format);
            std::vprintf(format, args);
            va_end(args);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    return ok;
}

// Prints the final line; the process's exit code: 0 only when nothing failed
// and something was checked.
inline int Finish() {
    std::printf("%d passed, %d failed\n", Results().passed, Results().failed);
    std::fflush(stdout);
    return (Results().failed == 0 && Results().passed > 0) ? 0 : 1;
}

// Informational lines (what a check saw), kept apart from the results.
inline void Note(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::printf("  ");
    std::vprintf(format, args);
    std::printf("\n");
    va_end(args);
    std::fflush(stdout);
}

}  // namespace winhost

// CHECK(name, condition): the condition's text is the failure's details.
// CHECKF(name, condition, format, ...): printf-style details on failure.
#define WINHOST_CHECK(name, condition) \
    ::winhost::Report((name), static_cast<bool>(condition), "(%s) at %s:%d", #condition, __FILE__, __LINE__)
#define WINHOST_CHECKF(name, condition, ...) ::winhost::Report((name), static_cast<bool>(condition), __VA_ARGS__)

namespace winhost {

// A crash is reported as a failure and ends the process at once, rather
// than waiting in the system's debugger (Wine starts one, which never ends
// without a person).
inline LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    ++Results().failed;
    std::printf("unhandled exception: FAILED code 0x%08lx at address %p\n",
                record ? static_cast<unsigned long>(record->ExceptionCode) : 0ul,
                record ? record->ExceptionAddress : nullptr);
    Finish();
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

inline void ReportCrashes() { SetUnhandledExceptionFilter(ReportCrash); }

}  // namespace winhost
