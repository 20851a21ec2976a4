/*
 * TlvDocUtils — the suite's document-utilities library: notes attached to other records.
 *
 * Programs load it by name when they need it (TlvDocUtils.dll on Windows, libTlvDocUtils.so
 * natively) and carry on without notes when it is not installed.
 *
 * Notes are variable-length records of the notes file (file 44 of the practice database), keyed
 * by index 45 = {kind byte, owner identifier (int32), second identifier (int32)}:
 *
 *   offset  width  field
 *        0      1  kind: the kind given to DOCUTILS_WriteEntireNoteSTD (49: a journal entry's note)
 *        1      4  owner identifier (for kind 49 the journal entry's identifier)
 *        5      4  second identifier: 0
 *        9      1  0
 *       10      n  the note text and its terminating zero; the record is at least 36 bytes long
 *
 * Each call opens a database session of its own (TDB_StartSession(1)) and ends it before it
 * returns; the database must have been opened in the process (TDB_InitDataBase). Called inside a
 * batch of the calling thread (TDB_StartLocking), that session joins the batch, so the note is
 * written with the batch or not at all.
 */
#ifndef TLVDOCUTILS_H
#define TLVDOCUTILS_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(TLVDOCUTILS_BUILD)
#    define DOCUTILS_API __declspec(dllexport)
#  else
#    define DOCUTILS_API __declspec(dllimport)
#  endif
#else
#  define DOCUTILS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Note kind of a journal entry's note. */
enum { DOCUTILS_JOURNAL_NOTE = 49 };
/* The longest note text stored; a longer text is cut. */
enum { DOCUTILS_MAX_NOTE_TEXT = 32000 };

/* Stores text as the whole note of kind (1 to 255) and ownerId (not 0), replacing a note already
 * there. 1 stored, 0 not. */
DOCUTILS_API int16_t DOCUTILS_WriteEntireNoteSTD(int16_t kind, int32_t ownerId, const char *text);

/* The exported name and type, for the programs that look it up at run time. */
#define DOCUTILS_WRITE_NOTE_NAME "DOCUTILS_WriteEntireNoteSTD"
typedef int16_t (*DOCUTILS_WRITE_NOTE_FUNCTION)(int16_t kind, int32_t ownerId, const char *text);

#ifdef __cplusplus
}
#endif

#endif /* TLVDOCUTILS_H */
