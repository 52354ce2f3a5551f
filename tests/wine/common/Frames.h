#pragma once

// Getting a presented frame onto the screen before its pixels are read.
// Wine's Direct3D (behind its Direct2D as well) presents from a worker
// thread, so right after EndDraw or Present the screen may still show the
// previous frame. A host either turns that thread off for its executable
// before the DLL is loaded (PresentSynchronously) or waits, with a bound,
// for the screen to change and settle (Drawn). Either way a check reads the
// screen until it shows what the check expects, within a bound (Awaited), so
// that a frame late on a loaded machine is waited for rather than judged.

#include "tests/wine/common/Report.h"
#include "tests/wine/common/Screen.h"
#include "tests/wine/common/Window.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

namespace winhost {

// True when running under Wine (its ntdll has an export Windows lacks).
inline bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Turns Wine's presenting thread off for this one executable: the key is
// named after the running executable's file name, which is what Wine looks
// up, so every host that calls this gets its own key in the shared prefix.
// Call it before the DLL under test is loaded: Wine reads the setting when
// its Direct3D is loaded. Nothing happens outside Wine.
inline bool PresentSynchronously() {
    if (!UnderWine()) return true;
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe(path, n);
    exe = exe.substr(exe.find_last_of(L"\\/") + 1);
    const std::wstring keyName = L"Software\\Wine\\AppDefaults\\" + exe + L"\\Direct3D";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const DWORD off = 0;
    const bool ok =
        RegSetValueExW(key, L"csmt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off)) == ERROR_SUCCESS;
    RegCloseKey(key);
    Note("csmt = 0 under HKCU\\%s", std::string(keyName.begin(), keyName.end()).c_str());
    return ok;
}


inline Capture Screen(HWND window) {
    PumpMessages();
    return CaptureClient(window);
}

inline bool Same(const Capture& a, const Capture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + std::size_t(a.Width()) * a.Height(), b.Data());
}

// The screen once it has held still for a few reads in a row (or after a
// second at most): whatever earlier work was still on its way has arrived.
inline Capture Settled(HWND window) {
    Capture now = Screen(window);
    for (int still = 0, i = 0; still < 3 && i < 50; ++i) {
        Sleep(20);
        Capture next = Screen(window);
        still = Same(next, now) ? still + 1 : 0;
        now = std::move(next);
    }
    return now;
}

// How long a check waits for the picture it expects: long, since under load
// the presenting thread may lag far behind the export that drew; a picture
// that is there already is taken at the first read.
constexpr DWORD kPictureBoundMs = 5000;

// The screen over `window` once `shows` holds for it, read every 10 ms for
// at most `boundMs`. After the bound, the last read (and a note of the
// wait), so that the checks on it fail with what they saw.
template <class Shows>
Capture Awaited(HWND window, const char* name, Shows shows, DWORD boundMs = kPictureBoundMs) {
    const DWORD start = GetTickCount();
    Capture now = Screen(window);
    bool shown = shows(now);
    while (!shown && GetTickCount() - start < boundMs) {
        Sleep(10);
        now = Screen(window);
        shown = shows(now);
    }
    if (!shown) Note("%s: the picture expected was not on the screen after %lu ms", name, boundMs);
    return now;
}

// The brightest pixel of the region [x0, x1) x [y0, y1) of the screen once
// it is near `colour`: a background (lines and text only darken it)
// awaited like any picture.
inline Rgb AwaitedBrightest(HWND window, const char* name, int x0, int y0, int x1, int y1, Rgb colour,
                            int tolerance) {
    return Awaited(window, name,
                   [&](const Capture& c) { return Near(c.Brightest(x0, y0, x1, y1), colour, tolerance); })
        .Brightest(x0, y0, x1, y1);
}

// Runs an export that draws a frame (reported under `name`) and returns the
// screen once that frame is on it. Presenting is asynchronous here: the
// frame reaches the screen some milliseconds after the export returned, a
// few hundred the first time a device runs its shaders. So start from a
// settled screen, wait until it differs from that, then until it holds
// still. Every frame checked this way must differ from the one before it;
// if none arrives, the old picture is returned and the checks on it fail
// with what they saw.
template <class Action>
Capture Drawn(HWND window, const char* name, Action action) {
    const Capture before = Settled(window);
    WINHOST_CHECK(name, action());
    Capture now = Screen(window);
    for (int i = 0; i < 300 && Same(now, before); ++i) {
        Sleep(10);
        now = Screen(window);
    }
    if (Same(now, before)) {
        Note("%s: the screen did not change", name);
        return now;
    }
    return Settled(window);
}

}  // namespace winhost
