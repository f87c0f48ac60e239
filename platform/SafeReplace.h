// The safe replacement of a user's file: a temporary file beside it, written,
// synced and renamed over it. The FileSystem routines that do it live in
// SafeReplace.cpp; these are the temporary files' own rules.
#pragma once

#include <string>
#include <string_view>

namespace vorn::platform {

// Temporary names are ".vorn" and six letters or digits: short and of one
// length, so that a target name as long as the file system allows still has
// room for its temporary beside it.
inline constexpr std::string_view TemporaryPrefix = ".vorn";
inline constexpr std::size_t TemporaryNameLength = 11;

bool IsTemporaryName(std::string_view name);

// Removes from `directory` the temporary files that an ended run left there.
// A temporary file is locked by the run writing it from its creation to its
// rename, so one that another run still holds is left alone. Nothing is reported.
void RemoveLeftoverTemporaries(const std::string& directory);

}  // namespace vorn::platform
