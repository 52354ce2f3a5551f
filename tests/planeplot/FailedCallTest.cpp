// What a failed call leaves behind. The host extensions that change the view
// or an option change nothing when they return 0, their frame included; the
// original exports that change state and then draw keep the change when the
// refresh or the frame fails. And the window target's recreation after a lost
// frame, as the picture and fast-lines paths see it.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Harness.h"

namespace QelGraphDrawer::Plane::Testing {
namespace {

// The client measures 64 by 48 in Init and in the picture, so a whole picture takes 64 * 4 * 48 =
// 12288 bytes and the gradient ends at y = 48.
constexpr int kW = 64;
constexpr int kH = 48;

// Everything of the drawer a call may change, read through the exports
// and the core, compared whole.
struct Snapshot {
    ViewState view;
    bool fastLines = false;
    bool adaptive = false;
    std::vector<std::vector<double>> samples;  // each function graph's cache

    // Exact == on the doubles, with no tolerance: a failed call has to put the old numbers back,
    // not work out near ones. Of the ticks only the first and last are compared.
    bool SameView(const ViewState& o) const {
        return view.width == o.width && view.height == o.height && view.xMin == o.xMin && view.xMax == o.xMax &&
               view.yMin == o.yMin && view.yMax == o.yMax && view.scaleX == o.scaleX && view.scaleY == o.scaleY &&
               view.xTicks.first == o.xTicks.first && view.xTicks.last == o.xTicks.last &&
               view.yTicks.first == o.yTicks.first && view.yTicks.last == o.yTicks.last;
    }
};

class FailedCall : public Frame {
protected:
    // Leaves three graphs, two of functions with a parametric one between them, so one refresh
    // calls host:Update twice.
    void Scene() {
        Init(kW, kH);
        // Options, a drag and the last pointer position outlive Deinit: each row starts from the defaults.
        ASSERT_EQ(1, Planeplot_SetAdaptiveSampling(handle, 0));
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 0));
        // No button is held and the pointer is at the origin, so a drag left over from an earlier
        // row ends here and the next move counts from 0, 0.
        ASSERT_EQ(1, Planeplot_HandleMouseMove(handle, 0, 0, 0));
        host.function = [](int, double x) { return x; };
        RegisterAllCallbacks();
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
        ASSERT_EQ(1, Planeplot_AddParametricGraph(handle));
        ASSERT_EQ(1, Planeplot_AddGraph(handle));
    }
    // Copies the samples out, since the graphs' own caches may change with the next call. Only
    // function graphs are read; get_if passes over the parametric one, so Scene yields two sample
    // lists.
    Snapshot Take() {
        Snapshot s;
        s.view = View();
        PlaneplotBool flag = false;
        EXPECT_EQ(1, Planeplot_GetFastLines(handle, &flag));
        s.fastLines = flag;
        EXPECT_EQ(1, Planeplot_GetAdaptiveSampling(handle, &flag));
        s.adaptive = flag;
        for (const Graph& g : D().Graphs()) {
            if (const auto* f = std::get_if<FunctionGraph>(&g)) {
                s.samples.emplace_back(f->Data(), f->Data() + f->GetCacheSize());
            }
        }
        return s;
    }
    void ExpectUnchanged(const Snapshot& before) {
        const Snapshot now = Take();
        EXPECT_TRUE(before.SameView(now.view)) << "the view";
        EXPECT_EQ(before.fastLines, now.fastLines);
        EXPECT_EQ(before.adaptive, now.adaptive);
        EXPECT_EQ(before.samples, now.samples) << "the function graphs' samples";
    }
    // The next frame's lost target cannot be recreated.
    void LoseTheTargetForGood() {
        // One EndDraw reports the lost target, which starts the recreation; the brush then fails
        // on each try, so the recreation cannot succeed until ClearFailures.
        fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
        fake.FailEvery("CreateSolidColorBrush");
    }
};

// The host extensions that change something, each a change the host would see.
struct Change {
    const char* name;
    std::function<int(PlaneplotHandle)> call;
    bool refreshes;  // asks the host for samples of the new view
};
// The handle is a parameter and nothing is captured, since the static list outlives each fixture
// that uses it. In the first test the wheel row's 240 meets a rest of -60: 180, which is one notch
// of 120 and a rest of 60.
const std::vector<Change>& Changes() {
    static const std::vector<Change> changes{
        {"SetView", [](PlaneplotHandle h) { return Planeplot_SetView(h, -3, 5, -2, 7); }, true},
        {"ResetView", [](PlaneplotHandle h) { return Planeplot_ResetView(h); }, true},
        {"a wheel notch and a rest", [](PlaneplotHandle h) { return Planeplot_HandleMouseWheel(h, 10, 20, 240); },
         true},
        {"SetAdaptiveSampling", [](PlaneplotHandle h) { return Planeplot_SetAdaptiveSampling(h, 1); }, true},
        {"SetFastLines", [](PlaneplotHandle h) { return Planeplot_SetFastLines(h, 1); }, false},
    };
    return changes;
}

// Runs each failure against each change, 3 * 5 = 15 scenes. The call gets as far as the refresh,
// fails in its frame and has to bring back view, options, samples and wheel rest; after that the
// same call has to work.
TEST_F(FailedCall, AHostExtensionWhoseFrameFailsChangesNothing) {
    struct Failure {
        const char* name;
        std::function<void()> arrange;
    };
    const Failure failures[] = {
        {"the target is lost and cannot be recreated", [this] { LoseTheTargetForGood(); }},
        {"the recreation fails a second time", [this] {
             fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
             // The 2 picks the second EndDraw: the first loses the old target, the second loses
             // the frame drawn again on the new one.
             fake.FailCall("EndDraw", Platform2D::kRecreateTarget, 2);
         }},
        {"memory runs out in the frame",
         [this] { fake.FailCall("CreateTextLayout", FakeState::kThrowBadAlloc); }},
    };
    for (const Failure& failure : failures) {
        for (const Change& change : Changes()) {
            SCOPED_TRACE(std::string(change.name) + ": " + failure.name);
            Scene();
            // Away from the default view, so that ResetView has something to change and its
            // success can be seen at the end of the row.
            ASSERT_EQ(1, Planeplot_SetView(handle, -1.5, 2.5, -0.5, 1.25));
            // A rest of the wheel the failed call must not lose nor add to.
            ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, -60));
            // Differs from the scene's function except at x = -0.5: at x = 1 it gives 4 where the
            // old one gave 1. Samples kept from the failed call's refresh would therefore show in
            // the snapshot.
            host.function = [](int, double x) { return 3 * x + 1; };  // new samples, should any be taken
            const Snapshot before = Take();
            failure.arrange();
            // Empties the log only; the failures just arranged stay armed for the call below.
            fake.ClearLog();
            EXPECT_EQ(0, change.call(handle));
            // Two updates, one for each function graph of the scene; turning fast lines on needs
            // no new samples.
            EXPECT_EQ(change.refreshes ? 2 : 0, fake.Count("host:Update")) << "the refresh ran before the frame";
            ExpectUnchanged(before);
            fake.ClearFailures();
            // Half a notch forward meets the rest of half a notch back: no notch.
            fake.ClearLog();
            // -60 + 60 = 0. Had the failed wheel call kept its own rest of 60, this would make
            // 120, a whole notch, and draw a frame.
            ASSERT_EQ(1, Planeplot_HandleMouseWheel(handle, 0, 0, 60));
            EXPECT_EQ(0, fake.Count("EndDraw")) << "the wheel's rest is what it was";
            // The same call succeeds once the platform lets it.
            EXPECT_EQ(1, change.call(handle));
            EXPECT_FALSE(Take().SameView(before.view) && Take().fastLines == before.fastLines &&
                         Take().adaptive == before.adaptive)
                << "the change is visible";
            ASSERT_EQ(1, Planeplot_Deinit(handle));
        }
    }
}

// Here the window's objects are gone before the call starts, so it has to make them first. When
// that fails it must return without asking the host for samples or opening a frame.
TEST_F(FailedCall, AHostExtensionThatCannotRecreateItsObjectsAsksTheHostNothing) {
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.name);
        Scene();
        LoseTheTargetForGood();
        // This paint uses up the EndDraw failure and leaves the drawer without objects; only the
        // brush failure is still armed for the change.
        EXPECT_EQ(0, Planeplot_HandlePaint(handle));
        ASSERT_FALSE(D().Surface()->HasResources());
        const Snapshot before = Take();
        fake.ClearLog();
        EXPECT_EQ(0, change.call(handle));
        EXPECT_EQ(0, fake.Count("host:Update")) << "prepared first: nothing is refreshed";
        EXPECT_EQ(0, fake.Count("BeginDraw"));
        // One try for the call: the target is made, its brush fails, and the call gives up.
        EXPECT_EQ(1, fake.Count("CreateHwndRenderTarget")) << "the recreation is tried again";
        ExpectUnchanged(before);
        fake.ClearFailures();
        EXPECT_EQ(1, change.call(handle));
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

// The failure comes from memory and not from the platform: with a view INT_MAX wide, a refresh
// needs sample caches too large to allocate.
TEST_F(FailedCall, AViewChangeNeedingACacheThatCannotBeAllocatedChangesNothing) {
    Scene();
    // A resize to the widest client fails at its caches and keeps its view
    // (a change and its refresh belong together there).
    fake.SetClient(kWindow, Platform2D::Rect{0, 0, INT_MAX, kH});
    ASSERT_EQ(0, Planeplot_HandleResize(handle));
    ASSERT_EQ(INT_MAX, View().width);
    for (const Change& change : Changes()) {
        // An option that needs no refresh needs no cache either, so it would not fail here.
        if (!change.refreshes) {
            continue;
        }
        SCOPED_TRACE(change.name);
        // No new scene for each row: since a failed change leaves everything as it was, the next
        // row starts from the same wide view.
        const Snapshot before = Take();
        EXPECT_EQ(0, change.call(handle));
        ExpectUnchanged(before);
    }
}

TEST_F(FailedCall, TheOriginalStateChangesKeepTheirChangeWhenTheFrameFails) {
    struct Row {
        const char* name;
        // Runs before the snapshot, so what it sets up does not count as the change.
        std::function<void()> before;
        std::function<int()> call;
        std::function<bool(const Snapshot&)> changed;
    };
    const Row rows[] = {
        {"a pan step", [this] { ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, 0, 0)); },
         [this] { return Planeplot_HandleMouseMove(handle, 7, 3, PLANEPLOT_HELD_PAN); },
         [this](const Snapshot& s) { return View().xMin != s.view.xMin; }},
        {"a zoom step", [this] { ASSERT_EQ(1, Planeplot_HandleMouseDown(handle, 0, 0, 2, 0)); },
         [this] { return Planeplot_HandleMouseMove(handle, 7, 3, PLANEPLOT_HELD_ZOOM); },
         [this](const Snapshot& s) { return View().scaleX != s.view.scaleX; }},
        {"a resize", [this] { fake.SetClient(kWindow, Platform2D::Rect{0, 0, 30, 20}); },
         [this] { return Planeplot_HandleResize(handle); },
         [this](const Snapshot& s) { return View().width != s.view.width; }},
        {"independent zoom", [] {},
         [this] { return Planeplot_SetProportionalZoom(handle, 0); },
         [this](const Snapshot&) {
             // Starts as true, so the check holds only if the getter really writes false.
             PlaneplotBool on = true;
             return Planeplot_GetProportionalZoom(handle, &on) == 1 && !on;
         }},
        {"a graph added", [] {}, [this] { return Planeplot_AddGraph(handle); },
         [this](const Snapshot&) { return D().GraphCount() == 4; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene();
        row.before();
        const Snapshot before = Take();
        LoseTheTargetForGood();
        EXPECT_EQ(0, row.call());
        EXPECT_TRUE(row.changed(before)) << "the change was made, the frame failed";
        fake.ClearFailures();
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

// --- the window target's recreation, seen by the picture and fast lines

class Recreation : public FailedCall {
protected:
    // The names of the calls of the last frame drawn on `target`.
    std::vector<std::string> FrameOn(int target) const {
        // Only BeginDraw and EndDraw are matched by target; between them every call is taken, on
        // whichever object. Names alone are kept, so a window frame and a picture frame can be
        // compared although their ids differ.
        std::vector<std::string> names;
        bool open = false;
        for (const Call& c : fake.log) {
            if (c.name == "BeginDraw" && c.target == target) {
                names.clear();
                open = true;
            }
            if (open) {
                names.push_back(c.name);
            }
            if (c.name == "EndDraw" && c.target == target) {
                open = false;
            }
        }
        return names;
    }
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kW) * 4 * kH, 0);
    int Picture() { return Planeplot_RenderToBitmap(handle, pixels.data(), kW, kH, kW * 4); }
};

// A lost frame makes the window's paint remake its objects; what follows shows that the window,
// the picture and fast lines all use the new ones.
TEST_F(Recreation, PicturesAndFastLinesAfterARecreationDrawWithTheNewObjects) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast lines" : "default lines");
        Scene();
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, fast));
        const Brushes old = CurrentBrushes();
        fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
        Paint();
        const Brushes now = CurrentBrushes();
        ASSERT_NE(old.target, now.target) << "the window's objects were made again";
        ASSERT_NE(old.format, now.format);

        fake.ClearLog();
        Paint();
        const std::vector<std::string> window = FrameOn(now.target);
        ASSERT_EQ(1, Picture());
        const int offscreen = fake.Created("CreateWicBitmapRenderTarget").back();
        EXPECT_EQ(window, FrameOn(offscreen)) << "the picture is the window's frame";
        EXPECT_EQ(std::vector<std::string>{}, fake.misuse) << "nothing of the old objects is used";
        for (const Call* c : fake.Calls("CreateTextLayout")) {
            EXPECT_EQ(now.format, c->Arg("format")) << "labels are laid out in the new text format";
        }
        // The first four arguments are the start and end point: 0, 0 to 0, 48, straight down the
        // height. The brush properties and the stop collection after them are cut off.
        const std::vector<double> line = fake.Calls("CreateLinearGradientBrush").back()->args;
        EXPECT_EQ((std::vector<double>{0, 0, 0, kH}), std::vector<double>(line.begin(), line.begin() + 4))
            << "the gradient of the new window objects";
        EXPECT_EQ(fast, fake.Count("DrawGeometry") > 0);
        for (const Call* c : fake.Calls("DrawGeometry")) {
            EXPECT_TRUE(c->target == now.target || c->target == offscreen);
        }

        // A frame of fast lines that loses its target draws again on the new one.
        fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
        fake.ClearLog();
        // In the fast row the option is 1 already, and the call still has to draw a frame, for it
        // is this frame that loses the target.
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, 1));
        const Brushes third = CurrentBrushes();
        EXPECT_NE(now.target, third.target);
        EXPECT_GT(fake.Count("DrawGeometry"), 0);
        EXPECT_EQ(fake.Calls("DrawGeometry").back()->target, third.target);
        EXPECT_EQ(std::vector<std::string>{}, fake.misuse);
        ASSERT_EQ(1, Planeplot_Deinit(handle));
        // After Deinit nothing is held: neither the objects of the three window targets nor those
        // of the picture.
        EXPECT_EQ(std::vector<int>{}, fake.Live());
    }
}

TEST_F(Recreation, APictureWhoseTargetIsLostLeavesTheWindowsObjectsWhole) {
    struct Row {
        const char* name;
        bool fast;
        bool recreatedBefore;
    };
    const Row rows[] = {
        {"default lines", false, false},
        {"fast lines", true, false},
        {"default lines, after a recreation", false, true},
        {"fast lines, after a recreation", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene();
        ASSERT_EQ(1, Planeplot_SetFastLines(handle, row.fast));
        if (row.recreatedBefore) {
            fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
            Paint();
        }
        const Brushes window = CurrentBrushes();
        const std::vector<int> ids{window.target, window.gradient, window.solid, window.graph,
                                   window.interface, window.label, window.format};
        const std::vector<int> live = fake.Live();
        const Snapshot before = Take();
        fake.FailCall("EndDraw", Platform2D::kRecreateTarget);
        // Marks where the picture's calls begin, so the window frames logged earlier are not
        // searched.
        const std::size_t from = fake.log.size();
        EXPECT_EQ(0, Picture());
        for (std::size_t i = from; i < fake.log.size(); ++i) {
            // The text format is left out of this list because the picture lays out its labels in
            // the same format.
            for (int id : {window.target, window.gradient, window.solid, window.graph, window.interface,
                           window.label}) {
                EXPECT_NE(id, fake.log[i].target) << fake.log[i].name << " on a window object";
            }
        }
        EXPECT_EQ(live, fake.Live()) << "the window's objects are all still held, nothing else";
        for (int id : ids) {
            EXPECT_EQ(0, fake.Object(id).releases) << fake.KindOf(id);
        }
        ExpectUnchanged(before);
        fake.ClearLog();
        Paint();
        EXPECT_EQ(window.target, LastFrame().front()->target) << "the window draws on with its target";
        ASSERT_EQ(1, Picture()) << "and the next picture succeeds";
        ASSERT_EQ(1, Planeplot_Deinit(handle));
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Plane::Testing
