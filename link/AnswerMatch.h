#pragma once
// Decides whether an answer line completes the current request.
#include <string>

namespace vexa {

struct TRequest;

struct TMatchState
{
    bool OkSeen = false;
    bool AnswerSeen = false;
    bool Complete() const { return OkSeen && AnswerSeen; }
};

// A parameter request needs a line starting with its prefix and an "OK", in either order; a
// command-table request (empty prefix) is complete at "OK", its answer being the line before it.
void MatchLine(const std::string& curLine, const std::string& prevLine, TRequest& request,
               TMatchState& state);

} // namespace vexa
