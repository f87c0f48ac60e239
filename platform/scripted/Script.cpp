#include "platform/scripted/Script.h"

#include <cctype>
#include <map>
#include <sstream>
#include <string>

namespace vorn::platform {

namespace {

const std::map<std::string, Key>& NamedKeys() {
    static const std::map<std::string, Key> keys = [] {
        std::map<std::string, Key> k = {
            {"enter", OrdinaryKey(KeyCode::Enter)},
            {"esc", OrdinaryKey(KeyCode::Escape)},
            {"bksp", OrdinaryKey(KeyCode::Backspace)},
            {"tab", OrdinaryKey(KeyCode::Tab)},
            {"lt", OrdinaryKey('<')},
            {"up", ExtendedKey(ScanCode::Up)},
            {"down", ExtendedKey(ScanCode::Down)},
            {"left", ExtendedKey(ScanCode::Left)},
            {"right", ExtendedKey(ScanCode::Right)},
            {"pgup", ExtendedKey(ScanCode::PgUp)},
            {"pgdn", ExtendedKey(ScanCode::PgDn)},
            {"home", ExtendedKey(ScanCode::Home)},
            {"end", ExtendedKey(ScanCode::End)},
            {"ins", ExtendedKey(ScanCode::Ins)},
            {"del", ExtendedKey(ScanCode::Del)},
        };
        for (int i = 1; i <= 10; ++i) k["f" + std::to_string(i)] = ExtendedKey(ScanCode::F1 + i - 1);
        return k;
    }();
    return keys;
}

long ParseNumber(std::istringstream& in, const std::string& event) {
    long value;
    if (!(in >> value)) throw ScriptError("bad number in script event <" + event + ">");
    return value;
}

}  // namespace

std::vector<ScriptEvent> ParseScript(std::string_view text) {
    std::vector<ScriptEvent> events;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') continue;
        if (c != '<') {
            events.emplace_back(OrdinaryKey(static_cast<std::uint8_t>(c)));
            continue;
        }
        auto close = text.find('>', i);
        if (close == std::string_view::npos) throw ScriptError("unclosed < in script");
        std::string event(text.substr(i + 1, close - i - 1));
        i = close;
        std::istringstream in(event);
        std::string word;
        in >> word;
        for (auto& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (word == "ticks") {
            long n = ParseNumber(in, event);
            if (n < 0) throw ScriptError("negative ticks in script");
            events.emplace_back(TicksEvent{static_cast<std::uint64_t>(n)});
        } else if (word == "mouse") {
            MouseState state;
            state.buttons = static_cast<int>(ParseNumber(in, event));
            state.x = static_cast<int>(ParseNumber(in, event));
            state.y = static_cast<int>(ParseNumber(in, event));
            events.emplace_back(state);
        } else if (word == "key" || word == "xkey") {
            long n = ParseNumber(in, event);
            if (n < 0 || n > 255) throw ScriptError("key code out of range in script");
            events.emplace_back(Key{static_cast<int>(n), word == "xkey"});
        } else if (auto it = NamedKeys().find(word); it != NamedKeys().end() && in.rdbuf()->in_avail() == 0) {
            events.emplace_back(it->second);
        } else {
            throw ScriptError("unknown script event <" + event + ">");
        }
    }
    return events;
}

}  // namespace vorn::platform
