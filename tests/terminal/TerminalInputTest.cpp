// The terminal's input from a pipe: mouse reports reach the driver one button
// change at a time, in order, however they were read.
#include "platform/terminal/Signals.h"
#include "platform/terminal/TerminalInput.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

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
        ::close(fds[1]);
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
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

}  // namespace
