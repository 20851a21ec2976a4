/*
 * tlv32 — the suite's host services library: numbered messages, profile settings, access rights,
 * folders, dates, names, money and display formats, recent patients, window placement and
 * program start.
 *
 * Windows are passed as opaque pointers (an HWND on Windows) so that the header builds without
 * windows.h. Output text buffers must hold at least the size given beside each call; no call
 * writes more than that.
 *
 * Profiles: profile "TOLVANE" is the file TOLVANE.INI, the engine profile TVENGINE.INI, both in the
 * configuration folder: the folder named by the environment variable TOLVANE_CONFIG, else the
 * folder of the running program.
 */
#ifndef TLV32_H
#define TLV32_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(TLV32_BUILD)
#    define TLV_API __declspec(dllexport)
#  else
#    define TLV_API __declspec(dllimport)
#  endif
#else
#  define TLV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void *TLV_WINDOW;

/* Message box styles and answers. */
enum {
    TLV_MB_OK = 0,
    TLV_MB_OKCANCEL = 1,
    TLV_MB_RETRYCANCEL = 5,      /* the style the message hook sees for TLV_AskRetryLocked */
    TLV_MB_SYSTEMMODAL = 0x1000,
    TLV_ANSWER_OK = 1,
    TLV_ANSWER_CANCEL = 2,
    TLV_ANSWER_RETRY = 4
};

/* Numbers the message hook sees for the library's own boxes, which have no catalog number. */
enum {
    TLV_MSG_DB_ERROR = 9900,     /* TLV_ShowDbError */
    TLV_MSG_RETRY_LOCKED = 9901, /* TLV_AskRetryLocked (Retry/Cancel) */
    TLV_MSG_DB_NOT_FOUND = 9902, /* TLV_DBFindErr */
    TLV_MSG_DIAL = 9903          /* TLV_DialPhoneDialog2 (OK/Cancel) */
};

/* ---- Messages (group 6 is the suite's catalog). Inserts are numbers, or texts passed as
 * pointers, as each message's text says. Returns the button pressed (1 OK, 2 Cancel). ---- */
TLV_API int16_t TLV_MessageBox(TLV_WINDOW owner, int16_t group, int16_t number, intptr_t insert1,
                               intptr_t insert2, uint32_t style);
/* The catalog text of a message with its inserts filled in; size at least 512. 0 when unknown. */
TLV_API int16_t TLV_FormatMessage(int16_t group, int16_t number, intptr_t insert1, intptr_t insert2,
                                  char *out, int32_t size);
/* Where messages and questions go instead of the screen (consoles, tests): the hook gets the
 * message number, its filled-in text and the style, and returns the answer. 0 restores the screen
 * (Windows) or the default console form (stderr "message NNNN: text", answer OK). */
typedef int16_t (*TLV_MESSAGE_HOOK)(int16_t number, const char *text, uint32_t style, void *context);
TLV_API void TLV_SetMessageHook(TLV_MESSAGE_HOOK hook, void *context);
/* A plain message box of the program's own, with a literal text and caption (style as above):
 * through the message hook when one is set (it sees number 0 and the text), else on the screen,
 * else on the console like the numbered messages. Returns the button pressed. */
TLV_API int16_t TLV_ShowText(TLV_WINDOW owner, const char *text, const char *caption, uint32_t style);

/* ---- Access rights ---- 1 granted; 0 refused (the caller shows message 3001 and may ask again);
 * below 0 refused silently (the user declined to sign in with another name). */
TLV_API int16_t TLV_CheckAccess(TLV_WINDOW window, int16_t right, int16_t zero);
TLV_API void TLV_SetOverrideToLoggedIn(void);

/* ---- Profiles ---- profile NULL or "TOLVANE" is TOLVANE.INI. */
TLV_API int16_t TLV_GetProfileString(const char *section, const char *key, const char *defaultText,
                                     char *buffer, int16_t size, const char *profile);
TLV_API int32_t TLV_GetProfileInt(const char *section, const char *key, int32_t defaultValue,
                                  const char *profile);
TLV_API int16_t TLV_WriteProfileInt(const char *section, const char *key, int32_t value,
                                    const char *profile);
TLV_API int16_t TLV_WriteProfileString(const char *section, const char *key, const char *value,
                                       const char *profile);
TLV_API int32_t TLV_GetEngineProfileInt(const char *section, const char *key, int32_t defaultValue);

/* ---- Folders and the database ---- */
TLV_API int16_t TLV_GetDataPath(char *buffer, int16_t size);
TLV_API int16_t TLV_GetExportPath(char *buffer, int16_t size);
TLV_API int16_t TLV_DBFindErr(TLV_WINDOW window);
TLV_API int16_t TLV_AskRetryLocked(TLV_WINDOW window, int16_t fileId);
TLV_API int16_t TLV_ShowDbError(TLV_WINDOW window, int16_t fileId, int16_t error, int16_t fileNumber);

/* ---- Programs and windows ---- */
TLV_API int32_t TLV_RunProgram(const char *commandLine, int16_t showMode);
TLV_API int16_t TLV_PositionWindow(TLV_WINDOW window, TLV_WINDOW reference, int16_t code);
TLV_API const char *TLV_GetString(int16_t number);

/* ---- Recent patients (three slots, newest first). line: at least 102 bytes. Reading counts the
 * slots 1..3, removing counts them 0..2 (as the callers do). ---- */
TLV_API int32_t TLV_GetRecentPatient(int16_t slot, char *line);
TLV_API int16_t TLV_AddRecentPatient(const char *line, int32_t patientId);
TLV_API int16_t TLV_RemoveRecentPatient(int16_t slot);

/* ---- Phones and privacy ---- out: at least 32 bytes. */
TLV_API int16_t TLV_CheckForPrivatePhone(uint8_t privacyFlags, char *out);
TLV_API int16_t TLV_DialPhoneDialog2(TLV_WINDOW window, int32_t patientId, const char *phone, int32_t a,
                                     int32_t b, const char *c, const char *d, int32_t e);

/* ---- Dates. A packed date is a day number, 0 = no date; 1 January 1800 is day 1. ----
 * Text outputs: at least 11 bytes. "Today" is the computer's date unless the environment variable
 * TOLVANE_TODAY (YYYY-MM-DD) fixes it. */
TLV_API int32_t TLV_DateIn(int16_t year, int16_t month, int16_t day);
TLV_API void TLV_DateOut(int32_t date, int16_t *year, int16_t *month, int16_t *day);
TLV_API int32_t TLV_SysDate(int16_t zero, void *unused);
TLV_API int16_t TLV_FormatNDate2000(char *out, int32_t date);
TLV_API int16_t TLV_fmtDateString2000(char *out, const char *typed, int16_t zero, int16_t *day,
                                      int16_t *month, int16_t *year);
TLV_API int16_t TLV_fmtDateString1900(char *out, const char *typed, int16_t zero, int16_t *day,
                                      int16_t *month, int16_t *year2);
TLV_API int16_t TLV_week_day(int16_t year, int16_t month, int16_t day);
TLV_API char *TLV_getday_name(int16_t dayNumber, char *out);

/* ---- Names. Packed form "Last, First MI". out: maxLength bytes. Unpacked parts: last 21,
 * first 16, middle initial 2 bytes. ---- */
TLV_API char *TLV_PackName(char *out, const char *last, const char *first, const char *middle,
                           int16_t maxLength);
TLV_API char *TLV_PackPrefName(char *out, const char *last, const char *first, const char *middle,
                               const char *preferred, int16_t maxLength);
TLV_API void TLV_UnpackName(const char *packed, char *last, char *first, char *middle);

/* ---- Display formats. out: at least 32 bytes. ---- */
TLV_API char *TLV_FormatMoney(char *out, int32_t hundredths);
TLV_API char *TLV_FormatSS(char *out, const char *stored);
/* TLV_FormatSS for the country code given (as TLV_GetCountryCode answers it), so that a caller
 * that formats many numbers asks the country once. */
TLV_API char *TLV_FormatSSFor(char *out, const char *stored, int32_t countryCode);
/* storedTime: two bytes, hour then minute. Returns below 1 when the time cannot be shown. */
TLV_API int16_t TLV_FormatPackTime(char *out, const void *storedTime, int16_t style);
/* value: hundredths of a percent. */
TLV_API char *TLV_FormatPercent(char *out, int32_t value);
TLV_API char *TLV_FormatPhone(char *out, const char *stored);
/* 0 zip codes (United States), 1 postal codes (Canada), 2 free text; from "Intl" "iCountry". */
TLV_API int16_t TLV_GetCountryMode(int16_t zero);
/* The Windows profile value "Intl" "iCountry" (default 1). */
TLV_API int32_t TLV_GetCountryCode(void);

#ifdef __cplusplus
}
#endif

#endif /* TLV32_H */
