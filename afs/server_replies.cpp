/*
 * Cuts a server reply into views of its lines in a single pass, without copying text.
 */
#include "afs/server_replies.h"

namespace mrq
{
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Runs one step past the end so that a last line without a terminator is added too.
    for (size_t pos = 0; pos <= text.size(); ++pos)
        if (pos == text.size() || text[pos] == '\0' || text[pos] == '\n' || text[pos] == '\r')
        {
            if (pos > start)
                lines.push_back(text.substr(start, pos - start));
            start = pos + 1;
        }
    return lines;
}
}
