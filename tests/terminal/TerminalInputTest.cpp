// The terminal's input from a pipe: mouse reports reach the driver one button
// change at a time, in order, however they were read; keys not taken go to a
// child as the bytes they were typed as.
#include "platform/terminal/Signals.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/terminal/TypedAhead.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

namespace {

using namespace vorn::platform;
using namespace std::chrono_literals;

struct PipeInput {
    PipeInput() {
        EXPECT_EQ(::pipe(fds), 0);
        input.emplace(fds[0], signals);
    }
    ~PipeInput() {
        ::close(fds[0]);
        CloseWriter();
    }
    // As a terminal that has gone: the reader sees the end of the file.
    void CloseWriter() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    std::vector<Key> Keys() {
        std::vector<Key> keys;
        while (auto key = input->TakeKey()) keys.push_back(*key);
        return keys;
    }

    int fds[2] = {-1, -1};
    SignalCatcher signals;
    std::optional<TerminalInput> input;
};

TEST(TerminalInput, APressAndItsReleaseReadAtOnceAreBothSeenInOrder) {
    // Left pressed, dragged two cells, released, then the right button clicked: one read.
    const std::string oneRead = "\x1B[<0;11;6M\x1B[<32;12;6M\x1B[<32;13;6M\x1B[<0;13;6m\x1B[<2;1;1M\x1B[<2;1;1mk";
    const std::vector<MouseState> expected = {
        {1, 96, 40}, {0, 96, 40}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    };
    // However many pumps (a key poll, a timed wait) come between two reads of the driver.
    for (int pumpsPerRead : {0, 1, 2, 5}) {
        SCOPED_TRACE(pumpsPerRead);
        PipeInput pipe;
        pipe.Send(oneRead);
        pipe.input->Pump(0ms);
        std::vector<MouseState> seen;
        for (int read = 0; read < 6; ++read) {
            for (int pump = 0; pump < pumpsPerRead; ++pump) pipe.input->Pump(0ms);
            seen.push_back(pipe.input->ReadMouse());
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(pipe.input->LatestMouse(), (MouseState{0, 0, 0}));
        ASSERT_TRUE(pipe.input->KeyWaiting()) << "keys are not held back by the mouse";
        EXPECT_EQ(pipe.input->TakeKey(), OrdinaryKey('k'));
    }
}

TEST(TerminalInput, MovesWithoutAButtonChangeOnlyMoveThePointer) {
    PipeInput pipe;
    pipe.Send("\x1B[<35;5;5M\x1B[<35;9;3M");
    pipe.input->Pump(0ms);
    EXPECT_EQ(pipe.input->ReadMouse(), (MouseState{0, 64, 16}));
}

TEST(TerminalInput, KeysNotTakenReachTheChildAsTheyWereTyped) {
    PipeInput menu;
    // Enter starts the child; a name with a character beyond ASCII, an arrow,
    // a click and F12 follow in the same read.
    menu.Send(
        "\r"
        "a\xC3\xA9"
        "\x1B[A"
        "\x1B[<0;1;1M"
        "\x1B[24~"
        "b");
    menu.input->Pump(0ms);
    ASSERT_EQ(menu.input->TakeKey(), OrdinaryKey(KeyCode::Enter));
    const std::string handed = menu.input->TakeUnreadBytes(TypedAheadLimit);
    EXPECT_EQ(handed, "a\xC3\xA9\x1B[Ab") << "only keys are handed on, byte for byte";
    EXPECT_FALSE(menu.input->KeyWaiting());
    EXPECT_EQ(menu.input->ReadMouse().buttons, 1) << "the click stays the menu's";

    // The child reads them before what the terminal sends it.
    PipeInput child;
    child.input->Seed(handed);
    child.Send("c");
    child.input->Pump(0ms);
    EXPECT_EQ(child.Keys(), (std::vector<Key>{OrdinaryKey('a'), OrdinaryKey(0x82), ExtendedKey(ScanCode::Up),
                                              OrdinaryKey('b'), OrdinaryKey('c')}));
}

TEST(TerminalInput, OnlyWholeKeysInTheirOrderAreHandedOnUpToTheLimit) {
    const std::pair<std::size_t, std::string> cases[] = {
        {0, ""}, {1, "a"}, {3, "a"}, {4, "a\x1B[A"}, {5, "a\x1B[Ab"}, {100, "a\x1B[Ab"},
    };
    for (const auto& [limit, expected] : cases) {
        SCOPED_TRACE(limit);
        PipeInput pipe;
        pipe.Send("a\x1B[Ab");
        pipe.input->Pump(0ms);
        EXPECT_EQ(pipe.input->TakeUnreadBytes(limit), expected);
        EXPECT_FALSE(pipe.input->KeyWaiting()) << "what does not fit is dropped, not kept for the menu";
    }
}

TEST(TerminalInput, WhatAChildLeftUnreadIsDroppedAndLaterKeysRead) {
    PipeInput pipe;
    pipe.Send(
        "\r\r"
        "\x1B[<0;1;1M"
        "\x1B[24~");
    pipe.input->DropWaiting();
    EXPECT_FALSE(pipe.input->KeyWaiting());
    EXPECT_EQ(pipe.input->ReadMouse().buttons, 0);
    EXPECT_FALSE(pipe.input->TakeOtherEndRequest());
    EXPECT_EQ(pipe.input->EndSignal(), 0);

    pipe.Send("y");
    pipe.input->Pump(0ms);
    EXPECT_EQ(pipe.Keys(), std::vector<Key>{OrdinaryKey('y')});

    pipe.Send("z");
    pipe.CloseWriter();
    pipe.input->DropWaiting();
    EXPECT_EQ(pipe.input->EndSignal(), SIGHUP) << "a terminal that went while the child ran is noted";
}

}  // namespace
