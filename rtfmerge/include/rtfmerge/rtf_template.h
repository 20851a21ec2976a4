// A letter template in RTF, taken apart once so that every letter is written by copying bytes:
// the prolog (the header tables and the document's formatting), and a body whose MERGEFIELD
// fields stand between literal runs of the template's own RTF.
//
// Fields are recognised as Word writes them: {\field{\*\fldinst MERGEFIELD name}{\fldrslt ...}},
// the instruction possibly split over several groups, the result plain text or nested groups.
// Fields of other kinds (DATE, PAGE, ...) are kept as they stand, with any merge field inside
// their result merged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtfmerge {

struct TemplateField {
    std::string literalBefore;  // the template's RTF between the previous field and this one
    std::string name;           // the merge field's name as the template spells it
    std::string format;         // the control words that open the field's result ("\b \fs28 "),
                                // so that the value keeps the result's look
};

struct MergeTemplate {
    std::string prolog;                // from "{\rtf1" up to where the letter's text starts
    std::vector<TemplateField> fields;  // in the order they stand in the body
    std::string literalAfter;          // the body after the last field, up to the closing brace
};

// Takes an RTF template apart. False (with the reason in `problem`) when it is not an RTF
// document or its groups do not close.
bool CompileTemplate(std::string_view rtf, MergeTemplate &compiled, std::string &problem);

// Appends `value` (Windows-1252 bytes) as RTF text: backslash and braces escaped, a tab as
// \tab, every byte beyond ASCII and every control character as \'xx.
void AppendRtfText(std::string_view value, std::string &out);

}  // namespace rtfmerge
