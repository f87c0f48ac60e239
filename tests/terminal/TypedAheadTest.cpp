// The setting that hands keys typed ahead to a child: what the parent writes
// comes back byte for byte, and anything else is ignored, never half read.
#include "platform/terminal/TypedAhead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace vorn::platform;

TEST(TypedAhead, EveryByteComesBackAsItWent) {
    std::string bytes;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    EXPECT_EQ(TypedAheadBytes(TypedAheadValue(bytes)), bytes);
    EXPECT_EQ(TypedAheadValue("\r1\x1B"), "0d311b");
    EXPECT_EQ(TypedAheadBytes("0D311B"), "\r1\x1B") << "either case of hex digit";
}

TEST(TypedAhead, AValueNoParentWritesIsIgnored) {
    // Two digits make one byte, so this value decodes to exactly TypedAheadLimit bytes, the most
    // that is accepted; the last case below adds one more.
    const std::string longest(2 * TypedAheadLimit, 'a');
    EXPECT_EQ(TypedAheadBytes(longest), std::string(TypedAheadLimit, '\xAA'));
    // The values are std::string so that the NUL case keeps all six bytes, an even number. Its
    // literal is split because \0031 would be read as the octal escape \003 followed by 1.
    const std::pair<const char*, std::string> malformed[] = {
        {"an odd number of digits", "0d3"},
        {"a letter beyond f", "0g"},
        {"a prefix", "0x0d"},
        {"a space", "0d 31"},
        {"a sign", "-1"},
        {"a NUL in the middle", std::string("0d\0"
                                            "031",
                                            6)},
        {"more than the limit", longest + "00"},
    };
    for (const auto& [name, value] : malformed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TypedAheadBytes(value), std::nullopt);
    }
}

TEST(TypedAhead, TheSettingLeavesTheEnvironmentOnceRead) {
    ::setenv(TypedAheadSetting, "0d31", 1);
    EXPECT_EQ(TakeTypedAhead(), "\r1");
    EXPECT_EQ(std::getenv(TypedAheadSetting), nullptr) << "a child of the child would inherit it";
    ::setenv(TypedAheadSetting, "not hex", 1);
    // A malformed setting gives an empty string here, where TypedAheadBytes gives nullopt, and it
    // is removed from the environment all the same.
    EXPECT_EQ(TakeTypedAhead(), "");
    EXPECT_EQ(std::getenv(TypedAheadSetting), nullptr);
    EXPECT_EQ(TakeTypedAhead(), "");
}

}  // namespace
