// The 2D pane: a Planeplot drawer over the host's catalogue of plane graphs,
// with the keys for its options and its view.
#pragma once

#include "Panes.h"

namespace demo {

class PlanePane final : public DrawerPane<PlaneplotApi> {
public:
    explicit PlanePane(Library<PlaneplotApi>& library);
    const char* Title() const override { return "2D"; }
    void Init() override;
    void AddNext() override;
    void SetScene(Scene scene) override;
    std::string Status() const override;
    void ToggleProportionalZoom();
    void ToggleZoomToMouse();
    void ToggleAdaptiveSampling();
    void ToggleFastLines();
    bool ResetView() override;
    // Library's graph count, or -1 when it cannot be read.
    int LibraryGraphCount() const;
    // The x range and sample count of the latest function refresh: what the
    // view showed when the library last asked.
    struct Sampling {
        double xMin = 0, xMax = 0;
        int count = 0;
    };
    Sampling LastSampling() const { return lastSampling_; }

    // Host callbacks: the library calls them with an index into graphs_.
    static void PLANEPLOT_CALL OnUpdateGraph(int index, double xMin, double xMax, double* values, int count);
    static void PLANEPLOT_CALL OnUpdateParametricGraph(int index, double* points, int count);
    static void PLANEPLOT_CALL OnGetGraphProperties(int index, double* red, double* green, double* blue,
                                                   double* lineWidth);
    static void PLANEPLOT_CALL OnGetParametricGraphSize(int index, int* size);

    // The trace: T turns the pointer's on and off, Left/Right step one
    // sample, Up/Down ten, Page Up/Down go to the previous or next graph.
    void TraceKey(WPARAM key);
    static void PLANEPLOT_CALL OnTrace(int graphIndex, double worldX, double worldY, double along);

private:
    bool AddToDrawer(int id);
    bool EmptyResizeMayFail(int, int) const override { return false; }
    Sampling lastSampling_;
    std::string saved_;  // where the last picture went, for the status strip
    std::string traced_;  // the traced value, for the status strip (and a screen reader reading it)
    int tracedGraph_ = -1;
};

}  // namespace demo
