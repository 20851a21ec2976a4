/*
 * Referral criteria of a letter run: finding a patient's referral source in either direction,
 * the referred-by and referred-to tests on a source, and the privacy request of a referring
 * patient.
 *
 * The referral links, sources and referring patients are read in the run context's own session
 * (db/referral_reads.h), opened once a run, so that nothing is started or prepared per candidate.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_REFERRAL_CRITERIA_H
#define QUERY_REFERRAL_CRITERIA_H

#include <cstdint>
#include "db/records.h"
#include "db/referral_reads.h"
#include "db/run_context.h"
#include "letters/letter_definition_record.h"
#include "tlv32.h"

/* The patient's newest link in the direction whose source qualifies under the criteria; the
 * source (its names refreshed when a name test needed them) is copied into slot. 1 found; 0 not,
 * and slot is cleared. */
int16_t FindReferral(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                     uint8_t direction, ReferralSourceRecord &slot);

/* The referred-by criteria on a source of the patient, with the link's referral date: the
 * referring patient's privacy request (privacySkipReason := 2 when it refuses), the source kind,
 * the name bounds ("<ALL>" as "A" / "Z" over one character) and the date bounds. A patient source
 * takes its names from its patient before a name test. */
int16_t PassesReferredBy(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                         const PatientRecord &patient, int32_t referralDate);

/* The referred-by test of the referral-source walk: no privacy step, the name packed into at most
 * 63 characters, each date bound applying when it is not 0. */
int16_t PassesReferredBySource(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                               int32_t referralDate);

/* The referred-to criteria: the name bounds, then, with a date bound, some link of the source to
 * the patient dated within them. */
int16_t PassesReferredTo(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const ReferralSourceRecord &source,
                         const PatientRecord &patient);

/* 0 when the referring patient asked for no correspondence and the criteria's privacy mode
 * honours that request (bit 2 or 8); 1 otherwise, also when the patient cannot be read. */
int16_t ReferringPatientAllowsMail(RunContext &run, const LetterCriteria &criteria, int32_t referringPatientId);

/* Case-insensitive comparison of at most n characters, as the ranges compare their bounds: below
 * 0, 0 or above 0 as a sorts before, with or after b. */
int CompareNoCase(const char *a, const char *b, size_t n);

#endif /* QUERY_REFERRAL_CRITERIA_H */
