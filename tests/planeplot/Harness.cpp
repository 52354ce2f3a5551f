/*
 * Serves the drawer's callbacks from a scriptable host and wraps a freshly created drawer around
 * each test. The callbacks get no user pointer, so they find the host through Host::current,
 * append an entry to the fake's log and then answer from the host's function members. SetUp ties
 * the host to that log before it creates the drawer, and TearDown destroys the drawer before it
 * checks reference counts. The log queries take a start index, so a test can look at just what one
 * action caused.
 */
#include "Harness.h"

#include <algorithm>

namespace QelGraphDrawer::Plane::Testing {

// The constructor sets this and the destructor nulls it, so one Host at a time can serve the
// callbacks.
Host* Host::current = nullptr;

void PLANEPLOT_CALL Host::Update(int index, double xMin, double xMax, double* values, int count) {
    Host& h = *current;
    h.log->Record("host:Update", 0, {double(index), xMin, xMax, double(count)});
    for (int i = 0; i < count; ++i) {
        // The range is half open: xMin 0, xMax 8 and count 4 sample 0, 2, 4 and 6, not 8.
        values[i] = h.function(index, xMin + i * (xMax - xMin) / count);
    }
}

void PLANEPLOT_CALL Host::UpdateParametric(int index, double* points, int count) {
    Host& h = *current;
    h.log->Record("host:UpdateParametric", 0, {double(index), double(count)});
    for (int j = 0; j < count; ++j) {
        const CurvePoint p = h.point(index, j);
        // Coordinates are interleaved, so the buffer must hold 2 * count doubles; point 3 goes to
        // slots 6 and 7.
        points[2 * j] = p.x;
        points[2 * j + 1] = p.y;
    }
}

void PLANEPLOT_CALL Host::Properties(int index, double* red, double* green, double* blue, double* lineWidth) {
    Host& h = *current;
    h.log->Record("host:Properties", 0, {double(index)});
    const GraphProperties p = h.properties(index);
    *red = p.red;
    *green = p.green;
    *blue = p.blue;
    *lineWidth = p.lineWidth;
}

void PLANEPLOT_CALL Host::Size(int index, int* size) {
    Host& h = *current;
    h.log->Record("host:Size", 0, {double(index)});
    *size = h.size(index);
}

void PlaneplotTest::SetUp() {
    host.log = &fake;
    ASSERT_EQ(1, Planeplot_Create(&handle));
    ASSERT_NE(nullptr, handle);
}

void PlaneplotTest::TearDown() {
    if (handle) {
        EXPECT_EQ(1, Planeplot_Destroy(handle));
    }
    // Checked after Destroy, since a living drawer still holds its references.
    EXPECT_EQ(std::vector<int>{}, fake.Live()) << "objects left with a reference";
    EXPECT_EQ(std::vector<int>{}, fake.OverReleased()) << "objects released too often";
}

void PlaneplotTest::Init(int w, int h) {
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, w, h});
    ASSERT_EQ(1, Planeplot_Init(handle, kWindow));
}

void PlaneplotTest::RegisterAllCallbacks() {
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_SetUpdateParametricGraphCallback(handle, &Host::UpdateParametric));
    ASSERT_EQ(1, Planeplot_SetGetGraphPropertiesCallback(handle, &Host::Properties));
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size));
}

std::vector<const Call*> PlaneplotTest::CallsFrom(std::size_t from, const std::string& name) const {
    fake.CheckKnown(name);
    std::vector<const Call*> calls;
    for (std::size_t i = from; i < fake.log.size(); ++i) {
        if (fake.log[i].name == name) {
            // The pointers refer to entries of the log and own nothing.
            calls.push_back(&fake.log[i]);
        }
    }
    return calls;
}

PlaneplotTest::Brushes PlaneplotTest::CurrentBrushes() const {
    const std::vector<int> solid = fake.Created("CreateSolidColorBrush");
    const std::size_t n = solid.size();
    if (n < 4) {
        ADD_FAILURE() << "the log holds no complete surface";
        return Brushes{};
    }
    // A surface creates its solid brushes in this order, so after a second creation the ids come
    // from entries 4 to 7 of 8.
    return Brushes{solid[n - 4],
                   solid[n - 3],
                   solid[n - 2],
                   solid[n - 1],
                   fake.Created("CreateLinearGradientBrush").back(),
                   fake.Created("CreateHwndRenderTarget").back(),
                   fake.Created("CreateTextFormat").back()};
}

std::vector<std::string> Filtered(const FakeState& fake, const std::vector<std::string>& keep, std::size_t from) {
    for (const std::string& name : keep) {
        fake.CheckKnown(name);
    }
    std::vector<std::string> names;
    for (std::size_t i = from; i < fake.log.size(); ++i) {
        if (std::find(keep.begin(), keep.end(), fake.log[i].name) != keep.end()) {
            names.push_back(fake.log[i].name);
        }
    }
    return names;
}

}  // namespace QelGraphDrawer::Plane::Testing
