/*
 * The run context: what one letter run reads once and keeps for its whole length, handed down
 * the calls of the run (filters, referral criteria, field producers, agreement schedule and
 * continuing-care type reader) instead of living in process-wide state.
 *
 *   - "today", the country code and the country's zip form, each asked of the host once;
 *   - a database session of the run's own (links 211, sources 207, patients 18, agreements 126
 *     and their ledger 55), for the look-ups that must not move the shared session's current
 *     records; each file opened once, when first needed;
 *   - files of the shared session kept open for the run: the access layer's (so that a keyed read
 *     that opens and closes its file around it only counts) and raw handles (prescriptions);
 *   - the records that do not change during a run (procedure codes, providers, the practice,
 *     practice definitions, the practice's continuing-care types), each read once.
 *
 * The run owns one and closes what it opened when it ends. A look-up outside a run (a screen that
 * reads one record, a test) makes a small context of its own for the call: the code path is the
 * same, only nothing outlives the context.
 *
 * Engine code: no windows.h.
 */
#ifndef DB_RUN_CONTEXT_H
#define DB_RUN_CONTEXT_H

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "db/access_layer.h"
#include "db/records.h"
#include "tlvdb32.h"

class RunExplanation;  // query/explain.h

/* Records read once a run by a key of up to eight bytes. A record that could not be read is kept
 * too, so that it is not asked again. */
template <typename Record>
class KeptRecords {
public:
    /* The record of key: read(record) the first time, which answers 1 found, 0 not found (kept as
     * such) or -1 not read this time (held by another station: asked again next time). */
    template <typename Read>
    bool Get(uint64_t key, Record &record, Read read) {
        const auto kept = records_.find(key);
        if (kept != records_.end()) {
            record = kept->second.second;
            return kept->second.first;
        }
        record = Record{};
        const int answer = read(record);
        if (answer <= 0) record = Record{};
        if (answer >= 0) records_.emplace(key, std::make_pair(answer > 0, record));
        return answer > 0;
    }

private:
    std::unordered_map<uint64_t, std::pair<bool, Record>> records_;
};

/* The first eight bytes of a record key as one number, for KeptRecords. */
uint64_t KeptKeyOf(const RecordKey &key);

class RunContext {
public:
    RunContext() = default;
    ~RunContext();
    RunContext(const RunContext &) = delete;
    RunContext &operator=(const RunContext &) = delete;

    /* ---- Asked of the host once ---- */
    int32_t Today();        /* TLV_SysDate */
    int16_t ThisYear();     /* the year of Today() */
    int32_t CountryCode();  /* "Intl" "iCountry" */
    int16_t ZipMode();      /* TLV_GetCountryMode: the country's zip and postal code form */

    /* ---- Files ---- */
    /* A file in the run's own session (started when first needed); 0 when it cannot be opened. */
    TDB_HANDLE OwnFile(int16_t fileNumber);
    /* A file opened in the shared session for the run; 0 when there is none or it cannot be opened. */
    TDB_HANDLE SharedFile(int16_t fileNumber);
    /* Keeps a file of the access layer open for the run; true when it is open. With messages, a
     * failed open is reported (DB_OpenFile) and the file is closed with messages at the end. */
    bool KeepOpen(const FileDescriptor &descriptor, bool withMessages = false);

    /* ---- Why a patient gets the letter or not ---- */
    /* The explanation of a run that explains (query/explain.h): every test of the run tells it its
     * verdict and the values it compared. Null for a run that does not. */
    RunExplanation *explanation = nullptr;

    /* ---- Records that do not change during a run ---- */
    KeptRecords<ProcedureCodeRecord> procedureCodes;          /* by procedure number */
    KeptRecords<ProviderRecord> providers;                    /* by provider key */
    KeptRecords<PracticeRecord> practice;                     /* the practice's own record, key 0 */
    KeptRecords<MedicalAlertDefinitionRecord> definitions;    /* by type << 8 | number; every type is 64 bytes */
    KeptRecords<ContinuingCareTypeRecord> practiceCareTypes;  /* by type number, patient 0 */

private:
    struct OwnEntry {
        int16_t fileNumber;
        TDB_HANDLE file;
    };
    struct KeptDescriptor {
        bool open = false;
        bool withMessages = false;
        TDB_HANDLE session = 0;  /* the shared session it was opened in */
        FileDescriptor descriptor{};
    };
    static constexpr int kMaxSlots = 40;
    static constexpr int kMaxOwnFiles = 8;

    void CloseKept(KeptDescriptor &kept);

    bool todayRead_ = false, countryRead_ = false, zipModeRead_ = false;
    int32_t today_ = 0, country_ = 0;
    int16_t thisYear_ = 0;
    int16_t zipMode_ = 0;

    TDB_HANDLE ownSession_ = 0;
    bool ownSessionTried_ = false;
    std::array<OwnEntry, kMaxOwnFiles> ownFiles_{};
    int ownCount_ = 0;
    std::array<OwnEntry, kMaxOwnFiles> sharedFiles_{};
    int sharedCount_ = 0;
    TDB_HANDLE sharedFilesSession_ = 0;
    std::array<KeptDescriptor, kMaxSlots> kept_{};
    int keptOrder_[kMaxSlots] = {};  /* slots in the order they were opened, closed in reverse */
    int keptCount_ = 0;
};

/* A file of the access layer opened (with messages) for one look-up and closed again; the run
 * context keeps it open for the run, so that the look-ups of later candidates open nothing. */
class LayerFile {
public:
    LayerFile(RunContext &run, const FileDescriptor &descriptor)
        : descriptor_(descriptor), open_(DB_OpenFile(descriptor) != 0) {
        if (open_) run.KeepOpen(descriptor);
    }
    ~LayerFile() {
        if (open_) DB_CloseFile(descriptor_);
    }
    LayerFile(const LayerFile &) = delete;
    LayerFile &operator=(const LayerFile &) = delete;

    bool IsOpen() const { return open_; }

private:
    FileDescriptor descriptor_;
    bool open_;
};

/* A keyed read of one record that opens and closes the file around it (DB_ReadByKeyOpened), the
 * file kept open for the run. 0 found, else the read's result. */
template <typename Record>
int16_t ReadByKeyForRun(RunContext &run, TLV_WINDOW owner, const FileDescriptor &descriptor, int16_t index,
                        const RecordKey &key, Record &record) {
    run.KeepOpen(descriptor);
    return DB_ReadByKeyOpened(owner, 0, descriptor, index, key.data(), key.length, record, nullptr);
}

#endif /* DB_RUN_CONTEXT_H */
