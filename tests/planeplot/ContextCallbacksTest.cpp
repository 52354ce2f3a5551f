// The callback table: a context reaches every callback unchanged, the table
// and the single setters share one slot per callback, a null table clears
// them, the table's size is checked, and callbacks still cannot re-enter.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Harness.h"
#include "common/CallbackSlot.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// What the context callbacks received: the slot and the context, kept apart
// from the context itself so that a wrong context is reported, not followed.
struct Received {
    std::string slot;
    void* context;
};
std::vector<Received>* received = nullptr;

// Each records its context and answers as the harness's plain host does (and
// logs there, "host:..."), so both registrations give the drawer the same data.
void PLANEPLOT_CALL UpdateIn(void* context, int index, double xMin, double xMax, double* values, int count) {
    received->push_back({"updateGraph", context});
    Host::Update(index, xMin, xMax, values, count);
}
void PLANEPLOT_CALL UpdateParametricIn(void* context, int index, double* points, int count) {
    received->push_back({"updateParametricGraph", context});
    Host::UpdateParametric(index, points, count);
}
void PLANEPLOT_CALL PropertiesIn(void* context, int index, double* red, double* green, double* blue,
                                 double* lineWidth) {
    received->push_back({"getGraphProperties", context});
    Host::Properties(index, red, green, blue, lineWidth);
}
void PLANEPLOT_CALL SizeIn(void* context, int index, int* size) {
    received->push_back({"getParametricGraphSize", context});
    Host::Size(index, size);
}

void PLANEPLOT_CALL TraceIn(void* context, int, double, double, double) {
    received->push_back({"trace", context});
}

PlaneplotCallbacks AllFour() {
    PlaneplotCallbacks table{};
    table.size = sizeof table;
    table.updateGraph = &UpdateIn;
    table.updateParametricGraph = &UpdateParametricIn;
    table.getGraphProperties = &PropertiesIn;
    table.getParametricGraphSize = &SizeIn;
    return table;
}

// One slot: its table field, its single setter, the host's log name of its calls.
struct Slot {
    const char* name;
    const char* hostCall;
    void (*keepOnly)(PlaneplotCallbacks& table);  // nulls every other field
    int (*setPlain)(PlaneplotHandle handle);
};
const Slot kSlots[] = {
    {"updateGraph", "host:Update",
     [](PlaneplotCallbacks& t) { t.updateParametricGraph = nullptr;
                                 t.getGraphProperties = nullptr;
                                 t.getParametricGraphSize = nullptr; },
     [](PlaneplotHandle h) { return Planeplot_SetUpdateGraphCallback(h, &Host::Update); }},
    {"updateParametricGraph", "host:UpdateParametric",
     [](PlaneplotCallbacks& t) { t.updateGraph = nullptr;
                                 t.getGraphProperties = nullptr;
                                 t.getParametricGraphSize = nullptr; },
     [](PlaneplotHandle h) { return Planeplot_SetUpdateParametricGraphCallback(h, &Host::UpdateParametric); }},
    {"getGraphProperties", "host:Properties",
     [](PlaneplotCallbacks& t) { t.updateGraph = nullptr;
                                 t.updateParametricGraph = nullptr;
                                 t.getParametricGraphSize = nullptr; },
     [](PlaneplotHandle h) { return Planeplot_SetGetGraphPropertiesCallback(h, &Host::Properties); }},
    {"getParametricGraphSize", "host:Size",
     [](PlaneplotCallbacks& t) { t.updateGraph = nullptr;
                                 t.updateParametricGraph = nullptr;
                                 t.getGraphProperties = nullptr; },
     [](PlaneplotHandle h) { return Planeplot_SetGetParametricGraphSizeCallback(h, &Host::Size); }},
};

class ContextCallbacks : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        received = &calls;
    }
    void TearDown() override {
        received = nullptr;
        Frame::TearDown();
    }
    // A function graph and a parametric graph (whose size callback is
    // needed before its points are asked for), then a frame.
    void Scene() {
        Init(200, 150);
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    }
    // Refreshes everything and draws, from an empty log.
    void Refresh() {
        fake.ClearLog();
        calls.clear();
        ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
    }
    int ContextCalls(const std::string& slot) const {
        int n = 0;
        for (const Received& r : calls) n += r.slot == slot ? 1 : 0;
        return n;
    }
    int HostCalls(const std::string& name) const { return static_cast<int>(CallsFrom(0, name).size()); }
    std::string Message() const {
        char text[128] = {};
        int length = 0;
        EXPECT_EQ(1, Planeplot_GetLastError(handle, text, sizeof text, &length));
        return text;
    }

    std::vector<Received> calls;
};

// The trace callback joined the table at its end: set there, it gets the
// context; a table of the first size leaves it unset; the single setter
// replaces it.
TEST_F(ContextCallbacks, TheTraceCallbackSitsAtTheTablesEnd) {
    int marker = 0;
    Scene();
    PlaneplotCallbacks table = AllFour();
    table.trace = &TraceIn;
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    calls.clear();
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 0));
    ASSERT_EQ(1, ContextCalls("trace"));
    EXPECT_EQ(&marker, calls.back().context);

    table.size = static_cast<unsigned int>(offsetof(PlaneplotCallbacks, trace));
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    calls.clear();
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 1));
    EXPECT_EQ(0, ContextCalls("trace")) << "a table that ends before the field leaves the trace callback unset";

    table.size = sizeof table;
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    ASSERT_EQ(1, Planeplot_SetTraceCallback(handle, nullptr));
    calls.clear();
    ASSERT_EQ(1, Planeplot_TraceGraph(handle, 0));
    EXPECT_EQ(0, ContextCalls("trace")) << "the single setter replaces the table's trace callback";
}

TEST_F(ContextCallbacks, EveryCallbackGetsTheContextUnchanged) {
    int marker = 0;
    void* const contexts[] = {&marker, nullptr, reinterpret_cast<void*>(std::uintptr_t{1}),
                              reinterpret_cast<void*>(~std::uintptr_t{0})};
    Scene();
    // Adaptive sampling asks the update callback again, for sub-intervals.
    ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 1));
    host.function = [](int, double x) { return x < 0 ? 0.0 : 50.0; };
    for (void* context : contexts) {
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(context));
        const PlaneplotCallbacks table = AllFour();
        ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, context));
        Refresh();
        for (const Slot& slot : kSlots) {
            EXPECT_LT(0, ContextCalls(slot.name)) << slot.name;
            EXPECT_EQ(HostCalls(slot.hostCall), ContextCalls(slot.name)) << slot.name;
        }
        EXPECT_LT(2, ContextCalls("updateGraph")) << "the refinement's samples come through the table too";
        for (const Received& r : calls) {
            EXPECT_EQ(context, r.context) << r.slot;
        }
    }
}

TEST_F(ContextCallbacks, TheTableIsCopied) {
    Scene();
    int marker = 0;
    PlaneplotCallbacks table = AllFour();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    std::memset(&table, 0xAB, sizeof table);
    Refresh();
    for (const Slot& slot : kSlots) {
        EXPECT_LT(0, ContextCalls(slot.name)) << slot.name;
    }
}

// The same host behind either registration: the same calls with the same
// arguments, platform and host alike, through a session with a drag, a
// resize and adaptive sampling.
TEST_F(ContextCallbacks, TheSameCallsAsThePlainCallbacks) {
    const auto session = [&](bool withTable) {
        FakeState local;
        host.log = &local;
        local.SetClient(kWindow, Platform2D::Rect{0, 0, 120, 90});
        PlaneplotHandle drawer = nullptr;
        EXPECT_EQ(1, Planeplot_Create(&drawer));
        const PlaneplotCallbacks table = AllFour();
        int marker = 0;
        if (withTable) {
            EXPECT_EQ(1, Planeplot_SetCallbacks(drawer, &table, &marker));
        } else {
            EXPECT_EQ(1, Planeplot_SetUpdateGraphCallback(drawer, &Host::Update));
            EXPECT_EQ(1, Planeplot_SetUpdateParametricGraphCallback(drawer, &Host::UpdateParametric));
            EXPECT_EQ(1, Planeplot_SetGetGraphPropertiesCallback(drawer, &Host::Properties));
            EXPECT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(drawer, &Host::Size));
        }
        EXPECT_EQ(1, Planeplot_Init(drawer, kWindow));
        EXPECT_EQ(1, Planeplot_AddGraph(drawer));
        EXPECT_EQ(1, Planeplot_AddParametricGraph(drawer));
        EXPECT_EQ(1, Planeplot_SetAdaptiveSampling(drawer, 1));
        EXPECT_EQ(1, Planeplot_HandleMouseMove(drawer, 50, 40, 0));
        EXPECT_EQ(1, Planeplot_HandleMouseDown(drawer, 50, 40, PLANEPLOT_BUTTON_PAN, 0));
        EXPECT_EQ(1, Planeplot_HandleMouseMove(drawer, 30, 45, PLANEPLOT_HELD_PAN));
        local.SetClient(kWindow, Platform2D::Rect{0, 0, 100, 70});
        EXPECT_EQ(1, Planeplot_HandleResize(drawer));
        EXPECT_EQ(1, Planeplot_Destroy(drawer));
        host.log = &fake;
        std::vector<std::string> log;
        for (const Call& call : local.log) {
            std::string line = call.name + " " + std::to_string(call.target) + " " + std::to_string(call.result);
            for (double arg : call.args) line += " " + std::to_string(arg);
            log.push_back(line + " " + std::string(call.text.begin(), call.text.end()));
        }
        return log;
    };
    const std::vector<std::string> plain = session(false);
    const std::vector<std::string> table = session(true);
    FakeState::current = &fake;
    EXPECT_LT(200u, plain.size());
    EXPECT_EQ(plain, table);
}

TEST_F(ContextCallbacks, TwoDrawersSharingOneTableTellWhichAsks) {
    Init(200, 150);
    void* otherWindow = reinterpret_cast<void*>(std::uintptr_t{0x5678});
    fake.SetClient(otherWindow, Platform2D::Rect{0, 0, 100, 80});
    PlaneplotHandle other = nullptr;
    ASSERT_EQ(1, Planeplot_Create(&other));
    ASSERT_EQ(1, Planeplot_Init(other, otherWindow));
    int first = 0, second = 0;
    const PlaneplotCallbacks table = AllFour();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &first));
    ASSERT_EQ(1, Planeplot_SetCallbacks(other, &table, &second));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_AddGraph(other));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const auto updates = CallsFrom(0, "host:Update");
    std::vector<void*> updateContexts;
    for (const Received& r : calls) {
        if (r.slot == "updateGraph") updateContexts.push_back(r.context);
    }
    ASSERT_EQ(2u, updates.size());
    EXPECT_EQ(101, updates[0]->Arg("count"));
    EXPECT_EQ(201, updates[1]->Arg("count"));
    EXPECT_EQ((std::vector<void*>{&second, &first}), updateContexts);
    ASSERT_EQ(1, Planeplot_Destroy(other));
}

// The table and the single setters replace each other slot by slot.
TEST_F(ContextCallbacks, EachSlotCallsWhicheverKindWasSetLast) {
    Scene();
    int marker = 0;
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        // The whole table, then the plain setter of one slot: that slot is
        // plain, the others keep the table's.
        const PlaneplotCallbacks all = AllFour();
        ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &all, &marker));
        ASSERT_EQ(1, slot.setPlain(handle));
        Refresh();
        for (const Slot& s : kSlots) {
            EXPECT_LT(0, HostCalls(s.hostCall)) << s.name;
            EXPECT_EQ(&s == &slot ? 0 : HostCalls(s.hostCall), ContextCalls(s.name)) << s.name;
        }
        // Every plain setter, then a table with only this slot: the table
        // replaces all four, its null fields clearing theirs.
        RegisterAllCallbacks();
        PlaneplotCallbacks one = AllFour();
        slot.keepOnly(one);
        ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &one, &marker));
        Refresh();
        for (const Slot& s : kSlots) {
            const bool set = &s == &slot;
            // The parametric points are asked for only once its size is known.
            const bool reached = set && s.hostCall != std::string("host:UpdateParametric");
            EXPECT_EQ(reached, ContextCalls(s.name) > 0) << s.name;
            EXPECT_EQ(ContextCalls(s.name), HostCalls(s.hostCall)) << s.name;
        }
    }
}

TEST_F(ContextCallbacks, ANullTableClearsEveryCallbackOfBothKinds) {
    Scene();
    int marker = 0;
    const PlaneplotCallbacks table = AllFour();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_SetGetGraphPropertiesCallback(handle, &Host::Properties));
    fake.ClearLog();
    calls.clear();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, nullptr, &marker));
    for (const Slot& slot : kSlots) {
        EXPECT_EQ(0, HostCalls(slot.hostCall)) << slot.name;
    }
    EXPECT_TRUE(calls.empty());
    // What the drawer does with no callbacks at all: zeros and no curve points.
    const auto& function = std::get<FunctionGraph>(D().Graphs()[0]);
    EXPECT_EQ(0.0, function.Data()[0]);
    EXPECT_EQ(0, CacheSize(D().Graphs()[1]));
    EXPECT_EQ(1u, CallsFrom(0, "EndDraw").size());
}

// One refresh and one frame for a whole table, as one single setter gives;
// before Init, none.
TEST_F(ContextCallbacks, ATableRefreshesAndDrawsOnceWhenInitiated) {
    int marker = 0;
    const PlaneplotCallbacks table = AllFour();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    EXPECT_TRUE(fake.log.empty());
    EXPECT_TRUE(calls.empty());
    Scene();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    EXPECT_EQ(2, HostCalls("host:Update"));
    EXPECT_EQ(1, HostCalls("host:Size"));
    EXPECT_EQ(1, HostCalls("host:UpdateParametric"));
    EXPECT_EQ(1u, CallsFrom(0, "BeginDraw").size());
    EXPECT_EQ(1u, CallsFrom(0, "EndDraw").size());
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    EXPECT_EQ(2, HostCalls("host:Update"));
    EXPECT_EQ(1u, CallsFrom(0, "EndDraw").size());
}

// Any size from the first table's up to 4096 bytes; the bytes past the
// fields the library knows are never read as callbacks.
TEST_F(ContextCallbacks, TheSizeIsCheckedAndUnknownFieldsAreIgnored) {
    struct Row {
        const char* name;
        std::size_t size;
        bool accepted;
    };
    // The first published table ended before the trace callback.
    const std::size_t first = offsetof(PlaneplotCallbacks, trace);
    const Row rows[] = {
        {"this header's table", sizeof(PlaneplotCallbacks), true},
        {"zero", 0, false},
        {"the size field alone", sizeof(unsigned int), false},
        {"one byte short", first - 1, false},
        {"the first table", first, true},
        {"a newer table", first + 3 * sizeof(void*), true},
        {"a newer table, odd size", first + 5, true},
        {"4096 bytes", 4096, true},
        {"4097 bytes", 4097, false},
        {"all ones", 0xFFFFFFFFu, false},
    };
    Scene();
    int marker = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RegisterAllCallbacks();
        // A newer host's table: the known fields, then fields of 0xAB bytes.
        alignas(PlaneplotCallbacks) unsigned char bytes[4200];
        std::memset(bytes, 0xAB, sizeof bytes);
        PlaneplotCallbacks table = AllFour();
        table.size = static_cast<unsigned int>(row.size);
        std::memcpy(bytes, &table, sizeof table);
        fake.ClearLog();
        calls.clear();
        const int result =
            Planeplot_SetCallbacks(handle, reinterpret_cast<const PlaneplotCallbacks*>(bytes), &marker);
        EXPECT_EQ(row.accepted ? 1 : 0, result);
        if (row.accepted) {
            EXPECT_EQ("", Message());
            EXPECT_LT(0, ContextCalls("updateGraph"));
            continue;
        }
        EXPECT_EQ(row.size < first ? "Invalid callback table: its size is below the first table's!"
                                   : "Invalid callback table: its size is above 4096 bytes!",
                  Message());
        EXPECT_TRUE(fake.log.empty()) << "a refused table refreshes nothing";
        Refresh();
        EXPECT_TRUE(calls.empty()) << "a refused table changes no slot";
        EXPECT_LT(0, HostCalls("host:Update"));
    }
}

TEST(CallbackTableField, AFieldIsReadOnlyWhenItEndsWithinTheSize) {
    using Function = void (*)();
    struct Table {
        unsigned int size;
        Function a;
        Function b;
    };
    const Function f = [] {};
    const Table table{sizeof(Table), f, f};
    const std::size_t a = offsetof(Table, a), b = offsetof(Table, b);
    EXPECT_EQ(f, TableField<Function>(&table, sizeof table, a));
    EXPECT_EQ(f, TableField<Function>(&table, sizeof table, b));
    EXPECT_EQ(f, TableField<Function>(&table, b, a));
    EXPECT_EQ(nullptr, TableField<Function>(&table, b, b));
    EXPECT_EQ(nullptr, TableField<Function>(&table, b + sizeof(Function) - 1, b)) << "half a field";
    EXPECT_EQ(nullptr, TableField<Function>(&table, 0, a));
    EXPECT_EQ(sizeof(Table), TableSize(&table));
}

// Inside a context callback the drawer is as closed as inside a plain one;
// the refused call's reason is readable there, and the outer call's result
// replaces it.
TEST_F(ContextCallbacks, CallbacksWithAContextStillCannotReenter) {
    Scene();
    int marker = 0;
    const PlaneplotCallbacks table = AllFour();
    ASSERT_EQ(1, Planeplot_SetCallbacks(handle, &table, &marker));
    std::vector<int> results;
    std::vector<std::string> messages;
    host.function = [&](int, double) {
        if (results.empty()) {
            messages.push_back(Message());
            int initiated = 0;
            results = {Planeplot_SetCallbacks(handle, nullptr, nullptr), Planeplot_SetCallbacks(handle, &table, nullptr),
                       Planeplot_SetUpdateGraphCallback(handle, nullptr), Planeplot_AddGraph(handle),
                       Planeplot_Destroy(handle)};
            messages.push_back(Message());
            results.push_back(Planeplot_GetInitiated(handle, &initiated));
            messages.push_back(Message());
        }
        return 1.0;
    };
    ASSERT_EQ(1, Planeplot_UpdateGraphCache(handle, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1}), results);
    EXPECT_EQ((std::vector<std::string>{"", "Cannot call the drawer from inside one of its callbacks!", ""}),
              messages);
    EXPECT_EQ("", Message());
    Refresh();
    EXPECT_LT(0, ContextCalls("updateGraph")) << "the table stands";
    for (const Received& r : calls) EXPECT_EQ(&marker, r.context);
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
