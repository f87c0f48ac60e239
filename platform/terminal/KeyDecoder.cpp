// The escape sequences that xterm-like terminals and the Linux console send,
// mapped onto the codes the PC BIOS gives for the same keys.
#include "platform/terminal/KeyDecoder.h"

#include "platform/Cp437.h"
#include "platform/UpperCase.h"

#include <algorithm>

namespace vorn::platform {

namespace {

constexpr char Esc = '\x1B';
// Longer than any sequence we know; a longer run without an end is no sequence.
constexpr std::size_t LongestSequence = 32;

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool IsDigitOrSemicolon(char c) { return c == ';' || (c >= '0' && c <= '9'); }

// The numbers of a parameter string such as "1;5"; empty fields count as 0.
std::vector<int> Numbers(std::string_view parameters) {
    std::vector<int> numbers(1, 0);
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
        }
    }
    return numbers;
}

bool AllDigitsAndSemicolons(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigitOrSemicolon); }

std::optional<Key> TildeKey(int number) {
    switch (number) {
        case 1:
        case 7: return ExtendedKey(ScanCode::Home);
        case 2: return ExtendedKey(ScanCode::Ins);
        case 3: return ExtendedKey(ScanCode::Del);
        case 4:
        case 8: return ExtendedKey(ScanCode::End);
        case 5: return ExtendedKey(ScanCode::PgUp);
        case 6: return ExtendedKey(ScanCode::PgDn);
        default: break;
    }
    if (number >= 11 && number <= 15) return ExtendedKey(ScanCode::F1 + number - 11);      // F1-F5
    if (number >= 17 && number <= 21) return ExtendedKey(ScanCode::F1 + 5 + number - 17);  // F6-F10
    return std::nullopt;
}

// Keys named by the last letter of a CSI or SS3 sequence, before modifiers.
std::optional<Key> LetterKey(char final) {
    switch (final) {
        case 'A': return ExtendedKey(ScanCode::Up);
        case 'B': return ExtendedKey(ScanCode::Down);
        case 'C': return ExtendedKey(ScanCode::Right);
        case 'D': return ExtendedKey(ScanCode::Left);
        case 'H': return ExtendedKey(ScanCode::Home);
        case 'F': return ExtendedKey(ScanCode::End);
        case 'P': return ExtendedKey(ScanCode::F1);
        case 'Q': return ExtendedKey(ScanCode::F1 + 1);
        case 'R': return ExtendedKey(ScanCode::F1 + 2);
        case 'S': return ExtendedKey(ScanCode::F1 + 3);
        case 'Z': return ExtendedKey(ShiftTabScanCode);
        default: return std::nullopt;
    }
}

// The xterm modifier number (2 Shift, 3 Alt, 5 Ctrl, others combined) applied
// to a key as the PC BIOS reports it: its extended code for Ctrl or Alt with
// the key, or nothing where the PC has none. Shift leaves the cursor keys as
// they are.
std::optional<Key> ModifiedKey(Key key, int modifier) {
    if (modifier <= 1) return key;
    const int code = key.code;
    const bool functionKey = key.extended && code >= ScanCode::F1 && code < ScanCode::F1 + 10;
    if (functionKey) {
        switch (modifier) {
            case 2: return ExtendedKey(code + 25);  // Shift-F1 is 84
            case 5: return ExtendedKey(code + 35);  // Ctrl-F1 is 94
            case 3: return ExtendedKey(code + 45);  // Alt-F1 is 104
            default: return std::nullopt;
        }
    }
    if (!key.extended) return std::nullopt;
    struct Codes {
        int key, ctrl, alt;
    };
    static constexpr Codes Table[] = {
        {ScanCode::Up, 141, 152},   {ScanCode::Down, 145, 160}, {ScanCode::Left, 115, 155}, {ScanCode::Right, 116, 157},
        {ScanCode::Home, 119, 151}, {ScanCode::End, 117, 159},  {ScanCode::PgUp, 132, 153}, {ScanCode::PgDn, 118, 161},
        {ScanCode::Ins, 146, 162},  {ScanCode::Del, 147, 163},
    };
    for (const auto& entry : Table) {
        if (entry.key != code) continue;
        if (modifier == 2) return key;
        if (modifier == 5) return ExtendedKey(entry.ctrl);
        if (modifier == 3) return ExtendedKey(entry.alt);
        return std::nullopt;
    }
    return std::nullopt;
}

// Alt with an ordinary key, as the PC BIOS reports it: letters, digits, - and =
// by their scan codes, Backspace and Enter too; nothing for the rest.
std::optional<Key> AltKey(unsigned char byte) {
    static constexpr std::string_view Rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr int RowStarts[] = {16, 30, 44};
    const char upper = UpperCaseLetter(static_cast<char>(byte));
    for (int row = 0; row < 3; ++row) {
        if (auto at = Rows[row].find(upper); at != std::string_view::npos) {
            return ExtendedKey(RowStarts[row] + static_cast<int>(at));
        }
    }
    if (byte >= '1' && byte <= '9') return ExtendedKey(120 + (byte - '1'));
    switch (byte) {
        case '0': return ExtendedKey(129);
        case '-': return ExtendedKey(130);
        case '=': return ExtendedKey(131);
        case 8:
        case 127: return ExtendedKey(14);
        case '\r': return ExtendedKey(28);
        default: return std::nullopt;
    }
}

struct Utf8Lead {
    std::size_t length;
    unsigned char valueBits;
    char32_t smallest;  // anything below has a shorter form, so is malformed here
};

std::optional<Utf8Lead> Utf8LeadOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return Utf8Lead{2, 0x1F, 0x80};
    if (lead >= 0xE0 && lead <= 0xEF) return Utf8Lead{3, 0x0F, 0x800};
    if (lead >= 0xF0 && lead <= 0xF4) return Utf8Lead{4, 0x07, 0x10000};
    return std::nullopt;
}

TerminalEvent ByteEvent(unsigned char byte) {
    switch (byte) {
        case 3: return InterruptRequest{};
        case '\r':
        case '\n': return OrdinaryKey(KeyCode::Enter);
        case 8:
        case 127: return OrdinaryKey(KeyCode::Backspace);
        case 0: return ExtendedKey(3);  // Ctrl-@, as the BIOS reports it
        default: return OrdinaryKey(byte);
    }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point now, std::vector<TerminalEvent>& out,
                      Sources* sources) {
    Expire(now, out, sources);
    pending.append(bytes);
    lastByte = now;
    Drain(false, out, sources);
}

void KeyDecoder::Expire(Clock::time_point now, std::vector<TerminalEvent>& out, Sources* sources) {
    if (!pending.empty() && now - lastByte >= EscapeWait) Drain(true, out, sources);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
    if (pending.empty()) return std::nullopt;
    return lastByte + EscapeWait;
}

void KeyDecoder::Drain(bool final, std::vector<TerminalEvent>& out, Sources* sources) {
    while (!pending.empty()) {
        Parsed parsed = ParseFront(final);
        if (!parsed.complete) break;
        if (parsed.event) {
            out.push_back(*parsed.event);
            if (sources) sources->push_back(pending.substr(0, parsed.length));
        }
        pending.erase(0, parsed.length);
    }
}

// What the bytes at the front of `pending` are. Not complete: they may be the
// start of a sequence, and more bytes are awaited. With `final` nothing more
// will come, so an unfinished sequence gives up its Esc as a key.
KeyDecoder::Parsed KeyDecoder::ParseFront(bool final) {
    const auto first = static_cast<unsigned char>(pending[0]);
    if (first == Esc) {
        if (pending.size() == 1) {
            if (!final) return {};
            return {true, 1, OrdinaryKey(KeyCode::Escape)};
        }
        if (pending[1] == '[') return ParseCsi(final);
        if (pending[1] == 'O') return ParseSs3(final);
        // Two Esc keys, or Esc pressed before a sequence.
        if (pending[1] == Esc) return {true, 1, OrdinaryKey(KeyCode::Escape)};
        return ParseAlt(final);
    }
    if (first >= 0x80) return ParseUtf8(final);
    return {true, 1, ByteEvent(first)};
}

KeyDecoder::Parsed KeyDecoder::ParseCsi(bool final) {
    const Parsed lone{true, 1, OrdinaryKey(KeyCode::Escape)};
    if (pending.size() < 3) return final ? lone : Parsed{};
    if (pending[2] == '[') {
        // The Linux console's F1-F5: Esc [ [ A to Esc [ [ E.
        if (pending.size() < 4) return final ? lone : Parsed{};
        char letter = pending[3];
        if (letter >= 'A' && letter <= 'E') return {true, 4, ExtendedKey(ScanCode::F1 + (letter - 'A'))};
        return {true, 4, std::nullopt};
    }
    if (pending[2] == 'M') return ParseX10Mouse(final);
    if (pending[2] == '<') return ParseSgrMouse(final);

    std::size_t i = 2;
    while (i < pending.size() && IsParameterByte(static_cast<unsigned char>(pending[i]))) ++i;
    const std::size_t parametersEnd = i;
    while (i < pending.size() && IsIntermediateByte(static_cast<unsigned char>(pending[i]))) ++i;
    if (i >= pending.size()) {
        if (final || i >= LongestSequence) return lone;
        return {};
    }
    const auto last = static_cast<unsigned char>(pending[i]);
    if (!IsFinalByte(last)) return lone;  // not a sequence after all: the bytes are keys

    const std::string_view parameters(pending.data() + 2, parametersEnd - 2);
    Parsed parsed{true, i + 1, std::nullopt};
    if (parametersEnd != i || !AllDigitsAndSemicolons(parameters)) return parsed;  // nothing we know
    const std::vector<int> numbers = Numbers(parameters);
    const int modifier = numbers.size() > 1 ? numbers[1] : 1;
    if (last == '~' && numbers[0] == 24 && modifier == 1) {
        parsed.event = OtherEndRequest{};
        return parsed;
    }
    std::optional<Key> key = last == '~' ? TildeKey(numbers[0]) : LetterKey(static_cast<char>(last));
    if (key && !(last == 'Z' && modifier > 1)) key = ModifiedKey(*key, modifier);
    if (key) parsed.event = *key;
    return parsed;
}

// Esc and another key in one burst: what a terminal sends for Alt with that
// key. Esc alone followed later by a key has long been delivered by then.
KeyDecoder::Parsed KeyDecoder::ParseAlt(bool final) {
    const auto second = static_cast<unsigned char>(pending[1]);
    // Ctrl-C keeps its meaning with Alt held too.
    if (second == 3) return {true, 1, std::nullopt};
    if (second < 0x80) {
        Parsed parsed{true, 2, std::nullopt};
        if (auto key = AltKey(second)) parsed.event = *key;
        return parsed;
    }
    // Alt with a character beyond ASCII: the PC has no code for it.
    const std::optional<Utf8Lead> form = Utf8LeadOf(second);
    const std::size_t length = 1 + (form ? form->length : 1);
    if (pending.size() < length && !final) return {};
    return {true, std::min(length, pending.size()), std::nullopt};
}

KeyDecoder::Parsed KeyDecoder::ParseSs3(bool final) {
    const Parsed lone{true, 1, OrdinaryKey(KeyCode::Escape)};
    std::size_t i = 2;
    // Some terminals put a modifier between O and the letter.
    while (i < pending.size() && IsDigitOrSemicolon(pending[i])) ++i;
    if (i >= pending.size()) return final || i >= LongestSequence ? lone : Parsed{};
    const auto last = static_cast<unsigned char>(pending[i]);
    if (!IsFinalByte(last)) return lone;
    Parsed parsed{true, i + 1, std::nullopt};
    const std::vector<int> numbers = Numbers(std::string_view(pending.data() + 2, i - 2));
    const int modifier = numbers.size() > 1 ? numbers[1] : numbers[0];
    if (last == 'M') {
        parsed.event = OrdinaryKey(KeyCode::Enter);  // the keypad's Enter
    } else if (auto key = LetterKey(static_cast<char>(last)); key && last != 'Z') {
        if (auto modified = ModifiedKey(*key, modifier)) parsed.event = *modified;
    }
    return parsed;
}

// Esc [ < button ; column ; row M (pressed or moved) or m (released).
KeyDecoder::Parsed KeyDecoder::ParseSgrMouse(bool final) {
    const Parsed lone{true, 1, OrdinaryKey(KeyCode::Escape)};
    std::size_t i = 3;
    while (i < pending.size() && IsDigitOrSemicolon(pending[i])) ++i;
    if (i >= pending.size()) return final || i >= LongestSequence ? lone : Parsed{};
    const char last = pending[i];
    if (last != 'M' && last != 'm') {
        if (!IsFinalByte(static_cast<unsigned char>(last))) return lone;
        return {true, i + 1, std::nullopt};
    }
    std::vector<int> numbers = Numbers(std::string_view(pending.data() + 3, i - 3));
    if (numbers.size() != 3) return {true, i + 1, std::nullopt};
    return {true, i + 1, MouseEvent(numbers[0], last == 'm', numbers[1], numbers[2])};
}

// The older report, for terminals that know mouse reporting but not the SGR
// form: Esc [ M and three bytes, each the value plus 32.
KeyDecoder::Parsed KeyDecoder::ParseX10Mouse(bool final) {
    if (pending.size() < 6) {
        if (final) return {true, 1, OrdinaryKey(KeyCode::Escape)};
        return {};
    }
    const int code = static_cast<unsigned char>(pending[3]) - 32;
    const int column = static_cast<unsigned char>(pending[4]) - 32;
    const int row = static_cast<unsigned char>(pending[5]) - 32;
    const bool release = (code & 3) == 3 && (code & (32 | 64)) == 0;
    return {true, 6, MouseEvent(code, release, column, row)};
}

MouseState KeyDecoder::MouseEvent(int code, bool release, int column, int row) {
    const bool motion = (code & 32) != 0;
    const bool wheel = (code & 64) != 0;
    if (!motion && !wheel) {
        // Terminal order is left, middle, right; the driver's bits are left, right, middle.
        static constexpr int ButtonBits[4] = {1, 4, 2, 1 | 2 | 4};
        const int bits = ButtonBits[code & 3];
        if (release) {
            buttons &= ~bits;
        } else if ((code & 3) != 3) {
            buttons |= bits;
        }
    }
    return MouseState{buttons, (std::max(column, 1) - 1) * MouseUnitsPerCell,
                      (std::max(row, 1) - 1) * MouseUnitsPerCell};
}

// A character typed as UTF-8 becomes the code page 437 byte that shows it;
// characters the PC has no glyph for are dropped.
KeyDecoder::Parsed KeyDecoder::ParseUtf8(bool final) {
    const auto lead = static_cast<unsigned char>(pending[0]);
    const std::optional<Utf8Lead> form = Utf8LeadOf(lead);
    if (!form) return {true, 1, std::nullopt};
    const std::size_t length = form->length;
    char32_t value = lead & form->valueBits;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= pending.size()) return final ? Parsed{true, 1, std::nullopt} : Parsed{};
        const auto next = static_cast<unsigned char>(pending[i]);
        if ((next & 0xC0) != 0x80) return {true, i, std::nullopt};
        value = (value << 6) | (next & 0x3F);
    }
    if (value < form->smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {true, length, std::nullopt};
    }
    const int byte = UnicodeToCp437(value);
    if (byte <= 0) return {true, length, std::nullopt};
    return {true, length, OrdinaryKey(byte)};
}

}  // namespace vorn::platform
