/*
 * The reads the patient filters and the field producers share: a patient's referral links and
 * sources, the date of a link, a patient source's names, and the patient's last visit.
 *
 * The referral links (file 211), sources (207) and referring patients (18) are read in the run
 * context's own session, never the program's shared one, so that the walk of the patient file is
 * not moved; the ledger and a referring patient's names (with retries of locked records) come
 * through the access layer in the shared session.
 *
 * Engine code: no windows.h.
 */
#ifndef DB_REFERRAL_READS_H
#define DB_REFERRAL_READS_H

#include <cstdint>
#include <functional>

#include "db/records.h"
#include "db/run_context.h"
#include "tlv32.h"

/* A referral source by identifier (index 208); false when it cannot be read. */
bool ReadReferralSource(RunContext &run, int32_t sourceId, ReferralSourceRecord &source);
/* A patient by identifier (index 19) in the context's own session; false when it cannot be read. */
bool ReadPatientApart(RunContext &run, int32_t patientId, PatientRecord &patient);

/* Calls visit(link, source) for each link of the patient in the direction (kReferredBy,
 * kReferredTo) whose source can be read, oldest first in index order or newest first, until
 * visit answers false. false when the referral files cannot be opened. */
using ReferralLinkVisitor = std::function<bool(const ReferralLinkRecord &link, ReferralSourceRecord &source)>;
bool VisitReferralLinks(RunContext &run, int32_t patientId, uint8_t direction, bool newestFirst,
                        const ReferralLinkVisitor &visit);

/* The date of the source's first link to the patient (file 211, index 213: the first recorded of
 * them), 0 when none. */
int32_t ComputeLastReferralDate(RunContext &run, const PatientRecord &patient, const ReferralSourceRecord &source);

/* The patient's last visit: the stored date, else the latest of the first visit and the completed
 * procedures in the ledger (0 when the ledger cannot be opened). */
int32_t ComputeLastVisitDate(RunContext &run, const PatientRecord &patient);

/* A patient source (kind 0) with a referring patient takes that patient's last name, first name,
 * middle initial, salutation, title and e-mail; read by key in the shared session with its lock
 * mode suspended. A failed read leaves the source as it was. */
void RefreshSourceNamesFromPatient(TLV_WINDOW owner, ReferralSourceRecord &source);

#endif /* DB_REFERRAL_READS_H */
