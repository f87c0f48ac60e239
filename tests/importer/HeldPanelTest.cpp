// The message panel holds its writes until someone looks: whatever anyone sees
// at any moment of an import must be what drawing every message at once
// shows. Each import runs twice, once on a screen that takes every write at
// once, and the whole screen (cells, colours, cursor) is compared at many
// changes, at every pause and at the end.
#include "ImporterFixture.h"
#include "importer/MessagePanel.h"
#include "platform/DosError.h"
#include "platform/scripted/Snapshot.h"
#include "tools/pwad/BenchmarkWad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vorn::testing;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::FileOperation;
using vorn::platform::ScreenSnapshot;
using vorn::platform::TextScreen;

// Changes at which the screen is looked at: scattered ones, and runs of
// consecutive ones, so that every state within a blanking is seen somewhere.
bool Sampled(std::uint64_t change) {
    if (change < 1500 || change % 997 == 0) return true;
    const std::uint64_t inRun = change % 40009;
    return inRun >= 20000 && inRun < 20040;
}

// Every change counted; the sampled ones, those in `alsoAt`, the pauses and
// the end seen whole. One that looks only now and then, as the terminal does,
// may be told of several changes at once, sees the screen only after the last
// of them, and looks after every such step.
class Watcher : public vorn::platform::ScreenObserver {
public:
    void ScreenChanged() override {
        ++changes;
        if (Sampled(changes) || alsoAt.contains(changes)) seen[changes] = ScreenSnapshot(*screen);
    }
    bool SeesEveryChange() const override { return !nowAndThen; }
    void ScreenChanged(std::uint64_t count) override {
        if (!nowAndThen) return ScreenObserver::ScreenChanged(count);
        changes += count;
        if (Sampled(changes) || count > 1) seen[changes] = ScreenSnapshot(*screen);
    }
    bool nowAndThen = false;
    const TextScreen* screen = nullptr;
    std::uint64_t changes = 0;
    std::set<std::uint64_t> alsoAt;
    std::map<std::uint64_t, std::string> seen;
    std::vector<std::string> pauses;
    std::string end;
};

struct Outcome {
    Watcher watcher;
    RunResult result;
    std::string log;
    std::uint64_t generation = 0;  // the screen's changes, counted by the screen itself
};

// A write of the import's that fails: the fatal report.
struct FailingWrite {
    const char* file = nullptr;  // none fails
    int nth = 0;
};

struct PanelCase {
    const char* what;
    const std::string& pwad;
    const char* keys;
    FailingWrite failing;
};

// `watched`: every change is told to the watcher; unwatched, nobody can look
// between two changes, so the panel may take several at once, and only the
// pauses and the end are seen.
void Import(const PanelCase& c, bool eager, Outcome& outcome, bool watched = true, bool nowAndThen = false,
            const std::set<std::uint64_t>& alsoAt = {}) {
    ScratchDirectory directory;
    directory.WriteFile("vornpwi.dat", ReadSourceFile("tests/importer/fixtures/vornpwi.dat"));
    // A name long enough that the copy messages run past the panel's edge.
    directory.WriteFile("a-pwad-with-a-name-long-enough-to-run-on.wad", c.pwad);
    ToolRun run(c.keys);
    if (eager) run.machine.screen.RefuseHeldWrites();
    int writes = 0;
    run.files.SetFaultHook([&](FileOperation operation, const std::string& path) {
        if (c.failing.file && operation == FileOperation::Write && path.ends_with(c.failing.file) &&
            ++writes == c.failing.nth) {
            throw DosError(DosErrorCode::DiskFull);
        }
    });
    outcome.watcher.screen = &run.machine.screen;
    outcome.watcher.nowAndThen = nowAndThen;
    outcome.watcher.alsoAt = alsoAt;
    if (watched) run.machine.screen.SetObserver(&outcome.watcher);
    outcome.result = RunImporterWatchingPauses(
        run, [&](const TextScreen& screen) { outcome.watcher.pauses.push_back(ScreenSnapshot(screen)); });
    run.machine.screen.SetObserver(nullptr);
    outcome.watcher.end = ScreenSnapshot(run.Screen());
    outcome.generation = run.machine.screen.Generation();
    outcome.log = directory.ReadFile("vornimpt.log");
}

std::string LongImport() {
    return vorn::tools::BenchmarkWad({.maps = 4, .sidedefsPerMap = 900, .thingsPerMap = 500, .sectorsPerMap = 90});
}

// One map naming more distinct textures than the sidedef pass keeps in mind
// at once, so that it forgets them in the middle of the lump.
std::string ManyNames() {
    std::vector<std::string> names;
    const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 20000; ++i) {
        names.push_back(std::string("COMP2") + digits[i / 1296 % 36] + digits[i / 36 % 36] + digits[i % 36]);
    }
    return vorn::tools::RandomTextureWad(names, 7,
                                         {.maps = 1, .sidedefsPerMap = 3000, .thingsPerMap = 10, .sectorsPerMap = 10});
}

// Things of a type the table does not know, a line of the log each: so many
// that the log's blocks fill, and go out, in the middle of a THINGS block.
std::string ManyUnknownThings() {
    PwadBuilder builder;
    builder.AddMap("E1M1", TwoRoomMap(std::vector<ThingSpec>(60000, {.type = 23}), {}, {}, {}));
    builder.AddMap("E1M2", TwoRoomMap(std::vector<ThingSpec>(60000, {.type = 3002}), {}, {}, {}));
    builder.AddMap("E1M3", TwoRoomMap(std::vector<ThingSpec>(60000, {.type = 23}), {}, {}, {}));
    return builder.Build();
}

// Sidedefs naming DOOM II's textures at random, which method 3 compares and
// logs so often that the log's blocks fill, and go out, in the middle of a
// SIDEDEFS block.
std::string ManyLoggedSidedefs() {
    const auto names = vorn::tools::ReadTextureNames(vorn::testing::SourcePath("data/doom2-textures.txt").string());
    return vorn::tools::RandomTextureWad(names, 3,
                                         {.maps = 1, .sidedefsPerMap = 80000, .thingsPerMap = 10, .sectorsPerMap = 10});
}

std::string WithDoom2Map() {
    PwadBuilder builder;
    builder.AddMap("E1M1",
                   TwoRoomMap({{.type = 3002}, {.type = 9}}, {{.upper = "STARTAN1"}}, {}, {.floorFlat = "MFLR8_1"}));
    builder.AddMap("MAP02", TwoRoomMap({}, {}, {}, {}));
    return builder.Build();
}

TEST(HeldPanel, EveryLookSeesWhatDrawingEachMessageAtOnceShows) {
    const std::string name = "a-pwad-with-a-name-long-enough-to-run-on.wad";
    const struct {
        const char* what;
        std::string pwad;
        std::string keys;
        FailingWrite failing;
    } cases[] = {
        {"a long import, method 3, every second thing", LongImport(), name + "<Enter>3<Enter>3<Enter>2<Enter>", {}},
        {"a long import, method 2, odd things", LongImport(), name + "<Enter>2<Enter>1<Enter>", {}},
        {"a DOOM II map refused half-way", WithDoom2Map(), name + "<Enter>3<Enter>4<Enter>", {}},
        {"more names in one lump than the pass keeps", ManyNames(), name + "<Enter>1<Enter>", {}},
        {"a write failing half-way into the fatal report",
         LongImport(),
         name + "<Enter>1<Enter>",
         {"vornwork.wad", 40}},
        {"unknown things filling the log mid-block", ManyUnknownThings(), name + "<Enter>2<Enter>3<Enter>2<Enter>", {}},
        {"the log's write failing among unknown things",
         ManyUnknownThings(),
         name + "<Enter>2<Enter>1<Enter>",
         {"vornimpt.log", 1}},
        {"sidedef lines filling the log mid-block", ManyLoggedSidedefs(), name + "<Enter>3<Enter>4<Enter>", {}},
        {"the log's write failing among sidedef lines",
         ManyLoggedSidedefs(),
         name + "<Enter>3<Enter>4<Enter>",
         {"vornimpt.log", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PanelCase panelCase{c.what, c.pwad, c.keys.c_str(), c.failing};
        // Looking now and then first, to learn after which changes it looks,
        // so that the screen drawn one message at a time is seen there too.
        Outcome nowAndThen;
        Import(panelCase, false, nowAndThen, true, true);
        std::set<std::uint64_t> looks;
        for (const auto& [change, screen] : nowAndThen.watcher.seen) looks.insert(change);
        Outcome eager;
        Outcome held;
        Import(panelCase, true, eager, true, false, looks);
        Import(panelCase, false, held);
        EXPECT_EQ(held.result.exitCode, eager.result.exitCode);
        EXPECT_EQ(held.result.scriptRanOut, eager.result.scriptRanOut);
        EXPECT_EQ(held.log, eager.log);
        EXPECT_EQ(held.watcher.changes, eager.watcher.changes) << "a held write counts as the write would";
        std::size_t sampled = 0;
        for (const auto& [change, screen] : eager.watcher.seen) {
            if (!Sampled(change)) continue;
            ++sampled;
            ASSERT_EQ(held.watcher.seen[change], screen) << "at change " << change;
        }
        ASSERT_EQ(held.watcher.seen.size(), sampled);
        ASSERT_EQ(held.watcher.pauses.size(), eager.watcher.pauses.size());
        for (std::size_t i = 0; i < eager.watcher.pauses.size(); ++i) {
            ASSERT_EQ(held.watcher.pauses[i], eager.watcher.pauses[i]) << "at pause " << i;
        }
        EXPECT_EQ(held.watcher.end, eager.watcher.end);

        Outcome unwatched;
        Import(panelCase, false, unwatched, false);
        EXPECT_EQ(unwatched.log, eager.log);
        ASSERT_EQ(unwatched.watcher.pauses.size(), eager.watcher.pauses.size());
        for (std::size_t i = 0; i < eager.watcher.pauses.size(); ++i) {
            ASSERT_EQ(unwatched.watcher.pauses[i], eager.watcher.pauses[i]) << "unwatched, at pause " << i;
        }
        EXPECT_EQ(unwatched.watcher.end, eager.watcher.end);
        EXPECT_EQ(unwatched.result.exitCode, eager.result.exitCode);
        EXPECT_EQ(unwatched.generation, eager.generation) << "as many changes, some counted at once";

        // Told of held rows several at once, a look after the last of them
        // sees what drawing each message at once shows at that change.
        EXPECT_EQ(nowAndThen.log, eager.log);
        EXPECT_EQ(nowAndThen.watcher.changes, eager.watcher.changes);
        EXPECT_GT(nowAndThen.watcher.seen.size(), 100u);
        for (const auto& [change, screen] : nowAndThen.watcher.seen) {
            ASSERT_EQ(screen, eager.watcher.seen[change]) << "looking now and then, at change " << change;
        }
        EXPECT_EQ(nowAndThen.watcher.end, eager.watcher.end);
    }
}

TEST(HeldPanel, ACopyOfTheScreenHoldsNothingAndLeavesTheOriginalHolding) {
    TextScreen screen;
    std::optional<TextScreen> copy;
    {
        vorn::importer::MessagePanel panel(screen);
        panel.Show("held");
        copy = screen;
        panel.Show("held too");
        EXPECT_EQ(PanelText(*copy, 8), "") << "the copy took the screen as it stood";
    }
    EXPECT_EQ(PanelText(*copy, 7), "held");
    EXPECT_EQ(PanelText(screen, 8), "held too") << "the panel settles as it goes";
}

}  // namespace
