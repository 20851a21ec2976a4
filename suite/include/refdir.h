/*
 * Refdir — the suite's referral-directory library: the address data of a referral source and the
 * source record itself, read from the practice database.
 *
 * Every call opens a database session of its own (the database must have been opened in the
 * process with TDB_InitDataBase) and ends it before it returns, so the library holds nothing
 * between calls.
 *
 * Records are passed in the practice database's own layouts: a referral source record is the 373
 * bytes of file 207.
 */
#ifndef REFDIR_H
#define REFDIR_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(REFDIR_BUILD)
#    define REFDIR_API __declspec(dllexport)
#  else
#    define REFDIR_API __declspec(dllimport)
#  endif
#else
#  define REFDIR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Length of a referral source record (file 207). */
enum { REFDIR_SOURCE_RECORD_LENGTH = 373 };

/* Read modes of ReadReferralDataRec. */
enum {
    REFDIR_READ_OTHER = 0,   /* a doctor or other source: its own address record */
    REFDIR_READ_PATIENT = 1  /* a patient source: the address record of the referring patient */
};

/* The address data of a source, 171 bytes. Each field is zero-terminated text cut to its width
 * less one, copied from the address record (file 49) with the address record's own widths:
 *
 *   offset  width  field
 *        0     31  street         address line 1
 *       31     31  secondStreet   address line 2
 *       62     57  city
 *      119     21  state          state or province code
 *      140     15  zip            zip or postal code in stored form (no separators)
 *      155     16  phone          home phone of the address, digits as stored
 *
 * A source whose address cannot be found gives every field empty. */
typedef struct REFDIR_REFERRAL_DATA {
    char street[31];
    char secondStreet[31];
    char city[57];
    char state[21];
    char zip[15];
    char phone[16];
} REFDIR_REFERRAL_DATA;

/* Reads the source sourceId into sourceRecord (373 bytes, zeroed when not found) and its address
 * data into out: readMode REFDIR_READ_PATIENT takes the address of the referring patient whose
 * identifier is at offset 130 of the source; REFDIR_READ_OTHER takes the address record whose
 * identifier is at offset 130. 1 when the address was found, 0 otherwise (out then empty). */
REFDIR_API int16_t ReadReferralDataRec(int32_t sourceId, int16_t readMode, void *sourceRecord,
                                       REFDIR_REFERRAL_DATA *out);

/* Fills sourceRecord (373 bytes) with the referral source sourceId: 1 found, 0 not (the record
 * is then zeroed). */
REFDIR_API int16_t GetReferralRec(int32_t sourceId, void *sourceRecord);

/* Length of REFDIR_RefFind's text buffer. */
enum { REFDIR_TEXT_SIZE = 50 };

/* Directions of REFDIR_RefFind. */
enum { REFDIR_REFERRED_BY = 0, REFDIR_REFERRED_TO = 1 };

/* The referral-source finder of the range dialogs: a modal dialog owned by owner that lists the
 * sources (patients and doctors or other sources) by name, starting at the text in text (at least
 * REFDIR_TEXT_SIZE bytes). direction: REFDIR_REFERRED_BY or REFDIR_REFERRED_TO, the kind of
 * referral the caller's range is about (it names the dialog). zero1, zero2: 0. The chosen
 * source's identifier (nonzero) when one was chosen, its name then in text as "Last, First MI"
 * (cut to the buffer); 0 otherwise, text unchanged. Windows build only. */
REFDIR_API int32_t REFDIR_RefFind(void *owner, char *text, int16_t direction, int32_t zero1, int32_t zero2);

#ifdef __cplusplus
}
#endif

#endif /* REFDIR_H */
