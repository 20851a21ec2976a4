/*
 * Compares text byte by byte without regard to case, and joins folders to file names.
 */
#include "rtfmerge/text.h"

#include <cctype>

namespace rtfmerge {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string JoinPath(const std::string &folder, const std::string &name) {
    // An empty folder gives the bare name, so the path stays relative.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + kPathSeparator + name;
}

}  // namespace rtfmerge
