#pragma once

// What every recording fake stands on: one ordered log of the calls the code
// under test made, one way of making calls fail, and one account of the
// objects handed out and their references.
//
// A fake declares the calls it knows in a CallTable. Asking the recorder
// about any other name (Count, Calls, Created, the failure injections, or a
// fake recording it) throws std::invalid_argument naming it, so a misspelt
// name fails the test instead of counting 0.
//
// Failure injection, the same in every fake ("from now on" counts calls
// made after the injection; 1 is the next):
//   FailCall(name, hr, n)  the n-th call named `name` returns hr
//   FailEvery(name, hr)    every call named `name` returns hr
//   FailCreation(k, hr)    the k-th creation call, whatever its name, returns hr
//   FailNth(k, hr)         the k-th call that can fail at all (a creation or a
//                          call with a result), whatever its name, returns hr
//   ClearFailures()        none of the above any more
// Injections add up: a call several of them pick fails with the first one's
// result, and each one-off injection counts down on every call it matches.
// hr kThrowBadAlloc makes the call throw std::bad_alloc instead, as the real
// layers do when they cannot allocate their wrappers.
//
// References: Register gives an object its id (1, 2, ...) and one reference
// for its owner. Release is the code under test giving a reference back (it
// is logged as a call "Release" on the object); AddRef and Drop are
// references the platform takes and gives back itself (a view on its
// texture), and are not logged. A Release that takes an object below zero
// is misuse, as is a call on an object that has no reference left.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/platform/PlatformTypes.h"

namespace QelGraphDrawer::Recording {

using Platform::HResult;

enum class CallKind {
    Plain,     // cannot fail
    Result,    // returns a result a test may make fail
    Creation,  // makes an object and can fail
};

struct CallEntry {
    std::string name;
    CallKind kind = CallKind::Plain;
    // Names of the leading numeric arguments, as the fake records them;
    // arguments of variable number (a list of points) follow unnamed.
    std::vector<std::string> args;

    std::size_t ArgIndex(std::string_view arg) const {
        const auto it = std::find(args.begin(), args.end(), arg);
        if (it == args.end()) {
            throw std::invalid_argument(name + " has no argument named " + std::string(arg));
        }
        return static_cast<std::size_t>(it - args.begin());
    }
    bool CanFail() const { return kind != CallKind::Plain; }
};

// The calls one fake knows, looked up by name.
class CallTable {
public:
    CallTable(std::initializer_list<CallEntry> entries) : entries(entries) {
        for (const CallEntry& entry : this->entries) {
            index.emplace(entry.name, &entry);
        }
    }
    CallTable(const CallTable&) = delete;
    CallTable& operator=(const CallTable&) = delete;

    const CallEntry& Find(std::string_view name) const {
        const auto it = index.find(name);
        if (it == index.end()) {
            throw std::invalid_argument("the fake knows no call named " + std::string(name));
        }
        return *it->second;
    }

private:
    const std::vector<CallEntry> entries;  // never resized: index points into it
    std::unordered_map<std::string_view, const CallEntry*> index;
};

struct Call {
    std::string name;
    int target = 0;             // id of the object called; 0 for the system's free functions
    std::vector<double> args;   // the numeric arguments, in order (object arguments as their ids)
    std::u16string text;        // a string argument (text, family name), if any
    std::u16string text2;       // a second string argument (locale), if any
    HResult result = Platform::kOk;
    int created = 0;            // id of the object a creation call produced
    const CallEntry* entry = nullptr;

    // The argument the fake's table names `arg`.
    double Arg(std::string_view arg) const {
        if (!entry) {
            throw std::invalid_argument(name + " was recorded without its table");
        }
        const std::size_t i = entry->ArgIndex(arg);
        if (i >= args.size()) {
            throw std::invalid_argument(name + " was recorded without its argument " + std::string(arg));
        }
        return args[i];
    }
};

struct ObjectInfo {
    int id = 0;
    std::string kind;
    int references = 1;
    int releases = 0;  // Release calls of the code under test
};

// The base of every fake object the recorder owns: it lives as long as the
// recorder, so a release too many is counted rather than freeing twice.
class Recorded {
public:
    virtual ~Recorded() = default;
    int id = 0;
};

class Recorder {
public:
    // Injected instead of a result, this is an allocation failure inside the
    // platform layer: the call throws std::bad_alloc rather than returning.
    static constexpr HResult kThrowBadAlloc = static_cast<HResult>(0xBAD0A110u);

    explicit Recorder(const CallTable& table) : table(table) {}
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // ---- Failure injection (see the top of this file)
    void FailCall(std::string_view name, HResult hr = Platform::kFail, int occurrence = 1) {
        injections.push_back(Injection{&Failable(name), Pick::Named, hr, occurrence - 1});
    }
    void FailEvery(std::string_view name, HResult hr = Platform::kFail) {
        injections.push_back(Injection{&Failable(name), Pick::Named, hr, -1});
    }
    void FailCreation(int k, HResult hr = Platform::kFail) {
        injections.push_back(Injection{nullptr, Pick::AnyCreation, hr, k - 1});
    }
    void FailNth(int k, HResult hr = Platform::kFail) {
        injections.push_back(Injection{nullptr, Pick::AnyFailable, hr, k - 1});
    }
    void ClearFailures() { injections.clear(); }
    // Calls that could fail, and creation calls, seen so far.
    int FailableCalls() const { return failableCalls; }
    int CreationCalls() const { return creationCalls; }

    // Every call that can fail asks here first: the result it is to return.
    HResult Injected(std::string_view name) {
        const CallEntry& entry = Failable(name);
        ++failableCalls;
        const bool creation = entry.kind == CallKind::Creation;
        creationCalls += creation ? 1 : 0;
        HResult result = Platform::kOk;
        for (auto it = injections.begin(); it != injections.end();) {
            const bool matches = it->pick == Pick::Named         ? it->entry == &entry
                                 : it->pick == Pick::AnyCreation ? creation
                                                                 : true;
            if (!matches) {
                ++it;
                continue;
            }
            if (it->countdown < 0) {
                result = Platform::Failed(result) ? result : it->hr;
                ++it;
            } else if (it->countdown == 0) {
                result = Platform::Failed(result) ? result : it->hr;
                it = injections.erase(it);
            } else {
                --it->countdown;
                ++it;
            }
        }
        if (result == kThrowBadAlloc) {
            throw std::bad_alloc();
        }
        return result;
    }

    // ---- The log
    std::vector<Call> log;
    // Calls beyond this many in the log are checked but not kept.
    std::size_t logLimit = static_cast<std::size_t>(-1);
    // What the fakes noticed the code under test doing wrong.
    std::vector<std::string> misuse;

    Call& Record(std::string_view name, int target, std::vector<double> args = {}) {
        const CallEntry& entry = table.Find(name);
        if (target > 0 && static_cast<std::size_t>(target) <= objects.size() &&
            objects[static_cast<std::size_t>(target - 1)].references <= 0) {
            misuse.push_back(entry.name + " on released object " + std::to_string(target));
        }
        if (log.size() >= logLimit) {
            dropped = Call{};
            dropped.name = entry.name;
            dropped.target = target;
            dropped.entry = &entry;
            lastDropped = true;
            return dropped;
        }
        Call call;
        call.name = entry.name;
        call.target = target;
        call.args = std::move(args);
        call.entry = &entry;
        log.push_back(std::move(call));
        lastDropped = false;
        return log.back();
    }
    // The call recorded last, kept in the log or not (the log must not have
    // been cleared since).
    Call& Last() { return lastDropped ? dropped : log.back(); }
    void ClearLog() { log.clear(); }

    std::vector<const Call*> Calls(std::string_view name) const {
        const CallEntry& entry = table.Find(name);
        std::vector<const Call*> calls;
        for (const Call& call : log) {
            if (call.entry == &entry) {
                calls.push_back(&call);
            }
        }
        return calls;
    }
    int Count(std::string_view name) const {
        const CallEntry& entry = table.Find(name);
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Call& c) { return c.entry == &entry; }));
    }
    // The log's call names, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& call : log) {
            names.push_back(call.name);
        }
        return names;
    }
    // Ids produced by a creation call, in order of creation.
    std::vector<int> Created(std::string_view creationName) const {
        const CallEntry& entry = table.Find(creationName);
        if (entry.kind != CallKind::Creation) {
            throw std::invalid_argument(entry.name + " creates nothing");
        }
        std::vector<int> ids;
        for (const Call& call : log) {
            if (call.entry == &entry && call.created != 0) {
                ids.push_back(call.created);
            }
        }
        return ids;
    }
    // Throws unless the fake knows a call of this name.
    void CheckKnown(std::string_view name) const { table.Find(name); }

    // ---- Objects
    // Takes the object over, gives it the next id and one reference for its owner.
    template <class T>
    T& Adopt(std::unique_ptr<T> made, std::string kind) {
        T& object = *made;
        object.id = static_cast<int>(objects.size()) + 1;
        objects.push_back(ObjectInfo{object.id, std::move(kind), 1, 0});
        owned.push_back(std::move(made));
        return object;
    }
    // The id the next object will have.
    int NextId() const { return static_cast<int>(objects.size()) + 1; }
    // Room for this many objects made at once, so that a long run's records
    // are not reallocated while the code under test runs.
    void ReserveObjects(std::size_t count) {
        objects.reserve(count);
        owned.reserve(count);
    }
    void Release(int id) {
        Record("Release", id);
        ObjectInfo& info = Info(id);
        ++info.releases;
        if (--info.references < 0) {
            misuse.push_back(info.kind + "#" + std::to_string(id) + " released once too often");
        }
    }
    void AddRef(int id) { ++Info(id).references; }
    void Drop(int id) {
        if (--Info(id).references < 0) {
            misuse.push_back(Info(id).kind + "#" + std::to_string(id) + " released once too often");
        }
    }

    const ObjectInfo& Object(int id) const { return objects.at(static_cast<std::size_t>(id - 1)); }
    int ObjectCount() const { return static_cast<int>(objects.size()); }
    std::string KindOf(int id) const { return Object(id).kind; }
    // Objects still holding a reference, and objects released more often than referenced.
    std::vector<int> Live() const { return IdsWhere([](const ObjectInfo& o) { return o.references > 0; }); }
    std::vector<int> OverReleased() const { return IdsWhere([](const ObjectInfo& o) { return o.references < 0; }); }
    // Ids in the order of the Release calls the log holds.
    std::vector<int> ReleaseOrder() const {
        const CallEntry& release = table.Find("Release");
        std::vector<int> ids;
        for (const Call& call : log) {
            if (call.entry == &release) {
                ids.push_back(call.target);
            }
        }
        return ids;
    }

private:
    enum class Pick { Named, AnyCreation, AnyFailable };
    struct Injection {
        const CallEntry* entry;  // Named: the call it picks
        Pick pick;
        HResult hr;
        int countdown;  // calls still to let through; -1: fail every call
    };

    const CallEntry& Failable(std::string_view name) const {
        const CallEntry& entry = table.Find(name);
        if (!entry.CanFail()) {
            throw std::invalid_argument(entry.name + " cannot fail");
        }
        return entry;
    }
    ObjectInfo& Info(int id) { return objects.at(static_cast<std::size_t>(id - 1)); }
    template <class Predicate>
    std::vector<int> IdsWhere(Predicate predicate) const {
        std::vector<int> ids;
        for (const ObjectInfo& info : objects) {
            if (predicate(info)) {
                ids.push_back(info.id);
            }
        }
        return ids;
    }

    const CallTable& table;
    std::vector<Injection> injections;
    int failableCalls = 0;
    int creationCalls = 0;
    std::vector<ObjectInfo> objects;
    std::vector<std::unique_ptr<Recorded>> owned;
    Call dropped;  // where a call beyond logLimit is recorded
    bool lastDropped = false;
};

}  // namespace QelGraphDrawer::Recording
