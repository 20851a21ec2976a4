// The DDE client and the Word merge under Wine, against the scripted server (dde_script_server):
// what reaches the server, in which order, on which conversation, and how each answer — or its
// absence — ends a transaction and the merge.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rtf_text.h"
#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/scratch_folder.h"
#include "wordmerge/dde_client.h"
#include "wordmerge/word_merge.h"

namespace {

constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";

std::wstring Wide(const std::string &text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(length - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], length);
    return out;
}

std::string Utf8(const std::wstring &text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], length, nullptr, nullptr);
    return out;
}

using testsupport::ScopedEnvironment;

std::string ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return Utf8(folder.substr(0, folder.find_last_of(L'\\') + 1));
}

std::string UniqueName(const char *prefix) {
    static std::mt19937 random{std::random_device{}()};
    return std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(random());
}

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

// The scripted server with its script, record file and events; the environment carries them so
// that the client may also start the server itself as Word. Event names are the system's, so
// they are made unique; the record lies in the test's scratch folder.
class ScriptedServer {
public:
    ScriptedServer(const testsupport::ScratchFolder &folder, const std::string &script)
        : record_(folder.file(UniqueName("record-") + ".txt")), events_(UniqueName("dde-script-")),
          script_("DDE_SCRIPT", script), recordVariable_("DDE_RECORD", record_), eventsVariable_("DDE_EVENTS", events_) {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, Wide(events_ + "-ready").c_str());
        quit_ = CreateEventW(nullptr, TRUE, FALSE, Wide(events_ + "-quit").c_str());
        done_ = CreateEventW(nullptr, TRUE, FALSE, Wide(events_ + "-done").c_str());
    }
    ~ScriptedServer() {
        Stop();
        CloseHandle(ready_);
        CloseHandle(quit_);
        CloseHandle(done_);
    }
    static std::string Program() { return ProgramFolder() + "dde_script_server.exe"; }

    // Starts it from the test and waits until its windows listen.
    void Start() {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring command = L"\"" + Wide(Program()) + L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_EQ(WaitForSingleObject(ready_, 20000), WAIT_OBJECT_0);
    }
    bool Listening() const { return WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0; }

    // Ends the server and gives what it recorded, one event a line.
    std::vector<std::string> Stop() {
        if (!Listening() || stopped_) return lines_;
        stopped_ = true;
        SetEvent(quit_);
        EXPECT_EQ(WaitForSingleObject(done_, 20000), WAIT_OBJECT_0);
        std::istringstream file(testsupport::ReadFileBytes(record_));
        for (std::string line; std::getline(file, line);) lines_.push_back(line);
        return lines_;
    }

private:
    std::string record_, events_;
    ScopedEnvironment script_, recordVariable_, eventsVariable_;
    HANDLE ready_, quit_, done_;
    bool stopped_ = false;
    std::vector<std::string> lines_;
};

// A practice's settings of the test's own: TOLVANE.INI, the template folder (a long path, as
// real ones are) with the Birthday template, the export folder with its data file.
class WordMergeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterClientDDEWindowClass(GetModuleHandleW(nullptr)); }

    void SetUp() override {
        folder_ = scratch_.path() + "\\";
        docs_ = folder_ + "templates of the practice\\";
        export_ = folder_ + "export\\";
        for (const std::string &f : {docs_, export_}) ASSERT_TRUE(CreateDirectoryW(Wide(f).c_str(), nullptr));
        testsupport::WriteFileBytes(docs_ + "bday.dot", "template");
        testsupport::WriteFileBytes(export_ + "bday.out", "\"Name\"\r\n\"Ann\"\r\n");
        config_.emplace("TOLVANE_CONFIG", folder_);
        exportFolder_.emplace("TOLVANE_EXPORT", export_);
        Settings("WORD6");
        std::memset(&definition_, 0, sizeof definition_);
        definition_.criteria.letterName.set("Birthday Card");
        definition_.criteria.dataFileName.set("bday.out");
        definition_.criteria.templateName.set("bday.dot");
        ForgetWord();
        RegisterWord(ScriptedServer::Program());
    }
    void TearDown() override { ForgetWord(); }

    void Settings(const std::string &wordProcessor) {
        testsupport::WriteFileBytes(folder_ + "TOLVANE.INI", "[GENERAL]\r\nWordProcessor=" + wordProcessor + "\r\nDocPath=" + docs_ + "\r\n");
    }
    // No Word in either registry view (a prefix's setup may have registered one in both).
    static void ForgetWord() {
        for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kAppPathKey, view, 0);
    }
    // Word in the view a 32-bit program reads first.
    static void RegisterWord(const std::string &path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        std::wstring value = Wide(path);
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // The record with the template's and the data file's paths shortened to <T> and <D>.
    std::vector<std::string> Readable(std::vector<std::string> lines) const {
        for (std::string &line : lines) {
            ReplaceAll(line, docs_ + "bday.dot", "<T>");
            ReplaceAll(line, export_ + "bday.out", "<D>");
        }
        return lines;
    }
    int Merge(int print) { return WORD_MergeLetters(nullptr, GetModuleHandleW(nullptr), definition_, print); }

    // What the merge told the user, by text.
    std::vector<std::string> Told() const {
        std::vector<std::string> texts;
        for (const testsupport::CapturedMessage &message : capture_.messages) texts.push_back(message.text);
        return texts;
    }

    testsupport::ScratchFolder scratch_{"wordmerge"};
    std::string folder_, docs_, export_;
    std::optional<ScopedEnvironment> config_, exportFolder_;
    LetterDefinition definition_;
    testsupport::MessageCapture capture_;
};

const std::vector<std::string> kSystemOpened = {
    "1 System: initiate winword", "1 System: execute [FileOpen(\"<T>\")]", "1 System: terminate",
    "1 <T>: initiate winword"};

std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string> &more) {
    for (const std::string &line : more) lines.push_back("1 <T>: " + line);
    return lines;
}

TEST_F(WordMergeTest, EveryCommandSetReachesWordInItsOrder) {
    struct Case {
        const char *wordProcessor;
        int print;
        std::vector<std::string> document;
    } cases[] = {
        {"WORD6", 0,
         {"execute [AppRestore]", "execute [MailMergeOpenDataSource(\"<D>\",1)]", "execute [MailMergeToDoc]",
          "execute [PrevWindow()]", "execute [FileClose(2)]", "terminate"}},
        {"WORD6", 1,
         {"execute [MailMergeOpenDataSource(\"<D>\",1)]", "execute [MailMergeToDoc]", "execute [FilePrintDefault]",
          "execute [FileClose(2)]", "execute [PrevWindow()]", "execute [FileClose(2)]", "terminate"}},
        {"WORD2", 0,
         {"execute [AppRestore]", "poke ListName=bday.out format 1 release", "execute [FilePrintMergeToDoc]",
          "execute [PrevWindow()]", "execute [AppRestore]", "execute [FileClose(2)]", "terminate"}},
        {"WORD2", 1,
         {"poke ListName=bday.out format 1 release", "execute [FilePrintMergeToDoc]", "execute [PrevWindow()]",
          "execute [AppRestore]", "execute [FileClose(2)]", "terminate"}},
        {"WORD1", 0,
         {"poke ListName=bday.out format 1 release", "execute [FilePrintMerge .NewDocument]", "execute [PrevWindow()]",
          "execute [AppRestore]", "execute [FileClose(2)]", "terminate"}},
        {"WORD1", 1,
         {"poke ListName=bday.out format 1 release", "execute [FilePrintMerge .NewDocument]", "execute [PrevWindow()]",
          "execute [AppRestore]", "execute [FileClose(2)]", "terminate"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.wordProcessor) + " print " + std::to_string(c.print));
        Settings(c.wordProcessor);
        ScriptedServer server(scratch_, "");
        server.Start();
        EXPECT_EQ(Merge(c.print), 1);
        EXPECT_EQ(Readable(server.Stop()), Then(kSystemOpened, c.document));
        EXPECT_EQ(DDE_ConversationCount(), 0);
    }
    EXPECT_TRUE(Told().empty());
}

// Every way a merge can fail on the template's conversation ends with "[FileClose(2)]" there,
// and the merge reports the failure.
TEST_F(WordMergeTest, ARefusalASilenceOrAnEarlyEndGoesToTheFailureEnding) {
    struct Case {
        const char *name;
        const char *wordProcessor;
        const char *script;
        std::vector<std::string> document;
    } cases[] = {
        {"refused merge", "WORD6", "refuse=[MailMergeToDoc]",
         {"execute [AppRestore]", "execute [MailMergeOpenDataSource(\"<D>\",1)]", "execute [MailMergeToDoc]",
          "execute [FileClose(2)]", "terminate"}},
        {"refused poke", "WORD2", "refuse=poke",
         {"execute [AppRestore]", "poke ListName=bday.out format 1 release", "execute [FileClose(2)]", "terminate"}},
        // The poke's 5 s run out: the one time-out of the merge that keeps this test short.
        {"unanswered poke", "WORD1", "silent=poke",
         {"poke ListName=bday.out format 1 release", "execute [FileClose(2)]", "terminate"}},
        // Word ending the conversation during the merge answers the merge, but the template's
        // conversation is gone: nothing more can be sent, not even the close.
        {"ended by Word", "WORD6", "terminate=[MailMergeToDoc]",
         {"execute [AppRestore]", "execute [MailMergeOpenDataSource(\"<D>\",1)]", "execute [MailMergeToDoc]",
          "terminate"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.wordProcessor);
        ScriptedServer server(scratch_, c.script);
        server.Start();
        EXPECT_EQ(Merge(0), 0);
        EXPECT_EQ(Readable(server.Stop()), Then(kSystemOpened, c.document));
    }
}

TEST_F(WordMergeTest, AMissingTemplateIsToldAndWordIsAskedForNothing) {
    DeleteFileW(Wide(docs_ + "bday.dot").c_str());
    ScriptedServer server(scratch_, "refuse=");
    server.Start();
    EXPECT_EQ(Merge(0), 0);
    EXPECT_EQ(Told(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(Readable(server.Stop()),
              (std::vector<std::string>{"1 System: initiate winword", "1 System: execute ", "1 System: terminate"}));
}

TEST_F(WordMergeTest, TheFirstOfTwoServersStaysAndTheOtherIsLetGo) {
    ScriptedServer server(scratch_, "servers=2");
    server.Start();
    EXPECT_EQ(Merge(0), 1);
    std::vector<std::string> lines = Readable(server.Stop());
    ASSERT_GE(lines.size(), 2u);
    // The broadcast reaches the two windows in the system's order: the first to answer stays.
    const std::string first = lines[0].substr(0, 1);
    const std::string second = first == "1" ? "2" : "1";
    std::vector<std::string> expected = {
        first + " System: initiate winword", second + " System: initiate winword", second + " System: terminate",
        first + " System: execute [FileOpen(\"<T>\")]", first + " System: terminate",
        first + " <T>: initiate winword", second + " <T>: initiate winword", second + " <T>: terminate"};
    for (const char *step : {"execute [AppRestore]", "execute [MailMergeOpenDataSource(\"<D>\",1)]",
                             "execute [MailMergeToDoc]", "execute [PrevWindow()]", "execute [FileClose(2)]", "terminate"})
        expected.push_back(first + " <T>: " + step);
    EXPECT_EQ(lines, expected);
}

TEST_F(WordMergeTest, WordIsStartedFromItsAppPathWhenNoServerAnswers) {
    ScriptedServer server(scratch_, "");  // not started: the merge starts it as Word
    EXPECT_EQ(Merge(1), 1);
    EXPECT_EQ(Readable(server.Stop()),
              Then(kSystemOpened, {"execute [MailMergeOpenDataSource(\"<D>\",1)]", "execute [MailMergeToDoc]",
                                   "execute [FilePrintDefault]", "execute [FileClose(2)]", "execute [PrevWindow()]",
                                   "execute [FileClose(2)]", "terminate"}));
}

TEST_F(WordMergeTest, NoWordRegisteredOrNoneThatStartsEndsTheMerge) {
    ForgetWord();
    EXPECT_EQ(Merge(0), 0);
    EXPECT_EQ(WORD_OpenTemplate(nullptr, GetModuleHandleW(nullptr), "bday.dot"), 0);
    EXPECT_EQ(Told(), (std::vector<std::string>{"MS Word not found.", "MS Word not found."}));

    capture_.clear();
    RegisterWord(folder_ + "no such word.exe");
    EXPECT_EQ(Merge(0), 0);
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(FindWindowW(kClientDDEWindowClass, nullptr), nullptr);
}

TEST_F(WordMergeTest, OpenTemplateOpensItOnTheSystemTopicOnly) {
    ScriptedServer server(scratch_, "");
    server.Start();
    EXPECT_EQ(WORD_OpenTemplate(nullptr, GetModuleHandleW(nullptr), "bday.dot"), 1);
    EXPECT_EQ(Readable(server.Stop()), (std::vector<std::string>{"1 System: initiate winword",
                                                                 "1 System: execute [FileOpen(\"<T>\")]",
                                                                 "1 System: terminate"}));
}

// The project's Word stand-in as Word, started by the merge: the letters come out merged.
TEST_F(WordMergeTest, TheWordStandInMergesTheLetters) {
    testsupport::WriteFileBytes(docs_ + "birthday.rtf",
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear {\\field{\\*\\fldinst MERGEFIELD FName}"
                                "{\\fldrslt x}},\\par}");
    testsupport::WriteFileBytes(export_ + "bday.out", "FName\r\n\"Anna\"\r\n\"Jos\xe9\"\r\n");
    definition_.criteria.templateName.set("birthday.rtf");
    RegisterWord(ProgramFolder() + "..\\winword.exe");
    EXPECT_EQ(Merge(0), 1);

    // The stand-in stays, as Word does; closing its window ends it.
    HWND standIn = FindWindowW(L"WinwordStandIn", nullptr);
    ASSERT_NE(standIn, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(standIn, &process);
    HANDLE running = OpenProcess(SYNCHRONIZE, FALSE, process);
    PostMessageW(standIn, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(running, 20000), WAIT_OBJECT_0);
    CloseHandle(running);

    std::vector<std::string> merged;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(export_ + "Merged\\*.rtf").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no merged document";
    do {
        merged.push_back(testsupport::ReadFileBytes(export_ + "Merged\\" + Utf8(found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(RtfSections(merged[0]), (std::vector<std::string>{"Dear Anna,\n", "Dear Jos\xe9,\n"}));
}

// The conversation's own rules, one transaction at a time against the scripted server.
class DdeClientTest : public WordMergeTest {
protected:
    void SetUp() override {
        WordMergeTest::SetUp();
        client_ = DDE_CreateClientWindow(nullptr, GetModuleHandleW(nullptr), "Merging Letters", "Birthday Card");
        ASSERT_NE(client_, nullptr);
    }
    void TearDown() override {
        DDE_DestroyClientWindow(client_);
        WordMergeTest::TearDown();
    }
    // Asked for in another case than the server answers: names are compared without regard to it.
    HWND Connect(const char *topic = "System") {
        int count = -1;
        HWND server = DDE_Initiate(client_, "WinWord", topic, &count);
        EXPECT_EQ(count, server != nullptr ? 1 : 0);
        return server;
    }
    HWND client_ = nullptr;
};

TEST_F(DdeClientTest, TheWindowShowsWhatWordIsDoing) {
    wchar_t caption[64] = {};
    GetWindowTextW(client_, caption, 64);
    EXPECT_STREQ(caption, L"Merging Letters");
    RECT frame;
    GetWindowRect(client_, &frame);
    EXPECT_EQ(frame.right - frame.left, 350);
    EXPECT_EQ(frame.bottom - frame.top, 80);
    EXPECT_TRUE(IsWindowVisible(client_));
    EXPECT_TRUE(GetWindowLongW(client_, GWL_STYLE) & WS_CAPTION);
}

TEST_F(DdeClientTest, NoServerAnswersNothing) {
    int count = -1;
    EXPECT_EQ(DDE_Initiate(client_, "winword", "System", &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(DdeClientTest, CommandsArriveWhole) {
    // "ł" has no ANSI form here: a Unicode server takes the Unicode text, an ANSI one its code page;
    // a poke's CF_TEXT is always in the code page.
    for (const char *script : {"", "ansi"}) {
        SCOPED_TRACE(script);
        ScriptedServer server(scratch_, script);
        server.Start();
        HWND word = Connect();
        const std::string command = script[0] == '\0' ? "[FileOpen(\"C:\\Caf\xC3\xA9\\\xC5\x82.dot\")]"
                                                      : "[FileOpen(\"C:\\Caf\xC3\xA9\\x.dot\")]";
        EXPECT_TRUE(DDE_Execute(client_, word, command.c_str(), 0));
        EXPECT_TRUE(DDE_Poke(client_, word, "ListName", "\xC3\xA9t\xC3\xA9.out", 0));
        EXPECT_EQ(DDE_Terminate(client_, word), 1);
        EXPECT_EQ(server.Stop(), (std::vector<std::string>{"1 System: initiate WinWord", "1 System: execute " + command,
                                                           "1 System: poke ListName=\xC3\xA9t\xC3\xA9.out format 1 release",
                                                           "1 System: terminate"}));
    }
}

TEST_F(DdeClientTest, ATimeOutFailsAndItsLateAnswerIsNotTakenForTheNextCommand) {
    ScriptedServer server(scratch_, "delay=[Slow]|late-refuse=[Refused]");
    server.Start();
    HWND word = Connect();
    EXPECT_FALSE(DDE_Execute(client_, word, "[Slow]", 100));
    // [Slow]'s positive answer comes while [Refused] waits for its own, negative one.
    EXPECT_FALSE(DDE_Execute(client_, word, "[Refused]", 0));
    EXPECT_TRUE(DDE_Execute(client_, word, "[Fine]", 0));
}

// What a screen's message, dispatched while a POKE waits, gets when it asks for more.
struct AskedWhileWaiting {
    HWND client = nullptr, server = nullptr;
    int executed = -1, terminated = -1;
} askedWhileWaiting;

void CALLBACK AskWhileWaiting(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    askedWhileWaiting.executed = DDE_Execute(askedWhileWaiting.client, askedWhileWaiting.server, "[Inside]", 0) ? 1 : 0;
    askedWhileWaiting.terminated = DDE_Terminate(askedWhileWaiting.client, askedWhileWaiting.server);
}

TEST_F(DdeClientTest, OneTransactionAtATime) {
    ScriptedServer server(scratch_, "delay=poke");
    server.Start();
    HWND word = Connect();
    askedWhileWaiting = AskedWhileWaiting{client_, word};
    SetTimer(nullptr, 0, 50, AskWhileWaiting);
    EXPECT_TRUE(DDE_Poke(client_, word, "ListName", "bday.out", 0));
    EXPECT_EQ(askedWhileWaiting.executed, 0);
    EXPECT_EQ(askedWhileWaiting.terminated, 0);
    EXPECT_EQ(DDE_Terminate(client_, word), 1);
    EXPECT_EQ(server.Stop(), (std::vector<std::string>{"1 System: initiate WinWord",
                                                       "1 System: poke ListName=bday.out format 1 release",
                                                       "1 System: terminate"}));
}

TEST_F(DdeClientTest, ASixthAnswerIsNotKept) {
    ScriptedServer server(scratch_, "servers=6");
    server.Start();
    int count = -1;
    HWND word = DDE_Initiate(client_, "winword", "System", &count);
    EXPECT_NE(word, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(DDE_Terminate(client_, word), 1);
    std::vector<std::string> lines = server.Stop();
    int initiates = 0, terminates = 0;
    for (const std::string &line : lines) {
        initiates += line.find("initiate") != std::string::npos;
        terminates += line.find("terminate") != std::string::npos && line.find("initiate") == std::string::npos;
    }
    EXPECT_EQ(initiates, 6);
    EXPECT_EQ(terminates, 5);  // four let go at once, the kept one at the end; the sixth never known
}

TEST_F(DdeClientTest, TerminateOfAnUnknownPairPostsNothing) {
    ScriptedServer server(scratch_, "terminate=[Bye]");
    server.Start();
    HWND word = Connect();
    // The server ending the conversation while a command waits answers the command.
    EXPECT_TRUE(DDE_Execute(client_, word, "[Bye]", 0));
    EXPECT_EQ(DDE_ConversationCount(), 0);
    EXPECT_EQ(DDE_Terminate(client_, word), 1);
    EXPECT_FALSE(DDE_Execute(client_, word, "[After]", 0));
    EXPECT_EQ(server.Stop(), (std::vector<std::string>{"1 System: initiate WinWord", "1 System: execute [Bye]",
                                                       "1 System: terminate"}));
}

}  // namespace
