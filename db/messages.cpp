/*
 * Turns a failed database operation into a numbered message box. The operation chooses a base
 * number and the data file a position added to it, while data file 0 has numbers of its own. A
 * number of 0 means no numbered text applies, and the library's own error lookup is called
 * instead.
 */
#include "db/messages.h"

#if defined(_WIN32)
/* Declared here rather than through windows.h, which the engine never includes. */
extern "C" __declspec(dllimport) void *__stdcall GetActiveWindow(void);
#endif

namespace {

constexpr int16_t kMessageGroup = 6;

struct FilePosition {
    int16_t dataFile;
    int16_t position;
};

/* Positions 12 and 16 belong to files this program does not report on. */
constexpr FilePosition kPositions[] = {
    {1, 0},   {6, 1},   {9, 2},    {16, 3},   {18, 4},  {268, 5}, {36, 6},
    {38, 7},  {207, 8}, {49, 9},   {44, 10},  {47, 11}, {52, 13}, {55, 14},
    {92, 15}, {66, 17}, {69, 18},  {75, 19},  {77, 20}, {282, 21},
};
constexpr int16_t kOtherPosition = 22;

// Each operation has 23 consecutive numbers, for positions 0 to 22. From Close on the blocks touch
// (3086 + 22 = 3108, and Read starts at 3109), so a position above 22 would show another
// operation's text.
int16_t OperationBase(DbOperation operation) {
    switch (operation) {
    case DbOperation::Open: return 3062;
    case DbOperation::Close: return 3086;
    case DbOperation::Read: return 3109;
    case DbOperation::Delete: return 3132;
    case DbOperation::Rewrite:
    case DbOperation::Add: return 3155;
    }
    return 3155;
}

/* Data file 0's own numbers; opening it is explained by TLV_DBFindErr instead (0). */
int16_t DatabaseFileNumber(DbOperation operation) {
    switch (operation) {
    case DbOperation::Open: return 0;
    case DbOperation::Close: return 3205;
    case DbOperation::Read: return 3206;
    case DbOperation::Delete: return 3207;
    case DbOperation::Rewrite:
    case DbOperation::Add: return 3208;
    }
    return 0;
}

}  // namespace

int16_t DbMessagePosition(int16_t dataFile) {
    for (const FilePosition &entry : kPositions) {
        if (entry.dataFile == dataFile) return entry.position;
    }
    return kOtherPosition;
}

// Delete on file 52 gives 3132 + 13 = 3145; on a file absent from the table, such as 211, it gives
// 3132 + 22 = 3154.
int16_t DbMessageNumber(DbOperation operation, int16_t dataFile) {
    if (dataFile == 0) return DatabaseFileNumber(operation);
    return static_cast<int16_t>(OperationBase(operation) + DbMessagePosition(dataFile));
}

TLV_WINDOW DbActiveWindow() {
#if defined(_WIN32)
    return GetActiveWindow();
#else
    return nullptr;
#endif
}

void ShowDbOperationError(DbOperation operation, int16_t dataFile, int16_t error, int16_t fileNumber) {
    const int16_t number = DbMessageNumber(operation, dataFile);
    if (number == 0) {
        TLV_DBFindErr(DbActiveWindow());
        return;
    }
    TLV_MessageBox(DbActiveWindow(), kMessageGroup, number, error, fileNumber, TLV_MB_OK);
}

void ShowOutOfMemory() {
    TLV_MessageBox(DbActiveWindow(), kMessageGroup, kMsgOutOfMemory, 0, 0, TLV_MB_SYSTEMMODAL);
}

// The data file number takes the argument place that holds the error code in ShowDbOperationError.
void ShowDataFileMessage(int16_t number, int16_t dataFile) {
    TLV_MessageBox(DbActiveWindow(), kMessageGroup, number, dataFile, 0, TLV_MB_OK);
}
