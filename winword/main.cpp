// winword.exe: the Word stand-in. A DDE server named "winword" that answers the letters
// program's WordBasic commands and really merges (through the rtfmerge engine), for machines
// without Word: the demo, the tests, a practice that wants merged files without Word. Its window
// lists what it did, so that a person sees the merge happen.
//
// Conversations: WM_DDE_INITIATE for "winword" (or any application) on "System" or on an open
// document's path gets a window of its own for that conversation; every EXECUTE and POKE on it
// is acknowledged positively when it was done and negatively when it was not.
#include <windows.h>
#include <dde.h>
#include <richedit.h>
#include <winspool.h>

#include <ctime>
#include <memory>
#include <string>

#include "session.h"
#include "tlv32.h"

namespace {

constexpr wchar_t kMainClass[] = L"WinwordStandIn";
constexpr wchar_t kConversationClass[] = L"WinwordStandInConversation";
constexpr wchar_t kApplication[] = L"winword";
constexpr int kListId = 100;

HWND mainWindow = nullptr;
HWND logList = nullptr;
// Created before the main window, because OnInitiate uses it without a null check as soon as a
// client calls.
std::unique_ptr<winword::Session> session;

// The first call measures and the second converts. The length passed in leaves out the terminator,
// so the result holds none; empty text returns early because the API treats a length of zero as an
// error.
std::wstring Wide(const std::string &ansi) {
    if (ansi.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(), length);
    return wide;
}

std::string Ansi(const std::wstring &wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

// A zero atom gives an empty string, which OnInitiate takes as "any application" or "any topic".
std::wstring AtomText(ATOM atom) {
    wchar_t text[256] = L"";
    if (atom != 0) GlobalGetAtomNameW(atom, text, 256);
    return text;
}

// Word's command strings are ANSI text; a Unicode client's may arrive as UTF-16 when the system
// converted it on the way, which shows as a zero byte after the first character.
std::string CommandText(HGLOBAL memory) {
    const SIZE_T size = GlobalSize(memory);
    const auto *bytes = static_cast<const char *>(GlobalLock(memory));
    if (bytes == nullptr) return {};
    std::string text;
    // "[" arrives as 5B 00 in UTF-16 but as 5B followed by the next letter in ANSI. Four bytes are
    // the least that hold one wide character and its terminator.
    if (size >= 4 && bytes[0] != '\0' && bytes[1] == '\0') {
        const auto *wide = reinterpret_cast<const wchar_t *>(bytes);
        text = Ansi(std::wstring(wide, wcsnlen(wide, size / sizeof(wchar_t))));
    } else {
        // The block can be larger than the text and need not end in a zero, so the scan is bounded
        // by the block size here and in the wide case.
        text.assign(bytes, strnlen(bytes, size));
    }
    GlobalUnlock(memory);
    return text;
}

// The session's way to the outside: it calls back here to log, restore the window, print and get
// the time, and so needs no window handles of its own.
class Desktop : public winword::Surroundings {
public:
    void Log(const std::string &line) override {
        wchar_t stamp[16];
        SYSTEMTIME now;
        GetLocalTime(&now);
        swprintf(stamp, 16, L"%02u:%02u:%02u  ", now.wHour, now.wMinute, now.wSecond);
        const std::wstring entry = stamp + Wide(line);
        // The list box returns the index of the new line, which is then scrolled to so that the
        // latest entry stays in view.
        const LRESULT index = SendMessageW(logList, LB_ADDSTRING, 0, LPARAM(entry.c_str()));
        SendMessageW(logList, LB_SETTOPINDEX, WPARAM(index), 0);
    }
    void Restore() override {
        if (IsIconic(mainWindow)) ShowWindow(mainWindow, SW_RESTORE);
    }
    Printing PrintOnDefaultPrinter(const std::string &path, std::string &printer) override;
    std::tm Now() override {
        const std::time_t now = std::time(nullptr);
        // localtime hands out a pointer to storage it reuses, so the value is copied out at once.
        return *std::localtime(&now);
    }
};

Desktop desktop;

// The rich edit control calls this repeatedly while it streams the file in. Zero bytes read ends
// the stream; a nonzero return value aborts it.
DWORD CALLBACK ReadFileIntoRichEdit(DWORD_PTR file, LPBYTE buffer, LONG wanted, LONG *got) {
    DWORD read = 0;
    const BOOL ok = ReadFile(HANDLE(file), buffer, DWORD(wanted), &read, nullptr);
    *got = LONG(read);
    return ok ? 0 : 1;
}

// Lays the RTF document out page by page on the printer through a rich edit control.
winword::Surroundings::Printing Desktop::PrintOnDefaultPrinter(const std::string &path, std::string &printer) {
    wchar_t name[512];
    DWORD size = 512;
    // The one case reported as kNoPrinter, on which the session writes the document to the print
    // folder instead. Later problems give kFailed, which the session refuses.
    if (!GetDefaultPrinterW(name, &size)) return Printing::kNoPrinter;
    // Set before anything else can fail, so that the session can name the printer in its refusal
    // too.
    printer = Ansi(name);
    // Loading this library registers the MSFTEDIT_CLASS window class; without it the control below
    // could not be created.
    if (!LoadLibraryW(L"Msftedit.dll")) return Printing::kFailed;
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Printing::kFailed;
    // Without WS_VISIBLE the control never appears; it serves for layout alone.
    HWND editor = CreateWindowExW(0, MSFTEDIT_CLASS, L"", ES_MULTILINE, 0, 0, 100, 100, mainWindow, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    EDITSTREAM stream{DWORD_PTR(file), 0, ReadFileIntoRichEdit};
    // SendMessageW returns after the streaming has ended, so the file can be closed right away.
    if (editor) SendMessageW(editor, EM_STREAMIN, SF_RTF, LPARAM(&stream));
    CloseHandle(file);
    HDC dc = editor ? CreateDCW(L"WINSPOOL", name, nullptr, nullptr) : nullptr;
    bool printed = false;
    if (dc) {
        const std::wstring title = Wide(path);
        DOCINFOW info{sizeof info, title.c_str(), nullptr, nullptr, 0};
        if (StartDocW(dc, &info) > 0) {
            FORMATRANGE range{};
            // Rendering and measuring both use the printer, so lines break according to its own
            // metrics.
            range.hdc = range.hdcTarget = dc;
            // EM_FORMATRANGE expects twips, 1440 to the inch. A page 5100 pixels wide at 600 dots
            // per inch becomes 5100 * 1440 / 600 = 12240 twips, or 8.5 inches.
            const int width = GetDeviceCaps(dc, PHYSICALWIDTH) * 1440 / GetDeviceCaps(dc, LOGPIXELSX);
            const int height = GetDeviceCaps(dc, PHYSICALHEIGHT) * 1440 / GetDeviceCaps(dc, LOGPIXELSY);
            range.rcPage = {0, 0, width, height};
            // One inch of margin on each side: a page 12240 twips wide leaves the text 1440 to
            // 10800.
            range.rc = {1440, 1440, width - 1440, height - 1440};
            const LONG length = LONG(SendMessageW(editor, WM_GETTEXTLENGTH, 0, 0));
            // An end of -1 stands for the end of the text; cpMin moves forward page by page.
            range.chrg = {0, -1};
            printed = true;
            while (printed && range.chrg.cpMin < length) {
                printed = StartPage(dc) > 0;
                // Draws one page and returns the index of the first character that did not fit,
                // where the next page starts.
                const LONG next = LONG(SendMessageW(editor, EM_FORMATRANGE, TRUE, LPARAM(&range)));
                // A page that takes no character would repeat forever, so a lack of progress
                // counts as failure and ends the loop.
                printed = printed && EndPage(dc) > 0 && next > range.chrg.cpMin;
                range.chrg.cpMin = next;
            }
            // Makes the control drop the layout data it caches between EM_FORMATRANGE calls.
            SendMessageW(editor, EM_FORMATRANGE, FALSE, 0);
            // A job that failed midway is discarded instead of being ended as a complete one.
            if (printed) EndDoc(dc); else AbortDoc(dc);
        }
        DeleteDC(dc);
    }
    if (editor) DestroyWindow(editor);
    return printed ? Printing::kPrinted : Printing::kFailed;
}

// One client's side of a conversation: the window to answer and the topic it opened. OnInitiate
// allocates it, and the conversation window keeps it in its user data and deletes it on
// WM_NCDESTROY.
struct Conversation {
    HWND client;
    std::string topic;
};

// 0x8000 is the positive acknowledgement bit. carried goes back to the client: the command handle
// after an EXECUTE, the item atom after a POKE. The receiver frees the packed parameter, so it is
// freed here only when the post fails.
void Acknowledge(HWND conversation, HWND client, bool done, UINT_PTR carried) {
    const LPARAM ack = PackDDElParam(WM_DDE_ACK, done ? 0x8000 : 0, carried);
    if (!PostMessageW(client, WM_DDE_ACK, WPARAM(conversation), ack)) FreeDDElParam(WM_DDE_ACK, ack);
}

void OnExecute(HWND window, Conversation &conversation, LPARAM lParam) {
    const HGLOBAL commands = HGLOBAL(lParam);  // the client's; it frees it on our answer
    // CommandText copies the text and unlocks the block before the answer goes out, after which
    // the client may free the memory.
    const bool done = session->Execute(conversation.topic, CommandText(commands));
    Acknowledge(window, conversation.client, done, UINT_PTR(commands));
}

void OnPoke(HWND window, Conversation &conversation, LPARAM lParam) {
    UINT_PTR data = 0, item = 0;
    UnpackDDElParam(WM_DDE_POKE, lParam, &data, &item);
    // This frees just the packed pair; the data handle and the item atom live on and are used
    // below.
    FreeDDElParam(WM_DDE_POKE, lParam);
    bool done = false;
    bool release = false;
    if (auto *poke = static_cast<DDEPOKE *>(GlobalLock(HGLOBAL(data)))) {
        // Read while the block is locked, since the decision to free it comes after the unlock.
        release = poke->fRelease != 0;
        const SIZE_T size = GlobalSize(HGLOBAL(data));
        const size_t header = offsetof(DDEPOKE, Value);
        const auto *value = reinterpret_cast<const char *>(poke->Value);
        std::string text;
        // Value lies behind the header inside the same block, so the text may take at most the
        // block size less that header.
        if (poke->cfFormat == CF_TEXT && size > header) text.assign(value, strnlen(value, size - header));
        const bool readable = poke->cfFormat == CF_TEXT;
        GlobalUnlock(HGLOBAL(data));
        done = readable && session->Poke(conversation.topic, Ansi(AtomText(ATOM(item))), text);
        if (!readable) desktop.Log("refused: a poke whose data is not text");
    }
    // The data is ours to free once we took it, when the client asked for that.
    if (done && release) GlobalFree(HGLOBAL(data));
    // The item atom is not deleted here but travels back in the acknowledgement.
    Acknowledge(window, conversation.client, done, item);
}

LRESULT CALLBACK ConversationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has stored the pointer, and messages can arrive before that, hence
    // the checks below.
    auto *conversation = reinterpret_cast<Conversation *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          LONG_PTR(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
        // DefWindowProcW has to answer this message: a zero result would cancel the creation of
        // the window.
        break;
    case WM_DDE_EXECUTE:
        if (conversation) OnExecute(window, *conversation, lParam);
        return 0;
    case WM_DDE_POKE:
        if (conversation) OnPoke(window, *conversation, lParam);
        return 0;
    case WM_DDE_TERMINATE:
        // The terminate is answered with one of our own, and before DestroyWindow, which deletes
        // the conversation through WM_NCDESTROY.
        if (conversation) PostMessageW(conversation->client, WM_DDE_TERMINATE, WPARAM(window), 0);
        DestroyWindow(window);
        return 0;
    case WM_NCDESTROY:
        delete conversation;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Answers an INITIATE for this application on "System" or on an open document; an empty topic
// (any) is answered on "System".
void OnInitiate(HWND client, LPARAM lParam) {
    const std::wstring application = AtomText(LOWORD(lParam));
    std::wstring topic = AtomText(HIWORD(lParam));
    if (!application.empty() && lstrcmpiW(application.c_str(), kApplication) != 0) return;
    if (topic.empty()) topic = Wide(winword::Session::kSystemTopic);
    // No answer at all is how a DDE server declines, so other servers can still take the request.
    if (!session->AnswersTopic(Ansi(topic))) return;
    auto *conversation = new Conversation{client, Ansi(topic)};
    HWND window = CreateWindowExW(0, kConversationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), conversation);
    if (window == nullptr) {
        delete conversation;
        return;
    }
    // The client deletes the atoms of the answer.
    const ATOM answerApplication = GlobalAddAtomW(kApplication);
    const ATOM answerTopic = GlobalAddAtomW(topic.c_str());
    // The answer to an INITIATE is sent, not posted, because the client is still inside its own
    // SendMessage. Its atoms are placed directly in lParam, without PackDDElParam.
    SendMessageW(client, WM_DDE_ACK, WPARAM(window), MAKELPARAM(answerApplication, answerTopic));
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Created with no size, as the WM_SIZE that follows stretches it over the client area. Log
        // depends on this handle.
        logList = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0,
                                  window, HMENU(INT_PTR(kListId)), GetModuleHandleW(nullptr), nullptr);
        // A list box does not measure its lines, so the horizontal scroll bar needs a width set by
        // hand for long paths.
        SendMessageW(logList, LB_SETHORIZONTALEXTENT, 2000, 0);
        return 0;
    case WM_SIZE:
        MoveWindow(logList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DDE_INITIATE:
        OnInitiate(HWND(wParam), lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The name is appended directly, so the folder must already end in a separator: "C:\Export\" gives
// "C:\Export\Merged\".
std::string Subfolder(const std::string &folder, const char *name) { return folder + name + "\\"; }

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    char exportFolder[MAX_PATH] = "";
    TLV_GetExportPath(exportFolder, sizeof exportFolder);
    winword::Folders folders{exportFolder, Subfolder(exportFolder, "Merged"), Subfolder(exportFolder, "Printed")};
    session = std::make_unique<winword::Session>(folders, desktop);

    WNDCLASSW mainClass{};
    mainClass.lpfnWndProc = MainProc;
    mainClass.hInstance = instance;
    mainClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    mainClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    mainClass.lpszClassName = kMainClass;
    WNDCLASSW conversationClass{};
    conversationClass.lpfnWndProc = ConversationProc;
    conversationClass.hInstance = instance;
    conversationClass.lpszClassName = kConversationClass;
    // Both classes must exist before the main window does, since an INITIATE may reach it early
    // and needs a conversation window.
    if (!RegisterClassW(&mainClass) || !RegisterClassW(&conversationClass)) return 1;

    // A top-level window, because clients broadcast WM_DDE_INITIATE and child windows do not
    // receive broadcasts.
    mainWindow = CreateWindowExW(0, kMainClass, L"winword stand-in: merged letters", WS_OVERLAPPEDWINDOW,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 640, 300, nullptr, nullptr, instance, nullptr);
    if (mainWindow == nullptr) return 1;
    ShowWindow(mainWindow, show);
    desktop.Log("ready; merged documents go to " + folders.outputFolder + ", printing without a printer to " +
                folders.printFolder);

    MSG message;
    // Stops on WM_QUIT, which gives 0, and on an error, which gives -1. Conversations and the main
    // window share this thread, so the session handles one command at a time without locks.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
