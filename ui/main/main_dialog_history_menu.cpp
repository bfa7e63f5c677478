// The configuration history's menus: colours, the file manager, rename, hide and delete for the selected
// entries; the columns and the highlight age on the column labels.
#include "ui/main/main_dialog.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "ui/dialogs/cfg_highlight_dlg.h"
#include "ui/grids/cfg_grid.h"
#include "ui/main/history_color_dialog.h"
#include "ui/view/config_history_rules.h"
#include "wx+/color_theme.h"
#include "wx+/context_menu.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/popup_dialog.h"

namespace mrq
{
namespace
{
// Takes one snapshot of the history grid's selection and builds the row menu from it: the row
// records decide which commands are enabled, the first entry gives the colour dialog its start and
// the file manager its path. The colour commands carry their own copy of the selected paths, while
// rename, hide and delete are handed on to the window's methods without any. The label menu
// ignores the selection and reads or replaces the grid's column configuration and overdue days.
wxColour toWxColour(const RgbColor& color)
{
    return {color.red, color.green, color.blue};
}

// One fixed grey in either appearance, so a swatch keeps an outline even where its colour equals
// the menu's background.
const wxColour swatchBorder(221, 221, 221);

// Without a colour the swatch shows the system's window background, which stands for "no colour".
wxImage makeColorSwatch(int side, const std::optional<RgbColor>& color)
{
    return kiv::createRectangleImage({side, side}, color ? toWxColour(*color) : kiv::getSysColor(wxSYS_COLOUR_WINDOW), swatchBorder,
                                     kiv::dipToPixels(1));
}

// The mark uses the system's window text colour because the swatch behind it has the window
// background, so the two contrast in a light and a dark appearance.
wxImage makeOtherColorSwatch(int side, const wxFont& font)
{
    const wxImage back = makeColorSwatch(side, std::nullopt);
    const wxImage mark = kiv::renderTextToImage(L"?", font.Bold(), kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT));
    return kiv::overlayImage(back, mark, wxALIGN_CENTER);
}

struct SelectedEntries
{
    // Can be shorter than rows: three selected rows of which one has no entry give three rows but
    // two paths, so the two must not be matched by index.
    std::vector<PathString> filePaths;
    std::vector<SelectedHistoryEntry> rows; // one per selected row, also beyond the entries
    std::optional<RgbColor> firstColor;
    std::optional<PathString> firstFilePath;
};

SelectedEntries getSelectedEntries(kiv::Grid& grid)
{
    SelectedEntries selected;
    const ConfigView& view = cfggrid::getDataView(grid);
    for (const size_t row : grid.getSelectedRows())
    {
        const ConfigView::Details* details = view.getRow(row);
        // Holds for the first selected row alone, as the push below ends it, so this test has to
        // come before that push. If that row has no entry, the first colour and path stay empty
        // whatever the later rows hold.
        if (selected.rows.empty() && details)
        {
            selected.firstColor = details->cfgItem.backColor;
            selected.firstFilePath = details->cfgItem.cfgFilePath;
        }
        // The null test comes first in the second value too, since a row without an entry has no
        // details to read.
        selected.rows.push_back({details != nullptr, details && details->isLastRunCfg});
        if (details)
            selected.filePaths.push_back(details->cfgItem.cfgFilePath);
    }
    return selected;
}

std::vector<std::optional<RgbColor>> getColorsByLastUse(const ConfigView& view)
{
    std::vector<std::optional<RgbColor>> colors;
    // Entries without a colour and repeated colours are passed on as they are; the list keeps the
    // view's order of last use.
    for (const ConfigFileItem& item : view.getItemsByLastUse())
        colors.push_back(item.backColor);
    return colors;
}
}

void MainDialog::onCfgGridContext(kiv::GridContextMenuEvent& event)
{
    kiv::Grid& grid = *configHistoryGrid;
    const SelectedEntries selected = getSelectedEntries(grid);
    const HistoryRowMenuState state = getHistoryRowMenuState(selected.rows);
    const bool dark = kiv::isDarkAppearance();
    const std::vector<BackColorChoice> choices = getBackColorChoices(dark, getColorsByLastUse(cfggrid::getDataView(grid)));

    // The paths are copied into the command, so a colour goes to the entries selected when the
    // menu was built. The last argument of setBackColor tells a lasting colour (false) from a
    // preview (true).
    const auto applyBackColor = [this, filePaths = selected.filePaths](const std::optional<RgbColor>& color)
    {
        cfggrid::getDataView(*configHistoryGrid).setBackColor(filePaths, color, false);
        cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, false);
    };

    // Refers to the selection and the choices of the enclosing method instead of copying them, so
    // this command may only run before that method returns, while the menu is up.
    const auto chooseOtherColor = [this, &selected, &choices, dark, applyBackColor]
    {
        const auto preview = [this, filePaths = selected.filePaths](const std::optional<RgbColor>& color)
        {
            // A preview only repaints; the grid's rows and selection stay as they are until a
            // colour is applied.
            cfggrid::getDataView(*configHistoryGrid).setBackColor(filePaths, color, true);
            configHistoryGrid->Refresh();
        };
        HistoryColorDialog dialog(this, getColorDialogStart(dark, selected.firstColor), getCustomColorsForDialog(choices),
                                  [&](const RgbColor& color) { preview(color); });
        if (dialog.ShowModal() == wxID_OK)
            applyBackColor(dialog.getColor()); // drops the preview as well
        else
            preview(std::nullopt); // entries that went meanwhile are not there to clear
    };

    const int swatchSide = GetCharHeight();
    kiv::ContextMenu colorMenu;
    for (const BackColorChoice& choice : choices)
        colorMenu.addItem(choice.label, [applyBackColor, color = choice.color] { applyBackColor(color); },
                          makeColorSwatch(swatchSide, choice.color), state.anySelected);
    // Gets no enabled state of its own: with nothing selected the whole submenu is disabled below.
    colorMenu.addItem(kiv::translate(L"Different color..."), chooseOtherColor, makeOtherColorSwatch(swatchSide, GetFont()));

    kiv::ContextMenu menu;
    menu.addSubmenu(kiv::translate(L"Background color"), colorMenu, kiv::loadImage("color", kiv::dipToPixels(16)), state.anySelected);
    menu.addSeparator();
    menu.addItem(kiv::translate(L"Show in file manager"),
                 [this, filePath = selected.firstFilePath]
                 {
                     // The item is enabled by the selection as a whole, but the path comes from
                     // the first selected row and may be empty.
                     if (!filePath)
                         return;
                     try
                     {
                         kiv::showInExplorer(*filePath);
                     }
                     catch (const kiv::FileError& e)
                     {
                         kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
                     }
                 },
                 fileManagerMenuIcon(), state.anySelected);
    menu.addSeparator();
    // The key's name is appended after the translation, so translated texts need not contain it.
    menu.addItem(kiv::translate(L"&Rename") + L"\tF2", [this] { renameSelectedCfgHistoryItem(); }, kiv::loadImage("rename", kiv::dipToPixels(16)),
                 state.renameEnabled);
    // False takes the entries out of the history only; the same call with true for Delete also
    // removes the files from disk.
    menu.addItem(kiv::translate(L"&Hide") + L"\tDel", [this] { removeSelectedCfgHistoryItems(false); }, wxNullImage, state.anySelected);
    menu.addItem(kiv::translate(L"&Delete") + L"\tShift+Del", [this] { removeSelectedCfgHistoryItems(true); }, recycleBinMenuIcon(),
                 state.anySelected);

    menu.popup(grid, event.mousePos_);
}

void MainDialog::onCfgGridLabelContext(kiv::GridLabelClickEvent& event)
{
    kiv::Grid& grid = *configHistoryGrid;
    kiv::ContextMenu menu;

    if (const std::shared_ptr<kiv::GridData>& dataSource = grid.getDataSource())
    {
        const std::vector<kiv::ColumnAttribute> columns = grid.getColumnConfig();
        // Each command keeps a column's index but fetches the configuration again when chosen, so
        // it toggles the current state instead of writing back the one read here.
        for (size_t i = 0; i < columns.size(); ++i)
            menu.addCheckItem(dataSource->getColumnLabel(columns[i].type),
                              [&grid, i] { grid.setColumnConfig(toggleHistoryColumn(grid.getColumnConfig(), i)); }, columns[i].visible,
                              columns[i].stretch == 0); // the stretched name column always shows
    }
    menu.addSeparator();
    menu.addItem(kiv::translate(L"&Default"), [&grid] { grid.setColumnConfig(getCfgGridDefaultColumns()); }, kiv::loadImage("reset_sicon"));

    menu.addSeparator();
    menu.addItem(kiv::translate(L"Highlight..."),
                 [this, &grid]
                 {
                     // Edited as a local value: the grid gets it back only when the dialog is
                     // accepted.
                     int overdueDays = cfggrid::getSyncOverdueDays(grid);
                     if (CfgHighlightDlg(this, overdueDays).ShowModal() == static_cast<int>(kiv::ConfirmationButton::accept))
                         cfggrid::setSyncOverdueDays(grid, overdueDays);
                 });

    // Opens at the mouse horizontally but at the top of the cells vertically, so the menu does not
    // cover the column labels.
    menu.popup(grid, {event.mousePos_.x, grid.getCellArea().GetPosition().y});
}
}
