// The searches of the procedure-code finder and of the city and zip finder: the procedure
// categories and the procedures of one category, the zip-code file by city or by zip, and the
// list lines of both.
//
// Engine code (no windows.h): it reads through the access layer's shared session and shows read
// failures with the host's numbered messages; the dialogs (code_finders_win32.cpp) put the lines
// into their lists.
#ifndef FINDERS_CODE_SEARCH_H
#define FINDERS_CODE_SEARCH_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/records.h"
#include "tlv32.h"

namespace finders {

// ---- Procedure codes ----

constexpr size_t kMaxProcedureCategories = 16;
constexpr int16_t kNeverListedCategory = 999;

struct ProcedureCategory {
    uint8_t number = 0;
    std::string name;
};
// The categories (practice definitions of type 16) in key order, at most 16.
std::vector<ProcedureCategory> ReadProcedureCategories();

// The category table of the finder: index 0 is "[None]" (number 0), indexes 1 to 16 the numbers
// of the categories in the order they were listed.
using CategoryTable = std::array<int16_t, kMaxProcedureCategories + 1>;

// The list line of a procedure: "%9.9s\t%-31.31s\t%-lu" (code, description, number).
std::string ProcedureLine(const ProcedureCodeRecord &procedure);

// The lines of the category: for a number other than 0 its procedures in code order; for 0
// ("[None]") every procedure, in code order, whose category is none of the table's (a number
// outside 1 to 16 counts as none). Category 999 and hidden procedures are never listed.
std::vector<std::string> ProceduresOfCategory(int16_t number, const CategoryTable &table);

// A procedure line read back: the code without its leading blanks (up to the first tab) and the
// number after the second tab.
struct ProcedureChoice {
    std::string code;
    uint32_t number = 0;
};
ProcedureChoice ReadProcedureLine(const std::string &line);

// ---- Cities and zip codes ----

enum class ZipSearchMode { City, Zip };

// The country as the lines show it, asked once per search (under Wine each ask is a registry
// read): the code ("Intl" "iCountry") and the zip mode it gives (TLV_GetCountryMode).
struct ZipCountry {
    int32_t code = 1;
    int16_t zipMode = 0;
};

// The list line of a zip record for the mode: city, state, zip or zip, city, state; the state
// with 3 characters under country code 61; the zip in its display form.
std::string ZipLine(const ZipCodeRecord &zip, ZipSearchMode mode, const ZipCountry &country);

// A search stops after this many lines.
constexpr size_t kMaxZipLines = 151;

struct ZipLines {
    std::vector<std::string> lines;
    std::vector<int32_t> positions;  // each line's zip record's file position
    bool limitReached = false;       // the 151st line was listed and the search stopped there
    bool failed = false;             // a read failed (message 3020 shown)
};

// The records whose city (city mode) or stored zip (zip mode, the typed text parsed as a zip)
// begins with the typed text, in the ordering's order, at most 151.
ZipLines SearchZips(TLV_WINDOW owner, ZipSearchMode mode, const std::string &typed);
// Every record in zip order, formatted for the mode, at most 151.
ZipLines ListAllZips(TLV_WINDOW owner, ZipSearchMode mode);

// The text a chosen line hands back: its first field without trailing blanks.
std::string FirstFieldOf(const std::string &line);

}  // namespace finders

#endif
