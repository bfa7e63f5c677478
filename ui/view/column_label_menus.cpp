#include "ui/view/column_label_menus.h"

#include "kiv/i18n.h"

#include <algorithm>

namespace mrq
{
namespace
{
using kiv::translate;
using Kind = LabelMenuEntry::Kind;

constexpr kiv::ColumnType pathColumn = static_cast<kiv::ColumnType>(ColumnTypeRim::path);

LabelMenuEntry separator() { return {Kind::separator}; }

LabelMenuEntry entry(Kind kind, std::wstring label, bool checked, bool enabled, LabelMenuCommand command, int32_t value = 0)
{
    LabelMenuEntry e;
    e.kind = kind;
    e.label = std::move(label);
    e.checked = checked;
    e.enabled = enabled;
    e.command = command;
    e.value = value;
    return e;
}
}

std::vector<LabelMenuEntry> getCenterLabelMenu(bool actionView)
{
    // Check items: the view in force is shown also where GTK hides menu pictures.
    return {entry(Kind::check, translate(L"Difference") + (actionView ? L"\tF11" : L""), !actionView, true, LabelMenuCommand::setViewType, 0),
            entry(Kind::check, translate(L"Action") + (actionView ? L"" : L"\tF11"), actionView, true, LabelMenuCommand::setViewType, 1)};
}

std::vector<LabelMenuEntry> getSideLabelMenu(const SideLabelMenuState& state)
{
    std::vector<LabelMenuEntry> menu;
    for (const kiv::ColumnAttribute& column : state.columns)
        menu.push_back(entry(Kind::check, state.columnLabel(column.type), column.visible, column.type != pathColumn, LabelMenuCommand::toggleColumn,
                             static_cast<int32_t>(column.type)));
    menu.push_back(separator());

    const std::pair<ItemPathFormat, const wchar_t*> formats[] = {
        {ItemPathFormat::itemName, L"Item name"}, {ItemPathFormat::relativePath, L"Relative path"}, {ItemPathFormat::fullPath, L"Full path"}};
    for (const auto& [format, label] : formats)
        menu.push_back(entry(Kind::radio, translate(label), state.itemPathFormat == format, true, LabelMenuCommand::setItemPathFormat,
                             static_cast<int32_t>(format)));
    menu.push_back(separator());

    menu.push_back(entry(Kind::check, translate(L"Show icons:"), state.showIcons, true, LabelMenuCommand::toggleIcons));
    const std::pair<GridIconSize, const wchar_t*> sizes[] = {{GridIconSize::small, L"Small"}, {GridIconSize::medium, L"Medium"}, {GridIconSize::large, L"Large"}};
    for (const auto& [size, label] : sizes)
        menu.push_back(entry(Kind::radio, L"    " + translate(label), state.iconSize == size, state.showIcons, LabelMenuCommand::setIconSize,
                             static_cast<int32_t>(size)));
    menu.push_back(separator());

    LabelMenuEntry reset = entry(Kind::item, translate(L"&Default"), false, true, LabelMenuCommand::resetToDefaults);
    reset.imageName = "reset_sicon";
    menu.push_back(reset);
    menu.push_back(separator());
    menu.push_back(entry(Kind::item, translate(L"Select time span..."), false, true, LabelMenuCommand::selectTimeSpan));
    return menu;
}
}
