// The criteria dialogs of the filters that are more than a plain range: appointments, continuing
// care, fee schedules, prescriptions, medical alerts and payment agreements. The letter editor's
// filter page opens each from its ">>" button on the working copy's criteria and rebuilds the
// filter's summary after OK.
//
// Every opener answers 1 (ui::kDialogOk) after OK, 0 after Cancel and -1 when the dialog could not
// be created (the medical-alert dialog: 0, after saying so). Some dialogs write into the record
// while their OK runs, before a later check refuses (each opener says which): those writes stay,
// also when the user then cancels.
//
// The templates are the program's own resources (criteria/list_criteria.rc). Windows build only.
#ifndef CRITERIA_LIST_CRITERIA_H
#define CRITERIA_LIST_CRITERIA_H

#include <windows.h>

#include <cstdint>

#include "letters/letter_definition_record.h"

// "Select Appointment Range" (DLG_QRY_APPT). The dates and the search kind reach the record only
// after a successful OK; the provider choice and slots and the date-range meaning are written as
// OK runs.
int EditAppointmentCriteria(HWND owner, LetterCriteria &record);

// "Select Continuing Care Ranges" (DLG_RECALLRANGE). OK writes each date as it reads it, then the
// include byte, before its checks.
int EditContinuingCareCriteria(HWND owner, LetterCriteria &record);

// "Select Fee Schedule" (DLG_QRY_SELECT_FEE_SCHEDULE). Writes only on OK.
int EditFeeScheduleCriteria(HWND owner, LetterCriteria &record);

// "Select Prescription(s)" (DLG_QRY_RX). OK writes the "All" byte and the slots before it checks
// the dates.
int EditPrescriptionCriteria(HWND owner, LetterCriteria &record);

// "Select Medical Alerts" (LB_DLG_MED_ALERT) over a copy of the alert set, copied back after OK.
// 1 after OK, 0 otherwise (a dialog that cannot be created shows host message 3040 first).
int EditMedicalAlertCriteria(HWND owner, BitSet<8> &alerts);

// "Select Payment Agreement Ranges" (DLG_QRY_SELECT_PAY_AGREEMENT). OK stores the dates, then the
// balances, then the rest, each once its checks have passed.
int EditPaymentAgreementCriteria(HWND owner, LetterCriteria &record);

// The appointment providers' list: fill it (kind 1, active, in index-7 order), store its
// selection into the record's ten slots, select the lines whose identifiers are stored.
void FillAppointmentProviderList(HWND dialog, int list);
void SaveChosenProviders(HWND dialog, int list, LetterCriteria &record);
void SelectSavedProviders(HWND dialog, int list, const LetterCriteria &record);

// The continuing-care types' list: the same three; SelectSavedTypes answers whether it selected
// any line.
void FillContinuingCareTypeList(HWND dialog, int list);
void SaveChosenTypes(HWND dialog, int list, LetterCriteria &record);
bool SelectSavedTypes(HWND dialog, int list, const LetterCriteria &record);

#endif
