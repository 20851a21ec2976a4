// The three patients most recently chosen in a finder, newest first, kept in the station's
// TOLVANE.INI (section "RECENT": PatientN = identifier, LineN = the finder's list line).
#include "ini_file.h"
#include "profiles.h"
#include "text_util.h"
#include "tlv32.h"

#include <array>
#include <string>

namespace tlv32 {
namespace {

// Also the number of PatientN and LineN pairs in the profile; the loops below follow it.
constexpr int kSlots = 3;
// The buffer size TLV_GetRecentPatient assumes for its caller: 101 bytes of text and the
// terminator.
constexpr size_t kLineSize = 102;
const char kSection[] = "RECENT";

// An identifier of 0 marks an empty slot.
struct RecentPatient {
    int32_t patientId = 0;
    std::string line;
};

// Slots count from 0 in the code and from 1 in the profile: slot 0 is "Patient1".
std::string Key(const char *name, int slot) { return name + std::to_string(slot + 1); }

// List lines hold tabs; a profile value keeps neither tabs nor line ends safely.
std::string Escape(std::string_view line) {
    std::string escaped;
    for (char c : line) {
        // The backslash is doubled so that a real backslash followed by 't' is not read back as a
        // tab. Other control characters are dropped; the unsigned cast keeps bytes from 0x80 up,
        // which a signed char would make negative.
        if (c == '\\') escaped += "\\\\";
        else if (c == '\t') escaped += "\\t";
        else if (static_cast<unsigned char>(c) >= 0x20) escaped += c;
    }
    return escaped;
}

// Undoes Escape. A character other than 't' after a backslash stands for itself, which also turns
// a doubled backslash into one; a lone backslash at the end is kept.
std::string Unescape(std::string_view stored) {
    std::string line;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size()) {
            char next = stored[++i];
            line += next == 't' ? '\t' : next;
        } else {
            line += stored[i];
        }
    }
    return line;
}

std::array<RecentPatient, kSlots> ReadSlots(const IniDocument &doc) {
    std::array<RecentPatient, kSlots> slots;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::string id = doc.Get(kSection, Key("Patient", slot)).value_or("0");
        // At most nine digits, so that std::stoi cannot overflow and throw on an edited profile;
        // anything else reads as an empty slot.
        slots[slot].patientId = IsDigits(id) && id.size() <= 9 ? std::stoi(id) : 0;
        if (slots[slot].patientId > 0) slots[slot].line = Unescape(doc.Get(kSection, Key("Line", slot)).value_or(""));
        else slots[slot].patientId = 0;
    }
    return slots;
}

// Empty slots are written too, as 0 and an empty line, so that they overwrite what an earlier list
// left there.
void WriteSlots(IniDocument &doc, const std::array<RecentPatient, kSlots> &slots) {
    for (int slot = 0; slot < kSlots; ++slot) {
        doc.Set(kSection, Key("Patient", slot), std::to_string(slots[slot].patientId));
        doc.Set(kSection, Key("Line", slot), Escape(slots[slot].line));
    }
}

// If the profile name gives no file, the edit does not run and the slots stay empty.
std::array<RecentPatient, kSlots> LoadSlots() {
    std::array<RecentPatient, kSlots> slots;
    EditProfile(nullptr, [&](IniDocument &doc) {
        slots = ReadSlots(doc);
        return false;  // reading only
    });
    return slots;
}

}  // namespace
}  // namespace tlv32

using namespace tlv32;

extern "C" {

// slot counts from 1 here. The line is cleared first, so a slot out of range or empty leaves an
// empty string.
TLV_API int32_t TLV_GetRecentPatient(int16_t slot, char *line) {
    if (line != nullptr) line[0] = '\0';
    if (slot < 1 || slot > kSlots) return 0;
    RecentPatient recent = LoadSlots()[slot - 1];
    if (line != nullptr) CopyText(line, kLineSize, recent.line);
    return recent.patientId;
}

// With 7, 8, 9 stored, adding 8 gives 8, 7, 9, and adding 5 gives 5, 7, 8: a patient appears once,
// and the oldest falls out when the slots are full.
TLV_API int16_t TLV_AddRecentPatient(const char *line, int32_t patientId) {
    if (patientId <= 0) return 0;
    std::string_view given = ViewOf(line);
    std::string newLine(given.substr(0, Utf8PrefixLength(given, kLineSize - 1)));
    return EditProfile(nullptr, [&](IniDocument &doc) {
        std::array<RecentPatient, kSlots> old = ReadSlots(doc);
        std::array<RecentPatient, kSlots> slots;
        slots[0] = RecentPatient{patientId, newLine};
        int filled = 1;
        for (const RecentPatient &recent : old)
            if (recent.patientId != 0 && recent.patientId != patientId && filled < kSlots) slots[filled++] = recent;
        WriteSlots(doc, slots);
        return true;
    }) ? 1 : 0;
}

// slot counts from 0 here. Later entries move up to close the gap: removing slot 1 from 7, 8, 9
// leaves 7, 9 and an empty slot. An empty slot gives 0 and writes nothing.
TLV_API int16_t TLV_RemoveRecentPatient(int16_t slot) {
    if (slot < 0 || slot >= kSlots) return 0;
    bool removed = EditProfile(nullptr, [&](IniDocument &doc) {
        std::array<RecentPatient, kSlots> slots = ReadSlots(doc);
        if (slots[slot].patientId == 0) return false;
        for (int i = slot; i + 1 < kSlots; ++i) slots[i] = slots[i + 1];
        slots[kSlots - 1] = RecentPatient();
        WriteSlots(doc, slots);
        return true;
    });
    return removed ? 1 : 0;
}

}  // extern "C"
