// A scripted DDE server for the Word merge's tests: it answers WM_DDE_INITIATE for "winword" on
// any topic, records every message it is given, and answers each command as its script says.
//
// The script comes from the environment, so that the program may also be started by the client
// itself as "Word": DDE_SCRIPT holds entries separated by '|':
//   servers=N        N listening windows, each answering every initiate (default 1)
//   ansi             the windows are ANSI windows (default Unicode)
//   refuse=TEXT      a negative acknowledgement for the command TEXT ("poke" for any poke)
//   silent=TEXT      no answer at all
//   terminate=TEXT   the server ends the conversation instead of answering
//   delay=TEXT       the positive answer comes 400 ms later
//   late-refuse=TEXT the negative answer comes 400 ms later
// DDE_RECORD names the file that receives one line per event, "L TOPIC: EVENT" (L the number of
// the listening window). DDE_EVENTS is the prefix of three named events: PREFIX-ready is set once
// the windows exist, PREFIX-quit ends the program, PREFIX-done is set when the record is closed.
#include <windows.h>

#include <dde.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT kDelayMs = 400;

struct Script {
    int servers = 1;
    bool ansi = false;
    std::map<std::string, std::string> reactions;  // command text (or "poke") -> action
};

struct Conversation {
    int listener = 0;
    HWND client = nullptr;
    std::string topic;
    bool terminating = false;  // we ended it and wait for the client's answer
};

Script script;
FILE *record = nullptr;
std::map<HWND, Conversation> conversations;  // by our conversation window
std::vector<HWND> listeners;
// Delayed answers: timer id -> (conversation window, packed lParam).
std::map<UINT_PTR, std::pair<HWND, LPARAM>> delayed;
UINT_PTR nextTimer = 1;

std::string Utf8(const std::wstring &text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], length, nullptr, nullptr);
    return out;
}

std::string AnsiToUtf8(const char *text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    return Utf8(wide);
}

std::string Environment(const char *name) {
    wchar_t value[4096] = {};
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    DWORD length = GetEnvironmentVariableW(wide.c_str(), value, 4096);
    return length > 0 && length < 4096 ? Utf8(value) : std::string();
}

std::wstring Wide(const std::string &text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], length);
    return out;
}

Script ReadScript(const std::string &text) {
    Script parsed;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        size_t equals = entry.find('=');
        std::string action = entry.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        if (action == "servers") parsed.servers = std::atoi(value.c_str());
        else if (action == "ansi") parsed.ansi = true;
        else if (!action.empty()) parsed.reactions[value] = action;
        start = end + 1;
    }
    return parsed;
}

void Record(const Conversation &conversation, const std::string &event) {
    std::fprintf(record, "%d %s: %s\n", conversation.listener, conversation.topic.c_str(), event.c_str());
    std::fflush(record);
}

std::string AtomText(ATOM atom) {
    wchar_t name[256] = {};
    if (atom != 0) GlobalGetAtomNameW(atom, name, 256);
    return Utf8(name);
}

std::string Reaction(const std::string &key) {
    auto found = script.reactions.find(key);
    return found == script.reactions.end() ? std::string() : found->second;
}

// Answers a command or poke as the script says. `item` is the poke's atom (0 for an EXECUTE).
void Answer(HWND self, const Conversation &conversation, const std::string &key, UINT_PTR handleOrItem) {
    std::string reaction = Reaction(key);
    if (reaction == "silent") return;
    if (reaction == "terminate") {
        conversations[self].terminating = true;
        PostMessageW(conversation.client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(self), 0);
        return;
    }
    WORD status = reaction == "refuse" || reaction == "late-refuse" ? 0 : 0x8000;
    LPARAM lParam = PackDDElParam(WM_DDE_ACK, status, handleOrItem);
    if (reaction == "delay" || reaction == "late-refuse") {
        UINT_PTR timer = SetTimer(self, nextTimer++, kDelayMs, nullptr);
        delayed[timer] = {conversation.client, lParam};
        return;
    }
    PostMessageW(conversation.client, WM_DDE_ACK, reinterpret_cast<WPARAM>(self), lParam);
}

std::string ReadCommand(HWND self, HWND client, HGLOBAL memory) {
    void *text = GlobalLock(memory);
    if (text == nullptr) return "<no memory>";
    std::string command = IsWindowUnicode(self) && IsWindowUnicode(client)
                              ? Utf8(static_cast<const wchar_t *>(text))
                              : AnsiToUtf8(static_cast<const char *>(text));
    GlobalUnlock(memory);
    return command;
}

LRESULT CALLBACK ConversationProc(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = conversations.find(self);
    if (found == conversations.end()) return DefWindowProcW(self, message, wParam, lParam);
    Conversation &conversation = found->second;
    switch (message) {
    case WM_DDE_EXECUTE: {
        HGLOBAL memory = reinterpret_cast<HGLOBAL>(lParam);
        std::string command = ReadCommand(self, conversation.client, memory);
        Record(conversation, "execute " + command);
        Answer(self, conversation, command, reinterpret_cast<UINT_PTR>(memory));
        return 0;
    }
    case WM_DDE_POKE: {
        UINT_PTR data = 0, item = 0;
        UnpackDDElParam(WM_DDE_POKE, lParam, &data, &item);
        FreeDDElParam(WM_DDE_POKE, lParam);
        std::string event = "poke " + AtomText(static_cast<ATOM>(item)) + "=";
        auto *poke = static_cast<DDEPOKE *>(GlobalLock(reinterpret_cast<HGLOBAL>(data)));
        bool release = false;
        if (poke != nullptr) {
            event += AnsiToUtf8(reinterpret_cast<const char *>(poke->Value));
            event += " format " + std::to_string(poke->cfFormat);
            release = poke->fRelease != 0;
            GlobalUnlock(reinterpret_cast<HGLOBAL>(data));
        }
        Record(conversation, event + (release ? " release" : ""));
        const std::string reaction = Reaction("poke");
        bool positive = reaction.empty() || reaction == "delay";
        if (positive && release) GlobalFree(reinterpret_cast<HGLOBAL>(data));
        Answer(self, conversation, "poke", item);
        return 0;
    }
    case WM_DDE_TERMINATE:
        Record(conversation, "terminate");
        if (!conversation.terminating) PostMessageW(conversation.client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(self), 0);
        conversations.erase(found);
        DestroyWindow(self);
        return 0;
    case WM_TIMER: {
        KillTimer(self, wParam);
        auto answer = delayed.find(wParam);
        if (answer != delayed.end()) {
            PostMessageW(answer->second.first, WM_DDE_ACK, reinterpret_cast<WPARAM>(self), answer->second.second);
            delayed.erase(answer);
        }
        return 0;
    }
    default:
        return DefWindowProcW(self, message, wParam, lParam);
    }
}

HWND CreateWindowOf(const wchar_t *className, HINSTANCE instance) {
    if (script.ansi) {
        char narrow[64] = {};
        WideCharToMultiByte(CP_ACP, 0, className, -1, narrow, sizeof narrow, nullptr, nullptr);
        return CreateWindowExA(0, narrow, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    }
    return CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK ListenerProc(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DDE_INITIATE) return DefWindowProcW(self, message, wParam, lParam);
    int listener = 0;
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i] == self) listener = static_cast<int>(i) + 1;
    }
    std::string application = AtomText(LOWORD(lParam));
    std::string topic = AtomText(HIWORD(lParam));
    if (listener == 0 || (!application.empty() && lstrcmpiA(application.c_str(), "winword") != 0)) return 0;
    if (topic.empty()) topic = "System";
    HWND client = reinterpret_cast<HWND>(wParam);
    HWND conversationWindow = CreateWindowOf(L"ScriptedDdeConversation", GetModuleHandleW(nullptr));
    conversations[conversationWindow] = Conversation{listener, client, topic};
    Record(conversations[conversationWindow], "initiate " + application);
    // New atoms of our own: the client deletes the ones it is answered with.
    ATOM applicationAtom = GlobalAddAtomW(L"WinWord");
    ATOM topicAtom = GlobalAddAtomW(Wide(topic).c_str());
    SendMessageW(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(conversationWindow), MAKELPARAM(applicationAtom, topicAtom));
    return 0;
}

void RegisterClassOf(const wchar_t *name, WNDPROC procedure, HINSTANCE instance) {
    if (script.ansi) {
        char narrow[64] = {};
        WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = narrow;
        RegisterClassA(&windowClass);
        return;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HANDLE Event(const std::string &prefix, const char *suffix) {
    return CreateEventW(nullptr, TRUE, FALSE, Wide(prefix + suffix).c_str());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    script = ReadScript(Environment("DDE_SCRIPT"));
    std::string events = Environment("DDE_EVENTS");
    record = _wfopen(Wide(Environment("DDE_RECORD")).c_str(), L"ab");
    if (record == nullptr || events.empty()) return 1;
    HANDLE ready = Event(events, "-ready"), quit = Event(events, "-quit"), done = Event(events, "-done");

    RegisterClassOf(L"ScriptedDdeListener", ListenerProc, instance);
    RegisterClassOf(L"ScriptedDdeConversation", ConversationProc, instance);
    for (int i = 0; i < script.servers; ++i) listeners.push_back(CreateWindowOf(L"ScriptedDdeListener", instance));
    SetEvent(ready);

    // What the client posted before asking us to quit is still recorded.
    for (bool quitting = false; !quitting;) {
        quitting = MsgWaitForMultipleObjects(1, &quit, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    std::fclose(record);
    SetEvent(done);
    return 0;
}
