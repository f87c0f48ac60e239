// The canonical number text of vornparm.dat and the reading of a number's text.
#include "checker/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vorn::checker::CanonicalNumberText;
using vorn::checker::NumberFromText;

struct TextCase {
    float value;
    const char* text;
    const char* why;
};

TEST(CanonicalNumberText, FollowsTheSevenDigitRuleAtEveryCorner) {
    const TextCase cases[] = {
        {0.0f, "0", "zero"},
        {-0.0f, "0", "negative zero has no sign"},
        {-1.0f, "-1", "minus one"},
        {12.0f, "12", "whole number"},
        {100.0f, "100", "trailing zeros come back as e zeros"},
        {0.5f, ".5", "no zero in front of the point"},
        {-0.25f, "-.25", "negative fraction"},
        {0.1f, ".1", "0.100000001490116 rounds to one digit"},
        {123456.7f, "123456.7", "123456.703125 to seven digits"},
        {1234567.0f, "1234567", "n + e = 7: plain"},
        {1230000.0f, "1230000", "n + e = 7 with e = 4: plain"},
        {12300000.0f, "1.23E+07", "n + e = 8: exponent form"},
        {1.0e7f, "1E+07", "ten million"},
        {12345678.0f, "1.234568E+07", "eighth digit 8 rounds up"},
        {12345675.0f, "1.234568E+07", "tie rounds up (printf too, to even)"},
        {12345665.0f, "1.234567E+07", "tie rounds up where printf keeps the even 6"},
        {1234566.5f, "1234567", "tie in plain form rounds up"},
        {-12345665.0f, "-1.234567E+07", "the rule works on the magnitude"},
        {16777217.0f, "1.677722E+07", "a value single precision cannot hold reads as 16777216"},
        {99999997952.0f, "1E+11", "9999999|7 carries into a new digit"},
        {0.01f, ".01", "0.0099999997764 carries to .01"},
        {1.0e-6f, ".000001", "0.00000099999999747 carries"},
        {1.0e-7f, ".0000001", "e = -7 is still plain"},
        {1.2e-6f, ".0000012", "n + e = -5: point, five zeros, digits"},
        {0.1234567f, ".1234567", "n + e = 0: point and all digits"},
        {1.1e-7f, "1.1E-07", "e = -8 is exponent form"},
        {1.0e-8f, "1E-08", "0.00000000999999994 carries to 1E-08"},
        {1.5e-7f, "1.5E-07", "e = -8 even though the value is above .0000001"},
        {2.5e-7f, "2.5E-07", "2.4999999937E-07 rounds up"},
        {0.01234567f, "1.234567E-02", "e = -8 with seven digits"},
        {std::numeric_limits<float>::max(), "3.402823E+38", "largest float"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45", "smallest float, two-digit exponent kept"},
        {std::numeric_limits<float>::min(), "1.175494E-38", "smallest normal float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CanonicalNumberText(c.value), c.text);
    }
}

TEST(CanonicalNumberText, EveryTextReadsBackToTheSameText) {
    // Values across the whole range, each rewritten from its own text.
    for (float value = 1.0e-40f; std::isfinite(value); value *= -3.7f) {
        const std::string text = CanonicalNumberText(value);
        ASSERT_EQ(CanonicalNumberText(NumberFromText(text)), text) << value;
    }
}

TEST(CanonicalNumberText, TextsJustBelowAPowerOfTenReadBackToTheSameText) {
    // The float nearest 1E+28 lies below it, where seven digits give
    // 9.999999E+27: reading must take the neighbour that is written 1E+28.
    EXPECT_EQ(CanonicalNumberText(NumberFromText("1E+28")), "1E+28");
    for (int power = -38; power <= 38; ++power) {
        float value = std::pow(10.0f, static_cast<float>(power));
        if (!std::isfinite(value) || value == 0) continue;
        for (int step = 0; step < 40; ++step) {
            const std::string text = CanonicalNumberText(value);
            ASSERT_EQ(CanonicalNumberText(NumberFromText(text)), text) << value;
            value = std::nextafter(value, 0.0f);
        }
    }
}

struct ReadCase {
    const char* text;
    float value;
};

TEST(NumberFromText, TakesTheLeadingNumberInSinglePrecision) {
    const ReadCase cases[] = {
        {"5", 5.0f},
        {"5.0", 5.0f},
        {"0.5", 0.5f},
        {".5", 0.5f},
        {"+3", 3.0f},
        {"-.25", -0.25f},
        {"1E3", 1000.0f},
        {"1e+3", 1000.0f},
        {"2.5D-1", 0.25f},
        {"1E", 1.0f},
        {"12abc", 12.0f},
        {"9999999.5", 1.0e7f},
        {"abc", 0.0f},
        {"", 0.0f},
        {".", 0.0f},
        {"-", 0.0f},
        {"1e-50", 0.0f},
        {"0.1", 0.1f},
        {"-1E-999999999999", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(CanonicalNumberText(NumberFromText("9999999.5")), "1E+07");
}

TEST(NumberFromText, BeyondSinglePrecisionIsTheLargestSingleOfItsSignNeverZero) {
    const float largest = std::numeric_limits<float>::max();
    const ReadCase cases[] = {
        {"1e39", largest}, {"-1e39", -largest},     {"-4.5E+38", -largest},
        {"1E99", largest}, {"0.0001E+43", largest}, {"1D99999999999999", largest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
    }
    const std::string digits300(300, '7');
    EXPECT_EQ(NumberFromText(digits300), largest);
    EXPECT_EQ(NumberFromText("-" + digits300), -largest);
    EXPECT_EQ(CanonicalNumberText(NumberFromText("1E99")), "3.402823E+38") << "and it is written back so";
}

}  // namespace
