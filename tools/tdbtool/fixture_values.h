/*
 * Field values of fixtures and dumps: how each kind of record field is written in JSON, and the
 * exact conversions behind it.
 *
 *   integers      JSON integers, within the field's range (uint8 0 to 255, int16 -32768 to 32767, ...)
 *   date          "YYYY-MM-DD"; "" or null is 0 (no date); an integer is taken as the packed day
 *                 number itself (the dump writes one for a stored value that is no calendar day)
 *   money         a decimal amount with at most two decimals, as a number or a string: 12.50 and
 *                 "12.50" are 1250 hundredths, read digit by digit (never through floating point)
 *   text          a string of at most width - 1 characters (rawtext: width); records hold
 *                 Windows-1252 bytes, JSON holds UTF-8, and characters without a single-byte form
 *                 are refused
 *   bits          a number (fields of 1 or 2 bytes), an array of byte values, or a hexadecimal
 *                 string of the bytes ("0f000300")
 *   bytes         an array of byte values or a hexadecimal string; missing bytes at the end are 0
 *   ranges        an array of two values, from and to; lists an array of at most count values
 *   null          any field: all its bytes 0
 */
#ifndef TOOLS_TDBTOOL_FIXTURE_VALUES_H
#define TOOLS_TDBTOOL_FIXTURE_VALUES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/records_catalog.h"
#include "fixture_json.h"

namespace fixture {

/* "12.50", "-3", "0.5" to hundredths. false (and why) for anything else. */
bool ParseMoney(std::string_view text, int32_t &hundredths, std::string &problem);
/* Hundredths as a decimal amount with two decimals: 1250 -> "12.50", -5 -> "-0.05". */
std::string FormatMoney(int32_t hundredths);

/* "YYYY-MM-DD" (or "" for 0) to a packed date. */
bool ParseDate(std::string_view text, int32_t &packed, std::string &problem);
/* A packed date as "YYYY-MM-DD"; "" when it has no calendar form (0 included). */
std::string FormatDate(int32_t packed);

/* A JSON integer (no fraction, no exponent) of at most 18 digits. */
bool ParseInteger(std::string_view number, int64_t &value);

/* Text between JSON (UTF-8) and records (Windows-1252 bytes). */
bool Utf8ToRecordText(std::string_view utf8, std::string &bytes, std::string &problem);
std::string RecordTextToUtf8(std::string_view bytes);

/* Writes a field's value into record (the record's bytes of the field only). On a refusal, problem
 * says why and element is the list or range element it concerns (-1: the field as a whole). */
bool EncodeField(const FieldInfo &field, const JsonValue &value, uint8_t *record, std::string &problem,
                 int32_t &element);

/* A field's value as JSON text, in the form EncodeField reads back to the same bytes as long as
 * the field holds what a fixture can express (a text field with bytes after its terminator, for
 * one, cannot; the dumper checks every record it writes). */
std::string DecodeField(const FieldInfo &field, const uint8_t *record);

}  // namespace fixture

#endif /* TOOLS_TDBTOOL_FIXTURE_VALUES_H */
