#include "platform/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::platform;
using namespace std::chrono_literals;

namespace {

using Events = std::vector<TerminalEvent>;
const KeyDecoder::Clock::time_point Start{};

std::string Describe(const Events& events) {
    std::string text;
    for (const auto& event : events) {
        if (auto* key = std::get_if<Key>(&event)) {
            text += (key->extended ? "x" : "") + std::to_string(key->code) + " ";
        } else if (auto* mouse = std::get_if<MouseState>(&event)) {
            text += "mouse(" + std::to_string(mouse->buttons) + "," + std::to_string(mouse->x) + "," +
                    std::to_string(mouse->y) + ") ";
        } else if (std::holds_alternative<vorn::platform::OtherEndRequest>(event)) {
            text += "other-end ";
        } else {
            text += "interrupt ";
        }
    }
    return text;
}

// Everything the bytes give once nothing more comes.
Events DecodeAll(const std::vector<std::string>& reads, std::chrono::milliseconds gap) {
    KeyDecoder decoder;
    Events events;
    auto now = Start;
    for (const auto& bytes : reads) {
        decoder.Feed(bytes, now, events);
        now += gap;
    }
    decoder.Expire(now + KeyDecoder::EscapeWait, events);
    return events;
}

struct SequenceCase {
    const char* name;
    std::string bytes;
    Events expected;
};

const std::vector<SequenceCase> Sequences = {
    {"printable", "aZ~", {OrdinaryKey('a'), OrdinaryKey('Z'), OrdinaryKey('~')}},
    {"CR and LF are Enter", "\r\n", {OrdinaryKey(13), OrdinaryKey(13)}},
    {"DEL and ^H are Backspace", "\x7F\x08", {OrdinaryKey(8), OrdinaryKey(8)}},
    {"Tab and other control keys", "\t\x1A\x01", {OrdinaryKey(9), OrdinaryKey(26), OrdinaryKey(1)}},
    {"Ctrl-C ends the program", "\x03", {InterruptRequest{}}},
    {"CSI arrows",
     "\x1B[A\x1B[B\x1B[D\x1B[C",
     {ExtendedKey(ScanCode::Up), ExtendedKey(ScanCode::Down), ExtendedKey(ScanCode::Left),
      ExtendedKey(ScanCode::Right)}},
    {"SS3 arrows",
     "\x1BOA\x1BOB\x1BOD\x1BOC",
     {ExtendedKey(ScanCode::Up), ExtendedKey(ScanCode::Down), ExtendedKey(ScanCode::Left),
      ExtendedKey(ScanCode::Right)}},
    {"Shift with an arrow as plain", "\x1B[1;2A", {ExtendedKey(ScanCode::Up)}},
    {"Ctrl with arrows, Home, End, PgUp, PgDn, Ins, Del",
     "\x1B[1;5A\x1B[1;5B\x1B[1;5D\x1B[1;5C\x1B[1;5H\x1B[1;5F\x1B[5;5~\x1B[6;5~\x1B[2;5~\x1B[3;5~",
     {ExtendedKey(141), ExtendedKey(145), ExtendedKey(115), ExtendedKey(116), ExtendedKey(119), ExtendedKey(117),
      ExtendedKey(132), ExtendedKey(118), ExtendedKey(146), ExtendedKey(147)}},
    {"Alt with arrows, PgUp, PgDn",
     "\x1B[1;3A\x1B[1;3B\x1B[1;3D\x1B[1;3C\x1B[5;3~\x1B[6;3~",
     {ExtendedKey(152), ExtendedKey(160), ExtendedKey(155), ExtendedKey(157), ExtendedKey(153), ExtendedKey(161)}},
    {"modified arrow in SS3 form", "\x1BO5A", {ExtendedKey(141)}},
    {"Shift, Ctrl and Alt with F1 and F10",
     "\x1B[1;2P\x1B[21;2~\x1B[1;5P\x1B[21;5~\x1B[1;3P\x1B[21;3~",
     {ExtendedKey(84), ExtendedKey(93), ExtendedKey(94), ExtendedKey(103), ExtendedKey(104), ExtendedKey(113)}},
    {"combined modifiers give nothing", "\x1B[1;6A\x1B[1;7B\x1B[5;8~\x1B[1;4Cz", {OrdinaryKey('z')}},
    {"Alt with letters",
     "\x1B"
     "q\x1B"
     "p\x1B"
     "a\x1B"
     "l\x1B"
     "z\x1B"
     "m\x1B"
     "X",
     {ExtendedKey(16), ExtendedKey(25), ExtendedKey(30), ExtendedKey(38), ExtendedKey(44), ExtendedKey(50),
      ExtendedKey(45)}},
    {"Alt with digits, minus, equals, Backspace and Enter",
     "\x1B"
     "1\x1B"
     "9\x1B"
     "0\x1B-\x1B=\x1B\x7F\x1B\r",
     {ExtendedKey(120), ExtendedKey(128), ExtendedKey(129), ExtendedKey(130), ExtendedKey(131), ExtendedKey(14),
      ExtendedKey(28)}},
    {"Alt with other keys gives nothing, never Esc", "\x1B.\x1B \x1B\xC3\xA9\x1B\tb", {OrdinaryKey('b')}},
    {"Home and End, letter forms",
     "\x1B[H\x1B[F\x1BOH\x1BOF",
     {ExtendedKey(ScanCode::Home), ExtendedKey(ScanCode::End), ExtendedKey(ScanCode::Home),
      ExtendedKey(ScanCode::End)}},
    {"tilde keys",
     "\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[5~\x1B[6~\x1B[7~\x1B[8~",
     {ExtendedKey(ScanCode::Home), ExtendedKey(ScanCode::Ins), ExtendedKey(ScanCode::Del), ExtendedKey(ScanCode::End),
      ExtendedKey(ScanCode::PgUp), ExtendedKey(ScanCode::PgDn), ExtendedKey(ScanCode::Home),
      ExtendedKey(ScanCode::End)}},
    {"F1-F4 as SS3", "\x1BOP\x1BOQ\x1BOR\x1BOS", {ExtendedKey(59), ExtendedKey(60), ExtendedKey(61), ExtendedKey(62)}},
    {"F1-F5 as tilde",
     "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~",
     {ExtendedKey(59), ExtendedKey(60), ExtendedKey(61), ExtendedKey(62), ExtendedKey(63)}},
    {"F6-F10 as tilde",
     "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
     {ExtendedKey(64), ExtendedKey(65), ExtendedKey(66), ExtendedKey(67), ExtendedKey(68)}},
    {"Linux console F1 and F5", "\x1B[[A\x1B[[E", {ExtendedKey(59), ExtendedKey(63)}},
    {"Shift-Tab", "\x1B[Z", {ExtendedKey(ShiftTabScanCode)}},
    {"keypad Enter", "\x1BOM", {OrdinaryKey(13)}},
    {"F11, a modified F12 and unknown sequences are dropped",
     "\x1B[23~\x1B[24;2~\x1B[?1;2c\x1B[99~x",
     {OrdinaryKey('x')}},
    {"F12 is the terminal's own: the other end of a 24-row view",
     "\x1B[24~y",
     {vorn::platform::OtherEndRequest{}, OrdinaryKey('y')}},
    {"UTF-8 to code page 437", "\xC3\xA9\xE2\x94\x8C\xC2\xA0", {OrdinaryKey(130), OrdinaryKey(0xDA), OrdinaryKey(255)}},
    {"characters without a glyph are dropped", "\xE2\x82\xAC\xF0\x9F\x98\x80z", {OrdinaryKey('z')}},
    {"broken UTF-8 is dropped", "\xC3(\xFF\x80y", {OrdinaryKey('('), OrdinaryKey('y')}},
    {"SGR mouse press and release", "\x1B[<0;10;5M\x1B[<0;10;5m", {MouseState{1, 72, 32}, MouseState{0, 72, 32}}},
    {"X10 mouse press and release",
     "\x1B[M\x20\x2B\x26\x1B[M\x23\x2B\x26",
     {MouseState{1, 80, 40}, MouseState{0, 80, 40}}},
    {"keys around a sequence", "a\x1B[Ab", {OrdinaryKey('a'), ExtendedKey(ScanCode::Up), OrdinaryKey('b')}},
};

TEST(KeyDecoder, SequencesGiveThePcKeys) {
    for (const auto& c : Sequences) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(DecodeAll({c.bytes}, 0ms)), Describe(c.expected));
    }
}

// A sequence may come in two reads when the terminal's output is split; a
// short gap between them must not turn its Esc into a key.
TEST(KeyDecoder, SequencesSplitAcrossReadsGiveTheSameKeys) {
    for (const auto& c : Sequences) {
        for (std::size_t split = 1; split < c.bytes.size(); ++split) {
            SCOPED_TRACE(std::string(c.name) + ", split after byte " + std::to_string(split));
            const auto gap = KeyDecoder::EscapeWait / 2;
            EXPECT_EQ(Describe(DecodeAll({c.bytes.substr(0, split), c.bytes.substr(split)}, gap)),
                      Describe(c.expected));
        }
    }
}

// The bytes of each event are what a child is handed: decoded again, alone,
// they must give the same event.
TEST(KeyDecoder, EachEventsBytesDecodeToItAgain) {
    for (const auto& c : Sequences) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        Events events;
        KeyDecoder::Sources sources;
        decoder.Feed(c.bytes, Start, events, &sources);
        decoder.Expire(Start + KeyDecoder::EscapeWait, events, &sources);
        ASSERT_EQ(sources.size(), events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(Describe(DecodeAll({sources[i]}, 0ms)), Describe({events[i]})) << "bytes " << sources[i];
        }
    }
}

TEST(KeyDecoder, AnUnfinishedSequenceIsTakenOutWhole) {
    KeyDecoder decoder;
    Events events;
    KeyDecoder::Sources sources;
    decoder.Feed("a\x1B[1", Start, events, &sources);
    EXPECT_EQ(sources, KeyDecoder::Sources{"a"});
    EXPECT_EQ(decoder.TakeUnfinished(), "\x1B[1");
    EXPECT_FALSE(decoder.Deadline());
    decoder.Expire(Start + 1s, events);
    EXPECT_EQ(Describe(events), "97 ") << "its bytes are not delivered as keys as well";
}

TEST(KeyDecoder, LoneEscArrivesOnceTheWaitHasPassed) {
    KeyDecoder decoder;
    Events events;
    decoder.Feed("\x1B", Start, events);
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(decoder.Deadline());
    EXPECT_EQ(*decoder.Deadline(), Start + KeyDecoder::EscapeWait);

    decoder.Expire(Start + KeyDecoder::EscapeWait - 1ms, events);
    EXPECT_TRUE(events.empty()) << "held back while a sequence may follow";

    decoder.Expire(Start + KeyDecoder::EscapeWait, events);
    EXPECT_EQ(Describe(events), "27 ");
    EXPECT_FALSE(decoder.Deadline());
    decoder.Expire(Start + 1s, events);
    EXPECT_EQ(Describe(events), "27 ") << "delivered once";
}

TEST(KeyDecoder, EscBeforeOtherInputOrAfterTheWait) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::chrono::milliseconds gap;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Esc then a letter at once is Alt with it", {"\x1Bx"}, 0ms, "x45 "},
        {"Esc, then a letter after the wait", {"\x1B", "x"}, KeyDecoder::EscapeWait, "27 120 "},
        {"Esc then Ctrl-C with it", {"\x1B\x03"}, 0ms, "interrupt "},
        {"two Esc keys", {"\x1B\x1B"}, 0ms, "27 27 "},
        {"Esc then [ typed alone", {"\x1B["}, 0ms, "27 91 "},
        {"the rest of a sequence too late", {"\x1B", "[A"}, KeyDecoder::EscapeWait, "27 91 65 "},
        {"Esc, then a sequence", {"\x1B\x1B[B"}, 0ms, "27 x80 "},
        {"an unfinished mouse report", {"\x1B[<0;1"}, 0ms, "27 91 60 48 59 49 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(DecodeAll(c.reads, c.gap)), c.expected);
    }
}

TEST(KeyDecoder, MouseReportsTrackTheButtonsHeld) {
    // Left down, dragged one cell, right down too, left up, wheel, right up.
    const std::string reports = "\x1B[<0;1;1M\x1B[<32;2;1M\x1B[<2;2;1M\x1B[<0;2;1m\x1B[<64;3;4M\x1B[<2;3;4m";
    EXPECT_EQ(Describe(DecodeAll({reports}, 0ms)),
              "mouse(1,0,0) mouse(1,8,0) mouse(3,8,0) mouse(2,8,0) mouse(2,16,24) mouse(0,16,24) ");
    EXPECT_EQ(Describe(DecodeAll({"\x1B[<1;80;25M"}, 0ms)), "mouse(4,632,192) ") << "middle button";
}

}  // namespace
