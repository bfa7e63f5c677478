// "Export file list": the rows and columns the file grids show, as a CSV file in the window's own
// temporary folder, opened with the desktop's application for it. The file appears complete or not
// at all; a failure is shown in a popup and leaves nothing behind.
#include "ui/main/main_dialog.h"

#include "afs/abstract.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "ui/grids/file_grid.h"
#include "ui/view/file_list_export.h"
#include "ui/view/item_kind.h"
#include "wx+/popup_dialog.h"

#include <wx/utils.h>

namespace mrq
{
namespace
{
CsvCellKind getCellKind(CsvGrid grid, int32_t columnType)
{
    const auto rimType = static_cast<ColumnTypeRim>(columnType);
    return grid != CsvGrid::center && (rimType == ColumnTypeRim::path || rimType == ColumnTypeRim::extension) ? CsvCellKind::nameOrPath
                                                                                                                : CsvCellKind::plain;
}

// The path cell of a side grid in the forms that are the item's own UTF-8, its name or its relative
// path, read from the item instead of through the grid's wide text: the bytes that the grid converts.
// None for the full path, which the grid builds. The common relative path is joined in `buffer`.
template <SelectSide side>
std::optional<CsvCellValue> getPathCell(const FileSystemObject* item, ItemPathFormat format, std::string& buffer)
{
    if (format == ItemPathFormat::fullPath)
        return std::nullopt;
    if (!item || item->isEmpty<side>())
        return CsvCellValue(std::string_view());
    const std::string_view name = item->getItemName<side>().view();
    if (format == ItemPathFormat::itemName)
        return CsvCellValue(name);

    if (getItemKind(*item) == ItemKind::folder)
        return CsvCellValue(static_cast<const FolderPair*>(item)->getContainerRelPath<side>().view());
    const std::string_view parentPath = item->parent().getContainerRelPath<side>().view();
    if (parentPath.empty())
        return CsvCellValue(name);
    if (parentPath.back() == kiv::FILE_NAME_SEPARATOR || name.empty())
        buffer = kiv::toStdString(item->getRelativePath<side>()); // as kiv::appendPath joins the rare forms
    else
    {
        buffer.assign(parentPath);
        buffer += kiv::FILE_NAME_SEPARATOR;
        buffer += name;
    }
    return CsvCellValue(std::string_view(buffer));
}
}

void MainDialog::onMenuExportFileList()
{
    wxBusyCursor busy;
    const char separator = getCsvSeparatorOfLocale();

    std::vector<FolderPairDisplayPaths> folderPairs;
    for (const std::shared_ptr<BaseFolderPair>& base : comparisonResult)
        folderPairs.push_back({AbstractFileSystem::getDisplayPath(base->getAbstractPath<SelectSide::left>()),
                               AbstractFileSystem::getDisplayPath(base->getAbstractPath<SelectSide::right>())});

    const std::pair<CsvGrid, kiv::Grid*> grids[] = {{CsvGrid::left, leftGrid}, {CsvGrid::center, centerGrid}, {CsvGrid::right, rightGrid}};
    std::vector<CsvColumn> columns;
    for (const auto& [gridKind, grid] : grids)
    {
        const std::shared_ptr<kiv::GridData>& data = grid->getDataSource();
        if (!data)
            return;
        for (const int32_t type : getExportedColumns(grid->getColumnConfig(), gridKind == CsvGrid::center))
            columns.push_back({gridKind, type, data->getColumnLabel(static_cast<kiv::ColumnType>(type)), getCellKind(gridKind, type)});
    }
    const std::string head = getCsvHead(separator, kiv::translate(L"Folder Pairs"), folderPairs, columns);

    try
    {
        tempFileBuffer.createTempFolder();
        const PathString filePath = kiv::appendPath(tempFileBuffer.getFolderPath(), getExportFileName(getJobNames(), kiv::generateTempNameTag()));

        const kiv::GridData* const gridData[] = {leftGrid->getDataSource().get(), centerGrid->getDataSource().get(),
                                                 rightGrid->getDataSource().get()};
        // the forms the grids show now; a grid of another kind gives its own texts
        const auto pathFormOf = [](const auto* data) { return data ? data->getItemPathForm() : ItemPathFormat::fullPath; };
        const ItemPathFormat leftPathForm = pathFormOf(dynamic_cast<const GridDataLeft*>(gridData[0]));
        const ItemPathFormat rightPathForm = pathFormOf(dynamic_cast<const GridDataRight*>(gridData[2]));
        const FileView& fileView = filegrid::getDataView(*centerGrid);
        std::string pathBuffer;
        writeFileList(filePath, head, centerGrid->getRowCount(), [&](size_t row, std::string& out)
        {
            const FileSystemObject* const item = fileView.getObject(row);
            appendCsvRow(out, separator, columns, [&](CsvGrid grid, int32_t columnType) -> CsvCellValue
            {
                if (static_cast<ColumnTypeRim>(columnType) == ColumnTypeRim::path && grid != CsvGrid::center)
                    if (std::optional<CsvCellValue> path =
                            grid == CsvGrid::left ? getPathCell<SelectSide::left>(item, leftPathForm, pathBuffer)
                                                  : getPathCell<SelectSide::right>(item, rightPathForm, pathBuffer))
                        return std::move(*path);
                return gridData[static_cast<size_t>(grid)]->getValue(row, static_cast<kiv::ColumnType>(columnType));
            });
        });

        kiv::openWithDefaultApp(filePath);
        showTemporaryStatus(kiv::translate(L"File list exported"));
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
    }
    catch (const std::runtime_error& e) // no random bytes for the name
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error,
                                    kiv::PopupDialogCfg().setDetailText(kiv::utfConvert<std::wstring>(std::string(e.what()))));
    }
}
}
