// The front-end's meaning of the 72 fields (the README lists them all); the
// file itself is read and written by the checker's routines, so both agree on
// its form.
#include "frontend/Parameters.h"

#include "checker/ParameterFile.h"
#include "frontend/ToolCommands.h"
#include "modemgen/ModemCfg.h"
#include "platform/DosError.h"

#include <cmath>

namespace vorn::frontend {

namespace {

using checker::ParameterRecord;

constexpr float FileVersion = 1;

ParameterRecord DefaultRecord() {
    ParameterRecord record;
    record.number1 = FileVersion;
    record.number2 = 2;  // game: DOOM II
    // Game options: skill, episode, map, deathmatch, respawn, no monsters,
    // fast monsters, turbo percent, network players; the rest reserved.
    const float options[] = {3, 1, 1, 0, 0, 0, 0, 100, 2};
    for (std::size_t i = 0; i < std::size(options); ++i) record.table1[i] = options[i];
    record.number3 = 1;                                         // menu entry last used
    record.number4 = 2;                                         // modem port COM2
    record.number5 = static_cast<float>(StandardInterrupt(2));  // its interrupt line
    record.table3[0] = 1;                                       // modem rate digit: 9600
    return record;
}

int InRange(float value, int low, int high, int fallback) {
    if (!std::isfinite(value) || value != std::floor(value) || value < low || value > high) return fallback;
    return static_cast<int>(value);
}

// The file's record; the defaults where it is missing or damaged, which is the
// checker's to report: the menu goes on.
ParameterRecord ReadRecordOrDefaults(platform::FileSystem& files) {
    try {
        return checker::ReadParameterFile(files);
    } catch (const platform::DosError&) {
        return DefaultRecord();
    }
}

}  // namespace

void EnsureParameterFile(platform::FileSystem& files) {
    if (files.FileExists(files.SuiteName(checker::ParameterFileName))) return;
    checker::WriteParameterFile(files, DefaultRecord());
}

FrontEndChoices ReadChoices(platform::FileSystem& files) {
    const FrontEndChoices defaults;
    const ParameterRecord record = ReadRecordOrDefaults(files);
    FrontEndChoices choices;
    choices.port = InRange(record.number4, 1, PortCount, defaults.port);
    choices.rate = InRange(record.table3[0], 1, modemgen::RateCount, defaults.rate);
    return choices;
}

void SaveChoices(platform::FileSystem& files, const FrontEndChoices& choices) {
    ParameterRecord record = ReadRecordOrDefaults(files);
    record.number4 = static_cast<float>(choices.port);
    record.number5 = static_cast<float>(StandardInterrupt(choices.port));
    record.table3[0] = static_cast<float>(choices.rate);
    checker::WriteParameterFile(files, record);
}

}  // namespace vorn::frontend
