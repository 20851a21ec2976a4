/* The finder dialog of the suite's small libraries (name_finder.h). */
#include "name_finder.h"

#include <windows.h>

#include <cstring>

#include "name_finder_ids.h"

namespace namefind {
namespace {

// The state lives on RunNameFinder's stack while the modal dialog runs, and the dialog procedure
// reaches it through the window's DWLP_USER slot. Refill replaces the entries at each change of
// the edit; TakeSelection copies the choice out, and RunNameFinder reads it once the dialog has
// ended.
struct FinderState {
    const Finder *finder;
    TDB_HANDLE session;
    std::string start;
    std::vector<Entry> entries;
    std::string chosenName;
    int32_t chosenId = 0;
};

/* The module this code is linked into: its resources hold the template. */
HMODULE OwnModule() {
    HMODULE module = nullptr;
    // An address inside this code finds the library it is linked into, not the program that loaded
    // it. The reference count is left unchanged, so the handle needs no FreeLibrary.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

std::string EditText(HWND dialog) {
    char text[256] = {};
    GetDlgItemTextA(dialog, IDC_NAMEFIND_EDIT, text, int(sizeof text));
    std::string typed(text);
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    return typed;
}

void Refill(HWND dialog, FinderState &state) {
    HWND list = GetDlgItem(dialog, IDC_NAMEFIND_LIST);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    state.entries.clear();
    state.finder->fill(state.session, EditText(dialog), state.entries, state.finder->context);
    if (state.entries.size() > kMaxEntries) state.entries.resize(kMaxEntries);
    for (size_t i = 0; i < state.entries.size(); ++i) {
        const LRESULT line = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(state.entries[i].line.c_str()));
        // A negative answer means the list box took no more lines; those already added stay
        // usable.
        if (line < 0) break;
        // Each line carries its index into entries, so TakeSelection finds the right entry even
        // where the list box's line order differs.
        SendMessageA(list, LB_SETITEMDATA, WPARAM(line), LPARAM(i));
    }
    if (!state.entries.empty()) SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

/* The selected entry into the state; false with none selected. */
bool TakeSelection(HWND dialog, FinderState &state) {
    HWND list = GetDlgItem(dialog, IDC_NAMEFIND_LIST);
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line < 0) return false;
    const LRESULT index = SendMessageA(list, LB_GETITEMDATA, WPARAM(line), 0);
    if (index < 0 || size_t(index) >= state.entries.size()) return false;
    state.chosenName = state.entries[size_t(index)].name;
    state.chosenId = state.entries[size_t(index)].id;
    // Identifier 0 counts as no choice, because RunNameFinder returns 0 for "nothing chosen".
    return state.chosenId != 0;
}

/* The texts, the starting text and the list from it. */
void Prepare(HWND dialog, FinderState &state) {
    SetWindowTextA(dialog, state.finder->title);
    SetDlgItemTextA(dialog, IDC_NAMEFIND_LABEL, state.finder->label);
    SetDlgItemTextA(dialog, IDC_NAMEFIND_HEADING, state.finder->heading);
    SendDlgItemMessageA(dialog, IDC_NAMEFIND_EDIT, EM_LIMITTEXT, 60, 0);
    SetDlgItemTextA(dialog, IDC_NAMEFIND_EDIT, state.start.c_str());  // its change fills the list
    // Setting an empty text into an empty edit is not relied on to report a change, so the list is
    // filled directly.
    if (state.start.empty()) Refill(dialog, state);
    SetFocus(GetDlgItem(dialog, IDC_NAMEFIND_EDIT));
    SendDlgItemMessageA(dialog, IDC_NAMEFIND_EDIT, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK FinderProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The pointer must be stored before Prepare: setting the edit's text sends EN_CHANGE back
        // into this procedure at once, and Refill needs the state then.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Prepare(dialog, *reinterpret_cast<FinderState *>(lParam));
        return FALSE;  // the edit has the focus
    }
    auto *state = reinterpret_cast<FinderState *>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG or after WM_DESTROY find no state and get the
    // default handling.
    if (state == nullptr) return FALSE;
    if (message == WM_DESTROY) {
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    const WORD control = LOWORD(wParam), notification = HIWORD(wParam);
    if (control == IDOK || (control == IDC_NAMEFIND_LIST && notification == LBN_DBLCLK)) {
        // OK or a double click with nothing selected closes the dialog as Cancel does.
        EndDialog(dialog, TakeSelection(dialog, *state) ? IDOK : IDCANCEL);
        return TRUE;
    }
    if (control == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (control == IDC_NAMEFIND_EDIT && notification == EN_CHANGE) Refill(dialog, *state);
    return TRUE;
}

}  // namespace

int32_t RunNameFinder(void *owner, char *text, size_t textSize, const Finder &finder) {
    if (text == nullptr || textSize == 0) return 0;
    FinderState state{&finder, TDB_StartSession(1), std::string(text, strnlen(text, textSize)), {}, {}, 0};
    if (!state.session) return 0;
    const INT_PTR ended = DialogBoxParamA(OwnModule(), "SUITE_NAME_FINDER", static_cast<HWND>(owner),
                                          FinderProcedure, reinterpret_cast<LPARAM>(&state));
    TDB_EndSession(state.session);
    // A dialog that could not be created gives 0 or -1, which also leaves text untouched.
    if (ended != IDOK) return 0;
    // One byte is kept for the terminator: with textSize 8, "Smith, John" is handed back as
    // "Smith, ".
    const size_t length = state.chosenName.size() < textSize ? state.chosenName.size() : textSize - 1;
    std::memcpy(text, state.chosenName.data(), length);
    text[length] = '\0';
    return state.chosenId;
}

std::string UpperCased(const std::string &text) {
    std::string upper(text);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}

// A field that fills its whole width without a zero is taken at full width, never read beyond it.
std::string TextAt(const uint8_t *record, size_t offset, size_t width) {
    const char *start = reinterpret_cast<const char *>(record + offset);
    return std::string(start, strnlen(start, width));
}

// Builds the value from the highest byte down, whatever the machine's byte order: bytes 2C 01 00
// 00 give 300.
int32_t Int32At(const uint8_t *record, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | record[offset + size_t(i)];
    return static_cast<int32_t>(value);
}

// An empty prefix matches every name; a name shorter than the prefix never matches.
bool StartsWith(const std::string &name, const std::string &prefix) {
    return UpperCased(name).compare(0, prefix.size(), UpperCased(prefix)) == 0;
}

}  // namespace namefind
