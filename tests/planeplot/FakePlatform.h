#pragma once

// A recording stand-in for Win32, Direct2D and DirectWrite. Every call lands
// in one ordered log with its arguments; creation calls and EndDraw can be
// made to fail; every object counts its references so a test can see that
// each was released exactly once, and in which order.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/Recorder.h"
#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Fake2D {

using Platform2D::HResult;
using Recording::Call;
using Recording::ObjectInfo;

// The calls this fake knows, with the names of their recorded arguments; the
// harness's host records its four callbacks ("host:...") in the same log.
const Recording::CallTable& Calls2D();

// The log, the failure injections and the references are the recorder's
// (see Recorder.h); what is Direct2D's own lives here.
class FakeState : public Recording::Recorder {
public:
    FakeState();
    ~FakeState();
    FakeState(const FakeState&) = delete;
    FakeState& operator=(const FakeState&) = delete;

    // The state that CreateSystem() binds new systems to.
    static FakeState* current;

    // --- configuration
    Platform2D::Rect defaultClient{0, 0, 800, 600};
    std::map<Platform2D::WindowHandle, Platform2D::Rect> clientRects;
    float charWidth = 6.0f;
    float lineHeight = 15.0f;
    void SetClient(Platform2D::WindowHandle window, Platform2D::Rect rect) { clientRects[window] = rect; }
    // What the automatic present mode is told: ntdll is loaded; `wine`: it
    // exports Wine's version; a window's style (0 unless set). The questions
    // are counted, not logged.
    Platform::ModuleHandle ntdll = reinterpret_cast<Platform::ModuleHandle>(std::uintptr_t{0x7700});
    bool wine = false;
    std::map<Platform2D::WindowHandle, std::uint32_t> windowStyles;
    int presentQuestions = 0;
    static inline const Platform::DcHandle kWindowDc = reinterpret_cast<Platform::DcHandle>(std::uintptr_t{0xdc});

    // What the fake bitmap holds: byte `channel` (0 blue ... 3 alpha) of
    // pixel (x, y). Alpha is 0, so a caller that must deliver 255 shows it.
    static std::uint8_t PixelByte(int x, int y, int channel) {
        return channel == 3 ? std::uint8_t{0} : static_cast<std::uint8_t>(x * 7 + y * 13 + channel * 61 + 1);
    }

    // Kept whatever the log holds: frames open per target and frames ended,
    // so that a long run can cap its log and still be checked; a frame begun
    // twice or ended unbegun is misuse.
    std::map<int, int> openFrames;
    int framesEnded = 0;

    // --- used by the fake objects
    Call& Record(std::string_view name, int target, std::vector<double> args = {});
    Platform2D::Rect ClientOf(Platform2D::WindowHandle window) const;
};

// A system bound to `state`, as CreateSystem() binds one to the current state
// (the other library's fake hands these out for its text).
std::unique_ptr<Platform2D::System> MakeSystem(FakeState& state);

}  // namespace QelGraphDrawer::Fake2D
