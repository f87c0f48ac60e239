// A Hayes modem simulator: it holds the master side of a pseudo-terminal,
// reads command lines from it, echoes them as a modem does and answers each
// with the result it is set up for. A program opens DevicePath() as its
// serial device.
#pragma once

#include <termios.h>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorn::modemsim {

enum class Answer {
    Ok,           // "\r\nOK\r\n"
    Error,        // "\r\nERROR\r\n"
    Nothing,      // no answer at all
    Late,         // "\r\nOK\r\n", but only after ModemBehaviour::lateDelay
    LowerCaseOk,  // "\r\nok\r\n"
    Numeric,      // "0\r", the numeric code of OK
    ErrorAndOk,   // "\r\nERROR\r\n\r\nOK\r\n"
};

// The text a modem sends for `answer`, without any delay.
std::string AnswerText(Answer answer);
// "ok", "error", "nothing", "late", "lower", "numeric", "both"; false when unknown.
bool ParseAnswer(std::string_view word, Answer& answer);

struct ModemBehaviour {
    Answer answer = Answer::Ok;
    // Answers for single commands, by the command behind "AT" in capitals with
    // its blanks removed: "V1", "&B1", "S46=0".
    std::map<std::string, Answer> answers;
    bool echo = true;
    std::chrono::milliseconds lateDelay{2500};
};

class ModemSimulator {
public:
    explicit ModemSimulator(ModemBehaviour behaviour = {});
    ~ModemSimulator();
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;

    // The pseudo-terminal's device, as a serial port's path.
    const std::string& DevicePath() const { return devicePath; }
    // The device's settings as the program on it has left them.
    termios DeviceSettings() const;
    // Sets the device's settings, as if a program had left them so.
    void SetDeviceSettings(const termios& settings);

    // Every command line received that began with "AT" or "at", as received
    // without its CR ("at &F").
    std::vector<std::string> Commands() const;
    // Every byte received, XON and XOFF left out.
    std::string Received() const;
    // Waits, at most `bound`, until `count` commands have come in.
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds bound) const;
    // Waits, at most `bound`, until `text` occurs in what was received.
    bool WaitForReceived(std::string_view text, std::chrono::milliseconds bound) const;

    // Sends bytes of its own accord; they queue behind what is still to go.
    void Send(std::string_view bytes);
    // Waits, at most `bound`, until everything queued was handed to the device.
    bool WaitUntilSent(std::chrono::milliseconds bound) const;
    // XOFF and XON to the program: its sending stops and goes on.
    void HoldOff();
    void Release();
    // The far end goes away: the pseudo-terminal's master is closed.
    void HangUp();

private:
    struct Scheduled {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    void Serve();
    void TakeBytes(const char* bytes, std::size_t count);
    void Respond(const std::string& line);
    void Wake() const;

    ModemBehaviour behaviour;
    int master = -1;
    int slave = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::string devicePath;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    bool hangUpAsked = false;
    bool hungUp = false;
    bool heldOffByProgram = false;
    std::string line;
    std::string received;
    std::vector<std::string> commands;
    std::string outgoing;  // due now, in order
    std::vector<Scheduled> scheduled;
    std::thread server;
};

}  // namespace vorn::modemsim
