// Text conversions at the edge of the Word merge: records hold Windows-1252 bytes, the host
// library's folders and paths are in the ANSI code page (docs/configuration.md, "Text encoding"),
// the DDE client takes UTF-8, and Windows takes UTF-16 or its ANSI code page.
#pragma once

#include <windows.h>

#include <string>

namespace wordmerge {

inline std::wstring WideFrom(UINT codePage, const std::string &text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

inline std::string NarrowTo(UINT codePage, const std::wstring &text) {
    if (text.empty()) return std::string();
    int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

constexpr UINT kRecordCodePage = 1252;

// A path as the host library gives it, as the DDE client's UTF-8 text.
inline std::string Utf8FromHostPath(const std::string &path) { return NarrowTo(CP_UTF8, WideFrom(CP_ACP, path)); }

}  // namespace wordmerge
