/*
 * Answers two lookups by field number from constant tables: the column name of a merge field, and
 * the extra column that follows a field with a second address line. The name table is indexed
 * directly, so an entry's position is its field number, while the second-line table is searched by
 * the number it stores. A header is built by asking both for the same number and placing the
 * second name right after the first. Both functions return pointers to string literals, which stay
 * valid for the whole run and must not be freed.
 */
#include "mergefile/merge_field_names.h"

#include <iterator>

namespace {

// One row per selection byte; bit j of byte k is column j of row k.
const char *const kNames[] = {
    /*   0 */ "LName", "FName", "MI", "PrefName", "Chart", "Gender", "Status", "FamPos", "", "",
    /*  10 */ "BirthDate", "CC_Date", "CC_Intv", "FirstVisit", "WPhone", "WExt", "SS", "MedAlerts", "", "",
    /*  20 */ "Salutation", "Title", "OtherID", "", "", "", "", "", "", "",
    /*  30 */ "Street", "City", "State", "Zip", "HPhone", "", "", "", "", "",
    /*  40 */ "Guar_LName", "Guar_FName", "", "", "", "", "", "", "", "",
    /*  50 */ "Aging_0", "Aging_30", "Aging_60", "Aging_90", "Billing_Type", "Balance", "LastPayDate", "LastPayAmt", "", "",
    /*  60 */ "PP_Total", "PP_Balance", "PP_Payment", "PP_Payment_Date", "", "", "", "", "", "",
    /*  70 */ "Prov_Name", "Prov_Title", "", "", "", "", "", "", "", "",
    /*  80 */ "Emp_Name", "Emp_Add1", "Emp_Add2", "Emp_Phone", "", "", "", "", "", "",
    /*  90 */ "PIns_Name", "PIns_RemBenf", "", "", "", "", "", "", "", "",
    /* 100 */ "SIns_Name", "SIns_RemBenf", "", "", "", "", "", "", "", "",
    /* 110 */ "RefTo_Name", "RefTo_Add1", "RefTo_Add2", "RefTo_Phone", "RefTo_Date", "RefTo_FName", "RefTo_MI",
              "RefTo_Salutation", "", "",
    /* 120 */ "RefBy_Name", "RefBy_Add1", "RefBy_Add2", "RefBy_Phone", "RefBy_FName", "RefBy_MI", "RefBy_Salutation",
              "", "", "",
    /* 130 */ "LastVisit", "LastRef", "RefBy_Title", "RefTo_Title", "RefBy_EMail", "RefTo_EMail", "", "", "", "",
    /* 140 */ "", "", "", "", "", "", "", "", "", "",
    /* 150 */ "Appt_Date", "Appt_Time", "Appt_Reason", "Appt_Name", "Appt_Provider", "Appt_Phone", "Appt_Add1",
              "Appt_Add2", "", "",
    /* 160 */ "CC_DueDate", "CC_TypeName", "CC_TypeDesc", "CC_Note", "CC_PriorWorkDate", "CC_StatusType",
              "CC_StatusDesc", "", "", "",
    /* 170 */ "CC_ApptDate", "CC_ApptTime", "CC_ApptReason", "CC_ApptProv", "", "", "", "", "", "",
    /* 180 */ "EMailAddress", "DriversLicense", "Fax", "Pager", "OtherPhone", "Fee_Sched", "LastMissedApptDate",
              "CC_Note", "", "",
    /* 190 */ "PIns_GroupName", "PIns_Address", "PIns_CitySTZip", "PIns_Phone", "PIns_PhoneExt", "PIns_Contact",
              "SIns_GroupName", "SIns_Address", "", "",
    /* 200 */ "SIns_CitySTZip", "SIns_Phone", "SIns_PhoneExt", "SIns_Contact", "PMTP_Date", "PMTP_FinCharge",
              "PMTP_LateCharge", "PMTP_Interval", "", "",
    /* 210 */ "PMTP_Balance", "PMTP_PaymentAmount", "PMTP_BalanceRemaining", "PMTP_NextPmtDue", "PMTP_AmountPastDue",
              "PMTP_RemPayments", "PMTP_AmountDue", "PMTP_MissedPayments", "", "",
    /* 220 */ "LastStmtDate", "Practice_Name", "Practice_Address", "Practice_CitySTZip", "Practice_Phone",
              "Practice_PhoneExt", "Prov2_Name", "Prov2_Title", "", "",
    /* 230 */ "Med_PIns_Name", "Med_PIns_GroupName", "Med_PIns_Address", "Med_PIns_CitySTZip", "Med_PIns_Phone",
              "Med_PIns_PhoneExt", "Med_PIns_Contact", "Med_SIns_Name", "", "",
    /* 240 */ "Med_SIns_GroupName", "Med_SIns_Address", "Med_SIns_CitySTZip", "Med_SIns_Phone", "Med_SIns_PhoneExt",
              "Med_SIns_Contact",
};
// 24 full rows of ten and a last row of six give 246. Only the total is checked: a name dropped
// from one row and added to another would pass, yet shift every number between them.
static_assert(std::size(kNames) == kMergeFieldNumbers, "one name per field number");

// Ties the number of a first-line address field to the name of the column that follows it.
struct SecondLineColumn {
    int field;
    const char *name;
};

// These columns have no number and no selection bit of their own; they come and go with their
// field. The numbers repeat positions in kNames and must move with them. Each entry lengthens the
// header by one column, so the values written for that field must fill two columns or the later
// ones shift.
const SecondLineColumn kSecondLineColumns[] = {
    {30, "Street2"},             // Street
    {81, "Emp_Street2"},         // Emp_Add1
    {111, "RefTo_Street2"},      // RefTo_Add1
    {121, "RefBy_Street2"},      // RefBy_Add1
    {156, "Appt_Street2"},       // Appt_Add1
    {191, "PIns_Address2"},      // PIns_Address
    {197, "SIns_Address2"},      // SIns_Address
    {222, "Practice_Address2"},  // Practice_Address
    {232, "Med_PIns_Address2"},  // Med_PIns_Address
    {241, "Med_SIns_Address2"},  // Med_SIns_Address
};

}  // namespace

// The range is tested before the table is read. The result is never null, so it can be appended to
// a string directly. Number 113, bit 3 of byte 11, gives "RefTo_Phone".
const char *MergeFieldName(int number) {
    if (number < 0 || number >= kMergeFieldNumbers) return "";
    return kNames[number];
}

// Each field number occurs once in the table, so the first match is the only one. Numbers out of
// range simply match nothing.
const char *SecondLineColumnName(int number) {
    for (const SecondLineColumn &column : kSecondLineColumns)
        if (column.field == number) return column.name;
    // Null rather than an empty name, because callers add a column for whatever pointer they get.
    return nullptr;
}
