#include "merged_output.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "rtfmerge/text.h"
#include "tlv32.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char **environ;
#endif

namespace {

constexpr int16_t kPathSize = 260;

#if defined(_WIN32)
// One argument of a Windows command line, quoted so that the program reads it back whole.
std::string QuotedArgument(const std::string &argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
#endif

// Runs a program with its arguments as they are, without a shell, so that no path in them is
// read as a command; its output is dropped (the caller says what went wrong). The exit status,
// or -1 (errno set) when the program could not be started.
int RunProgram(const std::vector<std::string> &arguments) {
#if defined(_WIN32)
    std::vector<std::string> quoted;
    for (const std::string &argument : arguments) quoted.push_back(QuotedArgument(argument));
    std::vector<const char *> argv;
    for (const std::string &argument : quoted) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return int(_spawnvp(_P_WAIT, arguments[0].c_str(), argv.data()));
#else
    std::vector<char *> argv;
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        errno = started;
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
#endif
}

}  // namespace

std::string TemplatePath(const std::string &templatesFolder, const std::string &templateName) {
    if (!templatesFolder.empty()) return rtfmerge::JoinPath(templatesFolder, templateName);
    char docPath[kPathSize] = "";
    TLV_GetProfileString("GENERAL", "DocPath", "", docPath, kPathSize, "TOLVANE");
    return docPath + templateName;
}

std::string MergedFolder() {
    char exportFolder[kPathSize] = "";
    TLV_GetExportPath(exportFolder, kPathSize);
    return std::string(exportFolder) + "Merged" + rtfmerge::kPathSeparator;
}

PdfResult WritePdf(const std::string &documentPath, std::string &pdfPath) {
    // Split as text: the path is in the ANSI code page on Windows, which a path object would not
    // take as it is.
    const size_t slash = documentPath.find_last_of("/\\");
    const std::string outdir = slash == std::string::npos ? "." : documentPath.substr(0, slash);
    const size_t dot = documentPath.find_last_of('.');
    pdfPath = (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? documentPath
                                                                                         : documentPath.substr(0, dot)) +
              ".pdf";
    const int status = RunProgram({"soffice", "--headless", "--convert-to", "pdf", "--outdir", outdir, documentPath});
    if (status < 0 && errno == ENOENT) return PdfResult::kNoOffice;
    std::FILE *pdf = status == 0 ? std::fopen(pdfPath.c_str(), "rb") : nullptr;
    if (pdf) std::fclose(pdf);
    return pdf ? PdfResult::kWritten : PdfResult::kFailed;
}
