// The two Word operations. Each one lives inside one client window: Word is reached on its
// "System" topic, the template opened there, and (for a merge) the template's own conversation
// then carries the command set step by step. Every way out destroys the window.
#include "wordmerge/word_merge.h"

#include <cstdio>
#include <optional>
#include <string>

#include "mergefile/merge_data_file.h"
#include "tlv32.h"
#include "win32_text.h"
#include "wordmerge/dde_client.h"
#include "wordmerge/word_commands.h"

using wordmerge::NarrowTo;
using wordmerge::WideFrom;

namespace {

constexpr wchar_t kWordAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";
constexpr const char *kCaption = "Tolvane";
constexpr int16_t kRunMinimisedNoActivate = 7;
constexpr int32_t kStarted = 32;  // TLV_RunProgram answers above this when the program started
// How long a Word that was just started is given to answer, asked again every quarter second.
constexpr DWORD kWordStartWaitMs = 30000;
constexpr DWORD kWordStartPollMs = 250;

// Word's executable as App Paths names it, in the ANSI code page for TLV_RunProgram. A 32-bit
// program sees the 32-bit view of the machine's software keys; a 64-bit Word registers in the
// 64-bit view, looked at second.
std::optional<std::string> WordExecutablePath() {
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_64KEY)}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWordAppPathKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) continue;
        wchar_t path[MAX_PATH] = {};
        DWORD size = sizeof path - sizeof(wchar_t);
        DWORD type = 0;
        LSTATUS read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(path), &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) path[0] = L'\0';
        return NarrowTo(CP_ACP, path);
    }
    return std::nullopt;
}

// The executable as a command line: a path with blanks is quoted, so that the system never
// takes its first words for a program of their own ("C:\Program.exe").
std::string CommandLineOf(const std::string &path) {
    if (path.empty() || path.front() == '"' || path.find(' ') == std::string::npos) return path;
    return '"' + path + '"';
}

// Keeps the screens live for a while; false when the program is told to quit meanwhile (the quit
// message is put back for the loop that owns it).
bool PumpMessagesFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD waited = GetTickCount() - start;
        if (waited >= milliseconds) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - waited, QS_ALLINPUT);
    }
}

// Word's "System" conversation; Word is started once when no server answers.
HWND ConnectToWord(HWND window, const std::string &wordPath) {
    int count = 0;
    HWND system = DDE_Initiate(window, kWordApplication, kWordSystemTopic, &count);
    if (system != nullptr) return system;
    if (TLV_RunProgram(CommandLineOf(wordPath).c_str(), kRunMinimisedNoActivate) <= kStarted &&
        TLV_RunProgram(kWordApplication, kRunMinimisedNoActivate) <= kStarted)
        return nullptr;
    const DWORD start = GetTickCount();
    for (;;) {
        system = DDE_Initiate(window, kWordApplication, kWordSystemTopic, &count);
        if (system != nullptr || GetTickCount() - start >= kWordStartWaitMs) return system;
        if (!PumpMessagesFor(kWordStartPollMs)) return nullptr;
    }
}

bool CanReadFile(const std::string &path) {
    FILE *file = _wfopen(WideFrom(CP_ACP, path).c_str(), L"rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The FileOpen command of the template; a template that cannot be read is told to the user and
// an empty command goes to Word in its place, which Word refuses.
std::string TemplateOpenCommand(HWND owner, const std::string &templatePath) {
    std::optional<std::string> command = FileOpenCommand(wordmerge::Utf8FromHostPath(templatePath));
    if (command && CanReadFile(templatePath)) return *command;
    TLV_ShowText(owner, "File not found.", kCaption, TLV_MB_OK);
    return std::string();
}

// Word reached and the template opened on its "System" conversation.
struct WordSession {
    HWND window = nullptr;
    HWND system = nullptr;
    bool templateOpened = false;
};

// Steps 1 to 5 of both operations. nullopt when it ended before the template could be asked
// for (the window, if any, is gone again).
std::optional<WordSession> OpenTemplateInWord(HWND owner, HINSTANCE instance, const char *caption, const char *text,
                                              const std::string &templatePath) {
    std::optional<std::string> wordPath = WordExecutablePath();
    if (!wordPath) {
        TLV_ShowText(owner, "MS Word not found.", kCaption, TLV_MB_OK);
        return std::nullopt;
    }
    WordSession session;
    session.window = DDE_CreateClientWindow(owner, instance, caption, text);
    if (session.window == nullptr) return std::nullopt;
    session.system = ConnectToWord(session.window, *wordPath);
    if (session.system == nullptr) {
        DDE_DestroyClientWindow(session.window);
        return std::nullopt;
    }
    session.templateOpened =
        DDE_Execute(session.window, session.system, TemplateOpenCommand(owner, templatePath).c_str(), kFileOpenTimeout);
    return session;
}

bool Send(HWND window, HWND document, const WordStep &step) {
    if (step.kind == WordStep::Poke) return DDE_Poke(window, document, step.item.c_str(), step.text.c_str(), step.timeoutMs);
    return DDE_Execute(window, document, step.text.c_str(), step.timeoutMs);
}

// The template's conversation through the command set; false at the first step Word refuses or
// leaves unanswered, or when the template may not be closed.
bool RunCommandSet(HWND window, HWND document, const WordMergeSteps &steps, int conversationCount) {
    for (const WordStep &step : steps.beforeMain) {
        if (!Send(window, document, step)) return false;
    }
    if (!Send(window, document, steps.mainStep) || !MergeMayClose(conversationCount)) return false;
    for (const WordStep &step : steps.closing) {
        if (!Send(window, document, step)) return false;
    }
    return true;
}

}  // namespace

int WORD_MergeLetters(HWND owner, HINSTANCE instance, const LetterDefinition &definition, int print) {
    // Stored texts may fill their fields without a terminator: each is read within its field.
    const std::string letterName = definition.criteria.letterName.str();
    const std::string dataFileName = definition.criteria.dataFileName.str();
    const int code = WordVersionCode();
    const std::string templatePath = WordTemplatePath(definition.criteria.templateName.str().c_str());
    std::optional<WordSession> session =
        OpenTemplateInWord(owner, instance, "Merging Letters", letterName.c_str(), templatePath);
    if (!session) return 0;
    HWND window = session->window;
    DDE_Terminate(window, session->system);
    if (!session->templateOpened) {
        DDE_DestroyClientWindow(window);
        return 0;
    }

    int conversationCount = 0;
    HWND document =
        DDE_Initiate(window, kWordApplication, wordmerge::Utf8FromHostPath(templatePath).c_str(), &conversationCount);
    std::optional<WordMergeSteps> steps =
        MergeStepsFor(code, print != 0, wordmerge::Utf8FromHostPath(MergeDataFilePath(dataFileName.c_str())),
                      wordmerge::Utf8FromHostPath(MergeDataFileName(dataFileName.c_str())));
    bool merged = document != nullptr && steps && RunCommandSet(window, document, *steps, conversationCount);
    if (!merged && document != nullptr) {
        // Whatever Word has open of the merge is closed unsaved.
        const WordStep close = FailureCloseStep();
        DDE_Execute(window, document, close.text.c_str(), close.timeoutMs);
    }
    DDE_Terminate(window, document);
    DDE_DestroyClientWindow(window);
    return merged ? 1 : 0;
}

int WORD_OpenTemplate(HWND owner, HINSTANCE instance, const char *templateName) {
    std::optional<WordSession> session =
        OpenTemplateInWord(owner, instance, "Open Template", templateName, WordTemplatePath(templateName));
    if (!session) return 0;
    if (session->templateOpened) DDE_Terminate(session->window, session->system);
    DDE_DestroyClientWindow(session->window);
    return session->templateOpened ? 1 : 0;
}
