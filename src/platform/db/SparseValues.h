#pragma once
#include <QtGlobal>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

namespace tessary::db {

// The text or data fields of one object, where most objects keep most fields at the class's
// initial value or empty: only the other values are kept, in slot order, so an object pays for
// what it holds. T is QString or QByteArray; null and empty stay apart. At most 64 slots.
template <class T> class SparseValues {
public:
    SparseValues() = default;
    ~SparseValues() { clear(); }
    SparseValues(const SparseValues&) = delete;
    SparseValues& operator=(const SparseValues&) = delete;

    const T& get(int slot, const T& initial) const
    {
        const uint64_t bit = uint64_t(1) << slot;
        if (m_held & bit)
            return m_values[position(bit)];
        return (m_empty & bit) ? empty() : initial;
    }

    void set(int slot, T value, const T& initial)
    {
        const uint64_t bit = uint64_t(1) << slot;
        const bool isInitial = value.isNull() == initial.isNull() && value == initial;
        const bool isEmpty = !isInitial && value.isEmpty() && !value.isNull();
        m_empty = isEmpty ? (m_empty | bit) : (m_empty & ~bit);
        const bool held = m_held & bit;
        if (!isInitial && !isEmpty) {
            if (held)
                m_values[position(bit)] = std::move(value);
            else
                insert(bit, std::move(value));
        } else if (held) {
            erase(bit);
        }
    }

    // As set() with an empty, non-null value, without making and comparing one.
    void setEmpty(int slot, const T& initial) { setEmpty(slot, !initial.isNull() && initial.isEmpty()); }
    // The same, told whether the initial value is empty already.
    void setEmpty(int slot, bool initialIsEmpty)
    {
        const uint64_t bit = uint64_t(1) << slot;
        m_empty = initialIsEmpty ? (m_empty & ~bit) : (m_empty | bit);
        if (m_held & bit)
            erase(bit);
    }

    void clear()
    {
        std::destroy_n(m_values, count());
        std::allocator<T>().deallocate(m_values, count());
        m_values = nullptr;
        m_held = m_empty = 0;
    }

private:
    static const T& empty()
    {
        static const T value(qsizetype(0), typename T::value_type()); // empty, not null
        return value;
    }
    size_t count() const { return size_t(std::popcount(m_held)); }
    size_t position(uint64_t bit) const { return size_t(std::popcount(m_held & (bit - 1))); }

    // The values move into an allocation of the new size: loading sets few fields per object,
    // and a spare place would cost every object.
    void insert(uint64_t bit, T value)
    {
        const size_t size = count();
        const size_t at = position(bit);
        T* values = std::allocator<T>().allocate(size + 1);
        std::uninitialized_move_n(m_values, at, values);
        new (values + at) T(std::move(value));
        std::uninitialized_move_n(m_values + at, size - at, values + at + 1);
        std::destroy_n(m_values, size);
        std::allocator<T>().deallocate(m_values, size);
        m_values = values;
        m_held |= bit;
    }

    void erase(uint64_t bit)
    {
        const size_t size = count();
        const size_t at = position(bit);
        T* values = size > 1 ? std::allocator<T>().allocate(size - 1) : nullptr;
        std::uninitialized_move_n(m_values, at, values);
        std::uninitialized_move_n(m_values + at + 1, size - at - 1, values + at);
        std::destroy_n(m_values, size);
        std::allocator<T>().deallocate(m_values, size);
        m_values = values;
        m_held &= ~bit;
    }

    uint64_t m_held = 0;  // slots whose value is in m_values
    uint64_t m_empty = 0; // slots that hold an empty, non-null value
    T* m_values = nullptr;
};

} // namespace tessary::db
