// The suite's profiles: TOLVANE.INI and TVENGINE.INI in the configuration folder (the folder
// named by TOLVANE_CONFIG, else the program's own folder), and the folders derived from them.
#ifndef TLV32_PROFILES_H
#define TLV32_PROFILES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tlv32 {

std::string ConfigFolder();
// The file of a profile: null or "TOLVANE" is TOLVANE.INI, "TVENGINE" TVENGINE.INI, any other
// plain name NAME.INI; nothing for a name that could point outside the folder.
std::optional<std::string> ProfileFile(const char *profile);

std::optional<std::string> ReadProfileValue(const char *profile, std::string_view section, std::string_view key);
bool WriteProfileValue(const char *profile, std::string_view section, std::string_view key, std::string_view value);
class IniDocument;
// Several changes to one profile, written back once. The edit returns false to write nothing.
bool EditProfile(const char *profile, const std::function<bool(IniDocument &)> &edit);
// An integer setting: the leading decimal number of the value; the default when the key is
// missing, empty or not a number.
int32_t ReadProfileInt(const char *profile, std::string_view section, std::string_view key, int32_t defaultValue);

// Joins a folder and a name with one separator; a name that is already absolute is kept.
std::string JoinPath(const std::string &folder, const std::string &name);
std::string DataFolder();
// Ends with a path separator: callers add the file name directly.
std::string ExportFolder();

}  // namespace tlv32

#endif
