/* records-doc [FILE]: writes the record layouts' reference page (docs/records.md) to FILE, or to
 * the standard output. */
#include <cstdio>
#include <string>

#include "catalog/records_catalog.h"

int main(int argc, char **argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: records-doc [FILE]\n");
        return 2;
    }
    const std::string page = RecordsReferenceMarkdown();
    FILE *out = argc == 2 ? std::fopen(argv[1], "wb") : stdout;
    if (out == nullptr) {
        std::fprintf(stderr, "records-doc: cannot write %s\n", argv[1]);
        return 1;
    }
    bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    if (out != stdout) written = std::fclose(out) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "records-doc: writing failed\n");
        return 1;
    }
    return 0;
}
