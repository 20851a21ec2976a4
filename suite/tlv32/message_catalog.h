// The suite's numbered messages (group 6): our own texts, each worded for the situation in which
// the program shows it. A text holds its inserts as tokens: %d a number, %s a text (a pointer
// passed as the insert), %f a data file number shown by the file's name, %% a percent sign.
#ifndef TLV32_MESSAGE_CATALOG_H
#define TLV32_MESSAGE_CATALOG_H

#include <cstdint>
#include <optional>
#include <string>

namespace tlv32 {

constexpr int16_t kSuiteMessageGroup = 6;

// The text of a message before its inserts are filled in; nothing for an unknown number.
// insert1 matters only for messages whose wording depends on whether a first insert is given.
std::optional<std::string> MessageTemplate(int16_t number, intptr_t insert1);

// Fills the tokens of a template with the two inserts, in order.
std::string FillInserts(const std::string &pattern, intptr_t insert1, intptr_t insert2);

// "the patient file", "data file 16": a data file as the messages name it.
std::string DescribeDataFile(int32_t fileNumber);

}  // namespace tlv32

#endif
