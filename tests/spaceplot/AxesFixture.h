#pragma once

// The axes' drawer tests' start: an initiated drawer with one function
// graph, z = x over x in [-10, 10), y in [-10, 0].

#include <vector>

#include "Harness.h"
#include "spaceplot/Axes.h"

namespace QelGraphDrawer::Space::Testing {

class AxesDrawerTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
        host.RegisterAll(handle);
        // z = x over x in [-10, 10), y in [-10, 0]: the box is x -10 ... 3.33, y -10 ... 0, z as x.
        host.fillValues = [](double* values, int xCount, int yCount) {
            for (int r = 0; r < yCount; ++r)
                for (int c = 0; c < xCount; ++c) values[r * xCount + c] = (static_cast<double>(c) / xCount) * 20 - 10;
        };
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    }
    int Axes() const {
        int on = -1;
        EXPECT_EQ(Spaceplot_GetAxes(handle, &on), 1);
        return on;
    }
    const Platform3D::Buffer* AxesBuffer() const { return drawer().Renderer()->Held().axesVertexBuffer.Get(); }
    // The vertices of the last frame's update of the axes' buffer.
    std::vector<CurveVertex> AxesVertices() const {
        const std::string label = Label(AxesBuffer()) + ",";
        for (auto it = state->calls.rbegin(); it != state->calls.rend(); ++it) {
            if (it->text.rfind("UpdateSubresource(" + label, 0) == 0) return Read<CurveVertex>(it->data);
        }
        return {};
    }
    // The box the last frame's edges (the last 24 vertices) span, world X, Y, Z.
    AxesBox EdgeBox() const {
        const std::vector<CurveVertex> v = AxesVertices();
        AxesBox box;
        for (std::size_t i = v.size() >= 24 ? v.size() - 24 : v.size(); i < v.size(); ++i)
            box.Add(v[i].position.x, v[i].position.y, v[i].position.z);
        return box;
    }
    Host host;
};

// A host box in the world, each bound as the float its vertex holds.
inline AxesBox World(double x0, double x1, double y0, double y1, double z0, double z1) {
    const auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    AxesBox box;
    box.lo = {f(x0), f(z0), f(y0)};
    box.hi = {f(x1), f(z1), f(y1)};
    box.empty = false;
    return box;
}

}  // namespace QelGraphDrawer::Space::Testing
