// The 128-bit helpers of the software arithmetic: the portable 32-bit limb
// versions against the compiler's own 128-bit integers, where it has them,
// and against worked examples everywhere.

#include "OperandSource.h"
#include "calc/WideInteger.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

std::string hex(wide::UInt128 value) {
    char text[40];
    std::snprintf(text, sizeof text, "0x%016" PRIX64 "%016" PRIX64, value.high, value.low);
    return text;
}

TEST(WideInteger, WorkedExamples) {
    EXPECT_EQ(hex(wide::multiplyPortable(~std::uint64_t{0}, ~std::uint64_t{0})), "0xFFFFFFFFFFFFFFFE0000000000000001");
    EXPECT_EQ(hex(wide::multiplyPortable(std::uint64_t{1} << 63, 2)), "0x00000000000000010000000000000000");
    std::uint64_t remainder = 0;
    // (2^127 - 1) / (2^64 - 1) = 2^63 + 0 remainder 2^63 - 1
    EXPECT_EQ(wide::dividePortable(0x7FFFFFFFFFFFFFFFu, ~std::uint64_t{0}, ~std::uint64_t{0}, remainder),
              0x8000000000000000u);
    EXPECT_EQ(remainder, 0x7FFFFFFFFFFFFFFFu);
    // 3 * 2^64 / (2^63 + 1) = 5, remainder 2^63 - 5.
    EXPECT_EQ(wide::dividePortable(3, 0, 0x8000000000000001u, remainder), 5u);
    EXPECT_EQ(remainder, 0x7FFFFFFFFFFFFFFBu);
    // (2^64 - 2) * 2^64 / (2^64 - 1): each digit's first estimate is too large.
    EXPECT_EQ(wide::dividePortable(0xFFFFFFFFFFFFFFFEu, 0, ~std::uint64_t{0}, remainder), 0xFFFFFFFFFFFFFFFEu);
    EXPECT_EQ(remainder, 0xFFFFFFFFFFFFFFFEu);
    EXPECT_EQ(wide::countLeadingZeros(1), 63);
    EXPECT_EQ(wide::countTrailingZeros(std::uint64_t{1} << 40), 40);
    EXPECT_EQ(wide::bitLength({1, 0}), 65);
}

TEST(WideInteger, PortableProductsAndQuotientsAreExact) {
    SeededRandom random(7);
    for (int i = 0; i < 2000000; ++i) {
        // Factors and divisors of every size, from runs of ones and zeros too.
        std::uint64_t a = random.next() >> random.below(64);
        std::uint64_t b = random.next();
        if (random.below(4) == 0) b = ~std::uint64_t{0} << random.below(64);
        const wide::UInt128 product = wide::multiplyPortable(a, b);
        // Check the product by dividing it back: (a * b) / b = a, remainder 0,
        // for a divisor with its top bit set (the software arithmetic's only use).
        const std::uint64_t divisor = b | (std::uint64_t{1} << 63);
        const wide::UInt128 normalized = wide::multiplyPortable(a, divisor);
        std::uint64_t remainder = 1;
        ASSERT_EQ(wide::dividePortable(normalized.high, normalized.low, divisor, remainder), a) << hex(normalized);
        ASSERT_EQ(remainder, 0u);
        // And a dividend that is not a multiple: the remainder stays below the divisor.
        const std::uint64_t extra = random.next() % divisor;
        const wide::UInt128 dividend = wide::add(normalized, {0, extra});
        ASSERT_EQ(wide::dividePortable(dividend.high, dividend.low, divisor, remainder), a) << hex(dividend);
        ASSERT_EQ(remainder, extra);
#if defined(__SIZEOF_INT128__)
        ASSERT_EQ(hex(product), hex(wide::multiply(a, b)));
        std::uint64_t nativeRemainder = 0;
        const std::uint64_t high = random.next() % divisor;
        const std::uint64_t low = random.next();
        ASSERT_EQ(wide::dividePortable(high, low, divisor, remainder),
                  wide::divide(high, low, divisor, nativeRemainder))
            << hex({high, low}) << " / " << divisor;
        ASSERT_EQ(remainder, nativeRemainder);
#else
        static_cast<void>(product);
#endif
    }
}

}  // namespace
