#include "base/config/dpi_layout.h"

#include "base/config/config_file.h"
#include "kiv/dpi_scale.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
using kiv::dipToPixels;

template <class ColumnType>
void writeColumnList(const std::vector<ColumnAttrib<ColumnType>>& columns, const kiv::XmlOut& out)
{
    for (const ColumnAttrib<ColumnType>& column : columns)
    {
        const kiv::XmlOut item = out.addChild("Item");
        item.writeAttribute("Type", column.type);
        item.writeAttribute("Visible", column.visible);
        item.writeAttribute("Width", column.offset);
        item.writeAttribute("Stretch", column.stretch);
    }
}

template <class T>
bool readAttributeQuietly(const kiv::XmlElement& element, std::string_view name, T& value)
{
    using kiv::readText;
    const std::string* text = element.getAttribute(name);
    return text && readText(*text, value);
}

// A column that cannot be read whole is left out; the list element is then recorded once.
template <class ColumnType>
bool readColumnList(const kiv::XmlIn& in, std::vector<ColumnAttrib<ColumnType>>& columns)
{
    if (!in.get())
    {
        in.logFailedElement(in.path());
        return false;
    }
    columns.clear();
    bool allRead = true;
    for (const kiv::XmlElement& item : in.get()->children())
    {
        ColumnAttrib<ColumnType> column;
        if (readAttributeQuietly(item, "Type", column.type) && readAttributeQuietly(item, "Visible", column.visible) &&
            readAttributeQuietly(item, "Width", column.offset) && readAttributeQuietly(item, "Stretch", column.stretch))
            columns.push_back(column);
        else
            allRead = false;
    }
    if (!allRead)
        in.logFailedElement(in.path());
    return allRead;
}
}

std::vector<ColAttribCfg> getCfgGridDefaultColAttribs()
{
    return {
        {ColumnTypeCfg::name, -(dipToPixels(42) + dipToPixels(65)), 1, true},
        {ColumnTypeCfg::lastSync, dipToPixels(65), 0, true},
        {ColumnTypeCfg::lastLog, dipToPixels(42), 0, true},
    };
}

std::vector<ColAttribTree> getOverviewDefaultColAttribs()
{
    return {
        {ColumnTypeTree::folder, -2 * dipToPixels(60), 1, true},
        {ColumnTypeTree::itemCount, dipToPixels(60), 0, true},
        {ColumnTypeTree::bytes, dipToPixels(60), 0, true},
    };
}

std::vector<ColAttribRim> getFileGridDefaultColAttribs()
{
    return {
        {ColumnTypeRim::path, -dipToPixels(80), 1, true},
        {ColumnTypeRim::extension, dipToPixels(60), 0, false},
        {ColumnTypeRim::date, dipToPixels(115), 0, false},
        {ColumnTypeRim::size, dipToPixels(80), 0, true},
    };
}

void writeColumns(const std::vector<ColAttribCfg>& columns, const kiv::XmlOut& out) { writeColumnList(columns, out); }
void writeColumns(const std::vector<ColAttribTree>& columns, const kiv::XmlOut& out) { writeColumnList(columns, out); }
void writeColumns(const std::vector<ColAttribRim>& columns, const kiv::XmlOut& out) { writeColumnList(columns, out); }
bool readColumns(const kiv::XmlIn& in, std::vector<ColAttribCfg>& columns) { return readColumnList(in, columns); }
bool readColumns(const kiv::XmlIn& in, std::vector<ColAttribTree>& columns) { return readColumnList(in, columns); }
bool readColumns(const kiv::XmlIn& in, std::vector<ColAttribRim>& columns) { return readColumnList(in, columns); }

void writeDpiLayouts(const DpiLayouts& layouts, const kiv::XmlOut& dpiLayoutsOut)
{
    for (const auto& [scalePercent, layout] : layouts)
    {
        const kiv::XmlOut out = dpiLayoutsOut.addChild("Layout");
        out.writeAttribute("Scale", kiv::numberTo<std::string>(scalePercent) + '%');

        const kiv::XmlOut mainWindow = out.child("MainWindow");
        mainWindow.writeAttribute("Width", layout.mainWindow.width);
        mainWindow.writeAttribute("Height", layout.mainWindow.height);
        if (layout.mainWindow.position)
        {
            mainWindow.writeAttribute("PosX", layout.mainWindow.position->x);
            mainWindow.writeAttribute("PosY", layout.mainWindow.position->y);
        }
        mainWindow.writeAttribute("Maximized", layout.mainWindow.isMaximized);

        const kiv::XmlOut progress = out.child("ProgressDialog");
        progress.writeAttribute("Width", layout.progressDlg.width);
        progress.writeAttribute("Height", layout.progressDlg.height);
        progress.writeAttribute("Maximized", layout.progressDlg.isMaximized);

        out.child("Panels").writeValue(layout.panelLayout);
        writeColumns(layout.configColumnAttribs, out.child("ConfigPanel"));
        writeColumns(layout.overviewColumnAttribs, out.child("OverviewPanel"));
        writeColumns(layout.fileColumnAttribsLeft, out.child("FilePanelLeft"));
        writeColumns(layout.fileColumnAttribsRight, out.child("FilePanelRight"));
    }
}

void readDpiLayout(const kiv::XmlIn& layoutIn, int formatVersion, DpiLayouts& layouts)
{
    std::string scaleText;
    if (!layoutIn.readAttribute("Scale", scaleText))
        return;
    const size_t percentSign = scaleText.rfind('%');
    const int scalePercent = percentSign == std::string::npos ? 0 : kiv::stringTo<int>(std::string_view(scaleText).substr(0, percentSign));

    DpiLayout layout;
    const kiv::XmlIn progress = layoutIn.child("ProgressDialog");
    kiv::XmlIn panelsIn = layoutIn.child("Panels");
    kiv::XmlIn columnsParent = layoutIn;
    if (formatVersion >= 26)
    {
        const kiv::XmlIn mainWindow = layoutIn.child("MainWindow");
        mainWindow.readAttribute("Width", layout.mainWindow.width);
        mainWindow.readAttribute("Height", layout.mainWindow.height);
        if (mainWindow.hasAttribute("PosX") && mainWindow.hasAttribute("PosY"))
        {
            kiv::WindowLayout::Position position;
            mainWindow.readAttribute("PosX", position.x);
            mainWindow.readAttribute("PosY", position.y);
            layout.mainWindow.position = position;
        }
        mainWindow.readAttribute("Maximized", layout.mainWindow.isMaximized);
    }
    else
    {
        const kiv::XmlIn mainDialog = layoutIn.child("MainDialog");
        mainDialog.readAttribute("Width", layout.mainWindow.width);
        mainDialog.readAttribute("Height", layout.mainWindow.height);
        kiv::WindowLayout::Position position;
        mainDialog.readAttribute("PosX", position.x);
        mainDialog.readAttribute("PosY", position.y);
        layout.mainWindow.position = position;
        mainDialog.readAttribute("Maximized", layout.mainWindow.isMaximized);
        panelsIn = mainDialog.child("PanelLayout");
        columnsParent = mainDialog;
    }
    progress.readAttribute("Width", layout.progressDlg.width);
    progress.readAttribute("Height", layout.progressDlg.height);
    progress.readAttribute("Maximized", layout.progressDlg.isMaximized);
    panelsIn.readValue(layout.panelLayout);
    readColumns(columnsParent.child("ConfigPanel"), layout.configColumnAttribs);
    readColumns(columnsParent.child("OverviewPanel"), layout.overviewColumnAttribs);
    readColumns(columnsParent.child("FilePanelLeft"), layout.fileColumnAttribsLeft);
    readColumns(columnsParent.child("FilePanelRight"), layout.fileColumnAttribsRight);

    layouts.emplace(scalePercent, std::move(layout)); // the first layout of a scale wins
}

void readDpiLayouts(const kiv::XmlIn& dpiLayoutsIn, int formatVersion, DpiLayouts& layouts)
{
    dpiLayoutsIn.readList([&](const kiv::XmlIn& layoutIn) { readDpiLayout(layoutIn, formatVersion, layouts); });
}
}
