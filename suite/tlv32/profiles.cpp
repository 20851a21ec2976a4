/*
 * Locates the configuration, data and export folders and reads and edits the INI profiles, for the
 * library's C++ code and, at the end, for callers of the C interface. A profile name is turned
 * into a path by ProfileFile, and the file is read and parsed anew on each access, so nothing is
 * cached and a changed file or environment variable counts at the next call. Writing goes through
 * EditProfile, which replaces the file as a whole. The data and export folders come from the
 * environment first, then from the TOLVANE profile, then from a default.
 */
#include "profiles.h"

#include "ini_file.h"
#include "platform.h"
#include "text_util.h"
#include "tlv32.h"
#include "tlvdb32.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tlv32 {

namespace {

// Declared ahead for EnvironmentFolder; the definition is in the second unnamed namespace below,
// which is the same namespace within one source file.
bool IsAbsolute(const std::string &path);

/* A folder named by the environment; a relative one is taken in the caller's working folder,
 * since the caller set it there ("--export out" means ./out, not a folder beside the program). */
std::optional<std::string> EnvironmentFolder(const char *name) {
    auto value = platform::Environment(name);
    // A variable that is set but empty counts as not set, so the caller goes on to its next
    // source.
    if (!value || value->empty()) return std::nullopt;
    if (IsAbsolute(*value)) return value;
    return JoinPath(platform::WorkingFolder(), *value);
}

}  // namespace

std::string ConfigFolder() {
    if (auto configured = EnvironmentFolder("TOLVANE_CONFIG")) return *configured;
    return platform::ExecutableFolder();
}

// The suffix is optional and case does not matter: "tvengine.ini" loses its last four characters
// and becomes TVENGINE.INI. The bare name ".INI" is not longer than four characters, so it keeps
// its dot and is refused below.
std::optional<std::string> ProfileFile(const char *profile) {
    std::string_view name = Trim(ViewOf(profile));
    if (name.empty() || EqualsIgnoreCase(name, "TOLVANE")) return JoinPath(ConfigFolder(), "TOLVANE.INI");
    if (name.size() > 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".INI")) name.remove_suffix(4);
    if (name.empty() || name.size() > 64) return std::nullopt;
    // Letters, digits, '_' and '-' only: without dots, colons and separators a name cannot leave
    // the configuration folder.
    for (char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return std::nullopt;
    }
    return JoinPath(ConfigFolder(), UpperCase(name) + ".INI");
}

std::optional<std::string> ReadProfileValue(const char *profile, std::string_view section, std::string_view key) {
    if (section.empty() || key.empty()) return std::nullopt;
    auto file = ProfileFile(profile);
    std::string text;
    if (!file || !ReadTextFile(*file, text)) return std::nullopt;
    return IniDocument::Parse(text).Get(section, key);
}

// The edit works on the parsed document in memory, and the file is replaced only after it returns
// true. False therefore means a refused name, an edit that declined or a failed write; the caller
// cannot tell which.
bool EditProfile(const char *profile, const std::function<bool(IniDocument &)> &edit) {
    auto file = ProfileFile(profile);
    if (!file) return false;
    std::string text;
    ReadTextFile(*file, text);  // a missing profile starts empty
    IniDocument doc = IniDocument::Parse(text);
    if (!edit(doc)) return false;
    return ReplaceTextFile(*file, doc.Serialize());
}

bool WriteProfileValue(const char *profile, std::string_view section, std::string_view key, std::string_view value) {
    // Checked before the file is touched, so a name or value the INI format cannot hold leaves the
    // profile as it was.
    if (!IsValidIniName(section) || !IsValidIniName(key) || !IsValidIniValue(value)) return false;
    return EditProfile(profile, [&](IniDocument &doc) {
        doc.Set(section, key, value);
        return true;
    });
}

// Text after the number is ignored: "12 pt" gives 12, while "pt 12" gives the default.
int32_t ReadProfileInt(const char *profile, std::string_view section, std::string_view key, int32_t defaultValue) {
    auto value = ReadProfileValue(profile, section, key);
    if (!value) return defaultValue;
    std::string text(Trim(*value));
    if (text.empty()) return defaultValue;
    errno = 0;
    char *end = nullptr;
    long long number = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return defaultValue;
    // Values beyond 32 bits stop at the nearest limit instead of wrapping: 3000000000 gives
    // 2147483647. strtoll itself stops at the limits of long long, so still longer numbers end
    // here too.
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

namespace {

// Both kinds of separator count on either system, and so does a drive prefix, even without a
// separator after it ("C:data").
bool IsAbsolute(const std::string &path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() >= 2 && path[1] == ':';
}

bool EndsWithSeparator(const std::string &path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Roots keep their separator: "/" through the length test, "C:\" through the drive test, since
// "C:" alone would mean the current folder of that drive. "C:\data\" becomes "C:\data".
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && EndsWithSeparator(path) && !(path.size() == 3 && path[1] == ':')) path.pop_back();
    return path;
}

// "D:\suite\data\" gives "D:\suite". A bare "data" gives ".", and children of a root give the root
// with its separator: "/data" gives "/", "C:\data" gives "C:\".
std::string ParentFolder(const std::string &path) {
    std::string folder = WithoutTrailingSeparator(path);
    size_t cut = folder.find_last_of("/\\");
    if (cut == std::string::npos) return ".";
    if (cut == 0) return folder.substr(0, 1);
    if (cut == 2 && folder[1] == ':') return folder.substr(0, 3);
    return folder.substr(0, cut);
}

}  // namespace

std::string JoinPath(const std::string &folder, const std::string &name) {
    if (IsAbsolute(name) || folder.empty()) return name;
    if (EndsWithSeparator(folder)) return folder + name;
    return folder + platform::PathSeparator() + name;
}

/* A data path that names a database server (a PostgreSQL URI or service name) is no folder: it is
 * passed on as it stands. */
static bool NamesServer(const std::string &location) {
    return TDB_LocationIsServer(location.c_str()) == 1;
}

std::string DataFolder() {
    // Tested on the raw value, before EnvironmentFolder: a server location does not look absolute
    // and would be joined to the working folder.
    if (auto fromEnvironment = platform::Environment("TOLVANE_DATA"); fromEnvironment && NamesServer(*fromEnvironment))
        return *fromEnvironment;
    if (auto fromEnvironment = EnvironmentFolder("TOLVANE_DATA")) return WithoutTrailingSeparator(*fromEnvironment);
    std::string configured(Trim(ReadProfileValue(nullptr, "GENERAL", "DataPath").value_or("")));
    // Returned before JoinPath for the same reason; an ordinary relative path is taken in the
    // configuration folder, not the working folder.
    if (NamesServer(configured)) return configured;
    if (configured.empty()) configured = "data";
    return WithoutTrailingSeparator(JoinPath(ConfigFolder(), configured));
}

std::string ExportFolder() {
    // The environment comes first, as for the data folder: a batch run can write its merge data
    // file elsewhere without changing the station's profile.
    auto fromEnvironment = EnvironmentFolder("TOLVANE_EXPORT");
    std::string configured = fromEnvironment
                                 ? *fromEnvironment
                                 : std::string(Trim(ReadProfileValue(nullptr, "GENERAL", "ExportPath").value_or("")));
    /* Without a setting, beside the data folder; a practice on a server has none: beside the
     * configuration then. */
    const std::string data = DataFolder();
    // With the data in "D:\suite\data" the default becomes "D:\suite\export\". A server location
    // has no parent folder to take.
    const std::string home = NamesServer(data) ? ConfigFolder() : ParentFolder(data);
    // JoinPath leaves an absolute folder alone, so this only moves a relative ExportPath of the
    // profile under the configuration folder.
    std::string folder = configured.empty() ? JoinPath(home, "export") : JoinPath(ConfigFolder(), configured);
    if (!EndsWithSeparator(folder)) folder += platform::PathSeparator();
    // The merge data files are created here; a fresh installation has no such folder yet.
    std::error_code ignored;
    // A failure is not reported here: the path is returned all the same, and the caller notices
    // when it creates its file.
    fs::create_directories(platform::NativePath(folder), ignored);
    return folder;
}

}  // namespace tlv32

// ---- The C interface ----

using namespace tlv32;

extern "C" {

// The default is used only when no value could be read. The length is counted in the buffer after
// copying, so it is that of the text the caller really got, without the terminator.
TLV_API int16_t TLV_GetProfileString(const char *section, const char *key, const char *defaultText, char *buffer,
                                     int16_t size, const char *profile) {
    if (buffer == nullptr || size <= 0) return 0;
    auto value = ReadProfileValue(profile, ViewOf(section), ViewOf(key));
    std::string text = value ? *value : std::string(ViewOf(defaultText));
    CopyText(buffer, static_cast<size_t>(size), text);
    return static_cast<int16_t>(std::char_traits<char>::length(buffer));
}

TLV_API int32_t TLV_GetProfileInt(const char *section, const char *key, int32_t defaultValue, const char *profile) {
    return ReadProfileInt(profile, ViewOf(section), ViewOf(key), defaultValue);
}

TLV_API int16_t TLV_WriteProfileInt(const char *section, const char *key, int32_t value, const char *profile) {
    return WriteProfileValue(profile, ViewOf(section), ViewOf(key), std::to_string(value)) ? 1 : 0;
}

TLV_API int16_t TLV_WriteProfileString(const char *section, const char *key, const char *value, const char *profile) {
    return WriteProfileValue(profile, ViewOf(section), ViewOf(key), ViewOf(value)) ? 1 : 0;
}

TLV_API int32_t TLV_GetEngineProfileInt(const char *section, const char *key, int32_t defaultValue) {
    return ReadProfileInt("TVENGINE", ViewOf(section), ViewOf(key), defaultValue);
}

TLV_API int16_t TLV_GetDataPath(char *buffer, int16_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Unlike a profile string, a path that does not fit is refused as a whole.
    if (!CopyText(buffer, static_cast<size_t>(size), DataFolder())) {
        buffer[0] = '\0';  // half a path would name another folder
        return 0;
    }
    return 1;
}

// ExportFolder runs before the size is known to suffice, so the folder may be created even when 0
// is returned.
TLV_API int16_t TLV_GetExportPath(char *buffer, int16_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    if (!CopyText(buffer, static_cast<size_t>(size), ExportFolder())) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

// The Windows profile wins over TOLVANE.INI; with neither, the code is 1, which TLV_GetCountryMode
// maps to mode 0.
TLV_API int32_t TLV_GetCountryCode(void) {
    auto system = platform::SystemCountryCode();
    if (system) return *system;
    return ReadProfileInt(nullptr, "Intl", "iCountry", 1);
}

// The argument is not used; it stays in the signature for the callers of the C interface.
TLV_API int16_t TLV_GetCountryMode(int16_t) {
    switch (TLV_GetCountryCode()) {
    case 1: return 0;   // United States: zip codes
    case 2: return 1;   // Canada: postal codes
    default: return 2;  // everywhere else: free text
    }
}

}  // extern "C"
