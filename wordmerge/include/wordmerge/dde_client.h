/*
 * The DDE client: raw DDE messages (no DDE management library) between one small visible window
 * of this program and a server such as Word.
 *
 * The window (class "ClientDDEWndClass") lives for one Word operation, shows its caption and one
 * centred line of text, and owns the conversations opened from it. Conversations are kept in one
 * table of at most five, in the order the servers answered. Only one transaction (an EXECUTE or
 * a POKE) is outstanding at a time in the whole program: its wait pumps this thread's messages so
 * the screens stay live, and a re-entrant transaction is refused instead of nested.
 *
 * Texts: title and body are Windows-1252 bytes (names from the practice's records); application,
 * topic, item and command texts are UTF-8 (the Word merge converts the host library's paths, which
 * are in the ANSI code page, before it builds them). An EXECUTE carries its
 * command as Unicode text when both windows are Unicode windows and as text of the system's ANSI
 * code page otherwise, which is how DDE servers read it; a POKE carries CF_TEXT, in the ANSI code page.
 */
#pragma once

#include <windows.h>

#include <cstdint>

constexpr wchar_t kClientDDEWindowClass[] = L"ClientDDEWndClass";
constexpr UINT kDdeTerminateWaitMs = 10000;

LRESULT CALLBACK ClientDDEWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Registers "ClientDDEWndClass": horizontal and vertical redraw, white background, no icon,
 * cursor or menu. The shell does this at start-up. */
void RegisterClientDDEWindowClass(HINSTANCE instance);

/* The client window: visible popup with caption at (1, 1), 350 by 80, owned by `owner`, placed
 * with TLV_PositionWindow code 10. Keeps up to 79 characters of `text` to paint. */
HWND DDE_CreateClientWindow(HWND owner, HINSTANCE instance, const char *title, const char *text);
int DDE_DestroyClientWindow(HWND window);

/* Broadcasts WM_DDE_INITIATE and keeps the first answer whose names equal the request (without
 * regard to case); every other conversation of `client` is terminated. `count` receives the
 * number of conversations in the table afterwards. nullptr when no server answered so. */
HWND DDE_Initiate(HWND client, const char *application, const char *topic, int *count);

/* One EXECUTE / POKE, waiting for the answer; a time-out of 0 or less waits without limit.
 * true only for a positive acknowledgement (or the server ending the conversation meanwhile). */
bool DDE_Execute(HWND client, HWND server, const char *command, int32_t timeoutMs);
bool DDE_Poke(HWND client, HWND server, const char *item, const char *text, int32_t timeoutMs);

/* Ends a conversation and waits up to 10 s for the server's answer, dispatching DDE messages
 * only. 0 while a transaction is outstanding or when the message could not be posted; 1
 * otherwise, also for a pair that is not in the table. */
int DDE_Terminate(HWND client, HWND server);

/* The conversations in the table, for the ones who watch it. */
int DDE_ConversationCount();
