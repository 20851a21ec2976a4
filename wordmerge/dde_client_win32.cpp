// The DDE client conversation over raw DDE messages. What each message carries and who frees it
// follows the DDE protocol exactly, so that the same code talks to Word on Windows and to any
// server under Wine.
#include "wordmerge/dde_client.h"

#include <dde.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tlv32.h"
#include "win32_text.h"

using wordmerge::NarrowTo;
using wordmerge::WideFrom;

namespace {

constexpr size_t kMaxConversations = 5;
constexpr size_t kApplicationSize = 51;
// A document conversation's topic is the template's whole path, so it is kept whole.
constexpr size_t kTopicSize = MAX_PATH;
constexpr size_t kBodyTextLength = 79;
constexpr WORD kAcknowledged = 0x8000;

struct DdeConversation {
    int terminating = 0;
    HWND client = nullptr;
    HWND server = nullptr;
    char application[kApplicationSize] = {};
    char topic[kTopicSize] = {};
};

enum TransactionState { kIdle = 0, kPokeOutstanding = 3, kExecuteOutstanding = 5 };

// The program's one conversation table and its one transaction.
std::vector<DdeConversation> conversations;
int transactionState = kIdle;
int transactionResult = 0;
bool initiating = false;
HWND transactionServer = nullptr;
HGLOBAL transactionCommand = nullptr;  // EXECUTE: the command memory the answer hands back
HGLOBAL transactionPokeData = nullptr; // POKE: the data, ours again after a negative answer
// Commands posted and not yet answered, the timed-out ones included: an answer that names one of
// these answers that command and no other, and frees its memory.
std::vector<HGLOBAL> unansweredCommands;

struct ClientWindowText {
    wchar_t text[kBodyTextLength + 1] = {};
};

DdeConversation *FindConversation(HWND client, HWND server) {
    for (DdeConversation &entry : conversations) {
        if (entry.client == client && entry.server == server) return &entry;
    }
    return nullptr;
}

void RemoveConversation(HWND client, HWND server) {
    conversations.erase(std::remove_if(conversations.begin(), conversations.end(),
                                       [&](const DdeConversation &entry) {
                                           return entry.client == client && entry.server == server;
                                       }),
                        conversations.end());
}

void EndTransaction(HWND client, int result) {
    KillTimer(client, reinterpret_cast<UINT_PTR>(transactionServer));
    transactionResult = result;
    transactionState = kIdle;
    transactionServer = nullptr;
    transactionCommand = nullptr;
    transactionPokeData = nullptr;
}

void BeginTransaction(HWND client, HWND server, int state, int32_t timeoutMs) {
    transactionState = state;
    transactionResult = 1;
    transactionServer = server;
    if (timeoutMs > 0) SetTimer(client, reinterpret_cast<UINT_PTR>(server), static_cast<UINT>(timeoutMs), nullptr);
}

// Pumps this thread's messages until the transaction is over. A quit message ends the wait as a
// failure and is put back for the message loop that owns it.
bool WaitForAnswer(HWND client) {
    while (transactionState != kIdle) {
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            EndTransaction(client, 0);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return transactionResult == 1;
}

ATOM AddAtom(const char *name) {
    if (name == nullptr || name[0] == '\0') return 0;  // 0 stands for any name
    return GlobalAddAtomW(WideFrom(CP_UTF8, name).c_str());
}

std::string AtomName(ATOM atom, size_t size) {
    wchar_t name[256] = {};
    if (atom != 0) GlobalGetAtomNameW(atom, name, 256);
    std::string text = NarrowTo(CP_UTF8, name);
    if (text.size() > size - 1) text.resize(size - 1);
    return text;
}

void CopyName(char *field, size_t size, const std::string &name) {
    std::strncpy(field, name.c_str(), size - 1);
    field[size - 1] = '\0';
}

bool EqualIgnoringCase(const char *stored, const char *requested) {
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, WideFrom(CP_UTF8, stored).c_str(), -1,
                          WideFrom(CP_UTF8, requested ? requested : "").c_str(), -1) == CSTR_EQUAL;
}

// A server's answer to our broadcast: one conversation more, while the table has room.
void RecordInitiateAnswer(HWND client, HWND server, LPARAM lParam) {
    KillTimer(client, reinterpret_cast<UINT_PTR>(server));
    ATOM application = LOWORD(lParam), topic = HIWORD(lParam);
    DdeConversation entry;
    entry.client = client;
    entry.server = server;
    CopyName(entry.application, sizeof entry.application, AtomName(application, sizeof entry.application));
    CopyName(entry.topic, sizeof entry.topic, AtomName(topic, sizeof entry.topic));
    // The answer's atoms are the server's new ones, and the receiver deletes them.
    if (application != 0) GlobalDeleteAtom(application);
    if (topic != 0) GlobalDeleteAtom(topic);
    if (conversations.size() < kMaxConversations) conversations.push_back(entry);
    // An initiate is no transaction: a screen that starts one while a command waits must not
    // have that command's wait ended as a success by the answers.
}

void ReceiveAcknowledgement(HWND client, HWND server, LPARAM lParam) {
    UINT_PTR status = 0, handleOrItem = 0;
    if (!UnpackDDElParam(WM_DDE_ACK, lParam, &status, &handleOrItem)) return;  // not an answer we can read
    FreeDDElParam(WM_DDE_ACK, lParam);
    const int result = (status & kAcknowledged) ? 1 : 0;

    HGLOBAL command = reinterpret_cast<HGLOBAL>(handleOrItem);
    auto unanswered = std::find(unansweredCommands.begin(), unansweredCommands.end(), command);
    if (unanswered != unansweredCommands.end()) {
        // The answer to an EXECUTE hands its command memory back, positive or negative.
        unansweredCommands.erase(unanswered);
        GlobalFree(command);
        if (transactionState == kExecuteOutstanding && command == transactionCommand) EndTransaction(client, result);
        return;
    }
    if (transactionState == kPokeOutstanding && server == transactionServer) {
        GlobalDeleteAtom(static_cast<ATOM>(handleOrItem));
        // A positive answer means the server released the data; after a negative one it is ours.
        if (result == 0) GlobalFree(transactionPokeData);
        EndTransaction(client, result);
    }
    // Anything else answers nothing outstanding: a late answer after a time-out is not taken for
    // the answer to the transaction now waiting.
}

void ReceiveTerminate(HWND client, HWND server) {
    DdeConversation *entry = FindConversation(client, server);
    if (entry == nullptr) return;
    // A server that ends the conversation itself is answered; our own TERMINATE is answered already.
    if (entry->terminating == 0) PostMessageW(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(client), 0);
    RemoveConversation(client, server);
    if (transactionState != kIdle && transactionServer == server) EndTransaction(client, 1);
}

void PaintText(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    auto *body = reinterpret_cast<ClientWindowText *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (body != nullptr) {
        RECT area;
        GetClientRect(window, &area);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, body->text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(window, &paint);
}

void DropConversationsOf(HWND client) {
    conversations.erase(std::remove_if(conversations.begin(), conversations.end(),
                                       [&](const DdeConversation &entry) { return entry.client == client; }),
                        conversations.end());
}

}  // namespace

LRESULT CALLBACK ClientDDEWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        TLV_PositionWindow(window, GetWindow(window, GW_OWNER), 10);
        break;
    }
    case WM_PAINT:
        PaintText(window);
        return 0;
    case WM_DDE_DATA:
        return 0;
    case WM_TIMER:
        // A time-out answers like a refusal.
        KillTimer(window, wParam);
        if (transactionState != kIdle && reinterpret_cast<HWND>(wParam) == transactionServer) EndTransaction(window, 0);
        return 0;
    case WM_DDE_ACK:
        if (initiating) {
            RecordInitiateAnswer(window, reinterpret_cast<HWND>(wParam), lParam);
        } else {
            ReceiveAcknowledgement(window, reinterpret_cast<HWND>(wParam), lParam);
        }
        return 0;
    case WM_DDE_TERMINATE:
        ReceiveTerminate(window, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_DESTROY:
        // A window handle may be given again to a later window: none of its conversations may
        // outlive it in the table.
        DropConversationsOf(window);
        break;
    case WM_NCDESTROY:
        delete reinterpret_cast<ClientWindowText *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClientDDEWindowClass(HINSTANCE instance) {
    WNDCLASSW ddeClass{};
    ddeClass.style = CS_HREDRAW | CS_VREDRAW;
    ddeClass.lpfnWndProc = ClientDDEWndProc;
    ddeClass.hInstance = instance;
    ddeClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ddeClass.lpszClassName = kClientDDEWindowClass;
    RegisterClassW(&ddeClass);
}

HWND DDE_CreateClientWindow(HWND owner, HINSTANCE instance, const char *title, const char *text) {
    auto *body = new ClientWindowText;
    std::wstring wide = WideFrom(wordmerge::kRecordCodePage, text ? text : "");
    wcsncpy(body->text, wide.c_str(), kBodyTextLength);
    std::wstring caption = WideFrom(wordmerge::kRecordCodePage, title ? title : "");
    HWND window = CreateWindowExW(0, kClientDDEWindowClass, caption.c_str(), WS_POPUP | WS_VISIBLE | WS_CAPTION, 1, 1,
                                  350, 80, owner, nullptr, instance, body);
    if (window == nullptr) delete body;
    return window;
}

int DDE_DestroyClientWindow(HWND window) {
    DestroyWindow(window);
    return 1;
}

HWND DDE_Initiate(HWND client, const char *application, const char *topic, int *count) {
    ATOM applicationAtom = AddAtom(application);
    ATOM topicAtom = AddAtom(topic);
    initiating = true;
    SendMessageW(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client), MAKELPARAM(applicationAtom, topicAtom));
    initiating = false;
    if (applicationAtom != 0) GlobalDeleteAtom(applicationAtom);
    if (topicAtom != 0) GlobalDeleteAtom(topicAtom);

    HWND chosen = nullptr;
    std::vector<HWND> others;
    for (const DdeConversation &entry : conversations) {
        if (entry.client != client) continue;
        if (chosen == nullptr && EqualIgnoringCase(entry.application, application) && EqualIgnoringCase(entry.topic, topic)) {
            chosen = entry.server;
        } else {
            others.push_back(entry.server);
        }
    }
    // One conversation per request: every other server that answered is let go again.
    for (HWND server : others) DDE_Terminate(client, server);
    if (count != nullptr) *count = static_cast<int>(conversations.size());
    return chosen;
}

bool DDE_Execute(HWND client, HWND server, const char *command, int32_t timeoutMs) {
    if (transactionState != kIdle || FindConversation(client, server) == nullptr) return false;
    std::wstring wide = WideFrom(CP_UTF8, command ? command : "");
    const bool unicode = IsWindowUnicode(client) && IsWindowUnicode(server);
    std::string ansi = unicode ? std::string() : NarrowTo(CP_ACP, wide);
    const size_t bytes = unicode ? (wide.size() + 1) * sizeof(wchar_t) : ansi.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, bytes);
    if (memory == nullptr) return false;
    void *text = GlobalLock(memory);
    if (text == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(text, unicode ? static_cast<const void *>(wide.c_str()) : ansi.c_str(), bytes);
    GlobalUnlock(memory);

    BeginTransaction(client, server, kExecuteOutstanding, timeoutMs);
    transactionCommand = memory;
    // Posted, never sent: the system hands the memory to another process only with a posted
    // EXECUTE. Its lParam is the handle itself, not packed.
    if (!PostMessageW(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client), reinterpret_cast<LPARAM>(memory))) {
        EndTransaction(client, 0);
        GlobalFree(memory);
        return false;
    }
    unansweredCommands.push_back(memory);
    return WaitForAnswer(client);
}

bool DDE_Poke(HWND client, HWND server, const char *item, const char *text, int32_t timeoutMs) {
    if (transactionState != kIdle || FindConversation(client, server) == nullptr) return false;
    // CF_TEXT is text of the ANSI code page.
    const std::string value = NarrowTo(CP_ACP, WideFrom(CP_UTF8, text ? text : ""));
    const size_t length = value.size();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, length + 7);
    if (memory == nullptr) return false;
    auto *poke = static_cast<DDEPOKE *>(GlobalLock(memory));
    if (poke == nullptr) {
        GlobalFree(memory);
        return false;
    }
    poke->fRelease = 1;  // the server frees the data once it has taken it
    poke->cfFormat = CF_TEXT;
    std::memcpy(poke->Value, value.c_str(), length + 1);
    GlobalUnlock(memory);
    ATOM itemAtom = AddAtom(item);

    BeginTransaction(client, server, kPokeOutstanding, timeoutMs);
    transactionPokeData = memory;
    LPARAM lParam = PackDDElParam(WM_DDE_POKE, reinterpret_cast<UINT_PTR>(memory), itemAtom);
    if (!PostMessageW(server, WM_DDE_POKE, reinterpret_cast<WPARAM>(client), lParam)) {
        EndTransaction(client, 0);
        FreeDDElParam(WM_DDE_POKE, lParam);
        if (itemAtom != 0) GlobalDeleteAtom(itemAtom);
        GlobalFree(memory);
        return false;
    }
    return WaitForAnswer(client);
}

int DDE_Terminate(HWND client, HWND server) {
    if (transactionState != kIdle) return 0;
    DdeConversation *entry = FindConversation(client, server);
    if (entry == nullptr) return 1;
    entry->terminating = 1;
    if (!PostMessageW(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(client), 0)) return 0;

    const DWORD start = GetTickCount();
    while (FindConversation(client, server) != nullptr) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kDdeTerminateWaitMs) {
            // A server that never answers is forgotten, so that it cannot fill the table.
            RemoveConversation(client, server);
            break;
        }
        MSG message;
        if (PeekMessageW(&message, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) {
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kDdeTerminateWaitMs - waited, QS_POSTMESSAGE | QS_SENDMESSAGE);
        }
    }
    return 1;
}

int DDE_ConversationCount() { return static_cast<int>(conversations.size()); }
