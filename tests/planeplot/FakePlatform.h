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

#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Fake2D {

using Platform2D::HResult;

struct Call {
    std::string name;
    int target = 0;             // id of the object called; 0 for the system's free functions
    std::vector<double> args;   // the numeric arguments, in order (object arguments as their ids)
    std::u16string text;        // a string argument (text, family name), if any
    std::u16string text2;       // a second string argument (locale), if any
    HResult result = Platform2D::kOk;
    int created = 0;            // id of the object a creation call produced
};

struct ObjectInfo {
    int id = 0;
    std::string kind;
    int references = 1;
    int releases = 0;
};

class FakeNode;

class FakeState {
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

    // Injected instead of a result, this is an allocation failure inside the
    // platform layer (the real one allocates its wrappers): the call throws
    // std::bad_alloc rather than returning.
    static constexpr HResult kThrowBadAlloc = static_cast<HResult>(0xBAD0A110u);

    // The occurrence-th call named `name` from now on (1 = the next) returns hr.
    void FailCall(const std::string& name, HResult hr = Platform2D::kFail, int occurrence = 1);
    // Every call named `name` from now on returns hr.
    void FailEvery(const std::string& name, HResult hr = Platform2D::kFail);
    // The k-th creation call from now on (1 = the next), whatever its name, returns hr.
    void FailCreation(int k, HResult hr = Platform2D::kFail);
    void ClearFailures();

    // What the fake bitmap holds: byte `channel` (0 blue ... 3 alpha) of
    // pixel (x, y). Alpha is 0, so a caller that must deliver 255 shows it.
    static std::uint8_t PixelByte(int x, int y, int channel) {
        return channel == 3 ? std::uint8_t{0} : static_cast<std::uint8_t>(x * 7 + y * 13 + channel * 61 + 1);
    }

    // --- observation
    std::vector<Call> log;
    std::vector<const Call*> Calls(const std::string& name) const;
    int Count(const std::string& name) const;
    std::vector<std::string> Names() const;  // the log's call names, in order
    // Ids produced by a creation call, in order of creation.
    std::vector<int> Created(const std::string& creationName) const;
    const ObjectInfo& Object(int id) const { return objects.at(static_cast<std::size_t>(id - 1)); }
    int ObjectCount() const { return static_cast<int>(objects.size()); }
    // Room for this many objects made at once, so that a long run's records
    // are not reallocated while the code under test runs.
    void ReserveObjects(std::size_t count) {
        objects.reserve(count);
        nodes.reserve(count);
    }
    // Objects still holding a reference, and objects released more often than referenced.
    std::vector<int> Live() const;
    std::vector<int> OverReleased() const;
    // Ids in the order of their Release calls.
    std::vector<int> ReleaseOrder() const;
    std::string KindOf(int id) const { return Object(id).kind; }
    void ClearLog() { log.clear(); }

    // Kept whatever the log holds: frames open per target, frames ended, and
    // misuse seen (a call on a released object, a frame begun twice or ended
    // unbegun), so that a long run can cap its log and still be checked.
    std::map<int, int> openFrames;
    int framesEnded = 0;
    std::vector<std::string> misuse;
    // Calls beyond this many in the log are counted above but not kept.
    std::size_t logLimit = static_cast<std::size_t>(-1);

    // --- used by the fake objects
    HResult Injected(const std::string& name, bool creation);
    Call& Record(std::string name, int target, std::vector<double> args = {});
    int Register(std::unique_ptr<FakeNode> node, const std::string& kind);
    void Release(int id);
    Platform2D::Rect ClientOf(Platform2D::WindowHandle window) const;

private:
    struct Injection {
        std::string name;  // empty: any creation call
        HResult hr;
        int countdown;     // calls still to let through; -1: fail every call
    };
    std::vector<Injection> injections;
    std::vector<ObjectInfo> objects;
    std::vector<std::unique_ptr<FakeNode>> nodes;
    Call dropped;  // where a call beyond logLimit is recorded
};

// The base of every fake object: it lives as long as the state, so a release
// too many is counted rather than freeing twice.
class FakeNode {
public:
    virtual ~FakeNode() = default;
    int id = 0;
};

}  // namespace QelGraphDrawer::Fake2D
