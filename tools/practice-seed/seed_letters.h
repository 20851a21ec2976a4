/*
 * The demo practice's sample letter definitions: a few of every category (Birthday, Continuing
 * Care, Referral, Welcome, Inactive Patient, Collection, Misc) and some quick letters, each with
 * filters that find patients of the demo practice, a selection of merge fields, a merge data file
 * name and a template of samples/templates that uses exactly those fields.
 */
#ifndef TOOLS_PRACTICE_SEED_SEED_LETTERS_H
#define TOOLS_PRACTICE_SEED_SEED_LETTERS_H

#include <cstdint>
#include <string>
#include <vector>

#include "letters/letter_definition_record.h"

namespace seed {

class SeedWriter;

/* The definitions as the letter editor would have saved them on the day today (letterId 0: the
 * database gives it). false when a definition names a merge field that does not exist. */
bool SampleLetterDefinitions(int32_t today, std::vector<LetterDefinition> &letters, std::string &error);

/* Adds them to the letter definition file. */
bool AddSampleLetters(SeedWriter &writer, int32_t today, std::string &error);

}  // namespace seed

#endif /* TOOLS_PRACTICE_SEED_SEED_LETTERS_H */
