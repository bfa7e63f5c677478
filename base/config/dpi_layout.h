// The main window's layout as the global settings keep it, one per display scale: window and progress
// dialog sizes, the docked panels, and the columns of the four grids with their defaults. Reading never
// throws: what is missing or unreadable is recorded in the binding's log and keeps its default; a
// "Layout" without "Scale" is left out, a column with an unreadable attribute too.
//
//   Scale "125%" => key 125        Scale "125" => key 0        two layouts of one scale => the first wins
//   factor 1.5: default file grid columns => Path -120 stretched, Ext 90 hidden, Date 172 hidden, Size 120
#pragma once

#include "base/column_types.h"
#include "base/settings_enums.h"
#include "kiv/window_layout.h"
#include "base/config/settings_schema.h"
#include "kiv/xml_bind.h"

#include <map>
#include <string>
#include <vector>

namespace mrq
{
template <class ColumnType>
struct ColumnAttrib
{
    ColumnType type{};
    int offset = 0;
    int stretch = 0;
    bool visible = false;

    bool operator==(const ColumnAttrib&) const = default;
};
using ColAttribCfg = ColumnAttrib<ColumnTypeCfg>;
using ColAttribTree = ColumnAttrib<ColumnTypeTree>;
using ColAttribRim = ColumnAttrib<ColumnTypeRim>;

// At the current display scale (kiv::getDpiScaleFactor).
std::vector<ColAttribCfg> getCfgGridDefaultColAttribs();
std::vector<ColAttribTree> getOverviewDefaultColAttribs();
std::vector<ColAttribRim> getFileGridDefaultColAttribs();

struct ProgressDialogLayout
{
    int width = 0;
    int height = 0;
    bool isMaximized = false;

    bool operator==(const ProgressDialogLayout&) const = default;
};

struct DpiLayout
{
    kiv::WindowLayout::Rect mainWindow;
    ProgressDialogLayout progressDlg;
    std::wstring panelLayout; // the pane manager's own description
    std::vector<ColAttribCfg> configColumnAttribs = getCfgGridDefaultColAttribs();
    std::vector<ColAttribTree> overviewColumnAttribs = getOverviewDefaultColAttribs();
    std::vector<ColAttribRim> fileColumnAttribsLeft = getFileGridDefaultColAttribs();
    std::vector<ColAttribRim> fileColumnAttribsRight = getFileGridDefaultColAttribs();

    bool operator==(const DpiLayout&) const = default;
};

// Keyed by display scale in percent; ordered, so that a file is written the same way every time.
using DpiLayouts = std::map<int, DpiLayout>;

// The attributes of a progress dialog's layout: "Width", "Height", "Maximized".
const SettingsSchema<ProgressDialogLayout>& progressDialogSchema();
// Format 25 and older: the main window's "Width", "Height", "PosX", "PosY" and "Maximized", all required.
const SettingsSchema<kiv::WindowLayout::Rect>& mainWindowOfFormat25Schema();

// A column list on the element given: one "Item" per column with "Type", "Visible", "Width", "Stretch";
// a column that cannot be read whole is left out, and the list element is then recorded once.
template <class ColumnType>
SettingField<DpiLayout> columnItems(std::vector<ColumnAttrib<ColumnType>> DpiLayout::* columns);

void writeDpiLayouts(const DpiLayouts& layouts, const kiv::XmlOut& dpiLayoutsOut);
void readDpiLayouts(const kiv::XmlIn& dpiLayoutsIn, int formatVersion, DpiLayouts& layouts);
}
