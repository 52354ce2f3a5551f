/*
 * Tests the recorder with a small call table of its own, covering each kind of call: creations,
 * one with a result and ones that cannot fail. Helpers act as a fake would, asking for the
 * injected result and then recording the call, and the tests compare the outcome with the log, the
 * counters, the reference counts and the misuse list. Each test, and each row of the injection
 * table, builds a new recorder, so no injection or count carries over; only the table is shared.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace QelGraphDrawer::Recording {
namespace {

// Differs from Platform::kFail, so a test can tell which of two injections supplied the result.
constexpr HResult kOther = static_cast<HResult>(0x8899000Cu);

// The table is static because a Recorder keeps a reference to it, and logged calls and injections
// point at its entries; it has to outlive them all.
const CallTable& Table() {
    static const CallTable table{
        {"Make", CallKind::Creation, {"size"}},
        {"Build", CallKind::Creation, {}},
        {"Present", CallKind::Result, {"interval", "flags"}},
        {"Draw", CallKind::Plain, {"count", "start"}},
        {"Release", CallKind::Plain, {}},
    };
    return table;
}

// One call as a fake makes it: asks for its result, then records it.
HResult Call(Recorder& r, const char* name) {
    // Asking first means that a throw, for an unknown name or an injected std::bad_alloc, leaves
    // no entry in the log.
    const HResult hr = r.Injected(name);
    r.Record(name, 0).result = hr;
    return hr;
}

std::vector<bool> Failures(Recorder& r, const std::vector<const char*>& names) {
    std::vector<bool> failed;
    for (const char* name : names) {
        failed.push_back(Platform::Failed(Call(r, name)));
    }
    return failed;
}

TEST(Recorder, AnUnknownNameIsAnErrorWhereverItIsAsked) {
    Recorder r(Table());
    EXPECT_THROW(r.Count("Drawe"), std::invalid_argument);
    EXPECT_THROW(r.Calls("Drawe"), std::invalid_argument);
    EXPECT_THROW(r.Created("Drawe"), std::invalid_argument);
    EXPECT_THROW(r.CheckKnown("Drawe"), std::invalid_argument);
    EXPECT_THROW(r.FailCall("Drawe"), std::invalid_argument);
    EXPECT_THROW(r.FailEvery("Drawe"), std::invalid_argument);
    EXPECT_THROW(r.Record("Drawe", 0), std::invalid_argument);
    // A known name that was never called counts 0, and the rejected Record above left nothing
    // behind.
    EXPECT_EQ(0, r.Count("Draw"));
    EXPECT_TRUE(r.log.empty());
}

TEST(Recorder, ACallThatCannotFailCannotBeMadeTo) {
    Recorder r(Table());
    EXPECT_THROW(r.FailCall("Draw"), std::invalid_argument);
    EXPECT_THROW(r.FailEvery("Draw"), std::invalid_argument);
    EXPECT_THROW(r.Injected("Draw"), std::invalid_argument);
    EXPECT_THROW(r.Created("Present"), std::invalid_argument) << "Present makes nothing";
}

TEST(Recorder, ArgumentsReadByTheirNames) {
    Recorder r(Table());
    r.Record("Draw", 0, {6, 2});
    // Only interval is given. The table puts flags at index 1, past the single recorded value, so
    // reading it throws instead of returning 0.
    r.Record("Present", 0, {1});
    EXPECT_EQ(6, r.log[0].Arg("count"));
    EXPECT_EQ(2, r.log[0].Arg("start"));
    EXPECT_THROW(r.log[0].Arg("first"), std::invalid_argument);
    EXPECT_THROW(r.log[1].Arg("flags"), std::invalid_argument) << "recorded without it";
}

TEST(Recorder, EachInjectionPicksTheCallsItsDocumentationSays) {
    struct Row {
        const char* name;
        void (*inject)(Recorder&);
        std::vector<bool> failed;  // for each call of `sequence`
    };
    const std::vector<const char*> sequence{"Make", "Present", "Make", "Build", "Present", "Make"};
    // FailCreation(3) starts with a countdown of 2: the two Makes lower it to 0 and Build fails,
    // Present not being counted. FailNth(4) reaches the same Build by counting Present as well.
    const Row rows[] = {
        {"nothing", [](Recorder&) {}, {false, false, false, false, false, false}},
        {"the next Make", [](Recorder& r) { r.FailCall("Make"); }, {true, false, false, false, false, false}},
        {"the third Make", [](Recorder& r) { r.FailCall("Make", Platform::kFail, 3); },
         {false, false, false, false, false, true}},
        {"every Present", [](Recorder& r) { r.FailEvery("Present"); }, {false, true, false, false, true, false}},
        {"the third creation", [](Recorder& r) { r.FailCreation(3); }, {false, false, false, true, false, false}},
        {"the second that can fail", [](Recorder& r) { r.FailNth(2); }, {false, true, false, false, false, false}},
        {"the fourth that can fail", [](Recorder& r) { r.FailNth(4); }, {false, false, false, true, false, false}},
        {"two add up", [](Recorder& r) { r.FailCall("Present", Platform::kFail, 2), r.FailCreation(1); },
         {true, false, false, false, true, false}},
        {"cleared", [](Recorder& r) { r.FailEvery("Make"), r.FailNth(2), r.ClearFailures(); },
         {false, false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder r(Table());
        Call(r, "Make");  // counted from the injection on, not from the start
        row.inject(r);
        EXPECT_EQ(row.failed, Failures(r, sequence));
        // Seven is the Make before the injection plus the six of the sequence; leaving out the two
        // Presents gives five creations.
        EXPECT_EQ(7, r.FailableCalls());
        EXPECT_EQ(5, r.CreationCalls());
    }
}

TEST(Recorder, AnInjectedResultIsReturnedAndTheFirstOfTwoWins) {
    Recorder r(Table());
    r.FailCall("Present", kOther);
    r.FailEvery("Present");
    // Both injections match this call. The one-off comes first, supplies kOther and is erased; the
    // lasting one finds a failure already set and only decides the next call.
    EXPECT_EQ(kOther, r.Injected("Present"));
    EXPECT_EQ(Platform::kFail, r.Injected("Present"));
    r.FailCall("Make", Recorder::kThrowBadAlloc);
    EXPECT_THROW(r.Injected("Make"), std::bad_alloc);
    // The injection was erased before the exception was thrown, so it does not strike twice.
    EXPECT_EQ(Platform::kOk, r.Injected("Make"));
}

struct Thing : Recorded {};

TEST(Recorder, ReferencesReleasesAndMisuse) {
    Recorder r(Table());
    const int a = r.Adopt(std::make_unique<Thing>(), "Thing").id;
    const int b = r.Adopt(std::make_unique<Thing>(), "Thing").id;
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, r.NextId());
    r.AddRef(a);  // the platform's own hold
    r.Release(b);
    r.Release(a);
    // The AddRef raised a to 2 and its Release left 1, while b went from 1 to 0.
    EXPECT_EQ(std::vector<int>{a}, r.Live());
    r.Drop(a);
    EXPECT_EQ(std::vector<int>{}, r.Live());
    EXPECT_TRUE(r.misuse.empty());
    EXPECT_EQ((std::vector<int>{b, a}), r.ReleaseOrder());
    EXPECT_EQ(1, r.Object(a).releases) << "the platform's own drop is no release";

    r.Record("Draw", b);
    // Release is logged before the count drops, so the check for a released object reports first,
    // and the fall from 0 to -1 adds the second message.
    r.Release(b);
    EXPECT_EQ(std::vector<int>{b}, r.OverReleased());
    EXPECT_EQ((std::vector<std::string>{"Draw on released object 2", "Release on released object 2",
                                        "Thing#2 released once too often"}),
              r.misuse);
}

TEST(Recorder, ACappedLogStillHandsTheLastCallToItsRecorder) {
    Recorder r(Table());
    r.logLimit = 1;
    r.Record("Draw", 0, {1, 0});
    // The log is full after Draw, so Record returns the separate slot for dropped calls, and the 9
    // is written there.
    r.Record("Make", 0, {4}).created = 9;
    EXPECT_EQ(1u, r.log.size());
    EXPECT_EQ(0, r.log[0].created) << "the call beyond the cap wrote into a kept one";
    EXPECT_EQ(9, r.Last().created);
    EXPECT_EQ("Make", r.Last().name);
}

}  // namespace
}  // namespace QelGraphDrawer::Recording
