/*
 * Turns a message number into text in two steps. MessageTemplate looks the number up among the
 * fixed texts and, failing that, works it out as a database message from an operation's base and a
 * file position. The result still holds its tokens, which FillInserts then replaces from left to
 * right with the two inserts. DescribeDataFile serves both steps: %F is replaced while the
 * template is built, %f when the inserts are filled in. The tables are constant, so calls share no
 * changing state.
 */
#include "message_catalog.h"

#include <cstring>
#include <iterator>

namespace tlv32 {
namespace {

// The texts are templates for FillInserts, which hands out the inserts by position. In "(error %d,
// file %d)" the first insert is the error and the second the file, so a new wording must keep its
// tokens in that order. A literal percent sign is written %%.
struct CatalogEntry {
    int16_t number;
    const char *text;
    // Used instead of text when the caller passes a first insert (non-zero).
    const char *textWithInsert;
};

// Added to the template before FillInserts runs, so a percent sign in it would be read as the
// start of a token.
const char kSupportHint[] = "\n\nIf this keeps happening, write down the numbers and call your support contact.";

// Messages with a fixed text. The database messages by operation and file are built below.
const CatalogEntry kMessages[] = {
    {3001, "You do not have the right to use this function.", nullptr},
    {3017, "The list of providers could not be read completely (error %d). The list shows the providers read so far.", nullptr},
    {3018, "The appointments could not be read (error %d, file %d).", nullptr},
    {3020, "The list could not be filled completely because the database reported error %d. The list shows what was read so far.", nullptr},
    {3027, "The list could not be read from the database (error %d, file %d).", nullptr},
    {3030, "The next patient could not be read (error %d, file %d). The letter run stops here.", nullptr},
    {3035, "The list could not be read completely (error %d, file %d). It shows the entries read so far.", nullptr},
    {3040, "There is not enough memory to open this window, to complete this list or to read this record. Close other programs and try again.", nullptr},
    {3058, "The list of medical alerts could not be read completely (error %d).", nullptr},
    {3178, "An entry could not be added to the list, so the list is incomplete.", nullptr},
    {3218, "A payment plan of this patient could not be read (error %d). The patient is left out of this letter run.", nullptr},
    {3219, "The letters could not be merged in Microsoft Word. Check that Word is installed and that the template can be opened, then try again.", nullptr},
    {3283, "This note could not be saved because a note with the same key already exists (error %d, file %d).", nullptr},
    {6104, "Do you want to delete the selected letter?\n\nPress OK to delete it, or Cancel to keep it.", nullptr},
    {9002, "Please select a patient in one of the lists first.", nullptr},
    {9011, "Please enter an amount.", nullptr},
    {9012, "This is not a valid amount. Type an amount such as 1234.56 (at most 21,474,836.47).", nullptr},
    {9046, "Please enter a date.", nullptr},
    {9047, "This is not a valid date. Type the date as mm/dd/yyyy with a four-digit year, for example 03/15/2024.", nullptr},
    {9048, "Another station is using %f in a way that limits its use here. You can go on working, but some changes may have to wait until it is free.", nullptr},
    {9049, "There was a warning when %f was opened. You can go on working; if anything looks wrong, have the database checked.", nullptr},
    {9080, "The month must be a number from 1 to 12, or 0 for any month.", nullptr},
    {9081, "The day must be a number from 1 to 31, or 0 for any day.", nullptr},
    {9082, "The ending year is before the beginning year. Please enter the years in order.", nullptr},
    {9084, "The beginning of the range comes after its end. Please enter the range in order.", nullptr},
    {9136, "The ending date is before the beginning date. Please enter the dates in order.", nullptr},
    {9143, "Please enter a name for the letter.", nullptr},
    {9144, "Please enter the name of the merge data file.", nullptr},
    {9145, "Please enter the name of the Word template.", nullptr},
    {9146, "The merge data file was not found in the export folder. Create the data file first, or check its name.",
     "The merge data file could not be shown because Notepad could not be started (code %d)."},
    {9147, "The Word template was not found in the document folder. Check the template's name and the \"DocPath\" setting.", nullptr},
    {9149, "Nobody matched the filters of this letter, so no letters were created.", nullptr},
    {9166, "Please enter a name for the quick letter.", nullptr},
    {9167, "Please enter the name of the Word template for the quick letter.", nullptr},
    {9188, "Only the first 151 matching entries are listed. Type more of the name or code to narrow the search.", nullptr},
    {9225, "To search birthdays as a date range, enter every month, day and year, with the beginning on or before the ending.", nullptr},
    {9227, "Only the first 151 cities are listed. Type the beginning of the city's name to find the others.", nullptr},
    {9240, "This patient has asked for no correspondence, so the letter was not created.", nullptr},
    {9241, "The patient who made this referral has asked for no correspondence, so the letter was not created.", nullptr},
};

// The database messages: a base per operation plus the position of the data file.
struct DatabaseOperation {
    // The number for position 0; positions run to 22, so each operation owns 23 numbers. The
    // ranges must not overlap: 3086 covers 3086 to 3108, and the next base is 3109.
    int16_t base;
    const char *pattern;  // %F stands for the file's description
};

const DatabaseOperation kOperations[] = {
    {3062, "%F could not be opened (error %d, file %d)."},
    {3086, "%F could not be closed properly (error %d, file %d)."},
    {3109, "A record of %F could not be read (error %d, file %d)."},
    {3132, "A record of %F could not be deleted (error %d, file %d)."},
    {3155, "A record of %F could not be saved (error %d, file %d)."},
};

// Data file at each position; 0 where no file has the position (12, 16, and 22 for any other file).
const int16_t kFileAtPosition[23] = {1, 6, 9, 16, 18, 268, 36, 38, 207, 49, 44, 47, 0, 52, 55, 92, 0, 66, 69, 75, 77, 282, 0};

// File 0 has numbers of its own (its open failure is explained by TLV_DBFindErr).
const DatabaseOperation kFileZeroOperations[] = {
    {3205, "%F could not be closed properly (error %d, file %d)."},
    {3206, "A record of %F could not be read (error %d, file %d)."},
    {3207, "A record of %F could not be deleted (error %d, file %d)."},
    {3208, "A record of %F could not be saved (error %d, file %d)."},
};

// The names are fragments that DescribeDataFile puts between "the " and " file". Some files of the
// position table, such as 16 and 36, have no name here and are shown by number.
struct DataFileName {
    int16_t file;
    const char *name;
};

const DataFileName kDataFileNames[] = {
    {1, "procedure code"},     {6, "provider"},         {9, "appointment"},
    {18, "patient"},           {38, "employer"},        {44, "note"},
    {47, "practice definition"}, {49, "address"},       {52, "insurance coverage"},
    {55, "ledger"},            {71, "payment plan"},    {75, "account"},
    {77, "letter definition"}, {97, "continuing-care type"}, {100, "continuing-care"},
    {107, "fee schedule"},     {110, "zip code"},       {126, "payment agreement"},
    {133, "prescriptions given"}, {139, "prescription"}, {149, "journal"},
    {207, "referral source"},  {211, "referral link"},  {268, "insurance plan"},
    {900, "user rights"},
};

// Needed for patterns that begin with %F: "the patient file could not be opened" has to start the
// sentence with "The". Only the letters a to z change, so "A record of" passes through as it is.
std::string Capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string ExpandFile(const char *pattern, const std::string &fileDescription) {
    std::string text(pattern);
    size_t at = text.find("%F");
    // Only the first %F is replaced, which is enough because each pattern has one. The %d tokens
    // stay for FillInserts.
    if (at != std::string::npos) text.replace(at, 2, fileDescription);
    return Capitalized(text) + kSupportHint;
}

// For 3113 the first two bases give 51 and 27, both out of range; base 3109 gives position 4,
// which is file 18, so the text begins "A record of the patient file could not be read".
std::optional<std::string> DatabaseMessage(int16_t number) {
    for (const DatabaseOperation &operation : kOperations) {
        int position = number - operation.base;
        // A number between two ranges matches none of them: 3085 is 23 past the first base and 1
        // before the second, so it ends as unknown.
        if (position < 0 || position > 22) continue;
        int16_t file = kFileAtPosition[position];
        // An empty position still gets a message with a general name: 3078 is position 16 of the
        // first operation and reads "A database file could not be opened".
        return ExpandFile(operation.pattern, file != 0 ? DescribeDataFile(file) : std::string("a database file"));
    }
    // These match by exact number, since each one stands for a single file and has no positions to
    // count.
    for (const DatabaseOperation &operation : kFileZeroOperations)
        if (number == operation.base) return ExpandFile(operation.pattern, "a database file");
    return std::nullopt;
}

}  // namespace

// Both forms start with a small letter. Capitalized and TLV_ShowDbError build on that when the
// description opens a sentence, so a new form must keep to it.
std::string DescribeDataFile(int32_t fileNumber) {
    for (const DataFileName &entry : kDataFileNames)
        if (entry.file == fileNumber) return std::string("the ") + entry.name + " file";
    return "data file " + std::to_string(fileNumber);
}

// The fixed texts are searched first, so an entry in kMessages would take precedence over a
// database message with the same number. insert1 only chooses between two wordings here and is not
// filled in: 9146 with 0 says that the data file was not found, with 2 that Notepad could not be
// started.
std::optional<std::string> MessageTemplate(int16_t number, intptr_t insert1) {
    for (const CatalogEntry &entry : kMessages) {
        if (entry.number != number) continue;
        if (entry.textWithInsert != nullptr && insert1 != 0) return std::string(entry.textWithInsert);
        return std::string(entry.text);
    }
    return DatabaseMessage(number);
}

// Works through the pattern once and does not look again at what it has inserted, so a percent
// sign inside an inserted text stays as it is. With the inserts 5 and 18, "error %d in %f" becomes
// "error 5 in the patient file".
std::string FillInserts(const std::string &pattern, intptr_t insert1, intptr_t insert2) {
    const intptr_t inserts[2] = {insert1, insert2};
    size_t nextInsert = 0;
    // The tokens %d, %s and %f share one sequence of inserts. Once both are used, further tokens
    // get 0: %d shows "0", %s adds nothing and %f shows "data file 0".
    auto takeInsert = [&]() -> intptr_t { return nextInsert < 2 ? inserts[nextInsert++] : 0; };
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A percent sign at the very end has no token after it and is copied as text.
        if (c != '%' || i + 1 == pattern.size()) {
            text += c;
            continue;
        }
        char token = pattern[++i];
        switch (token) {
        case 'd':
            // Numbers arrive as pointer-sized inserts; the callers' numbers are 16 or 32 bits.
            text += std::to_string(static_cast<int32_t>(takeInsert()));
            break;
        case 's': {
            // The insert must be null or point to a zero-terminated text that lives until this
            // call returns. A number passed for a %s token would be used as an address.
            const char *insertText = reinterpret_cast<const char *>(takeInsert());
            if (insertText != nullptr) text += insertText;
            break;
        }
        case 'f':
            text += DescribeDataFile(static_cast<int32_t>(takeInsert()));
            break;
        case '%':
            text += '%';
            break;
        // An unknown token is copied with its percent sign and uses up no insert, so the tokens
        // after it still get the right ones.
        default:
            text += c;
            text += token;
        }
    }
    return text;
}

}  // namespace tlv32
