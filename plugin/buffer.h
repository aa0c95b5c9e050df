// Handler buffers: allocated once at creation. Nothing here throws: memory
// that cannot be obtained is a null buffer, and a size in bytes that does
// not fit 32 bits counts as such memory.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tavrelle {

/// `count` values of T (at least one is allocated), uninitialised, or null.
/// The memory comes from the non-throwing operator new[] itself: a new[]
/// expression checks its length too and may throw
/// std::bad_array_new_length even with std::nothrow (a 32-bit build keeps
/// that throw after the check here, an unoptimised build always does).
template <typename T> std::unique_ptr<T[]> allocateBuffer(int64_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> &&
                      std::is_trivially_destructible_v<T>,
                  "values that need no construction, released by delete[] as plain memory");
    if (count < 0 || static_cast<uint64_t>(count) > UINT32_MAX / sizeof(T))
        return nullptr;
    const size_t bytes = sizeof(T) * static_cast<size_t>(count > 0 ? count : 1);
    return std::unique_ptr<T[]>(static_cast<T*>(::operator new[](bytes, std::nothrow)));
}

/// A handler made with `new (std::nothrow)`: null when memory for it or for
/// one of its buffers (which it reports through `allocated()`) cannot be
/// obtained. A half-made handler is released, buffers and all.
template <typename Handler, typename... Arguments> Handler* newHandler(Arguments&&... arguments) {
    static_assert(std::is_same_v<decltype(&Handler::allocated), bool (Handler::*)() const>,
                  "the handler says by `bool allocated() const` of its own whether it has its "
                  "buffers");
    Handler* handler = new (std::nothrow) Handler(std::forward<Arguments>(arguments)...);
    if (handler && !handler->allocated()) {
        handler->releaseReference();
        return nullptr;
    }
    return handler;
}

} // namespace tavrelle
