#include "FakeModem.h"

#include "modemgen/Generator.h"

#include <algorithm>

namespace vorn::testing {

std::function<FakeReply(const std::string&)> RejectFragments(std::vector<std::string> fragments) {
    return [fragments](const std::string& command) {
        for (const auto& fragment : fragments) {
            if (command == "at" + fragment) return FakeReply{ErrorReply};
        }
        return FakeReply{OkReply};
    };
}

void FakeModemPort::OpenPort(int portNumber, const serial::PortSettings&) {
    modem.openedPorts.push_back(portNumber);
    modem.pointerVisibleAtOpen = mouse.PointerVisible();
    open = portNumber >= 1 && portNumber <= 4;
}

void FakeModemPort::Deliver(std::uint64_t due, std::string_view bytes) {
    for (char c : bytes) incoming.push_back({due, static_cast<std::uint8_t>(c)});
    std::stable_sort(incoming.begin(), incoming.end(),
                     [](const Incoming& a, const Incoming& b) { return a.due < b.due; });
}

void FakeModemPort::SendText(std::string_view text) {
    if (!open) return;
    modem.sent.emplace_back(text);
    const std::uint64_t now = machine.Now();
    if (modem.echo) Deliver(now, text);
    std::string command(text);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
    FakeReply reply = modem.answer(command);
    Deliver(now + reply.delayTicks, reply.bytes);
}

void FakeModemPort::FlushReceive() {
    const std::uint64_t now = machine.Now();
    while (!incoming.empty() && incoming.front().due <= now) incoming.pop_front();
}

bool FakeModemPort::CharWaiting() { return open && !incoming.empty() && incoming.front().due <= machine.Now(); }

std::uint8_t FakeModemPort::ReadChar() {
    if (!CharWaiting()) return 0;
    std::uint8_t character = incoming.front().character;
    incoming.pop_front();
    return character;
}

void FakeModemPort::ClosePort() {
    ++modem.closes;
    modem.screenAtClose = machine.screen;
    open = false;
    incoming.clear();
}

GeneratorRun::GeneratorRun(std::string_view script) : tool(script) {}

RunResult GeneratorRun::Run(std::vector<std::string> arguments) {
    return tool.Run(
        [this](platform::Pc& pc) {
            try {
                modemgen::RunGeneratorWith(pc, [&](const platform::Settings&) {
                    return std::make_unique<FakeModemPort>(modem, tool.machine, pc.mouse);
                });
            } catch (...) {
                pointerVisibleAtEnd = pc.mouse.PointerVisible();
                throw;
            }
            pointerVisibleAtEnd = pc.mouse.PointerVisible();
        },
        std::move(arguments));
}

std::string ScreenText(const platform::TextScreen& screen, int row, int column, int length) {
    return std::string(
        screen.RowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)));
}

bool ShowsGenerateInit(const platform::TextScreen& screen) { return ScreenText(screen, 7, 8, 13) == "Generate INIT"; }

bool ShowsSeverError(const platform::TextScreen& screen) { return ScreenText(screen, 9, 19, 14) == "SEVER ERROR!!!"; }

}  // namespace vorn::testing
