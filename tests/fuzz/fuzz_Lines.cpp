// Line assembly and answer matching over any bytes a device or a broken line may send, cut into reads of
// any size: the lines are exactly the runs between CR and LF (cut at 255 characters), and a request
// completes only on what it asked for.
#include "link/AnswerMatch.h"
#include "link/LineAssembler.h"
#include "link/LineFormat.h"
#include "link/LinkMessages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace vexa;

namespace {

// A command-table request and two parameter requests.
const std::array<std::string, 3> Prefixes = {"", "9911/1?:", "99911/1=4711:"};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The lines the bytes hold: empty runs are skipped, a line reaching 255 characters is complete.
std::vector<std::string> ExpectedLines(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(std::exchange(line, {}));
            continue;
        }
        line += c;
        if (line.size() == MaxLineLength)
            lines.push_back(std::exchange(line, {}));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    TRequest request;
    request.Prefix = Prefixes[data[0] % Prefixes.size()];
    const std::size_t chunk = 1 + data[1] % ReadChunk;
    data += 2;
    size -= 2;

    TLineAssembler assembler;
    assembler.Reset();
    TMatchState state;
    std::vector<std::string> lines;
    bool okLine = false;
    bool prefixLine = false;
    std::size_t at = 0;
    for (bool more = true; more;) {
        assembler.BeginLine();
        more = false;
        for (;;) {
            if (assembler.Exhausted()) {
                if (at == size)
                    break;
                const std::size_t n = std::min(chunk, size - at);
                assembler.Fill(reinterpret_cast<const char*>(data + at), n);
                at += n;
            }
            if (assembler.Assemble()) {
                more = true;
                break;
            }
        }
        if (!more)
            break;
        const std::string& line = assembler.CurLine();
        lines.push_back(line);
        if (state.Complete())
            continue;
        okLine |= line == "OK";
        prefixLine |= !request.Prefix.empty() && line.starts_with(request.Prefix);
        MatchLine(line, assembler.PrevLine(), request, state);
        Require(state.OkSeen == okLine);
        Require(state.AnswerSeen == (request.Prefix.empty() ? okLine : prefixLine));
        if (!request.Prefix.empty())
            Require(request.Answer.size() <= MaxAnswerLength);
    }
    Require(lines == ExpectedLines(data, size));
    return 0;
}
