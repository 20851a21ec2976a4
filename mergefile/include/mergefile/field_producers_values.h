/*
 * The value forms of the merge fields: how a date, an amount, a time, a name or an address line
 * becomes one field of a record line. Every form is quoted (AppendQuotedField: at most 80
 * characters, phone 15, zip and social security number 25) unless its name says bare.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_FIELD_PRODUCERS_VALUES_H
#define MERGEFILE_FIELD_PRODUCERS_VALUES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "mergefile/merge_line.h"

/* A text as stored. */
void AppendTextField(std::string &line, std::string_view text);
/* A packed date in the host's display form; no date (0) is an empty field. */
void AppendDateField(std::string &line, int32_t date);
/* Hundredths in the host's money form. Sums and differences of stored amounts can leave 32 bits
 * (four aging buckets); they are held at the largest amount of that sign. */
void AppendMoneyField(std::string &line, int64_t hundredths);
/* Decimal digits of a number. */
void AppendNumberField(std::string &line, int32_t number);
/* A stored phone in the host's phone form (empty when longer than 15 characters). */
void AppendPhoneField(std::string &line, std::string_view phone);
/* A rate in thousandths of a percent (the payment agreement's unit: 18000 is 18%) in the host's
 * percent form, which counts hundredths; the last thousandth is rounded half up. */
void AppendRateField(std::string &line, int32_t thousandthsOfPercent);
/* An hour and a minute in the host's time form followed by "am" or "pm"; empty when the host
 * cannot show the time. */
void AppendTimeField(std::string &line, uint8_t hour, uint8_t minute);
/* A stored zip or postal code (at most 25 characters) in the country's display form (zipMode:
 * util/formats.h CountryMode, as RunContext::ZipMode answers it). */
void AppendZipField(std::string &line, std::string_view zip, int16_t zipMode);
/* A stored social security number (at most 25 characters) in the display form of the country
 * (RunContext::CountryCode). */
void AppendSocialSecurityField(std::string &line, std::string_view number, int32_t countryCode);
/* "City, ST zip" with the zip in its display form (empty when longer than 80 characters). */
void AppendCityLineField(std::string &line, std::string_view city, std::string_view state, std::string_view zip,
                         int16_t zipMode);

/* "First MI. Last": first name, a blank, the initial and ". " when there is one, the last name. */
std::string PersonName(std::string_view first, std::string_view middleInitial, std::string_view last);
/* A packed "Last, First MI" name split by the host and written "First MI. Last", leaving out the
 * first name's blank when it is empty and the initial when there is none. */
std::string UnpackedName(std::string_view packed);
/* "J." for the initial J; empty without an initial. */
std::string InitialWithPeriod(std::string_view middleInitial);

#endif /* MERGEFILE_FIELD_PRODUCERS_VALUES_H */
