/*
 * Refills a list box from the engine's listing, with redrawing switched off between the first and
 * last step. The engine collects the lines first; the box then sorts them, so selection has to
 * wait until every line is in.
 */
#include "letters/letter_list_win32.h"

int32_t ListLetterDefinitions(HWND list, int16_t category, LetterListFormat format, int32_t positionToSelect) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);

    LetterList lines;
    const int32_t listed = ListLetterDefinitions(GetParent(list), category, format, positionToSelect, lines);
    for (const LetterListLine &line : lines.lines) {
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
        // A negative index is the box's error return, and no line exists to tag.
        if (index >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(index), LPARAM(line.letterId));
    }
    // The box's own order decides which line is at the position.
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Position 5 in a box of 3 lines selects index 2.
    if (count > 0 && positionToSelect >= 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(positionToSelect < count ? positionToSelect : count - 1), 0);

    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return listed;
}
