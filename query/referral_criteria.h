/*
 * Referral criteria of a letter run: finding a patient's referral source in either direction,
 * the referred-by and referred-to tests on a source, and the privacy request of a referring
 * patient.
 *
 * The referral links (file 211), sources (207) and the patients they name (18) are read in a
 * database session of these operations' own, never the program's shared one, so that the walk of
 * the patient file is not moved. A letter run keeps that session open for its whole length
 * (ReferralLookupScope) so that nothing is started or prepared per candidate; outside a scope each
 * operation starts and ends its own.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_REFERRAL_CRITERIA_H
#define QUERY_REFERRAL_CRITERIA_H

#include <cstdint>
#include <functional>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "tlv32.h"
#include "tlvdb32.h"

/* The referral files in a session of their own: the session and files 211, 207 and 18, opened
 * together and closed together. */
class ReferralFiles {
public:
    ReferralFiles();
    ~ReferralFiles();
    ReferralFiles(const ReferralFiles &) = delete;
    ReferralFiles &operator=(const ReferralFiles &) = delete;

    /* False when the session or one of the files could not be opened. */
    bool Ready() const { return links_ != 0 && sources_ != 0 && patients_ != 0; }
    TDB_HANDLE Links() const { return links_; }
    TDB_HANDLE Sources() const { return sources_; }
    TDB_HANDLE Patients() const { return patients_; }

    /* Keyed reads of one record; false when it cannot be read. */
    bool ReadSource(int32_t sourceId, ReferralSourceRecord &source) const;
    bool ReadPatient(int32_t patientId, PatientRecord &patient) const;

private:
    TDB_HANDLE session_ = 0;
    TDB_HANDLE links_ = 0;
    TDB_HANDLE sources_ = 0;
    TDB_HANDLE patients_ = 0;
};

/* While one lives, the operations below share its ReferralFiles instead of opening their own.
 * One scope at a time (a letter run). */
class ReferralLookupScope {
public:
    ReferralLookupScope();
    ~ReferralLookupScope();
    ReferralLookupScope(const ReferralLookupScope &) = delete;
    ReferralLookupScope &operator=(const ReferralLookupScope &) = delete;

private:
    ReferralFiles files_;
};

/* Calls visit(link, source) for each link of the patient in the direction (kReferredBy,
 * kReferredTo) whose source can be read, oldest first in index order or newest first, until
 * visit answers false. false when the referral files cannot be opened. */
using ReferralLinkVisitor = std::function<bool(const ReferralLinkRecord &link, ReferralSourceRecord &source)>;
bool VisitReferralLinks(int32_t patientId, uint8_t direction, bool newestFirst, const ReferralLinkVisitor &visit);

/* The patient's newest link in the direction whose source qualifies under the criteria; the
 * source (its names refreshed when a name test needed them) is copied into slot. 1 found; 0 not,
 * and slot is cleared. */
int16_t FindReferral(TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                     uint8_t direction, ReferralSourceRecord &slot);

/* The referred-by criteria on a source of the patient, with the link's referral date: the
 * referring patient's privacy request (privacySkipReason := 2 when it refuses), the source kind,
 * the name bounds ("<ALL>" as "A" / "Z" over one character) and the date bounds. A patient source
 * takes its names from its patient before a name test. */
int16_t PassesReferredBy(TLV_WINDOW owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                         const PatientRecord &patient, int32_t referralDate);

/* The referred-by test of the referral-source walk: no privacy step, the name packed into at most
 * 63 characters, each date bound applying when it is not 0. */
int16_t PassesReferredBySource(TLV_WINDOW owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                               int32_t referralDate);

/* The referred-to criteria: the name bounds, then, with a date bound, some link of the source to
 * the patient dated within them. */
int16_t PassesReferredTo(TLV_WINDOW owner, const LetterCriteria &criteria, const ReferralSourceRecord &source,
                         const PatientRecord &patient);

/* 0 when the referring patient asked for no correspondence and the criteria's privacy mode
 * honours that request (bit 2 or 8); 1 otherwise, also when the patient cannot be read. */
int16_t ReferringPatientAllowsMail(const LetterCriteria &criteria, int32_t referringPatientId);

/* A patient source (kind 0) with a referring patient takes that patient's last name, first name,
 * middle initial, salutation, title and e-mail; read by key in the shared session with its lock
 * mode suspended. A failed read leaves the source as it was. Also used by the field producers. */
void RefreshSourceNamesFromPatient(TLV_WINDOW owner, ReferralSourceRecord &source);

/* Case-insensitive comparison of at most n characters, as the ranges compare their bounds: below
 * 0, 0 or above 0 as a sorts before, with or after b. */
int CompareNoCase(const char *a, const char *b, size_t n);

#endif /* QUERY_REFERRAL_CRITERIA_H */
