#pragma once
#include <array>
#include <compare>
#include <cstdint>

namespace tessary {

// An unsigned integer of up to 90 decimal digits, for the exact intermediate results of Decimal
// (a product of two 38-digit mantissas, an aligned sum, a quotient with its guard digits).
// Limbs in base 10^9, so dropping decimal digits and counting them stays cheap.
class WideUnsigned {
public:
    static constexpr int maxDigits = 90;

    WideUnsigned() = default;
    static WideUnsigned fromUnsigned128(unsigned __int128 value);
    // Only for values below 10^38, which is all a Decimal mantissa holds.
    unsigned __int128 toUnsigned128() const;

    bool isZero() const { return m_used == 0; }
    bool isOdd() const { return m_used > 0 && (m_limbs[0] & 1u) != 0; }
    int digitCount() const;

    void multiplyByPowerOfTen(int count);
    void multiplySmall(uint32_t factor); // factor <= 10^9
    void addSmall(uint32_t value);       // value < 10^9
    uint32_t divideSmall(uint32_t divisor); // returns the remainder; divisor in 1..10^9
    void add(const WideUnsigned& other);
    void subtract(const WideUnsigned& other); // requires *this >= other
    WideUnsigned multiplied(const WideUnsigned& other) const;

    std::strong_ordering operator<=>(const WideUnsigned& other) const;
    bool operator==(const WideUnsigned& other) const { return (*this <=> other) == 0; }

private:
    static constexpr uint32_t base = 1000000000u;
    static constexpr int limbCount = maxDigits / 9;

    void trim();
    void resize(int used);

    std::array<uint32_t, limbCount> m_limbs{}; // least significant first
    int m_used = 0;                            // limbs in use; the top one is non-zero
};

} // namespace tessary
