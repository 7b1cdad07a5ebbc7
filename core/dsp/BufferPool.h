#pragma once
// Working memory of the streaming steps. An array given back is kept as a
// spare for the next block or step (up to MaxSpareBytes in all), so that
// filling a block costs neither a zero fill nor the page faults of fresh
// memory. Contents of an array are undefined until written; its start is
// aligned on a cache line.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace dsp {

constexpr size_t MaxSpareBytes = size_t(16) << 20;

namespace pool {
// Large storage is mapped from the system on its own, so that freeing it
// (or holding it as a spare) never pins the heap; mapped holds its size.
struct Free {
    size_t mapped = 0;
    void operator()(char *p) const;
};
using Storage = std::unique_ptr<char, Free>;
// At least bytes of storage, aligned on a cache line (64 bytes); capacity
// receives the size.
Storage take(size_t bytes, size_t &capacity);
// Keeps storage as a spare, or frees it when the spares are full.
void give(Storage storage, size_t capacity);
// Bytes held as spares.
size_t spareBytes();
} // namespace pool

template <typename T>
class PooledArray {
    static_assert(std::is_trivial<T>::value, "plain values only");

public:
    PooledArray() = default;
    explicit PooledArray(size_t n) { reserve(n); }
    ~PooledArray() { release(); }
    PooledArray(PooledArray &&o) noexcept : m_bytes(std::move(o.m_bytes)), m_capacity(o.m_capacity)
    {
        o.m_capacity = 0;
    }
    PooledArray &operator=(PooledArray &&o) noexcept
    {
        if (this != &o) {
            release();
            m_bytes = std::move(o.m_bytes);
            m_capacity = o.m_capacity;
            o.m_capacity = 0;
        }
        return *this;
    }
    PooledArray(const PooledArray &) = delete;
    PooledArray &operator=(const PooledArray &) = delete;

    // Room for at least n values; the contents are not kept when it grows.
    void reserve(size_t n)
    {
        if (n <= capacity())
            return;
        release();
        m_bytes = pool::take(n * sizeof(T), m_capacity);
    }
    size_t capacity() const { return m_capacity / sizeof(T); }
    T *data() { return reinterpret_cast<T *>(m_bytes.get()); }
    const T *data() const { return reinterpret_cast<const T *>(m_bytes.get()); }

private:
    void release()
    {
        if (m_bytes)
            pool::give(std::move(m_bytes), m_capacity);
        m_capacity = 0;
    }
    pool::Storage m_bytes;
    size_t m_capacity = 0;
};

} // namespace dsp
