#pragma once

// One host callback as a drawer holds it: either a plain function, or a
// function that takes the host's context first together with that context.
// Both registrations of a callback land in the same slot, so setting either
// kind replaces the other and the drawer calls whatever was set last.

#include <cstddef>
#include <cstring>
#include <utility>

namespace QelGraphDrawer {

template <class Plain, class WithContext>
class CallbackSlot {
public:
    void Set(Plain function) noexcept {
        plain = function;
        withContext = nullptr;
        context = nullptr;
    }
    void Set(WithContext function, void* hostContext) noexcept {
        plain = nullptr;
        withContext = function;
        context = function ? hostContext : nullptr;
    }
    explicit operator bool() const noexcept { return plain != nullptr || withContext != nullptr; }

    // Only called on a set slot. One test of a pointer the call is about to
    // read anyway: the plain call path costs nothing a host could measure.
    template <class... Args>
    void operator()(Args&&... args) const {
        if (withContext) {
            withContext(context, std::forward<Args>(args)...);
        } else {
            plain(std::forward<Args>(args)...);
        }
    }

private:
    Plain plain = nullptr;
    WithContext withContext = nullptr;
    void* context = nullptr;
};

// A host's callback table may be older (smaller) than the one the library
// was built with, and its storage may end right after its last field: a
// field is read only when it ends within the size the host gave, and reads
// as null otherwise. The bytes are copied, never read through the struct.
template <class Field>
Field TableField(const void* table, std::size_t size, std::size_t offset) {
    Field field = nullptr;
    if (offset + sizeof(Field) <= size) {
        std::memcpy(&field, static_cast<const unsigned char*>(table) + offset, sizeof field);
    }
    return field;
}

// The size a table claims, from its first field.
template <class Table>
std::size_t TableSize(const Table* table) {
    decltype(table->size) size{};
    std::memcpy(&size, table, sizeof size);
    return static_cast<std::size_t>(size);
}

// Above this, a size is not a table's but garbage: an uninitialised field or
// a pointer to something else.
constexpr std::size_t kMaxCallbackTableSize = 4096;

// The size of a host's table, from that of the first published table up to
// the limit; anything else throws the library's Exception.
template <class Exception, class Table>
std::size_t CheckedTableSize(const Table* table, std::size_t firstSize) {
    const std::size_t size = TableSize(table);
    if (size < firstSize) {
        throw Exception("Invalid callback table: its size is below the first table's!");
    }
    if (size > kMaxCallbackTableSize) {
        throw Exception("Invalid callback table: its size is above 4096 bytes!");
    }
    return size;
}

}  // namespace QelGraphDrawer
