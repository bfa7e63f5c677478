/*
 * Decides from measured pixel widths alone how much each bar can show. No function keeps state, so
 * equal input gives the same layout. Where not even the narrowest form fits, it is returned all
 * the same.
 */
#include "ui/view/bar_room_rules.h"

#include <algorithm>

namespace mrq
{
bool mainBarShowsTexts(int barWidth, const MainBarWidths& widths)
{
    return std::max(widths.compareWithTexts, widths.cancel) + widths.settings + widths.syncWithTexts + widths.gaps <= barWidth;
}

int getMainBarLeastWidth(const MainBarWidths& widths)
{
    return std::max(widths.compareAlone, widths.cancelAlone) + widths.settings + widths.syncAlone + widths.gaps;
}

ViewBarFit fitViewBar(int barWidth, const ViewBarWidths& widths)
{
    // The buttons come before the caption: they filter the rows, the caption only names the statistics.
    int used = widths.fixed;
    size_t shown = 0;
    // Stops at the first button that does not fit, even if a later one would, since the result is
    // a count of leading buttons.
    while (shown < widths.buttons.size() && used + widths.buttons[shown] <= barWidth)
        used += widths.buttons[shown++];
    return {shown, used + widths.caption <= barWidth};
}

StatusRowForm fitStatusRow(int rowWidth, const std::array<int, statusRowFormCount>& widthByForm)
{
    for (size_t form = 0; form + 1 < statusRowFormCount; ++form)
        if (widthByForm[form] <= rowWidth)
            return static_cast<StatusRowForm>(form);
    return static_cast<StatusRowForm>(statusRowFormCount - 1);
}

FolderPairSplit splitFolderPair(int halvesWidth, const FolderPairWidths& widths)
{
    const int fixedWithTexts = widths.leftFixed + widths.rightFixed;
    const bool browseTexts = fixedWithTexts + 2 * widths.fieldLeast <= halvesWidth;
    const int saved = browseTexts ? 0 : widths.browseSaves;
    const int leftFixed = widths.leftFixed - saved;
    const int rightFixed = widths.rightFixed - saved;
    const int field = std::max(widths.fieldLeast, (halvesWidth - leftFixed - rightFixed) / 2);
    // With 401 for the halves and 150 and 110 fixed, the fields get 70, the left half 220 and the
    // right 181. Once fieldLeast wins above, the right half keeps its own least and the sum can
    // exceed halvesWidth.
    return {leftFixed + field, std::max(rightFixed + field, halvesWidth - leftFixed - field), browseTexts};
}

int getFolderPairHalvesLeastWidth(const FolderPairWidths& widths)
{
    return widths.leftFixed + widths.rightFixed - 2 * widths.browseSaves + 2 * widths.fieldLeast;
}

std::vector<int> fitSideDocks(int spare, const std::vector<SideDockWidths>& docks)
{
    std::vector<int> widths;
    for (const SideDockWidths& dock : docks)
    {
        // Short of 120, docks of 300 (least 200) and 250 (least 240) give 100 and 10, and 10 stay
        // uncovered. The inner bounds at 0 keep a dock already below its least from growing here.
        const int change = spare < 0 ? std::max(spare, std::min(0, dock.least - dock.width)) : std::min(spare, std::max(0, dock.wanted - dock.width));
        widths.push_back(dock.width + change);
        spare -= change;
    }
    return widths;
}
}
