#pragma once

// The fixture every suite shares: a fresh fake platform, a drawer created
// through the exports, and a scriptable host whose callbacks land in the same
// ordered log as the platform calls ("host:..." entries).

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/planeplot.h"

namespace QelGraphDrawer::Plane::Testing {

using Fake2D::Call;
using Fake2D::FakeState;

inline void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Host {
public:
    Host() { current = this; }
    ~Host() { current = nullptr; }
    static Host* current;

    FakeState* log = nullptr;  // where the callbacks are recorded
    std::function<double(int index, double x)> function = [](int, double x) { return x; };
    std::function<int(int index)> size = [](int) { return 3; };
    std::function<CurvePoint(int index, int j)> point = [](int, int j) { return CurvePoint{double(j), double(j)}; };
    std::function<GraphProperties(int index)> properties = [](int index) {
        return GraphProperties{0.25, 0.5, 0.75, 2.0 + index};
    };

    static void PLANEPLOT_CALL Update(int index, double xMin, double xMax, double* values, int count);
    static void PLANEPLOT_CALL UpdateParametric(int index, double* points, int count);
    static void PLANEPLOT_CALL Properties(int index, double* red, double* green, double* blue, double* lineWidth);
    static void PLANEPLOT_CALL Size(int index, int* size);
};

class PlaneplotTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Init on a window whose client area is w x h.
    void Init(int w = 800, int h = 600);
    void RegisterAllCallbacks();
    Drawer2D& D() { return *static_cast<Drawer2D*>(handle); }
    const ViewWindow& View() { return *D().View(); }
    // The calls of the log from `from` on with this name.
    std::vector<const Call*> CallsFrom(std::size_t from, const std::string& name) const;
    // The ids of the four solid brushes: solid, graph, interface, label (most recent creation).
    struct Brushes {
        int solid = 0, graph = 0, interface = 0, label = 0, gradient = 0, target = 0, format = 0;
    };
    Brushes CurrentBrushes() const;
    // Throws the runtime exception's message as the result, or "" when nothing is thrown.
    template <class F>
    static std::string MessageOf(F&& f) {
        try {
            f();
        } catch (const PlaneplotRuntimeException& e) {
            return e.Message();
        }
        return "";
    }

    FakeState fake;
    Host host;
    PlaneplotHandle handle = nullptr;
};

inline int CacheSize(const Graph& graph) {
    return std::visit([](const auto& record) { return record.GetCacheSize(); }, graph);
}

// Readers of the frame the drawer drew last.
class Frame : public PlaneplotTest {
protected:
    // The calls of the last frame, from its BeginDraw to its EndDraw.
    std::vector<const Call*> LastFrame() const {
        std::size_t begin = fake.log.size();
        while (begin > 0 && fake.log[begin - 1].name != "BeginDraw") {
            --begin;
        }
        std::vector<const Call*> calls;
        for (std::size_t i = begin == 0 ? 0 : begin - 1; i < fake.log.size(); ++i) {
            calls.push_back(&fake.log[i]);
        }
        return calls;
    }
    std::vector<const Call*> LinesWith(int brush) const {
        std::vector<const Call*> lines;
        for (const Call* c : LastFrame()) {
            if (c->name == "DrawLine" && c->Arg("brush") == brush) {
                lines.push_back(c);
            }
        }
        return lines;
    }
    // The colours set on a brush during the last frame.
    std::vector<std::vector<double>> ColoursOf(int brush) const {
        std::vector<std::vector<double>> colours;
        for (const Call* c : LastFrame()) {
            if (c->name == "SetColor" && c->target == brush) {
                colours.push_back(c->args);
            }
        }
        return colours;
    }
    std::vector<const Call*> Texts() const {
        std::vector<const Call*> texts;
        for (const Call* c : LastFrame()) {
            if (c->name == "DrawTextLayout") {
                texts.push_back(c);
            }
        }
        return texts;
    }
    void Paint() { ASSERT_EQ(1, Planeplot_HandlePaint(handle)); }
    // Releases of everything but the per-label text layouts.
    std::vector<int> SurfaceReleases() const {
        std::vector<int> ids;
        for (int id : fake.ReleaseOrder()) {
            if (fake.KindOf(id) != "TextLayout") {
                ids.push_back(id);
            }
        }
        return ids;
    }
};

// Names in call order, keeping only those listed.
std::vector<std::string> Filtered(const FakeState& fake, const std::vector<std::string>& keep, std::size_t from = 0);

}  // namespace QelGraphDrawer::Plane::Testing
