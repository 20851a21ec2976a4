/*
 * The one finder dialog of the suite's small libraries (Refdir, Carrem): an edit to type the
 * beginning of a name, a list of the entries from there on, OK and Cancel. Each library says how
 * its entries are found; the dialog, its database session and the text handed back are here.
 *
 * Windows build only. Linked into each library together with name_finder.rc, whose template the
 * dialog takes from the library it is linked into. Includes nothing of the program.
 */
#ifndef SUITE_NAME_FINDER_H
#define SUITE_NAME_FINDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tlvdb32.h"

namespace namefind {

/* One line of the list: what it shows, the name handed back and the entry's identifier. */
struct Entry {
    std::string line;
    std::string name;
    int32_t id = 0;
};

/* The longest list the dialog shows for one typed text. */
constexpr size_t kMaxEntries = 100;

/* Fills entries (at most kMaxEntries) for the typed text (trailing blanks removed; empty: from the
 * first entry), in the order to show them, reading through session. */
using FillFunction = void (*)(TDB_HANDLE session, const std::string &typed, std::vector<Entry> &entries,
                              const void *context);

struct Finder {
    const char *title;      /* the dialog's caption */
    const char *label;      /* the label above the edit */
    const char *heading;    /* the column heading above the list */
    FillFunction fill;
    const void *context;    /* handed to fill */
};

/* Runs the finder owned by owner with text (textSize bytes) as the starting text. On a choice the
 * chosen entry's name goes into text (cut to textSize - 1 characters) and its identifier is the
 * result; otherwise 0 and text is unchanged (also when no session could be started or the
 * dialog could not be created). */
int32_t RunNameFinder(void *owner, char *text, size_t textSize, const Finder &finder);

/* ---- Helpers of the fill functions ---- */

/* Upper-cases ASCII letters, as the name orderings compare. */
std::string UpperCased(const std::string &text);
/* The text field at offset (width bytes, zero-terminated within them) of a record. */
std::string TextAt(const uint8_t *record, size_t offset, size_t width);
int32_t Int32At(const uint8_t *record, size_t offset);
/* Whether name (upper-cased) begins with prefix (upper-cased). */
bool StartsWith(const std::string &name, const std::string &prefix);

}  // namespace namefind

#endif
