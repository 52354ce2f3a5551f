#pragma once

// The export boundary both libraries share: every export tests its handle,
// forwards to one operation of the drawer and turns every failure into the
// result 0, so no exception ever reaches the host. The failure's message is
// kept in the drawer, where GetLastError reads it. A Drawer provides
// InsideExport(), SetInsideExport(bool) and Errors() (its LastError).

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace QelGraphDrawer {

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 sequence.
inline std::size_t Utf8Prefix(std::string_view text, std::size_t limit) {
    if (limit >= text.size()) {
        return text.size();
    }
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

// The message of the last failure of a call on one drawer, empty after a
// success. Fixed storage: keeping a message must not allocate, since the
// failure it records may be the allocation that failed.
class LastError {
public:
    static constexpr std::size_t kCapacity = 255;

    void Clear() noexcept { length = 0; }
    void Set(std::string_view message) noexcept {
        length = Utf8Prefix(message, kCapacity);
        std::memcpy(text.data(), message.data(), length);
    }
    std::string_view Text() const noexcept { return {text.data(), length}; }

private:
    std::array<char, kCapacity> text{};
    std::size_t length = 0;
};

// The texts of the failures that have no message of the library's own.
inline constexpr const char* kReenteredMessage = "Cannot call the drawer from inside one of its callbacks!";
inline constexpr const char* kOutOfMemoryMessage = "Out of memory!";
inline constexpr const char* kUnknownFailureMessage = "Internal error: unknown failure!";
inline constexpr const char* kNoOutputMessage = "Invalid output pointer!";

// Marks the drawer as inside an export for as long as one runs.
template <class Drawer>
class ExportScope {
public:
    explicit ExportScope(Drawer& drawer) : drawer(drawer) { drawer.SetInsideExport(true); }
    ~ExportScope() { drawer.SetInsideExport(false); }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    Drawer& drawer;
};

// Exception is the library's exception base, whose Message() is kept.
template <class Drawer, class Exception, class Body>
int Boundary(void* handle, Body&& body) {
    if (!handle) {
        return 0;
    }
    Drawer& drawer = *static_cast<Drawer*>(handle);
    // A host callback that calls back into the drawer that called it could
    // delete the record or free the very buffer it is filling: refused. The
    // refusal is what the callback can read; the outer call, which is still
    // running, writes its own outcome over it when it returns.
    if (drawer.InsideExport()) {
        drawer.Errors().Set(kReenteredMessage);
        return 0;
    }
    // Empty while the call runs: a callback that asks sees no stale failure.
    drawer.Errors().Clear();
    try {
        const ExportScope<Drawer> scope(drawer);
        std::forward<Body>(body)(drawer);
        drawer.Errors().Clear();
        return 1;
    } catch (const Exception& e) {
        drawer.Errors().Set(e.Message());
    } catch (const std::bad_alloc&) {
        drawer.Errors().Set(kOutOfMemoryMessage);
    } catch (...) {
        drawer.Errors().Set(kUnknownFailureMessage);
    }
    return 0;
}

// Create: a drawer on the platform that makeSystem supplies, handed out as
// an opaque address. A failure has no drawer to keep its message in.
template <class Drawer, class MakeSystem>
int CreateDrawer(void** handle, MakeSystem&& makeSystem) {
    if (!handle) {
        return 0;
    }
    try {
        auto drawer = std::make_unique<Drawer>(std::forward<MakeSystem>(makeSystem)());
        *handle = drawer.release();
        return 1;
    } catch (...) {
        return 0;
    }
}

// Destroy: refused from inside a callback; the destructor de-initialises, which
// cannot fail on an initiated drawer.
template <class Drawer>
int DestroyDrawer(void* handle) {
    if (!handle) {
        return 0;
    }
    Drawer& drawer = *static_cast<Drawer*>(handle);
    if (drawer.InsideExport()) {
        drawer.Errors().Set(kReenteredMessage);
        return 0;
    }
    std::unique_ptr<Drawer>(&drawer).reset();
    return 1;
}

// GetInitiated: a plain read, safe even from inside a callback.
template <class Drawer>
int ReadInitiated(void* handle, int* initiated) {
    if (!handle) {
        return 0;
    }
    Drawer& drawer = *static_cast<Drawer*>(handle);
    if (!initiated) {
        drawer.Errors().Set(kNoOutputMessage);
        return 0;
    }
    *initiated = drawer.IsInitiated() ? 1 : 0;
    drawer.Errors().Clear();
    return 1;
}

// GetLastError: a plain read that leaves the text as it is, safe from inside
// a callback. The text is cut to size - 1 bytes (never inside a UTF-8
// sequence) and terminated; length gets the whole text's length. Size 0
// writes no byte of buffer (which may then be null) and only the length;
// a negative size, a null buffer with a positive size, or nowhere at all to
// write (size 0 without length) returns 0 and writes nothing.
template <class Drawer>
int ReadLastError(void* handle, char* buffer, int size, int* length) {
    if (!handle || size < 0 || (size > 0 && !buffer) || (size == 0 && !length)) {
        return 0;
    }
    const std::string_view text = static_cast<const Drawer*>(handle)->Errors().Text();
    if (size > 0) {
        const std::size_t written = Utf8Prefix(text, static_cast<std::size_t>(size) - 1);
        std::memcpy(buffer, text.data(), written);
        buffer[written] = '\0';
    }
    if (length) {
        *length = static_cast<int>(text.size());
    }
    return 1;
}

// A bool argument is an int slot of which only the low byte is read.
inline bool LowByte(int value) { return (value & 0xFF) != 0; }

}  // namespace QelGraphDrawer
