// Reads merged RTF back as plain text, the way a word processor shows it, so that tests check
// what a reader of the letter sees rather than the bytes written: destinations (font table,
// document information, field instructions, ...) are left out, escapes decoded, \par and \line
// become "\n", \tab a tab; \sect ends one section (one letter) and starts the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> RtfSections(std::string_view rtf);
