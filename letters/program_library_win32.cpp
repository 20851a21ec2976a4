/* Loading one of the suite's libraries by name (program_library_win32.h). */
#include "letters/program_library_win32.h"

#include <string>

namespace {

std::wstring Widen(const char *text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], size);
    wide.resize(size_t(size - 1));
    return wide;
}

}  // namespace

HMODULE LoadLibraryBesideProgram(const char *name) {
    std::wstring path = Widen(name);
    if (path.empty()) return nullptr;
    if (path.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t program[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return nullptr;
        std::wstring folder(program, length);
        folder.erase(folder.find_last_of(L"\\/") + 1);
        path = folder + path;
    }
    // The library's own dependencies are looked for beside it, not in the current folder either.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
