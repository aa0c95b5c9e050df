// Handler buffers: allocated once at creation. Nothing here throws: memory
// that cannot be obtained is a null buffer, and a size in bytes that does
// not fit 32 bits counts as such memory.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace tavrelle {

/// `count` values of T (at least one is allocated), or null.
template <typename T> std::unique_ptr<T[]> allocateBuffer(int64_t count) {
    if (count < 0 || static_cast<uint64_t>(count) > UINT32_MAX / sizeof(T))
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count > 0 ? count : 1)]);
}

/// A handler made with `new (std::nothrow)`: null when memory for it or for
/// one of its buffers (which it reports through `allocated()`) cannot be
/// obtained. A half-made handler is released, buffers and all.
template <typename Handler, typename... Arguments> Handler* newHandler(Arguments&&... arguments) {
    Handler* handler = new (std::nothrow) Handler(std::forward<Arguments>(arguments)...);
    if (handler && !handler->allocated()) {
        handler->releaseReference();
        return nullptr;
    }
    return handler;
}

} // namespace tavrelle
