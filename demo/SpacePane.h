// The 3D pane: a Spaceplot drawer over the host's catalogue of space graphs,
// with the keys for its camera and multisampling.
#pragma once

#include "Panes.h"

namespace demo {

class SpacePane final : public DrawerPane<SpaceplotApi> {
public:
    explicit SpacePane(Library<SpaceplotApi>& library);
    const char* Title() const override { return "3D"; }
    void Init() override;
    void AddNext() override;
    void SetScene(Scene scene) override;
    std::string Status() const override;
    bool ResetView() override;
    void ToggleMultisampling();
    // Key X: the axes box on and off.
    void ToggleAxes();
    // What the library reports (0 when it cannot be read).
    float FieldOfView() const;
    int Multisampling() const;
    // Colour by height: off, then each map of the header in turn.
    void CycleColorMap();
    int ColorMap() const;

    static void SPACEPLOT_CALL OnGetGraphRanges(double* xMin, double* xMax, double* yMin, double* yMax);
    static void SPACEPLOT_CALL OnGetFunctionGraphProperties(int index, int* xCount, int* yCount, unsigned char* red,
                                                            unsigned char* green, unsigned char* blue);
    static void SPACEPLOT_CALL OnUpdateFunctionGraph(int index, double xMin, double xMax, double yMin, double yMax,
                                                     double* values, int xCount, int yCount);
    static void SPACEPLOT_CALL OnGetParametricGraph3DProperties(int index, int* count, double* tMin, double* tMax,
                                                                unsigned char* red, unsigned char* green,
                                                                unsigned char* blue);
    static void SPACEPLOT_CALL OnUpdateParametricGraph3D(int index, double tMin, double tMax, double* points,
                                                         int count);
    static void SPACEPLOT_CALL OnGetParametricSurfaceGraph3DProperties(int index, int* uCount, int* vCount,
                                                                       double* uMin, double* uMax, double* vMin,
                                                                       double* vMax, unsigned char* red,
                                                                       unsigned char* green, unsigned char* blue);
    static void SPACEPLOT_CALL OnUpdateParametricSurfaceGraph3D(int index, double uMin, double uMax, double vMin,
                                                                double vMax, double* points, int uCount,
                                                                int vCount);

private:
    bool AddToDrawer(int id);
    void TurnCamera();
    // Only a zero-height area is promised to draw; with no width there is no
    // swap chain to make.
    bool EmptyResizeMayFail(int width, int) const override { return width == 0; }
    Scene scene_ = Scene::Light;
};

}  // namespace demo
