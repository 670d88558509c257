/*
 * Feeds each answer line to the current request, storing its answer and setting the OK and answer
 * flags in TMatchState, whose Complete() tells the caller the request is done.
 */
#include "link/AnswerMatch.h"

#include "link/LineFormat.h"
#include "link/LinkMessages.h"

namespace vexa {

void MatchLine(const std::string& curLine, const std::string& prevLine, TRequest& request, TMatchState& state)
{
    if (curLine == OkLine) {
        if (request.Prefix.empty()) {
            request.Answer = prevLine;
            state.AnswerSeen = true;
        }
        state.OkSeen = true;
    }
    if (!request.Prefix.empty() && curLine.starts_with(request.Prefix)) {
        // The answer is the rest of the line after the prefix, cut to MaxAnswerLength characters;
        // a later matching line overwrites it.
        request.Answer = curLine.substr(request.Prefix.size(), MaxAnswerLength);
        state.AnswerSeen = true;
    }
}

} // namespace vexa
