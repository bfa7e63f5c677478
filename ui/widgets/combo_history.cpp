/*
 * Supplies the separator entry and the test that decides whether Delete removes a highlighted
 * entry or edits the text.
 */
#include "ui/widgets/combo_history.h"

namespace mrq
{
const std::wstring& getHistorySeparationLine()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::wstring line(50, L'\u2014');
    return line;
}

bool isForgettableHighlight(int highlighted, unsigned int entryCount, const std::wstring& entry, const std::wstring& boxText)
{
    if (highlighted < 0 || static_cast<unsigned int>(highlighted) >= entryCount)
        return false;
    return entry != boxText || boxText.empty();
}
}
