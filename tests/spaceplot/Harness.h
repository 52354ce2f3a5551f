/*
 * Lets a test drive the drawer through the exported C functions and then look at what reached the
 * fake platform. The callbacks take no user pointer, so they find their host through one static
 * slot, and a Host has to be alive whenever the drawer may call back. A test that uses one
 * constructs it, registers it on the fixture's handle, acts, and then compares the host's log, the
 * recorded platform calls or the decoded buffers. The fixture checks for leaks and misuse once the
 * drawer is destroyed.
 */
#pragma once

// What the native 3D tests share: a drawer made through the exports on the
// recording fake, a scriptable host behind the seven callbacks, and readers
// for the meshes the drawer uploaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform3D.h"
#include "spaceplot/Drawer3D.h"
#include "spaceplot/Exceptions.h"
#include "spaceplot/Mesh.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer::Space::Testing {

// Const and not constexpr, because reinterpret_cast is not allowed in a constant expression.
inline void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});
// Compares unequal even to itself, so a check on a result needs std::isnan and not EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The host: each callback logs its name and arguments and answers from the fields.
struct Host {
    std::vector<std::string> log;
    // In the order xMin, xMax, yMin, yMax; uvRanges follows the same pattern with u and v.
    double ranges[4] = {-10, 10, -10, 10};
    int xCount = 3, yCount = 2;
    int count = 5;
    double tMin = 0, tMax = 1;
    int uCount = 2, vCount = 2;
    double uvRanges[4] = {0, 1, 0, 1};
    std::uint8_t color[3] = {10, 20, 30};
    // Fill the host's buffers; the defaults write 0 everywhere.
    std::function<void(double* values, int xCount, int yCount)> fillValues;
    std::function<void(double* points, int count)> fillCurve;
    std::function<void(double* points, int uCount, int vCount)> fillSurface;

    // Returns a reference to the pointer so that the constructor and destructor can assign the
    // slot itself.
    static Host*& Current() {
        static Host* current = nullptr;
        return current;
    }
    Host() { Current() = this; }
    // Empties the slot whichever Host holds it, so keep one Host alive at a time: the callbacks
    // dereference the slot unchecked.
    ~Host() { Current() = nullptr; }

    // Static, since the exports take plain function pointers. Fields are read at call time, so a
    // test can change the answers between two calls.
    static void SPACEPLOT_CALL Ranges(double* xMin, double* xMax, double* yMin, double* yMax) {
        Host& h = *Current();
        h.log.push_back("ranges");
        *xMin = h.ranges[0], *xMax = h.ranges[1], *yMin = h.ranges[2], *yMax = h.ranges[3];
    }
    static void SPACEPLOT_CALL FunctionProperties(int index, int* xCount, int* yCount, unsigned char* r,
                                                  unsigned char* g, unsigned char* b) {
        Host& h = *Current();
        h.log.push_back("function properties " + std::to_string(index));
        *xCount = h.xCount, *yCount = h.yCount, *r = h.color[0], *g = h.color[1], *b = h.color[2];
    }
    static void SPACEPLOT_CALL UpdateFunction(int index, double xMin, double xMax, double yMin, double yMax,
                                              double* values, int xCount, int yCount) {
        Host& h = *Current();
        // Logs the arguments received, not the fields, so the log shows what the drawer asked for.
        // Index 0 with ranges -10 to 10 and 3 by 2 values gives "function values 0 -10,10,-10,10
        // 3x2".
        h.log.push_back("function values " + std::to_string(index) + " " + Args({xMin, xMax, yMin, yMax}) + " " +
                        std::to_string(xCount) + "x" + std::to_string(yCount));
        // With no filler set, the buffer stays as the drawer passed it.
        if (h.fillValues) h.fillValues(values, xCount, yCount);
    }
    static void SPACEPLOT_CALL CurveProperties(int index, int* count, double* tMin, double* tMax, unsigned char* r,
                                               unsigned char* g, unsigned char* b) {
        Host& h = *Current();
        h.log.push_back("curve properties " + std::to_string(index));
        *count = h.count, *tMin = h.tMin, *tMax = h.tMax, *r = h.color[0], *g = h.color[1], *b = h.color[2];
    }
    static void SPACEPLOT_CALL UpdateCurve(int index, double tMin, double tMax, double* points, int count) {
        Host& h = *Current();
        h.log.push_back("curve points " + std::to_string(index) + " " + Args({tMin, tMax}) + " " +
                        std::to_string(count));
        if (h.fillCurve) h.fillCurve(points, count);
    }
    static void SPACEPLOT_CALL SurfaceProperties(int index, int* uCount, int* vCount, double* uMin, double* uMax,
                                                 double* vMin, double* vMax, unsigned char* r, unsigned char* g,
                                                 unsigned char* b) {
        Host& h = *Current();
        h.log.push_back("surface properties " + std::to_string(index));
        *uCount = h.uCount, *vCount = h.vCount;
        *uMin = h.uvRanges[0], *uMax = h.uvRanges[1], *vMin = h.uvRanges[2], *vMax = h.uvRanges[3];
        *r = h.color[0], *g = h.color[1], *b = h.color[2];
    }
    static void SPACEPLOT_CALL UpdateSurface(int index, double uMin, double uMax, double vMin, double vMax,
                                             double* points, int uCount, int vCount) {
        Host& h = *Current();
        h.log.push_back("surface points " + std::to_string(index) + " " + Args({uMin, uMax, vMin, vMax}) + " " +
                        std::to_string(uCount) + "x" + std::to_string(vCount));
        if (h.fillSurface) h.fillSurface(points, uCount, vCount);
    }

    static std::string Args(std::initializer_list<double> values) {
        std::string text;
        for (double v : values) {
            char item[32];
            // The separator depends on text being empty, so only the first item lacks a comma:
            // {0.5, 10} becomes "0.5,10". %g keeps six significant digits, so closer values log
            // alike.
            std::snprintf(item, sizeof item, "%s%g", text.empty() ? "" : ",", v);
            text += item;
        }
        return text;
    }

    // Registers all seven with the drawer.
    void RegisterAll(SpaceplotHandle handle) const {
        // No pointer to this Host is handed over, so a Host constructed later answers for the same
        // drawer without registering again.
        Spaceplot_SetGetGraphRangesCallback(handle, &Ranges);
        Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, &FunctionProperties);
        Spaceplot_SetUpdateFunctionGraphCallback(handle, &UpdateFunction);
        Spaceplot_SetGetParametricGraph3DPropertiesCallback(handle, &CurveProperties);
        Spaceplot_SetUpdateParametricGraph3DCallback(handle, &UpdateCurve);
        Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(handle, &SurfaceProperties);
        Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(handle, &UpdateSurface);
    }
};

// The message an operation fails with, or "no failure".
inline std::string MessageOf(const std::function<void()>& operation) {
    // Other exception types pass through and fail the test.
    try {
        operation();
    } catch (const SpaceplotRuntimeException& e) {
        return e.Message();
    }
    return "no failure";
}

template <class T>
std::vector<T> Read(const std::vector<std::uint8_t>& bytes) {
    // Division drops a trailing partial item: 10 bytes read as 32-bit values give 2 items. T must
    // be trivially copyable, as its bytes are copied straight in.
    std::vector<T> items(bytes.size() / sizeof(T));
    if (!items.empty()) std::memcpy(items.data(), bytes.data(), items.size() * sizeof(T));
    return items;
}

// A drawer created through the exports, on a fresh fake platform.
class DrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Spaceplot_Create(&handle), 1);
        // Fetched right after creation, so that it is the state of this drawer's platform.
        state = Fake3D::LatestState();
        ASSERT_TRUE(state);
    }
    void TearDown() override {
        // A test that destroys the drawer itself must set handle to null, or it is destroyed
        // twice.
        if (handle) {
            EXPECT_EQ(Spaceplot_Destroy(handle), 1);
        }
        // Must follow the destroy, as objects the drawer still holds would count as leaks.
        // Comparing with an empty list makes a failure print the entries.
        EXPECT_EQ(state->Leaks(), std::vector<std::string>{});
        EXPECT_EQ(state->misuse, std::vector<std::string>{});
    }

    // Separate from SetUp, so a test can also use a drawer that has no window yet.
    void Init() { ASSERT_EQ(Spaceplot_Init(handle, kWindow), 1); }
    int Samples() const {
        // Stays -1 if the export writes nothing, which no real sample count equals.
        int samples = -1;
        EXPECT_EQ(Spaceplot_GetMultisampling(handle, &samples), 1);
        return samples;
    }
    // The context calls and the present of one paint.
    std::vector<std::string> PaintFrame() {
        // Drops everything recorded earlier, so read older calls before painting.
        state->calls.clear();
        EXPECT_EQ(Spaceplot_HandlePaint(handle), 1);
        return state->CallTexts();
    }
    Drawer3D& drawer() const { return *static_cast<Drawer3D*>(handle); }
    const BaseGraph& graph(std::size_t i) const { return RecordOf(drawer().Graphs().at(i)); }
    std::string Label(const Platform3D::Object* object) const { return state->Label(object); }
    const Fake3D::FakeBuffer& Buffer(const Platform3D::Buffer* buffer) const {
        // The buffer must be non-null and made by the fake, since the cast result is dereferenced
        // directly.
        return *dynamic_cast<const Fake3D::FakeBuffer*>(buffer);
    }
    template <class Vertex>
    std::vector<Vertex> Vertices(std::size_t i) const {
        return Read<Vertex>(Buffer(graph(i).vertexBuffer.Get()).initialData);
    }
    std::vector<std::uint32_t> Indices(std::size_t i) const {
        const auto& bytes = Buffer(graph(i).indexBuffer.Get()).initialData;
        std::vector<std::uint32_t> indices;
        // 16-bit indices are widened below, so tests compare one type whichever format the mesh
        // chose.
        if (graph(i).indexFormat == Platform3D::Format::R32Uint) {
            return Read<std::uint32_t>(bytes);
        }
        for (std::uint16_t v : Read<std::uint16_t>(bytes)) indices.push_back(v);
        return indices;
    }

    SpaceplotHandle handle = nullptr;
    // Shared ownership keeps the records readable in TearDown after the drawer is gone.
    std::shared_ptr<Fake3D::State> state;
};

}  // namespace QelGraphDrawer::Space::Testing
