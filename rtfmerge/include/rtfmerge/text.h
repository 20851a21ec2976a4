// Text helpers that the merge and the programs around it share.
#pragma once

#include <string>
#include <string_view>

namespace rtfmerge {

// Equal without regard to the case of ASCII letters, as field names, commands and paths are
// compared by Word.
bool EqualNoCase(std::string_view a, std::string_view b);

// The folder's path separator on this system.
#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// `name` in `folder`, with one separator between them (none added when the folder ends in one).
std::string JoinPath(const std::string &folder, const std::string &name);

}  // namespace rtfmerge
