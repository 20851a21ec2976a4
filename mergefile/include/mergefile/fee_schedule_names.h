/*
 * The names of the practice's fee schedules, numbers 1 to 999.
 *
 * One program-wide table of 999 names of at most 7 characters, filled the first time any part of
 * the program asks for a name by reading every fee schedule of the practice database (file 107)
 * once; it is not read again while the program runs. A number without a record has an empty
 * name, and so has every number when the file cannot be read.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_FEE_SCHEDULE_NAMES_H
#define MERGEFILE_FEE_SCHEDULE_NAMES_H

#include <cstdint>

constexpr int32_t kFirstFeeSchedule = 1;
constexpr int32_t kLastFeeSchedule = 999;
/* The smallest buffer the calls below take: 7 characters and the terminator. */
constexpr int32_t kFeeScheduleNameSize = 8;

/* Zero-fills buffer (size bytes) and copies the name of schedule `number`, at most 7 characters
 * (size - 1 when smaller). 1, or -1 for a number outside 1 to 999 or a buffer under 8 bytes
 * (a buffer that is there is still zero-filled). */
int16_t FeeScheduleName(int32_t number, char *buffer, int32_t size);

/* Walks the table: with restart set it starts again at schedule 1. Each call zero-fills buffer,
 * copies the next schedule's name and answers its number; -1 after schedule 999 or for a buffer
 * under 8 bytes. */
int16_t NextFeeSchedule(char *buffer, int32_t size, int16_t restart);

/* Forgets the table, so that the next name is read from the database open then. For a program
 * that opens another practice database (the tests do, one per case). */
void ForgetFeeScheduleNames();

#endif /* MERGEFILE_FEE_SCHEDULE_NAMES_H */
