// winword.exe under Wine, driven over DDE the way the letters program drives Word: the
// conversations it answers, the acknowledgements of the command strings, and the merged
// document it writes.
#include <gtest/gtest.h>

#include <windows.h>
#include <dde.h>
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rtf_text.h"
#include "rtfmerge/merge.h"
#include "test_support/environment.h"
#include "test_support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Starts winword.exe and holds DDE conversations with it, then reads back the merged files it
// wrote. Client sends or posts a DDE message, and its window procedure records the reply in flags;
// for posted messages Pump runs the message loop until the flag is set or kAnswerWait has passed.
// The flags belong to the whole client, so a transaction must finish before the next begins. The
// test opens the template on the System topic, ends that conversation, and gives the merge
// commands on a second one whose topic is the template's path.
constexpr DWORD kAnswerWait = 15000;  // ms for any one answer

// A DDE client window of the test: one conversation at a time, one transaction at a time.
class Client {
public:
    Client() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"StandInTestClient";
        RegisterClassW(&windowClass);
        // The window is never shown; it exists to receive the replies. Passing this as the
        // creation parameter lets Proc find the object.
        window_ = CreateWindowExW(0, L"StandInTestClient", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
    }
    ~Client() { DestroyWindow(window_); }

    // The server window answering for "winword" on the topic, or none.
    HWND Initiate(const char *topic) {
        const ATOM application = GlobalAddAtomA("winword");
        const ATOM topicAtom = GlobalAddAtomA(topic);
        server_ = nullptr;
        // The reply to an initiate carries two plain atoms, while later acknowledgements carry a
        // packed parameter. Proc uses this flag to know which form it has.
        initiating_ = true;
        // The broadcast is sent, not posted, and servers answer it with a sent message, so server_
        // is already set when the call returns and no pumping is needed.
        SendMessageW(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(window_), MAKELPARAM(application, topicAtom));
        initiating_ = false;
        GlobalDeleteAtom(application);
        GlobalDeleteAtom(topicAtom);
        return server_;
    }

    // Whether the server acknowledged the command positively; false too when it did not answer.
    bool Execute(HWND server, const std::string &command) {
        // The extra byte is for the terminator, which is copied along with the command.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
        memcpy(GlobalLock(memory), command.c_str(), command.size() + 1);
        GlobalUnlock(memory);
        // Cleared before posting, so that an earlier acknowledgement cannot pass for the answer to
        // this command.
        answered_ = false;
        if (!PostMessageW(server, WM_DDE_EXECUTE, WPARAM(window_), LPARAM(memory))) return false;
        const bool acknowledged = WaitForAnswer() && positive_;
        // Command memory stays the client's in DDE, whatever the answer. It is freed only after
        // the wait, because the server reads it while handling the command.
        GlobalFree(memory);
        return acknowledged;
    }

    bool Poke(HWND server, const char *item, const std::string &value) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(DDEPOKE) + value.size() + 1);
        auto *poke = static_cast<DDEPOKE *>(GlobalLock(memory));
        // Hands the data over: a server that accepts the poke frees the memory, so the client must
        // not free it after a positive answer.
        poke->fRelease = 1;
        poke->cfFormat = CF_TEXT;
        memcpy(poke->Value, value.c_str(), value.size() + 1);
        GlobalUnlock(memory);
        const ATOM itemAtom = GlobalAddAtomA(item);
        answered_ = false;
        if (!PostMessageW(server, WM_DDE_POKE, WPARAM(window_), PackDDElParam(WM_DDE_POKE, UINT_PTR(memory), itemAtom)))
            return false;
        const bool acknowledged = WaitForAnswer() && positive_;
        if (!acknowledged) GlobalFree(memory);  // a refused poke's data stays the client's
        return acknowledged;
    }

    bool Terminate(HWND server) {
        terminated_ = false;
        PostMessageW(server, WM_DDE_TERMINATE, WPARAM(window_), 0);
        // The server ends its side by posting a terminate message back, and that reply is what is
        // awaited.
        return Pump([this] { return terminated_; });
    }

private:
    template <typename Done>
    bool Pump(Done done) {
        const DWORD start = GetTickCount();
        while (!done()) {
            // Unsigned subtraction stays right when the tick counter wraps: a start of 4294967290
            // and a present count of 10 give 16 ms.
            const DWORD waited = GetTickCount() - start;
            if (waited >= kAnswerWait) return false;
            // Waits only for the time that is left. The call wakes for newly arrived input, so the
            // loop below must empty the queue, or a message already there could go unnoticed until
            // the next one comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kAnswerWait - waited, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        return true;
    }
    bool WaitForAnswer() { return Pump([this] { return answered_; }); }

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Messages that arrive before this one find a null pointer and go to the default
        // procedure. This one goes there too after the pointer is stored, because window creation
        // needs its result.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
        auto *self = reinterpret_cast<Client *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_DDE_ACK && self->initiating_) {
            // The first server to answer is kept; later answers only have their atoms released.
            if (!self->server_) self->server_ = HWND(wParam);
            GlobalDeleteAtom(LOWORD(lParam));
            GlobalDeleteAtom(HIWORD(lParam));
            return 0;
        }
        if (self && message == WM_DDE_ACK) {
            UINT_PTR status = 0, carried = 0;
            // The packed parameter has to be read before FreeDDElParam releases it.
            UnpackDDElParam(WM_DDE_ACK, lParam, &status, &carried);
            FreeDDElParam(WM_DDE_ACK, lParam);
            // 0x8000 is the bit for a positive acknowledgement; without it the server refused the
            // request.
            self->positive_ = (status & 0x8000) != 0;
            self->answered_ = true;
            // An atom fits in 16 bits. For an execute the carried value is the command's memory
            // handle instead, which Execute frees itself.
            if (carried && carried < 0x10000) GlobalDeleteAtom(ATOM(carried));  // a poke's item
            return 0;
        }
        if (self && message == WM_DDE_TERMINATE) {
            self->terminated_ = true;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    HWND server_ = nullptr;
    bool initiating_ = false, answered_ = false, positive_ = false, terminated_ = false;
};

// winword.exe from beside the test, with the scratch folder as its export folder; ended at the end.
class StandInProcess {
public:
    // The variable is set in the initialiser list, before the body starts the process, because a
    // child process takes a copy of the environment when it is created.
    explicit StandInProcess(const std::string &exportFolder) : exportFolder_("TOLVANE_EXPORT", exportFolder) {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        // The quotes keep a path with blanks together as one program name.
        std::string command = "\"" + (fs::path(self).parent_path() / "winword.exe").string() + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != 0;
        // Waits until the new process is ready for input. The test still retries its first
        // conversation, since this alone does not prove that the DDE window exists.
        if (started_) WaitForInputIdle(process_.hProcess, kAnswerWait);
    }
    ~StandInProcess() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 0);
        // Termination is asynchronous, so the wait makes sure the process has ended and its files
        // are closed before the scratch folder, declared earlier in the test, is destroyed.
        WaitForSingleObject(process_.hProcess, kAnswerWait);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    bool Started() const { return started_; }

private:
    testsupport::ScopedEnvironment exportFolder_;  // the stand-in takes it from its environment
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// Turns forward slashes into backslashes, the form used both in the command strings and for the
// topic.
std::string WindowsPath(const std::string &path) { return fs::path(path).make_preferred().string(); }

TEST(StandInOverDde, AnswersTheCommandStringsAndWritesTheMergedLetters) {
    testsupport::ScratchFolder scratch;
    // The closing backslash lets file names be appended directly.
    const std::string exportFolder = WindowsPath(scratch.file("export")) + "\\";
    fs::create_directories(scratch.file("export"));
    const std::string templatePath = WindowsPath(scratch.file("birthday.rtf"));
    // The temporary stream closes at the end of the statement, so the file is complete before
    // winword.exe opens it.
    std::ofstream(templatePath, std::ios::binary)
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear {\\field{\\*\\fldinst MERGEFIELD FName}{\\fldrslt x}},\\par}";
    // A heading row and two records. The byte e9 is outside ASCII, so the final comparison also
    // shows that such characters come through the merge unchanged.
    std::ofstream(exportFolder + "bday.out", std::ios::binary) << "FName\r\n\"Anna\"\r\n\"Jos\xe9\"\r\n";

    StandInProcess standIn(exportFolder);
    ASSERT_TRUE(standIn.Started());
    Client client;
    HWND system = nullptr;
    // Up to 50 attempts with pauses of 100 ms allow about five seconds for the window to appear.
    for (int attempt = 0; attempt < 50 && !system; ++attempt) {
        system = client.Initiate("System");
        if (!system) Sleep(100);  // the stand-in's window may not be up yet
    }
    ASSERT_NE(system, nullptr) << "winword.exe does not answer on System";
    // The same topic is answered further down, once FileOpen has opened the template, so this
    // shows that it is the opening that creates it.
    EXPECT_EQ(client.Initiate(templatePath.c_str()), nullptr) << "a document that is not open is answered";

    EXPECT_FALSE(client.Execute(system, "")) << "the empty command";
    EXPECT_FALSE(client.Execute(system, "[FileOpen(\"" + exportFolder + "none.rtf\")]")) << "a missing file";
    EXPECT_FALSE(client.Execute(system, "[FileSaveAs(\"x\")]")) << "an unknown command";
    ASSERT_TRUE(client.Execute(system, "[FileOpen(\"" + templatePath + "\")]"));
    ASSERT_TRUE(client.Terminate(system));

    HWND document = client.Initiate(templatePath.c_str());
    ASSERT_NE(document, nullptr) << "the opened template is not answered as a topic";
    // The merge is refused here and succeeds below after a data source is set, so the order of the
    // two commands matters.
    EXPECT_FALSE(client.Execute(document, "[MailMergeToDoc]")) << "a merge without a data source";
    EXPECT_FALSE(client.Poke(document, "ListName", "none.out"));
    // The command set of Word 2 (the poked ListName), then that of Word 6 on a second template window.
    EXPECT_TRUE(client.Execute(document, "[AppRestore]"));
    // The poked name has no folder and is found in the export folder, whereas
    // MailMergeOpenDataSource below is given the full path.
    EXPECT_TRUE(client.Poke(document, "ListName", "bday.out"));
    EXPECT_TRUE(client.Execute(document, "[FilePrintMergeToDoc]"));
    EXPECT_TRUE(client.Execute(document, "[PrevWindow()]"));
    EXPECT_TRUE(client.Execute(document, "[MailMergeOpenDataSource(\"" + exportFolder + "bday.out\",1)]"));
    EXPECT_TRUE(client.Execute(document, "[MailMergeToDoc]"));
    EXPECT_TRUE(client.Execute(document, "[FilePrintDefault]"));
    EXPECT_TRUE(client.Execute(document, "[FileClose(2)]"));
    EXPECT_TRUE(client.Execute(document, "[PrevWindow()]"));
    EXPECT_TRUE(client.Execute(document, "[FileClose(2)]"));
    EXPECT_TRUE(client.Terminate(document));

    size_t merged = 0;
    for (const auto &entry : fs::directory_iterator(exportFolder + "Merged")) {
        std::string bytes;
        ASSERT_TRUE(rtfmerge::ReadWholeFile(entry.path().string(), bytes));
        // Both merges use the same template and data, so every file must hold the same two letters
        // and the order in which the folder lists them does not matter.
        EXPECT_EQ(RtfSections(bytes), (std::vector<std::string>{"Dear Anna,\n", "Dear Jos\xe9,\n"}));
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix taken from the template's name.
        EXPECT_EQ(entry.path().filename().string().rfind("birthday ", 0), 0u) << entry.path();
        ++merged;
    }
    // One file for each merge command. Without this count, an empty folder would skip the loop and
    // pass.
    EXPECT_EQ(merged, 2u);
    // Wine has no printer here, so the printed copy went to the print folder; on a machine with
    // a default printer it went there instead.
    char printer[256];
    DWORD size = sizeof printer;
    if (!GetDefaultPrinterA(printer, &size)) {
        EXPECT_FALSE(fs::is_empty(exportFolder + "Printed"));
    }
}

}  // namespace
