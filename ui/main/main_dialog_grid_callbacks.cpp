// What the entries of the main window's grid and folder-pair menus do, and the comparison's password
// request.
#include "ui/main/main_dialog.h"

#include "base/model_update.h"
#include "kiv/i18n.h"
#include "ui/dialogs/password_prompt_dlg.h"
#include "ui/dialogs/time_span_dlg.h"
#include "ui/grids/file_grid.h"
#include "ui/view/run_callbacks.h"
#include "wx+/grid.h"
#include "wx+/grid_layout.h"
#include "wx+/popup_dialog.h"

#include <ctime>

namespace mrq
{
namespace
{
constexpr int acceptCode = static_cast<int>(kiv::ConfirmationButton::accept);
}

void MainDialog::toggleFileGridColumn(bool leftSide, ColumnTypeRim colType)
{
    kiv::Grid& grid = leftSide ? *leftGrid : *rightGrid;
    if (const auto config =
            kiv::toggleColumnBesideStretched(grid.getColumnConfig(), kiv::ColumnType(colType), kiv::ColumnType(ColumnTypeRim::path)))
        grid.setColumnConfig(*config);
}

void MainDialog::setItemPathFormat(bool leftSide, ItemPathFormat format)
{
    (leftSide ? globalConfig.itemPathFormatLeftGrid : globalConfig.itemPathFormatRightGrid) = format;
    filegrid::setItemPathForm(leftSide ? *leftGrid : *rightGrid, format);
}

void MainDialog::resetFileGridDefaults(bool leftSide)
{
    std::vector<kiv::ColumnAttribute> columns;
    for (const ColAttribRim& attr : getFileGridDefaultColAttribs())
        columns.push_back({kiv::ColumnType(attr.type), attr.offset, attr.stretch, attr.visible});
    (leftSide ? *leftGrid : *rightGrid).setColumnConfig(columns);

    // the factory values do not depend on the folders of the environment
    const GlobalConfig defaults{SettingsEnvironment()};
    setItemPathFormat(leftSide, leftSide ? defaults.itemPathFormatLeftGrid : defaults.itemPathFormatRightGrid);
    setIconSize(defaults.iconSize, defaults.showIcons);
}

void MainDialog::selectRowsByTimeSpan()
{
    SelectTimespanDlg dlg(this, timeSpanFrom, timeSpanTo);
    if (dlg.ShowModal() != acceptCode)
        return;
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : comparisonResult)
        setActiveByTimeRange(*baseFolder, timeSpanFrom, timeSpanTo);
    updateGui();
}

void MainDialog::addFolderPairBefore(size_t p) { insertAddFolderPair({LocalPairConfig()}, p); }

void MainDialog::moveFolderPairDown(size_t p) { moveFolderPairUp(p + 1); }

RequestPasswordFun MainDialog::makePasswordRequest(StatusHandler& handler)
{
    return makeComparisonPasswordRequest(
        [this](const std::wstring& msg, const std::wstring& lastErrorMsg, PathString& password) {
            return showPasswordPrompt(this, msg, lastErrorMsg, password) == acceptCode;
        },
        handler);
}
}
