/*
 * Why a patient got a letter or not. A run that explains (LetterRunContext::explanation, handed
 * down the calls in RunContext::explanation) hands every test it makes, in the order it makes
 * them, to the explanation: the test's name, the values it compared and its verdict, and then what
 * the output stage would write. The texts are made at the tests themselves, so that they cannot
 * tell other than what a run does; a run that does not explain makes none of them, and pays one
 * pointer test per filter.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_EXPLAIN_H
#define QUERY_EXPLAIN_H

#include <cstdint>
#include <string>

#include "db/run_context.h"

class RunExplanation {
public:
    virtual ~RunExplanation() = default;
    /* One test of a filter: `filter` names it as the user knows it ("birthday", "balance"),
     * `compared` gives the values ("06/14: inside 06/01-06/30"). */
    virtual void Tested(const std::string &filter, const std::string &compared, bool passes) = 0;
    /* What the output stage did instead of writing: a line of the data file, or why there is none. */
    virtual void Output(const std::string &text) = 0;
};

namespace explain_detail {
/* Out of the filter's own code, so that the words take no room in a run that does not explain. */
template <typename Describe>
[[gnu::cold, gnu::noinline]] void Tell(RunExplanation &explanation, bool passes, const char *filter,
                                      Describe &describe) {
    explanation.Tested(filter, describe(), passes);
}
}  // namespace explain_detail

/* Tells the run's explanation, when there is one, that the test `filter` gave `passes`; the
 * values it compared are only put into words (`describe()`) then. Answers `passes`. */
template <typename Describe>
inline bool Explained(const RunContext &run, bool passes, const char *filter, Describe &&describe) {
    if (__builtin_expect(run.explanation != nullptr, 0)) explain_detail::Tell(*run.explanation, passes, filter, describe);
    return passes;
}

/* ---- Words for the values the tests compare ---- */

/* A packed date as mm/dd/yyyy; "no date" for 0. */
std::string ExplainDate(int32_t date);
/* Hundredths as money ("1,234.56"). */
std::string ExplainMoney(int64_t hundredths);
/* Text in double quotes, bytes outside printable ASCII as \xNN. */
std::string ExplainText(const std::string &text);
/* The bounds a range's flags byte gives: "from A to B", "from A", "up to B" or "no bound", each
 * bound inclusive. */
std::string ExplainBounds(uint8_t flags, const std::string &from, const std::string &to);

#endif /* QUERY_EXPLAIN_H */
