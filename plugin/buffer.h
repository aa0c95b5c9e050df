// Handler buffers: allocated once at creation; a size in bytes that does not
// fit 32 bits counts as memory that cannot be obtained.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

namespace tavrelle {

template <typename T> std::unique_ptr<T[]> allocateBuffer(int64_t count) {
    const uint64_t bytes = static_cast<uint64_t>(count < 0 ? 0 : count) * sizeof(T);
    if (count < 0 || count > static_cast<int64_t>(UINT32_MAX) || bytes > UINT32_MAX)
        throw std::bad_alloc();
    return std::unique_ptr<T[]>(new T[static_cast<size_t>(count > 0 ? count : 1)]);
}

} // namespace tavrelle
