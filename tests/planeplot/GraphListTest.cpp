/*
 * Checks the list of graphs behind the plot: adding, inserting, deleting and refreshing records,
 * and which host callbacks run with which index and count. Edits go through the exported
 * Planeplot_ functions, which return 1 or 0; the same operation is called on the drawer itself
 * where the error message matters. Samples are cached per record, so several tests change what the
 * host would return and then look at which records still hold old values. The order of host calls
 * and of the frame that follows is read from the fake's log.
 */
#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

using GraphList = PlaneplotTest;

// Copies the cache, so the result stays valid after the list changes. std::get throws when the
// record is of the other kind, which fails the test.
std::vector<double> Samples(const Graph& graph) {
    const auto& f = std::get<FunctionGraph>(graph);
    return std::vector<double>(f.Data(), f.Data() + f.GetCacheSize());
}

// Reads the points out as pairs so that they can be compared as a whole. An empty cache has a null
// Data pointer, which the loop does not touch.
std::vector<std::pair<double, double>> Points(const Graph& graph) {
    const auto& p = std::get<ParametricGraph>(graph);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < p.GetCacheSize(); ++i) {
        points.emplace_back(p.Data()[i].x, p.Data()[i].y);
    }
    return points;
}

// The graph indices of the host calls named `name`, in order.
std::vector<int> Indices(const FakeState& fake, const std::string& name) {
    std::vector<int> indices;
    for (const Call* call : fake.Calls(name)) {
        indices.push_back(static_cast<int>(call->Arg("index")));
    }
    return indices;
}

TEST_F(GraphList, FirstFunctionGraphOn640PixelsGets641SamplesOverMinus641To641) {
    // A 640 pixel window is sampled at 641 columns of 0.02 units, so the range reaches 641 * 0.01
    // = 6.41 to both sides.
    Init(640, 480);
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    const Call& update = *fake.Calls("host:Update").at(0);
    EXPECT_EQ(0, update.Arg("index"));
    EXPECT_DOUBLE_EQ(-6.41, update.Arg("xMin"));
    EXPECT_DOUBLE_EQ(6.41, update.Arg("xMax"));
    EXPECT_EQ(641, update.Arg("count"));
    const std::vector<double> samples = Samples(D().Graphs()[0]);
    ASSERT_EQ(641u, samples.size());
    EXPECT_DOUBLE_EQ(-6.41, samples.front());
    // Samples start at xMin and advance by one column: the last is at -6.41 + 640 * 0.02 = 6.39,
    // one step short of xMax.
    EXPECT_DOUBLE_EQ(-6.41 + 640 * 12.82 / 641, samples.back());
}

TEST_F(GraphList, WithoutCallbacksFunctionsAreZeroAndParametricsEmpty) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    // A function record has one sample per column whether or not the host can fill it, while a
    // parametric record takes its size from the host and stays empty without that callback.
    EXPECT_EQ(std::vector<double>(801, 0.0), Samples(D().Graphs()[0]));
    EXPECT_EQ(0, CacheSize(D().Graphs()[1]));
    EXPECT_EQ(nullptr, std::get<ParametricGraph>(D().Graphs()[1]).Data());
    EXPECT_TRUE(std::holds_alternative<FunctionGraph>(D().Graphs()[0]));
    EXPECT_TRUE(std::holds_alternative<ParametricGraph>(D().Graphs()[1]));
}

TEST_F(GraphList, SizeWithoutPointsGivesThatManyOrigins) {
    Init();
    // Only the size callback is set, so nothing writes the points and they keep the zeros from
    // growing the cache.
    host.size = [](int) { return 4; };
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    EXPECT_EQ((std::vector<std::pair<double, double>>(4, {0.0, 0.0})), Points(D().Graphs()[0]));
}

TEST_F(GraphList, AddParametricAsksSizeThenPointsThenDrawsEveryGraph) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    host.size = [](int) { return 5; };
    // From here the log holds the third addition alone. The two older graphs are not sampled
    // again, so host:Update must be absent, but the frame asks for the properties of all three.
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    EXPECT_EQ((std::vector<std::string>{"host:Size", "host:UpdateParametric", "BeginDraw", "host:Properties",
                                        "host:Properties", "host:Properties", "EndDraw"}),
              Filtered(fake, {"host:Update", "host:Size", "host:UpdateParametric", "host:Properties", "BeginDraw",
                              "EndDraw"}));
    EXPECT_EQ((std::vector<int>{2}), Indices(fake, "host:Size"));
    // The points callback gets graph index 2 and the count of 5 that the size callback returned.
    EXPECT_EQ((std::vector<double>{2, 5}), fake.Calls("host:UpdateParametric")[0]->args);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Indices(fake, "host:Properties"));
    EXPECT_EQ(5, CacheSize(D().Graphs()[2]));
    EXPECT_EQ((std::pair{4.0, 4.0}), Points(D().Graphs()[2])[4]);
}

TEST_F(GraphList, BadParametricSizeKeepsTheRecordSizedToTheWidthAndDrawsNothing) {
    Init();
    RegisterAllCallbacks();
    // The smallest int is written as a difference because 2147483648 does not fit an int and the
    // minus sign would be applied afterwards.
    for (int size : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(size);
        host.size = [size](int) { return size; };
        fake.ClearLog();
        const int before = D().GraphCount();
        EXPECT_EQ(0, Planeplot_AddParametricGraph(handle));
        // The record is in the list before its size is asked for, and the error does not take it
        // out again. It keeps the 801 elements it was given for the window width, so each round
        // leaves one more such record.
        EXPECT_EQ(before + 1, D().GraphCount());
        EXPECT_EQ(801, CacheSize(D().Graphs().back()));
        EXPECT_EQ((std::vector<std::pair<double, double>>(801, {0.0, 0.0})), Points(D().Graphs().back()))
            << "grown elements are zero";
        EXPECT_EQ(0, fake.Count("host:UpdateParametric"));
        EXPECT_EQ(0, fake.Count("BeginDraw"));
        EXPECT_EQ("Internal error: invalid parametric graph size!",
                  MessageOf([&] { D().UpdateGraphCache(D().GraphCount() - 1); }));
    }
    // Three such records are in the list now; the refresh takes index 1 alone and shrinks it from
    // 801 elements to 2.
    host.size = [](int) { return 2; };
    ASSERT_EQ(1, Planeplot_UpdateGraphCache(handle, 1)) << "a later refresh repairs the record";
    EXPECT_EQ(2, CacheSize(D().Graphs()[1]));
}

TEST_F(GraphList, InsertAcceptsZeroToCountAndRejectsOthers) {
    Init();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    struct Row {
        const char* name;
        std::function<int(int)> insert;
        std::function<void(int)> direct;
    };
    // Each row pairs the exported function, which reports by return value, with the drawer's own
    // method, whose error message can be read.
    const Row rows[] = {
        {"function", [&](int i) { return Planeplot_InsertGraph(handle, i); }, [&](int i) { D().InsertGraph(i); }},
        {"parametric", [&](int i) { return Planeplot_InsertParametricGraph(handle, i); },
         [&](int i) { D().InsertParametricGraph(i); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Read anew for each row, since the accepted insertion moves the limit: the first row
        // starts with one graph and refuses 2, the second starts with two and refuses 3.
        const int count = D().GraphCount();
        EXPECT_EQ(0, row.insert(count + 1));
        EXPECT_EQ(0, row.insert(-1));
        EXPECT_EQ("Invalid index of inserted graph!", MessageOf([&] { row.direct(-1); }));
        EXPECT_EQ(count, D().GraphCount());
        ASSERT_EQ(1, row.insert(count));
        EXPECT_EQ(count + 1, D().GraphCount());
    }
    EXPECT_TRUE(std::holds_alternative<ParametricGraph>(D().Graphs().back())) << "inserting at the count appends";
}

TEST_F(GraphList, DeleteRejectsIndicesOutsideTheList) {
    Init();
    // On an empty list even 0 is outside. Deletion takes 0 to count - 1, one less than insertion,
    // which is why index 1 is refused below with one graph present.
    for (int index : {-1, 0, 1}) {
        EXPECT_EQ(0, Planeplot_DeleteGraph(handle, index)) << index;
    }
    EXPECT_EQ("Invalid index of deleted graph!", MessageOf([&] { D().DeleteGraph(0); }));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    EXPECT_EQ(0, Planeplot_DeleteGraph(handle, 1));
    EXPECT_EQ(1, D().GraphCount());
}

TEST_F(GraphList, DeleteShiftsTheRestWithTheirSamplesAndRefreshesNothing) {
    Init();
    RegisterAllCallbacks();
    // The value encodes the index at sampling time, so the samples tell a record that was moved
    // from one that was sampled again.
    host.function = [](int index, double) { return 10.0 * index; };
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1, Planeplot_AddGraph(handle));  // A, B, C hold 0, 10, 20
    }
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_DeleteGraph(handle, 1));
    ASSERT_EQ(2, D().GraphCount());
    // C has moved to index 1 but still holds 20, not the 10 that a refresh would give. The frame
    // already asks for properties under the new indices 0 and 1.
    EXPECT_EQ(std::vector<double>(801, 20.0), Samples(D().Graphs()[1]));
    EXPECT_EQ(0, fake.Count("host:Update"));
    EXPECT_EQ((std::vector<int>{0, 1}), Indices(fake, "host:Properties"));
}

TEST_F(GraphList, InsertAtZeroAsksOnlyTheNewRecordWithIndexZero) {
    Init();
    RegisterAllCallbacks();
    host.function = [](int, double) { return 1.0; };
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    // Changing the function after two additions marks the records: one sampled from now on holds
    // 2, while the two shifted to indices 1 and 2 must still hold 1.
    host.function = [](int, double) { return 2.0; };
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_InsertGraph(handle, 0));
    EXPECT_EQ((std::vector<int>{0}), Indices(fake, "host:Update"));
    EXPECT_EQ(std::vector<double>(801, 2.0), Samples(D().Graphs()[0]));
    EXPECT_EQ(std::vector<double>(801, 1.0), Samples(D().Graphs()[1]));
    EXPECT_EQ(std::vector<double>(801, 1.0), Samples(D().Graphs()[2]));
}

TEST_F(GraphList, UpdateGraphCacheRefreshesOneRecordAndRejectsBadIndices) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    fake.ClearLog();
    EXPECT_EQ(0, Planeplot_UpdateGraphCache(handle, 2));
    EXPECT_EQ(0, Planeplot_UpdateGraphCache(handle, -1));
    EXPECT_EQ("Invalid index of graph!", MessageOf([&] { D().UpdateGraphCache(2); }));
    // A bad index is refused before anything happens, so neither the host nor the target has seen
    // a call.
    EXPECT_TRUE(fake.log.empty());
    ASSERT_EQ(1, Planeplot_UpdateGraphCache(handle, 1));
    EXPECT_EQ((std::vector<std::string>{"host:Size", "host:UpdateParametric", "BeginDraw", "EndDraw"}),
              Filtered(fake, {"host:Update", "host:Size", "host:UpdateParametric", "BeginDraw", "EndDraw"}));
    // The plural form goes through the list in index order, the function record and then size and
    // points of the parametric one, and draws a single frame at the end.
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
    EXPECT_EQ((std::vector<std::string>{"host:Update", "host:Size", "host:UpdateParametric", "BeginDraw", "EndDraw"}),
              Filtered(fake, {"host:Update", "host:Size", "host:UpdateParametric", "BeginDraw", "EndDraw"}));
}

TEST_F(GraphList, CallbackSettersRefreshWhatTheyAffectAndDraw) {
    Init();
    RegisterAllCallbacks();
    ASSERT_EQ(1, Planeplot_AddGraph(handle));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    const std::vector<std::string> keep{"host:Update", "host:Size", "host:UpdateParametric", "host:Properties",
                                        "EndDraw"};
    // Update for record 0, size and points for record 1, then one frame that asks for the
    // properties of both.
    const std::vector<std::string> all{"host:Update", "host:Size", "host:UpdateParametric", "host:Properties",
                                       "host:Properties", "EndDraw"};
    struct Row {
        const char* name;
        std::function<int()> set;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"update", [&] { return Planeplot_SetUpdateGraphCallback(handle, &Host::Update); }, all},
        {"parametric", [&] { return Planeplot_SetUpdateParametricGraphCallback(handle, &Host::UpdateParametric); },
         all},
        {"size", [&] { return Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size); }, all},
        {"properties", [&] { return Planeplot_SetGetGraphPropertiesCallback(handle, &Host::Properties); },
         {"host:Properties", "host:Properties", "EndDraw"}},
    };
    // The callbacks are registered already, and setting the same pointer again still refreshes.
    // Properties affect just the drawing, so that setter skips the sampling.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fake.ClearLog();
        ASSERT_EQ(1, row.set());
        EXPECT_EQ(row.expected, Filtered(fake, keep));
    }
    fake.ClearLog();
    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(handle, nullptr));
    EXPECT_EQ(std::vector<double>(801, 0.0), Samples(D().Graphs()[0])) << "clearing the callback zeroes samples";
    fake.ClearLog();
    // Without a size there are no points to fill, so the points callback is not called although it
    // is still registered.
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, nullptr));
    EXPECT_EQ(0, CacheSize(D().Graphs()[1]));
    EXPECT_EQ(0, fake.Count("host:UpdateParametric"));
}

TEST_F(GraphList, AFailingRefreshInASetterKeepsThePointerAndDrawsNoFrame) {
    Init();
    host.function = [](int, double) { return 3.0; };
    ASSERT_EQ(1, Planeplot_SetGetParametricGraphSizeCallback(handle, &Host::Size));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
    ASSERT_EQ(1, Planeplot_AddGraph(handle));  // behind the parametric record
    // Size 0 makes record 0 fail in the refresh that the setter below starts, before record 1 has
    // its turn.
    host.size = [](int) { return 0; };
    fake.ClearLog();
    EXPECT_EQ(0, Planeplot_SetUpdateGraphCallback(handle, &Host::Update));
    EXPECT_EQ(0, fake.Count("host:Update")) << "records behind the failure are not refreshed";
    EXPECT_EQ(0, fake.Count("BeginDraw"));
    host.size = [](int) { return 1; };
    // With a valid size the refresh passes record 0 and reaches record 1, whose values of 3 can
    // only come from the pointer given to the failed setter.
    ASSERT_EQ(1, Planeplot_UpdateGraphCaches(handle));
    EXPECT_EQ(1, fake.Count("host:Update")) << "the pointer stayed registered";
    EXPECT_EQ(std::vector<double>(801, 3.0), Samples(D().Graphs()[1]));
}

TEST_F(GraphList, SetCacheSizeKeepsThePrefixZeroFillsGrowthAndRejectsNegatives) {
    // Works on a lone record without a plot. Samples(f) wraps a copy of it, so the comparisons do
    // not touch f.
    FunctionGraph f;
    f.SetCacheSize(3);
    f.Data()[0] = 1.0;
    f.Data()[1] = 2.0;
    f.Data()[2] = 3.0;
    f.SetCacheSize(5);
    EXPECT_EQ((std::vector<double>{1, 2, 3, 0, 0}), Samples(f));
    f.SetCacheSize(2);
    EXPECT_EQ((std::vector<double>{1, 2}), Samples(f));
    EXPECT_EQ("Invalid new cache size!", MessageOf([&] { f.SetCacheSize(-1); }));
    // The rejected size must leave both length and contents as they were.
    EXPECT_EQ((std::vector<double>{1, 2}), Samples(f));
    f.SetCacheSize(0);
    EXPECT_EQ(0, f.GetCacheSize());
    EXPECT_EQ(nullptr, f.Data());
}

TEST_F(GraphList, DefaultColoursCycleWithPeriodEight) {
    struct Row {
        int index;
        double r, g, b;
    };
    // The index is taken modulo 8, so 8 is red again like 0. The last row tests a value near the
    // int limit: 2147483646 = 8 * 268435455 + 6, which gives the white of index 6.
    const Row rows[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 1, 1, 0}, {3, 0, 0, 1}, {4, 1, 0, 1},
                        {5, 0, 1, 1}, {6, 1, 1, 1}, {7, 0, 0, 0}, {8, 1, 0, 0}, {2147483646, 1, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const GraphProperties p = DefaultGraphProperties(row.index);
        EXPECT_EQ(row.r, p.red);
        EXPECT_EQ(row.g, p.green);
        EXPECT_EQ(row.b, p.blue);
        EXPECT_EQ(1.0, p.lineWidth);
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
