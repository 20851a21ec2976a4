// What letters-batch makes of a run's merge data file with --merge and --pdf: the merged
// letters (the rtfmerge engine, no Word, no DDE) and a PDF of them through LibreOffice.
#pragma once

#include <string>

// The definition's template: in `templatesFolder` when one is given, else the station's
// template folder ("GENERAL" "DocPath") with the name appended directly, as the Word merge
// names it.
std::string TemplatePath(const std::string &templatesFolder, const std::string &templateName);

// The export folder's "Merged" folder, where merged documents go.
std::string MergedFolder();

enum class PdfResult { kWritten, kNoOffice, kFailed };

// Converts the merged RTF document into a PDF beside it with LibreOffice run headless
// (soffice, found on the PATH); `pdfPath` is the PDF's path.
PdfResult WritePdf(const std::string &documentPath, std::string &pdfPath);
