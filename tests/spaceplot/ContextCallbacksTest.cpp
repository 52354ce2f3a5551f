// The callback table of the 3D drawer: a context reaches all seven callbacks
// unchanged, the table and the single setters share one slot per callback,
// a null table clears them, the size is checked, re-entry is still refused.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

// Seven context-taking callbacks each note their slot and context in a list and then pass the call
// on to the plain Host function, which writes its own log. Comparing the two records tells how a
// call arrived: equal counts mean it came through the table, and host entries without a matching
// record mean it came through a plain setter. The table of slots lets the tests loop over all
// callbacks with the same checks. The list is reached through a global pointer that is set in
// SetUp and cleared in TearDown, so the callbacks may run only between the two.
struct Received {
    std::string slot;
    // Kept as a bare value and never followed, because some tests pass contexts that point
    // nowhere.
    void* context;
};
// Plain function pointers cannot capture the fixture, so the callbacks find its list here.
std::vector<Received>* received = nullptr;

// Each records its context apart from the context itself, then answers as
// the harness's plain host does (and logs there).
void SPACEPLOT_CALL RangesIn(void* context, double* xMin, double* xMax, double* yMin, double* yMax) {
    received->push_back({"getGraphRanges", context});
    Host::Ranges(xMin, xMax, yMin, yMax);
}
// The context stops here, since the Host functions have no parameter for it. The other arguments
// go on unchanged, so the host writes its answers straight into the drawer's variables.
void SPACEPLOT_CALL FunctionPropertiesIn(void* context, int index, int* xCount, int* yCount, unsigned char* r,
                                         unsigned char* g, unsigned char* b) {
    received->push_back({"getFunctionGraphProperties", context});
    Host::FunctionProperties(index, xCount, yCount, r, g, b);
}
void SPACEPLOT_CALL UpdateFunctionIn(void* context, int index, double xMin, double xMax, double yMin, double yMax,
                                     double* values, int xCount, int yCount) {
    received->push_back({"updateFunctionGraph", context});
    Host::UpdateFunction(index, xMin, xMax, yMin, yMax, values, xCount, yCount);
}
void SPACEPLOT_CALL CurvePropertiesIn(void* context, int index, int* count, double* tMin, double* tMax,
                                      unsigned char* r, unsigned char* g, unsigned char* b) {
    received->push_back({"getParametricGraph3DProperties", context});
    Host::CurveProperties(index, count, tMin, tMax, r, g, b);
}
void SPACEPLOT_CALL UpdateCurveIn(void* context, int index, double tMin, double tMax, double* points, int count) {
    received->push_back({"updateParametricGraph3D", context});
    Host::UpdateCurve(index, tMin, tMax, points, count);
}
void SPACEPLOT_CALL SurfacePropertiesIn(void* context, int index, int* uCount, int* vCount, double* uMin,
                                        double* uMax, double* vMin, double* vMax, unsigned char* r, unsigned char* g,
                                        unsigned char* b) {
    received->push_back({"getParametricSurfaceGraph3DProperties", context});
    Host::SurfaceProperties(index, uCount, vCount, uMin, uMax, vMin, vMax, r, g, b);
}
void SPACEPLOT_CALL UpdateSurfaceIn(void* context, int index, double uMin, double uMax, double vMin, double vMax,
                                    double* points, int uCount, int vCount) {
    received->push_back({"updateParametricSurfaceGraph3D", context});
    Host::UpdateSurface(index, uMin, uMax, vMin, vMax, points, uCount, vCount);
}

// One slot: its field, the plain host's log entries for it, its single setter.
struct Slot {
    // Must equal the text the matching callback records, because ContextCalls looks for exactly
    // this string.
    const char* name;
    // The start of the host's log entries for this callback. None of the seven is the start of
    // another, so counting by prefix cannot mix two slots.
    const char* hostPrefix;
    // Fills this slot's field and leaves the others, so one table can be built from any choice of
    // slots.
    void (*put)(SpaceplotCallbacks& table);
    // Registers the plain version through its own setter and returns that call's result.
    int (*setPlain)(SpaceplotHandle handle);
};
// The lambdas capture nothing, which is what lets them convert to the function pointers above.
const Slot kSlots[] = {
    {"getGraphRanges", "ranges", [](SpaceplotCallbacks& t) { t.getGraphRanges = &RangesIn; },
     [](SpaceplotHandle h) { return Spaceplot_SetGetGraphRangesCallback(h, &Host::Ranges); }},
    {"getFunctionGraphProperties", "function properties",
     [](SpaceplotCallbacks& t) { t.getFunctionGraphProperties = &FunctionPropertiesIn; },
     [](SpaceplotHandle h) { return Spaceplot_SetGetFunctionGraphPropertiesCallback(h, &Host::FunctionProperties); }},
    {"updateFunctionGraph", "function values", [](SpaceplotCallbacks& t) { t.updateFunctionGraph = &UpdateFunctionIn; },
     [](SpaceplotHandle h) { return Spaceplot_SetUpdateFunctionGraphCallback(h, &Host::UpdateFunction); }},
    {"getParametricGraph3DProperties", "curve properties",
     [](SpaceplotCallbacks& t) { t.getParametricGraph3DProperties = &CurvePropertiesIn; },
     [](SpaceplotHandle h) { return Spaceplot_SetGetParametricGraph3DPropertiesCallback(h, &Host::CurveProperties); }},
    {"updateParametricGraph3D", "curve points", [](SpaceplotCallbacks& t) { t.updateParametricGraph3D = &UpdateCurveIn; },
     [](SpaceplotHandle h) { return Spaceplot_SetUpdateParametricGraph3DCallback(h, &Host::UpdateCurve); }},
    {"getParametricSurfaceGraph3DProperties", "surface properties",
     [](SpaceplotCallbacks& t) { t.getParametricSurfaceGraph3DProperties = &SurfacePropertiesIn; },
     [](SpaceplotHandle h) {
         return Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(h, &Host::SurfaceProperties);
     }},
    {"updateParametricSurfaceGraph3D", "surface points",
     [](SpaceplotCallbacks& t) { t.updateParametricSurfaceGraph3D = &UpdateSurfaceIn; },
     [](SpaceplotHandle h) { return Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(h, &Host::UpdateSurface); }},
};

// The braces set every field to null, and the size is filled in because a table without it is
// refused.
SpaceplotCallbacks Empty() {
    SpaceplotCallbacks table{};
    table.size = sizeof table;
    return table;
}
SpaceplotCallbacks AllSeven() {
    SpaceplotCallbacks table = Empty();
    for (const Slot& slot : kSlots) slot.put(table);
    return table;
}

class ContextCallbacks : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        // From here callbacks have a list to write to; each test gets its own, as the list is a
        // member.
        received = &calls;
    }
    void TearDown() override {
        // The list dies with the fixture, so the global must not keep pointing to it.
        received = nullptr;
        DrawerTest::TearDown();
    }
    // One graph of each kind.
    void Scene() {
        // No callbacks are registered here. A test that calls this first gets graphs built from
        // the drawer's defaults, and its own registration then refreshes them.
        Init();
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
        ASSERT_EQ(Spaceplot_AddParametricSurfaceGraph(handle), 1);
    }
    void Refresh() {
        // Both records are cleared first, so the counts afterwards belong to this one refresh.
        host.log.clear();
        calls.clear();
        ASSERT_EQ(Spaceplot_UpdateGraphCaches(handle), 1);
    }
    int ContextCalls(const std::string& slot) const {
        int n = 0;
        for (const Received& r : calls) n += r.slot == slot ? 1 : 0;
        return n;
    }
    int HostCalls(const std::string& prefix) const {
        int n = 0;
        // Host entries may go on after the prefix, so just the beginning is compared.
        for (const std::string& entry : host.log) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    int Presents() const {
        int n = 0;
        for (const auto& call : state->calls) n += call.text.rfind("Present", 0) == 0 ? 1 : 0;
        return n;
    }
    // Gives the text of the last error, which is empty after a successful call.
    std::string Message() const {
        char text[128] = {};
        int length = 0;
        EXPECT_EQ(Spaceplot_GetLastError(handle, text, sizeof text, &length), 1);
        return text;
    }

    Host host;
    std::vector<Received> calls;
};

TEST_F(ContextCallbacks, EveryCallbackGetsTheContextUnchanged) {
    int marker = 0;
    // A real address, null, 1 and all bits set: the drawer has to hand the value on without
    // following it or treating null as "no context".
    void* const contexts[] = {&marker, nullptr, reinterpret_cast<void*>(std::uintptr_t{1}),
                              reinterpret_cast<void*>(~std::uintptr_t{0})};
    Scene();
    for (void* context : contexts) {
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(context));
        const SpaceplotCallbacks table = AllSeven();
        ASSERT_EQ(Spaceplot_SetCallbacks(handle, &table, context), 1);
        Refresh();
        for (const Slot& slot : kSlots) {
            EXPECT_LT(0, ContextCalls(slot.name)) << slot.name;
            // Equal counts mean that no host call bypassed the version with the context.
            EXPECT_EQ(HostCalls(slot.hostPrefix), ContextCalls(slot.name)) << slot.name;
        }
        // Checked on all records, so a callback that runs several times gets the same context each
        // time.
        for (const Received& r : calls) EXPECT_EQ(context, r.context) << r.slot;
    }
}

// Either registration of the same host: the same host calls with the same
// arguments and the same Direct3D calls, meshes included.
TEST_F(ContextCallbacks, TheSameCallsAsThePlainCallbacks) {
    // The values differ from point to point, so a mesh with swapped or lost points would show in
    // the comparison.
    host.fillValues = [](double* values, int xCount, int yCount) {
        for (int i = 0; i < xCount * yCount; ++i) values[i] = 0.25 * i;
    };
    host.fillCurve = [](double* points, int count) {
        for (int i = 0; i < 3 * count; ++i) points[i] = 0.5 * i;
    };
    host.fillSurface = [](double* points, int uCount, int vCount) {
        for (int i = 0; i < 3 * uCount * vCount; ++i) points[i] = i % 7;
    };
    // Runs one complete session on a drawer of its own and returns everything observable as a list
    // of strings. The two runs differ in the registration alone.
    const auto session = [&](bool withTable) {
        // Both sessions share the fixture's host, so the first one's entries must go.
        host.log.clear();
        SpaceplotHandle drawer = nullptr;
        EXPECT_EQ(Spaceplot_Create(&drawer), 1);
        const auto fake = Fake3D::LatestState();
        int marker = 0;
        const SpaceplotCallbacks table = AllSeven();
        if (withTable) {
            EXPECT_EQ(Spaceplot_SetCallbacks(drawer, &table, &marker), 1);
        } else {
            host.RegisterAll(drawer);
        }
        EXPECT_EQ(Spaceplot_Init(drawer, kWindow), 1);
        EXPECT_EQ(Spaceplot_AddGraph(drawer), 1);
        EXPECT_EQ(Spaceplot_AddParametricGraph(drawer), 1);
        EXPECT_EQ(Spaceplot_AddParametricSurfaceGraph(drawer), 1);
        EXPECT_EQ(Spaceplot_HandleMouseMove(drawer, 10, 10, 0), 1);
        // Press, drag and resize make the drawer paint again from a turned view, so frames after
        // the first are compared as well.
        EXPECT_EQ(Spaceplot_HandleMouseDown(drawer, 10, 10, SPACEPLOT_BUTTON_ROTATE, 0), 1);
        EXPECT_EQ(Spaceplot_HandleMouseMove(drawer, 30, 15, SPACEPLOT_HELD_ROTATE), 1);
        EXPECT_EQ(Spaceplot_HandleResize(drawer), 1);
        std::vector<std::string> log = host.log;
        for (const auto& call : fake->calls) {
            // The uploaded bytes are appended raw, so two calls with the same text but different
            // constants count as different.
            log.push_back(call.text + " " + std::string(call.data.begin(), call.data.end()));
        }
        // Meshes are handed over when a buffer is created, so their bytes are added separately.
        for (const Fake3D::FakeBuffer* buffer : fake->buffers) {
            log.push_back(std::string(buffer->initialData.begin(), buffer->initialData.end()));
        }
        EXPECT_EQ(Spaceplot_Destroy(drawer), 1);
        return log;
    };
    const std::vector<std::string> plain = session(false);
    const std::vector<std::string> table = session(true);
    // Two nearly empty logs would be equal as well; this makes sure the sessions did something.
    EXPECT_LT(20u, plain.size());
    EXPECT_EQ(plain, table);
}

TEST_F(ContextCallbacks, TwoDrawersSharingOneTableTellWhichAsks) {
    Init();
    SpaceplotHandle other = nullptr;
    ASSERT_EQ(Spaceplot_Create(&other), 1);
    const auto otherState = Fake3D::LatestState();
    ASSERT_EQ(Spaceplot_Init(other, kWindow), 1);
    // The addresses serve as the contexts; the values are not used.
    int first = 0, second = 0;
    const SpaceplotCallbacks table = AllSeven();
    ASSERT_EQ(Spaceplot_SetCallbacks(handle, &table, &first), 1);
    ASSERT_EQ(Spaceplot_SetCallbacks(other, &table, &second), 1);
    // The second drawer is asked first, so the order of the records cannot match by following the
    // order of creation.
    ASSERT_EQ(Spaceplot_AddParametricGraph(other), 1);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    std::vector<std::pair<std::string, void*>> seen;
    for (const Received& r : calls) seen.emplace_back(r.slot, r.context);
    // The records start with the added graphs, so setting a table on a drawer without graphs
    // called nothing. A surface over the plane asks for the ranges first, then its properties,
    // then its values; a curve does not need the ranges.
    EXPECT_EQ((std::vector<std::pair<std::string, void*>>{{"getParametricGraph3DProperties", &second},
                                                          {"updateParametricGraph3D", &second},
                                                          {"getGraphRanges", &first},
                                                          {"getFunctionGraphProperties", &first},
                                                          {"updateFunctionGraph", &first}}),
              seen);
    ASSERT_EQ(Spaceplot_Destroy(other), 1);
    EXPECT_EQ(otherState->Leaks(), std::vector<std::string>{});
}

TEST_F(ContextCallbacks, EachSlotCallsWhicheverKindWasSetLast) {
    Scene();
    int marker = 0;
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        const SpaceplotCallbacks all = AllSeven();
        ASSERT_EQ(Spaceplot_SetCallbacks(handle, &all, &marker), 1);
        // The plain setter comes after the table and must take over this slot and no other.
        ASSERT_EQ(slot.setPlain(handle), 1);
        Refresh();
        for (const Slot& s : kSlots) {
            EXPECT_LT(0, HostCalls(s.hostPrefix)) << s.name;
            // Comparing addresses identifies the slot under test: it must show no context call,
            // while for the others each host call has its context call.
            EXPECT_EQ(&s == &slot ? 0 : HostCalls(s.hostPrefix), ContextCalls(s.name)) << s.name;
        }
        // Every plain setter, then a table of this slot alone: the others are cleared.
        host.RegisterAll(handle);
        SpaceplotCallbacks one = Empty();
        slot.put(one);
        ASSERT_EQ(Spaceplot_SetCallbacks(handle, &one, &marker), 1);
        Refresh();
        for (const Slot& s : kSlots) {
            EXPECT_EQ(&s == &slot, ContextCalls(s.name) > 0) << s.name;
            // For the cleared slots both counts are 0, so the earlier plain callback is gone and
            // did not stay as a fallback.
            EXPECT_EQ(ContextCalls(s.name), HostCalls(s.hostPrefix)) << s.name;
        }
    }
}

TEST_F(ContextCallbacks, ANullTableClearsEveryCallbackOfBothKinds) {
    Scene();
    int marker = 0;
    const SpaceplotCallbacks table = AllSeven();
    ASSERT_EQ(Spaceplot_SetCallbacks(handle, &table, &marker), 1);
    // Two slots are switched back to plain, so clearing has to work on a mix of both kinds.
    ASSERT_EQ(Spaceplot_SetGetGraphRangesCallback(handle, &Host::Ranges), 1);
    ASSERT_EQ(Spaceplot_SetUpdateParametricGraph3DCallback(handle, &Host::UpdateCurve), 1);
    // The setters above may have refreshed the graphs, so the records are cleared before the call
    // under test.
    host.log.clear();
    calls.clear();
    // A context without a table is accepted and has no effect.
    ASSERT_EQ(Spaceplot_SetCallbacks(handle, nullptr, &marker), 1);
    // Clearing refreshes the graphs, but the old callbacks must not be called during it.
    EXPECT_EQ(host.log, std::vector<std::string>{});
    EXPECT_TRUE(calls.empty());
    // With no callbacks the drawer takes its defaults: a 100 x 100 surface.
    EXPECT_EQ(Vertices<SurfaceVertex>(0).size(), 100u * 100u);
}

TEST_F(ContextCallbacks, ATableRefreshesAndDrawsOnceWhenInitiated) {
    int marker = 0;
    const SpaceplotCallbacks table = AllSeven();
    ASSERT_EQ(Spaceplot_SetCallbacks(handle, &table, &marker), 1);
    // Before Init the table is stored and nothing is asked.
    EXPECT_TRUE(calls.empty());
    Scene();
    const int presents = Presents();
    calls.clear();
    ASSERT_EQ(Spaceplot_SetCallbacks(handle, &table, &marker), 1);
    // With one graph of each kind, one refresh asks each callback once. Seven separate refreshes,
    // one per slot, would give higher counts.
    for (const Slot& slot : kSlots) EXPECT_EQ(1, ContextCalls(slot.name)) << slot.name;
    // One frame for the whole table, not one per callback.
    EXPECT_EQ(presents + 1, Presents());
}

TEST_F(ContextCallbacks, TheSizeIsCheckedAndUnknownFieldsAreIgnored) {
    struct Row {
        const char* name;
        std::size_t size;
        bool accepted;
    };
    // The smallest size accepted is that of the table known here. Larger ones are taken up to 4096
    // bytes, so a host built with a longer table still works.
    const std::size_t first = sizeof(SpaceplotCallbacks);
    const Row rows[] = {
        {"zero", 0, false},
        {"one byte short", first - 1, false},
        {"the first table", first, true},
        {"a newer table", first + 2 * sizeof(void*), true},
        {"4096 bytes", 4096, true},
        {"4097 bytes", 4097, false},
        {"all ones", 0xFFFFFFFFu, false},
    };
    Scene();
    int marker = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An accepted row replaces the callbacks, so each row begins again with the plain ones.
        host.RegisterAll(handle);
        // Large enough for the sizes near 4096 and aligned so that it can be read as a table. The
        // size of all ones lies far beyond it and has to be refused by the number alone.
        alignas(SpaceplotCallbacks) unsigned char bytes[4200];
        // The bytes behind the known fields are not zero, so reading them as callbacks would not
        // go unnoticed.
        std::memset(bytes, 0xAB, sizeof bytes);
        SpaceplotCallbacks table = AllSeven();
        table.size = static_cast<unsigned int>(row.size);
        std::memcpy(bytes, &table, sizeof table);
        host.log.clear();
        calls.clear();
        EXPECT_EQ(Spaceplot_SetCallbacks(handle, reinterpret_cast<const SpaceplotCallbacks*>(bytes), &marker),
                  row.accepted ? 1 : 0);
        // An accepted table refreshes at once, so the context call is already recorded without
        // calling Refresh.
        if (row.accepted) {
            EXPECT_EQ("", Message());
            EXPECT_LT(0, ContextCalls("updateFunctionGraph"));
            continue;
        }
        // A size below the first table's and one above 4096 have their own messages, and the row's
        // size tells which is due.
        EXPECT_EQ(row.size < first ? "Invalid callback table: its size is below the first table's!"
                                   : "Invalid callback table: its size is above 4096 bytes!",
                  Message());
        EXPECT_EQ(host.log, std::vector<std::string>{}) << "a refused table refreshes nothing";
        Refresh();
        EXPECT_TRUE(calls.empty()) << "a refused table changes no slot";
        // The plain callbacks registered at the top of the loop are still the ones being called.
        EXPECT_LT(0, HostCalls("function values"));
    }
}

TEST_F(ContextCallbacks, CallbacksWithAContextStillCannotReenter) {
    Init();
    int marker = 0;
    const SpaceplotCallbacks table = AllSeven();
    ASSERT_EQ(Spaceplot_SetCallbacks(handle, &table, &marker), 1);
    std::vector<int> results;
    std::vector<std::string> messages;
    host.fillValues = [&](double*, int, int) {
        // The later Refresh runs this again, when the results are already filled, so the nested
        // calls are tried once.
        if (!results.empty()) return;
        messages.push_back(Message());
        // Six calls that would change or destroy the drawer in the middle of its own work. Each
        // must return 0, Destroy included, since the drawer is still in use when the callback
        // returns.
        results = {Spaceplot_SetCallbacks(handle, nullptr, nullptr),
                   Spaceplot_SetCallbacks(handle, &table, nullptr),
                   Spaceplot_SetUpdateFunctionGraphCallback(handle, nullptr), Spaceplot_AddGraph(handle),
                   Spaceplot_DeleteGraph(handle, 0), Spaceplot_Destroy(handle)};
        messages.push_back(Message());
    };
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0}), results);
    EXPECT_EQ((std::vector<std::string>{"", "Cannot call the drawer from inside one of its callbacks!"}), messages);
    // The outer AddGraph succeeds and clears the message that the refused inner calls left.
    EXPECT_EQ("", Message());
    // One graph: the inner add did not add a second and the inner delete did not remove the first.
    EXPECT_EQ(drawer().Graphs().size(), 1u);
    Refresh();
    EXPECT_LT(0, ContextCalls("updateFunctionGraph")) << "the table stands";
    // The inner call that passed the same table with a null context did not replace the context
    // either.
    for (const Received& r : calls) EXPECT_EQ(&marker, r.context);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
