/*
 * Defines the query code's shared globals with their starting values.
 */
#include "query/query_state.h"

// PassesReferredBy sets this on a refusal and never clears it.
int16_t privacySkipReason = kNoPrivacySkip;
bool BirthdaySearchAsDateRange = false;
