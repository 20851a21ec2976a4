/*
 * The merge data file: where it lies, under which name, and the open file a letter run writes.
 *
 * The file lies in the export folder of the host library, under the definition's data file name,
 * except that the quick-letter name "tvqklet.out" becomes the station's own file
 * ("tvqlet07.out" on station 7), so that stations sharing an export folder never write over each
 * other's quick letters.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_MERGE_DATA_FILE_H
#define MERGEFILE_MERGE_DATA_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

/* An open merge data file. Bytes are written exactly as given (binary, no line-end translation)
 * and each Write reaches the system in one call, so the file only ever holds whole lines.
 * Move-only; the file is closed when the object goes. */
class MergeDataFile {
public:
    MergeDataFile() = default;
    ~MergeDataFile();
    MergeDataFile(MergeDataFile &&other) noexcept;
    MergeDataFile &operator=(MergeDataFile &&other) noexcept;
    MergeDataFile(const MergeDataFile &) = delete;
    MergeDataFile &operator=(const MergeDataFile &) = delete;

    /* A file that goes nowhere: what is written is only held (HeldBytes), for a run that shows
     * what it would write without writing a data file. */
    static MergeDataFile Held();

    bool IsOpen() const { return file_ != nullptr || held_; }
    const std::string &HeldBytes() const { return heldBytes_; }
    /* The whole path the file was created under (UTF-8, as the host library gives folders). */
    const std::string &Path() const { return path_; }

    /* Writes the bytes with one call. false when the file did not take them all; the file then
     * remembers the failure (WriteFailed) so that the run can tell a short file from a whole one. */
    bool Write(std::string_view bytes);
    bool WriteFailed() const { return failed_; }

    /* Closes the file. false when it was not open or when some of what was written was lost. */
    bool Close();

private:
    friend MergeDataFile CreateMergeDataFile(const char *fileName);
    MergeDataFile(std::FILE *file, std::string path) : file_(file), path_(std::move(path)) {}

    std::FILE *file_ = nullptr;
    std::string path_;
    bool failed_ = false;
    bool held_ = false;
    std::string heldBytes_;
};

/* The data file name that stands for "this station's quick-letter file". */
constexpr const char *kQuickLetterDataFileName = "tvqklet.out";

/* The station's own quick-letter file name: "tvqlet" and the station number ("NETWORK"
 * "Station" of profile "TOLVANE", default 1) modulo 100 in two digits, then ".out". */
std::string StationDataFileName();

/* The name a data file is stored under: StationDataFileName() for "tvqklet.out" in any case,
 * otherwise the name itself. */
std::string MergeDataFileName(const char *fileName);

/* 1 when the name names a file inside the export folder: not empty, no path separator, no drive
 * or stream colon, not made of dots and blanks only ("..", "." and their like, which the system
 * would take for a folder), and no device name ("NUL", "aux.out": IsDeviceFileName). The screens check names with IsValidFileName already; this
 * check keeps a stored definition from writing anywhere else, whatever its bytes. */
int16_t IsMergeFileNameInsideFolder(const char *fileName);

/* Where a data file lies: the export folder (TLV_GetExportPath, which ends with its own
 * separator) joined directly with MergeDataFileName(fileName). Empty for a refused name or when
 * the host knows no export folder. The run, the Word merge and the screens that look at or show
 * a data file all find it here. */
std::string MergeDataFilePath(const char *fileName);

/* Creates the merge data file at MergeDataFilePath(fileName). An existing file of that name is
 * removed first, so a new file never carries old bytes. A refused name, an unknown export folder
 * or a file that cannot be created gives a file that is not open. */
MergeDataFile CreateMergeDataFile(const char *fileName);

#endif /* MERGEFILE_MERGE_DATA_FILE_H */
