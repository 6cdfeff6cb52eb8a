/*
 * Does exact arithmetic on numbers held as a fixed array of base-10^9 limbs, without heap memory.
 * Comparison and digit counting go by the number of limbs in use, so the top one must be non-zero
 * and zero must have none; methods that can leave a zero on top end in trim(). A result with no
 * room in ten limbs ends in TESSARY_FATAL instead of wrapping.
 */
#include "WideUnsigned.h"
#include "Fatal.h"

namespace tessary {

WideUnsigned WideUnsigned::fromUnsigned128(unsigned __int128 value)
{
    WideUnsigned result;
    // Zero enters no limb; the largest 128-bit value has 39 digits and fills five.
    while (value != 0) {
        result.m_limbs[result.m_used++] = static_cast<uint32_t>(value % base);
        value /= base;
    }
    return result;
}

unsigned __int128 WideUnsigned::toUnsigned128() const
{
    // This bounds the limbs alone: five can hold up to 10^45 - 1, so the caller's limit of 10^38
    // is what keeps the sum below from wrapping.
    if (m_used > 5)
        TESSARY_FATAL(QStringLiteral("WideUnsigned: value too large for 128 bits"));
    unsigned __int128 value = 0;
    for (int i = m_used - 1; i >= 0; --i)
        value = value * base + m_limbs[i];
    return value;
}

int WideUnsigned::digitCount() const
{
    if (m_used == 0)
        return 0;
    // Limbs below the top count nine digits each, leading zeros included: 1234567890 is
    // {234567890, 1}, so 9 + 1 = 10.
    int digits = (m_used - 1) * 9;
    for (uint32_t top = m_limbs[m_used - 1]; top != 0; top /= 10)
        ++digits;
    return digits;
}

void WideUnsigned::multiplyByPowerOfTen(int count)
{
    if (m_used == 0)
        return;
    static constexpr uint32_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    // A count of 11 moves the limbs up by one and then multiplies by 100. The count must not be
    // negative, as it also indexes the table.
    const int wholeLimbs = count / 9;
    if (m_used + wholeLimbs > limbCount)
        TESSARY_FATAL(QStringLiteral("WideUnsigned: overflow"));
    if (wholeLimbs > 0) {
        // From the top down, so that no limb is overwritten before it has moved.
        for (int i = m_used - 1; i >= 0; --i)
            m_limbs[i + wholeLimbs] = m_limbs[i];
        for (int i = 0; i < wholeLimbs; ++i)
            m_limbs[i] = 0;
        m_used += wholeLimbs;
    }
    if (count % 9 != 0)
        multiplySmall(powers[count % 9]);
}

void WideUnsigned::multiplySmall(uint32_t factor)
{
    uint64_t carry = 0;
    for (int i = 0; i < m_used; ++i) {
        // With a factor up to 10^9 the product stays below 10^18 and the carry below the base, so
        // one more limb holds the last carry.
        const uint64_t product = uint64_t(m_limbs[i]) * factor + carry;
        m_limbs[i] = static_cast<uint32_t>(product % base);
        carry = product / base;
    }
    if (carry != 0) {
        if (m_used == limbCount)
            TESSARY_FATAL(QStringLiteral("WideUnsigned: overflow"));
        m_limbs[m_used++] = static_cast<uint32_t>(carry);
    }
    // A factor of 0 leaves zero limbs behind.
    trim();
}

void WideUnsigned::addSmall(uint32_t value)
{
    WideUnsigned other;
    if (value != 0)
        other.m_limbs[other.m_used++] = value;
    add(other);
}

uint32_t WideUnsigned::divideSmall(uint32_t divisor)
{
    uint64_t remainder = 0;
    // Long division from the top limb: the remainder is below the divisor, so each quotient digit
    // is below the base and fits its limb.
    for (int i = m_used - 1; i >= 0; --i) {
        const uint64_t current = remainder * base + m_limbs[i];
        m_limbs[i] = static_cast<uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<uint32_t>(remainder);
}

void WideUnsigned::add(const WideUnsigned& other)
{
    const int used = m_used > other.m_used ? m_used : other.m_used;
    resize(used);
    uint32_t carry = 0;
    for (int i = 0; i < used; ++i) {
        // At most 2 * 10^9 - 1, which still fits 32 bits.
        const uint32_t sum = m_limbs[i] + (i < other.m_used ? other.m_limbs[i] : 0) + carry;
        carry = sum >= base ? 1 : 0;
        m_limbs[i] = sum - carry * base;
    }
    if (carry != 0) {
        if (used == limbCount)
            TESSARY_FATAL(QStringLiteral("WideUnsigned: overflow"));
        m_limbs[m_used++] = carry;
    }
}

void WideUnsigned::subtract(const WideUnsigned& other)
{
    if (*this < other)
        TESSARY_FATAL(QStringLiteral("WideUnsigned: negative difference"));
    uint32_t borrow = 0;
    for (int i = 0; i < m_used; ++i) {
        const uint32_t subtrahend = (i < other.m_used ? other.m_limbs[i] : 0) + borrow;
        if (m_limbs[i] >= subtrahend) {
            m_limbs[i] -= subtrahend;
            borrow = 0;
        } else {
            m_limbs[i] = m_limbs[i] + base - subtrahend;
            borrow = 1;
        }
    }
    trim();
}

WideUnsigned WideUnsigned::multiplied(const WideUnsigned& other) const
{
    WideUnsigned result;
    if (m_used == 0 || other.m_used == 0)
        return result;
    // Two 38-digit mantissas take five limbs each and just fit.
    if (m_used + other.m_used > limbCount)
        TESSARY_FATAL(QStringLiteral("WideUnsigned: overflow"));
    // Every partial sum is kept below the base, so limb products with carries fit 64 bits.
    std::array<uint64_t, limbCount> sums{};
    for (int i = 0; i < m_used; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < other.m_used; ++j) {
            const uint64_t value = sums[i + j] + uint64_t(m_limbs[i]) * other.m_limbs[j] + carry;
            sums[i + j] = value % base;
            carry = value / base;
        }
        // The carry stops within m_used + other.m_used limbs, since a product needs no more.
        for (int k = i + other.m_used; carry != 0; ++k) {
            const uint64_t value = sums[k] + carry;
            sums[k] = value % base;
            carry = value / base;
        }
    }
    result.m_used = m_used + other.m_used;
    for (int i = 0; i < result.m_used; ++i)
        result.m_limbs[i] = static_cast<uint32_t>(sums[i]);
    result.trim();
    return result;
}

std::strong_ordering WideUnsigned::operator<=>(const WideUnsigned& other) const
{
    // More limbs means a larger number only because the top limb is never zero.
    if (m_used != other.m_used)
        return m_used <=> other.m_used;
    for (int i = m_used - 1; i >= 0; --i) {
        if (m_limbs[i] != other.m_limbs[i])
            return m_limbs[i] <=> other.m_limbs[i];
    }
    return std::strong_ordering::equal;
}

void WideUnsigned::trim()
{
    while (m_used > 0 && m_limbs[m_used - 1] == 0)
        --m_used;
}

void WideUnsigned::resize(int used)
{
    for (int i = m_used; i < used; ++i)
        m_limbs[i] = 0;
    m_used = used;
}

} // namespace tessary
