/*
 * Both copy functions pass a text builder to one shared helper, which runs it and touches the
 * clipboard only after the whole text exists. The text formats come from the selection operations;
 * this code supplies the rows, columns and cell values.
 */
#include "ui/main/selection_clipboard.h"

#include "kiv/i18n.h"
#include "kiv/utf.h"
#include "ui/view/selection_operations.h"
#include "wx+/context_menu.h"
#include "wx+/popup_dialog.h"

#include <functional>
#include <new>

namespace mrq
{
namespace
{
// The builder runs before this returns, so the callers' lambdas may capture by reference.
// Exceptions other than std::bad_alloc pass through to the caller.
void putOnClipboard(wxWindow* parent, const std::function<std::wstring()>& makeText)
{
    std::wstring text;
    try
    {
        text = makeText();
    }
    catch (const std::bad_alloc& e)
    {
        kiv::showNotificationDialog(parent, kiv::DialogInfoType::error,
                                    kiv::PopupDialogCfg().setMainText(kiv::translate(L"Out of memory.") + L"\n\n" +
                                                                          kiv::utfConvert<std::wstring>(std::string(e.what()))));
        return;
    }
    kiv::setClipboardText(text);
}
}

void copyGridRowsToClipboard(wxWindow* parent, const kiv::Grid& grid)
{
    putOnClipboard(parent, [&]
    {
        const std::shared_ptr<kiv::GridData>& data = grid.getDataSource();
        // A grid without a data source gives an empty text, which still goes to
        // setClipboardText().
        if (!data)
            return std::wstring();
        // Visible columns keep their configured order; their types travel as plain integers and
        // are cast back for getValue().
        std::vector<int32_t> visibleColumns;
        for (const kiv::ColumnAttribute& column : grid.getColumnConfig())
            if (column.visible)
                visibleColumns.push_back(static_cast<int32_t>(column.type));
        return getClipboardTextOfGridRows(grid.getSelectedRows(), visibleColumns, [&](size_t row, int32_t columnType)
        { return data->getValue(row, static_cast<kiv::ColumnType>(columnType)); });
    });
}

void copyItemPathsToClipboard(wxWindow* parent, const std::vector<FileSystemObject*>& selectionLeft,
                              const std::vector<FileSystemObject*>& selectionRight)
{
    putOnClipboard(parent, [&] { return getClipboardTextOfItemPaths(selectionLeft, selectionRight); });
}
}
