// What the two panes of the demo window share: each is a window of its own
// that owns one drawer of one library, the host's list of graphs for it, and
// the glue from Win32 messages to the drawer's exports. The panes themselves
// are PlanePane.h and SpacePane.h.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Libraries.h"
#include "Screen.h"

namespace demo {

// Every export result of the run lands here: the scripted modes fail when a
// call that must succeed did not.
struct Outcome {
    int failures = 0;
    void Fail(const std::string& what);
    void Note(const std::string& what);
};
Outcome& Results();

enum class Scene { Light, Full };

// Whether a graph index from a library's callback names an entry of the host's list.
template <class T>
bool InRange(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

class Pane {
public:
    Pane() = default;
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    virtual ~Pane() = default;

    static void RegisterClass(HINSTANCE instance);
    void CreateWindowIn(HWND parent);
    HWND Window() const { return hwnd_; }
    void Attach(HWND hwnd) { hwnd_ = hwnd; }

    virtual const char* Title() const = 0;
    virtual bool Available() const = 0;
    virtual bool Initiated() const = 0;
    virtual void Init() = 0;      // binds the drawer and adds every host graph
    virtual void Deinit() = 0;
    virtual void Shutdown() = 0;  // de-initialises if needed and destroys the drawer
    void ToggleInit();

    virtual void AddNext() = 0;
    virtual void DeleteLast() = 0;
    void DeleteAll();
    virtual void Refresh() = 0;  // the host changed its definitions
    virtual void SetScene(Scene scene) = 0;
    virtual int HostGraphCount() const = 0;
    virtual std::string Status() const = 0;
    // The wheel at a point in screen coordinates; a pane whose library has
    // no wheel export ignores it.
    void Wheel(POINT screen, int delta);
    // The view or camera Init gives; false when the library cannot do that.
    virtual bool ResetView() { return false; }
    // The pane's frame drawn into memory; false when the library cannot
    // draw into memory or the drawing failed.
    virtual bool TakePicture(Picture&) { return false; }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual bool Paint() = 0;
    virtual bool Resize() = 0;
    virtual void MouseDown(int x, int y, int button) = 0;
    virtual void MouseMove(int x, int y, int flags) = 0;
    virtual void MouseUp(int x, int y, int button) = 0;
    virtual void MouseWheel(int, int, int) {}
    virtual std::string Problem() const = 0;

    bool ClientEmpty() const;
    // Start the drawer again after it could not draw; used once the window
    // has a drawable size again.
    void Recover();
    void PaintPlaceholder(HDC dc);

    HWND hwnd_ = nullptr;
    bool needsRecovery_ = false;
    bool recovering_ = false;
};

// What the two drawers share: the exports of the same name in both libraries.
template <class Api>
class DrawerPane : public Pane {
public:
    DrawerPane(Library<Api>& library, const char* prefix) : library_(library), prefix_(prefix) {}

    bool Available() const override { return library_.Loaded() && handle_ != nullptr; }
    bool Initiated() const override {
        int initiated = 0;
        return Available() && api().GetInitiated(handle_, &initiated) && initiated == 1;
    }
    void Deinit() override {
        needsRecovery_ = false;
        if (Initiated()) Expect(api().Deinit(handle_), "Deinit");
    }
    void Shutdown() override {
        if (!Available()) return;
        Deinit();
        Expect(api().Destroy(handle_), "Destroy");
        handle_ = nullptr;
    }
    void DeleteLast() override;
    void Refresh() override;
    int HostGraphCount() const override { return static_cast<int>(graphs_.size()); }
    const std::vector<int>& Graphs() const { return graphs_; }
    // Colours and dpi: both libraries take them the same way, initiated or not.
    template <class Colors>
    void SetColors(const Colors& colors) {
        if (Available()) Expect(api().SetColors(handle_, &colors), "SetColors");
    }
    void SetDpi(float dpi) {
        if (Available()) Expect(api().SetDpi(handle_, dpi), "SetDpi");
    }

protected:
    const Api& api() const { return library_.api; }
    // A drawer whose resize to an empty area failed holds no renderer until it
    // is started again: the host then keeps changes to itself and replays its
    // list at the restart.
    bool Usable() const { return !needsRecovery_ && Initiated(); }
    bool Expect(int result, const char* what) const;
    bool Paint() override { return Expect(api().HandlePaint(handle_), "HandlePaint"); }
    bool Resize() override;
    void MouseDown(int x, int y, int button) override {
        if (Usable()) Expect(api().HandleMouseDown(handle_, x, y, button, 0), "HandleMouseDown");
    }
    void MouseMove(int x, int y, int flags) override {
        if (Usable()) Expect(api().HandleMouseMove(handle_, x, y, flags), "HandleMouseMove");
    }
    void MouseUp(int x, int y, int button) override {
        if (Usable()) Expect(api().HandleMouseUp(handle_, x, y, button, 0), "HandleMouseUp");
    }
    std::string Problem() const override;
    // Both work as soon as the library's export list (Libraries.h) holds
    // HandleMouseWheel or RenderToBitmap.
    void MouseWheel(int x, int y, int delta) override;
    bool TakePicture(Picture& picture) override;
    // The catalogue's next graph that is not shown yet, from the cursor on
    // (the cursor's own when every one is shown).
    int NextGraph(int catalogueSize);
    // Whether a failed resize to this empty client area is the library's
    // documented choice rather than a fault.
    virtual bool EmptyResizeMayFail(int width, int height) const = 0;

    Library<Api>& library_;
    const char* prefix_;
    void* handle_ = nullptr;
    std::vector<int> graphs_;  // catalogue ids, in the drawer's list order
    int nextGraph_ = 0;
    double phase_ = 0;
};

}  // namespace demo
