#include "wad/KeyTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using vorn::wad::KeyTable;
using vorn::wad::NameKey;
using vorn::wad::PlaceKey;

// The table agrees with a map through its growth, for keys that crowd the
// same slots (multiples of a power of two) and for key 0.
TEST(KeyTable, AgreesWithAMapWhileItGrows) {
    KeyTable<std::uint32_t> table;
    std::map<std::uint64_t, std::uint32_t> expected;
    for (std::uint32_t i = 0; i < 20000; ++i) {
        const std::uint64_t key = (i % 3 == 0) ? std::uint64_t{i} << 32 : std::uint64_t{i} * 7919;
        EXPECT_EQ(table.Emplace(key, i), expected.emplace(key, i).second) << key;
        if (i % 5 == 0) {
            table.Assign(key, i + 1);
            expected[key] = i + 1;
        }
    }
    // A second Emplace keeps the first value.
    EXPECT_FALSE(table.Emplace(0, 99));
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(table.Contains(key)) << key;
        EXPECT_EQ(*table.Find(key), value) << key;
    }
    for (const std::uint64_t absent : {std::uint64_t{1}, std::uint64_t{7918}, ~std::uint64_t{0}}) {
        EXPECT_EQ(table.Find(absent), nullptr) << absent;
    }
}

TEST(KeyTable, KeysTellNamesAndPlacesApart) {
    const std::vector<std::string> names = {"", "A", "AA", "B", "STARTAN3", "STARTAN", "SW1BLUE", "\xff\x01"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t k = i + 1; k < names.size(); ++k) {
            EXPECT_NE(NameKey(names[i]), NameKey(names[k])) << names[i] << " " << names[k];
        }
    }
    // Offset and size, both 32-bit, are not confused with each other.
    EXPECT_NE(PlaceKey(12, 0), PlaceKey(0, 12));
    EXPECT_NE(PlaceKey(0xFFFFFFFF, 1), PlaceKey(1, 0xFFFFFFFF));
    EXPECT_NE(PlaceKey(0xFFFFFFFF, 0xFFFFFFFF), PlaceKey(0xFFFFFFFF, 0xFFFFFFFE));
}

}  // namespace
