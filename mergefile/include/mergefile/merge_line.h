/*
 * The pieces of a merge data file line.
 *
 * A record line is a sequence of fields, each a double quote, the value, a double quote and a
 * tab, or a bare tab where a field's record is missing; the last tab is dropped and "\r\n" ends
 * the line. A line is assembled whole in one string that grows as needed (most lines fit the
 * 3000 bytes reserved up front) and reaches the file in one write.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_MERGE_LINE_H
#define MERGEFILE_MERGE_LINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class MergeDataFile;

/* Room reserved for a line; longer lines grow the string. */
constexpr std::size_t kMergeLineReserve = 3000;

/* How a quoted field's value is shown, and the longest stored value each kind takes; a longer
 * value leaves the field empty. */
enum class MergeValueKind : int16_t {
    Text = 0,            // as stored, at most 80 characters
    Phone = 1,           // through TLV_FormatPhone, at most 15 characters
    Zip = 2,             // through FormatZip, at most 25 characters
    SocialSecurity = 3,  // through TLV_FormatSS, at most 25 characters
};

constexpr std::size_t kMaxTextValue = 80;
constexpr std::size_t kMaxPhoneValue = 15;
constexpr std::size_t kMaxZipValue = 25;
constexpr std::size_t kMaxSocialSecurityValue = 25;

/* An empty line with the usual room. */
std::string NewMergeLine();

/* Appends a quoted field and its tab. Returns 1. The limit is the value's stored length; a double
 * quote inside the shown value is written as two (see merge_line.cpp). */
int16_t AppendQuotedField(std::string &line, std::string_view value, MergeValueKind kind = MergeValueKind::Text);

/* Appends a field of a missing record: a tab alone. */
void AppendBareField(std::string &line);

/* Drops one trailing tab and appends "\r\n". */
void FinishMergeLine(std::string &line);

/* Finishes the line, writes it with one call and empties it for the next. 1 when the file took
 * the whole line, 0 otherwise. */
int16_t WriteMergeLine(MergeDataFile &file, std::string &line);

#endif /* MERGEFILE_MERGE_LINE_H */
