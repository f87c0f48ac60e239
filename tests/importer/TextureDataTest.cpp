// The shipped vornpwi.dat, run through the real matching code over every
// DOOM and DOOM II wall texture name: what a converted map names must be a
// texture that DOOM II has, or a DOOM II engine stops loading it.
#include "ImporterFixture.h"
#include "importer/SidedefConversion.h"
#include "importer/SubstitutionData.h"
#include "platform/UpperCase.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using namespace vorn::importer;
using vorn::platform::UpperCaseLetters;
using vorn::testing::ReadSourceFile;

// `path` from the top of the source tree.
std::vector<std::string> TextureNames(const std::string& path) {
    std::vector<std::string> names;
    std::istringstream in(ReadSourceFile(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

class ShippedTable : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::platform::TextInput input(ReadSourceFile("data/vornpwi.dat"));
        FillSubstitutionTable(input, table);
    }

    // What the sidedef pass makes of `name` under `methodText`, without its NUL padding.
    std::string Convert(const std::string& name, const std::string& methodText) const {
        std::string slot = UpperCaseLetters(name);
        slot.resize(8, '\0');
        slot = ApplySubstitutions(table, ProtectsSupportedTextures(methodText), slot).slotName;
        return slot.substr(0, slot.find('\0'));
    }

    SubstitutionTable table;
    const std::vector<std::string> doom = TextureNames("tests/importer/fixtures/doom-textures.txt");
    const std::vector<std::string> doomOnly = TextureNames("tests/importer/fixtures/doom-only-textures.txt");
    // The list the conversion report ships with.
    const std::vector<std::string> doom2List = TextureNames("data/doom2-textures.txt");
    const std::set<std::string> doom2{doom2List.begin(), doom2List.end()};
};

TEST_F(ShippedTable, EveryNewNameIsADoom2Texture) {
    const std::string file = ReadSourceFile("data/vornpwi.dat");
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\n') continue;
        ASSERT_TRUE(i > 0 && file[i - 1] == '\r') << "a line feed alone would join two fields";
    }
    for (std::size_t k = 0; k < SubstitutionCount; ++k) {
        const TextureSubstitution& entry = table.entries[k];
        SCOPED_TRACE("entry " + std::to_string(k + 1) + " " + entry.oldName);
        EXPECT_FALSE(entry.oldName.empty());
        EXPECT_TRUE(entry.newName.empty() || doom2.contains(entry.newName)) << entry.newName;
    }
}

TEST_F(ShippedTable, EveryTextureEndsAsADoom2TextureUnderEveryMethod) {
    std::vector<std::string> all = doom;
    all.insert(all.end(), doom2List.begin(), doom2List.end());
    for (const char* method : {"1", "2", "3"}) {
        for (const std::string& name : all) {
            const std::string result = Convert(name, method);
            EXPECT_TRUE(doom2.contains(result)) << "method " << method << ": " << name << " became " << result;
        }
    }
    // The three that the built-in list names although DOOM II lacks them are
    // reached by shorter old names that the list does not protect.
    EXPECT_EQ(Convert("SKULWALL", "1"), "SKSPINE1");
    EXPECT_EQ(Convert("SKULWAL3", "2"), "SKSPINE1");
    EXPECT_EQ(Convert("SP_ROCK2", "1"), "SP_ROCK1");
    EXPECT_EQ(Convert("SKULWAL3", "3"), "SKSPINE1");
    EXPECT_EQ(Convert("SP_ROCK2", "3"), "ROCK3");
    EXPECT_EQ(Convert("startan1", "1"), "STARTAN3") << "stored names are matched in upper case";
    for (const std::string& name : doomOnly) EXPECT_FALSE(doom2.contains(name)) << name;
}

TEST_F(ShippedTable, MethodsOneAndTwoKeepEveryTextureThatDoom2Has) {
    // DOOM's ASHWALL must go, and its name begins every ASHWALL of DOOM II,
    // which a DOOM PWAD can only name when it brings its own texture lumps.
    for (const char* method : {"1", "2"}) {
        for (const std::string& name : doom2List) {
            if (name.starts_with("ASHWALL")) {
                EXPECT_EQ(Convert(name, method), "ASHWALL2");
            } else {
                EXPECT_EQ(Convert(name, method), name) << "method " << method;
            }
        }
    }
}

TEST_F(ShippedTable, LikenessesApplyOnlyWithMethodThreeAndLeaveDoom2OnlyTexturesAlone) {
    const std::set<std::string> doomSet{doom.begin(), doom.end()};
    std::size_t likenesses = 0;
    for (std::size_t k = 0; k < SubstitutionCount; ++k) {
        const TextureSubstitution& entry = table.entries[k];
        const bool reachesDoomOnly = std::any_of(doomOnly.begin(), doomOnly.end(),
                                                 [&](const std::string& n) { return n.starts_with(entry.oldName); });
        if (!reachesDoomOnly) {
            SCOPED_TRACE(entry.oldName);
            // Methods 1 and 2 apply an unprotected entry, which may then only keep its texture.
            EXPECT_TRUE(IsSupportedTexture(entry.oldName) || entry.newName.empty())
                << "a likeness must be protected from methods 1 and 2";
            if (!entry.newName.empty()) ++likenesses;
        }
    }
    EXPECT_GT(likenesses, 100u);
    for (const std::string& name : doom2List) {
        if (doomSet.contains(name) || name.starts_with("ASHWALL")) continue;
        EXPECT_EQ(Convert(name, "3"), name);
    }
    EXPECT_EQ(Convert("STARTAN3", "3"), "STARTAN3") << "an entry with an empty newName keeps the texture";
    EXPECT_EQ(Convert("BROWN144", "3"), "BSTONE2") << "BROWN144 is converted before BROWN1 can reach it";
    EXPECT_EQ(Convert("BROWN1", "3"), "BSTONE1");
    EXPECT_EQ(Convert("MIDVINE1", "3"), "MIDBARS1") << "a DOOM-only texture chains on into a likeness";
}

}  // namespace
