// Starts demo.exe, presses Esc in it a given time after its window appeared,
// and measures how long the window then stays on the screen and whether the
// process ends. The demo must be gone from the screen promptly and exit on
// every run, wherever the key lands in its start-up.
//   demo_quit_check.exe <demo.exe> <delay in ms>...
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kPatience = 20000;    // ms an exit may take before it counts as never
constexpr DWORD kVisibleLimit = 1500;  // ms the window may stay on the screen after Esc

HWND FindDemoWindow(DWORD processId) {
    HWND found = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"DemoMainWindow", nullptr); w && !found;
         w = FindWindowExW(nullptr, w, L"DemoMainWindow", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId && IsWindowVisible(w)) found = w;
    }
    return found;
}

// Any visible window of the process (the main window or a pane).
BOOL CALLBACK AnyVisible(HWND w, LPARAM data) {
    auto* state = reinterpret_cast<std::pair<DWORD, bool>*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == state->first && IsWindowVisible(w)) state->second = true;
    return !state->second;
}

bool ProcessShowsWindow(DWORD processId) {
    std::pair<DWORD, bool> state{processId, false};
    EnumWindows(AnyVisible, reinterpret_cast<LPARAM>(&state));
    return state.second;
}

// One run; true when it passed.
bool Run(const std::string& demo, DWORD delay) {
    std::string command = "\"" + demo + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("Esc after %lu ms: FAILED cannot start the demo (%lu)\n", delay, GetLastError());
        return false;
    }
    HWND window = nullptr;
    const DWORD start = GetTickCount();
    while (!window && GetTickCount() - start < kPatience) {
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break;
        window = FindDemoWindow(process.dwProcessId);
    }
    bool ok = window != nullptr;
    if (!ok) {
        std::printf("Esc after %lu ms: FAILED the demo showed no window\n", delay);
    } else {
        Sleep(delay);
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        const DWORD pressed = GetTickCount();
        // A key pressed while the drawers start waits for them (a second or
        // two under Wine): the window's time on the screen counts from the
        // moment the demo next looks at its messages, which is when a sent
        // message (taken before posted ones) comes back.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &result);
        const DWORD ready = GetTickCount() - pressed;
        DWORD hidden = 0;
        while (GetTickCount() - pressed < kPatience) {
            if (!ProcessShowsWindow(process.dwProcessId)) {
                hidden = GetTickCount() - pressed;
                break;
            }
            if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
                hidden = GetTickCount() - pressed;
                break;
            }
        }
        const bool exited = WaitForSingleObject(process.hProcess, kPatience) == WAIT_OBJECT_0;
        const DWORD ended = GetTickCount() - pressed;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        const DWORD shown = hidden > ready ? hidden - ready : 0;
        ok = exited && code == 0 && hidden != 0 && shown <= kVisibleLimit;
        std::printf("Esc after %lu ms: %s ready after %lu ms, window gone after %lu ms, process %s after %lu ms "
                    "(exit code %lu)\n",
                    delay, ok ? "ok" : "FAILED", ready, hidden, exited ? "ended" : "still running", ended, code);
    }
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, kPatience);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: demo_quit_check.exe <demo.exe> <delay in ms>...\n", stderr);
        return 2;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) failures += Run(argv[1], static_cast<DWORD>(std::atoi(argv[i]))) ? 0 : 1;
    std::printf("quit check: %d of %d runs failed\n", failures, argc - 2);
    return failures ? 1 : 0;
}
