#include "mergefile/merge_line.h"

#include <cstring>

#include "mergefile/merge_data_file.h"
#include "tlv32.h"
#include "util/formats.h"

namespace {

// Room for every formatter's output (the host's display formats hold at most 31 characters).
constexpr std::size_t kFormattedSize = 64;

std::size_t LimitOf(MergeValueKind kind) {
    switch (kind) {
    case MergeValueKind::Phone: return kMaxPhoneValue;
    case MergeValueKind::Zip: return kMaxZipValue;
    case MergeValueKind::SocialSecurity: return kMaxSocialSecurityValue;
    case MergeValueKind::Text: break;
    }
    return kMaxTextValue;
}

// Word reads a quoted field up to the next double quote and takes two double quotes inside it
// as one. A value holding a double quote (Robert "Bob" Smith) written as it is would end its
// field early and shift every later column of the letter, so each double quote is doubled.
// Every other byte, tabs included, is written as it is.
void AppendQuotedValue(std::string &line, std::string_view value) {
    for (char c : value) {
        if (c == '"') line += '"';
        line += c;
    }
}

}  // namespace

std::string NewMergeLine() {
    std::string line;
    line.reserve(kMergeLineReserve);
    return line;
}

int16_t AppendQuotedField(std::string &line, std::string_view value, MergeValueKind kind) {
    line += '"';
    if (value.size() <= LimitOf(kind)) {
        if (kind == MergeValueKind::Text) {
            AppendQuotedValue(line, value);
        } else {
            // The formatters read terminated texts; the value is short enough to copy.
            char stored[kMaxTextValue + 1];
            std::memcpy(stored, value.data(), value.size());
            stored[value.size()] = '\0';
            char shown[kFormattedSize] = {};
            if (kind == MergeValueKind::Phone)
                TLV_FormatPhone(shown, stored);
            else if (kind == MergeValueKind::Zip)
                FormatZip(shown, sizeof shown, stored);
            else
                TLV_FormatSS(shown, stored);
            AppendQuotedValue(line, shown);
        }
    }
    line += "\"\t";
    return 1;
}

void AppendBareField(std::string &line) { line += '\t'; }

void FinishMergeLine(std::string &line) {
    if (!line.empty() && line.back() == '\t') line.pop_back();
    line += "\r\n";
}

int16_t WriteMergeLine(MergeDataFile &file, std::string &line) {
    FinishMergeLine(line);
    bool written = file.Write(line);
    line.clear();
    return written ? 1 : 0;
}
