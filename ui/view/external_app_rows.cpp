/*
 * Turns stored commands into display rows and back. The two directions are linked by the map that
 * getShownRows fills and getStoredRows reads, so the first has to run before the second. The rest
 * is grid arithmetic and clipboard text.
 */
#include "ui/view/external_app_rows.h"

#include <algorithm>

namespace mrq
{
std::vector<ExternalAppRow> getShownRows(const std::vector<ExternalAppRow>& stored, const std::function<std::wstring(const std::wstring&)>& translate,
                                         DescriptionByTranslation& descriptionByTranslation)
{
    std::vector<ExternalAppRow> rows;
    for (const ExternalAppRow& app : stored)
    {
        const std::wstring shown = translate(app.description);
        // The map is not cleared first, so entries of earlier calls stay valid.
        descriptionByTranslation[shown] = app.description;
        rows.push_back({shown, app.commandLine});
    }
    return rows;
}

std::vector<ExternalAppRow> getStoredRows(const std::vector<ExternalAppRow>& shown, const DescriptionByTranslation& descriptionByTranslation)
{
    std::vector<ExternalAppRow> apps;
    for (const ExternalAppRow& row : shown)
    {
        if (row.description.empty() && row.commandLine.empty())
            continue;
        // A description typed by the user is not in the map and is stored as typed.
        const auto stored = descriptionByTranslation.find(row.description);
        apps.push_back({stored != descriptionByTranslation.end() ? stored->second : row.description, row.commandLine});
    }
    return apps;
}

RowCountChange getRowCountChange(int rowCount, int wanted)
{
    // At most one of the two is non-zero: 5 rows with 3 wanted delete 2 at the top.
    return {.deleteAtTop = std::max(rowCount - wanted, 0), .appendAtEnd = std::max(wanted - rowCount, 0)};
}

std::wstring getCellBlocksText(const std::vector<CellBlock>& blocks, const std::function<std::wstring(int row, int col)>& cellText)
{
    std::wstring text;
    for (const CellBlock& block : blocks)
        for (int row = block.topRow; row <= block.bottomRow; ++row)
            for (int col = block.leftCol; col <= block.rightCol; ++col)
            {
                text += cellText(row, col);
                text += col == block.rightCol ? L'\n' : L'\t';
            }
    return text;
}

std::pair<int, int> getColumnWidths(int clientWidth)
{
    // Rounds down and leaves the remainder to the second column: 501 splits into 200 and 301.
    const int description = 2 * clientWidth / 5;
    return {description, clientWidth - description};
}
}
