/*
 * Describes a window layout as settings schemas built from one another, and uses them to write and
 * read the layouts of all display scales. Each scale becomes one "Layout" element, and reading
 * collects these in a map keyed by percent. Fields whose place changed with format 26 also carry
 * their former place under "MainDialog", so the format version handed to the reader decides where
 * they are looked up. The default columns are computed here too, in pixels of the current scale.
 */
#include "base/config/dpi_layout.h"

#include "base/config/settings_schema.h"
#include "kiv/dpi_scale.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
using kiv::dipToPixels;

template <class ColumnType>
const SettingsSchema<ColumnAttrib<ColumnType>>& columnSchema()
{
    using Column = ColumnAttrib<ColumnType>;
    // "Width" stores the offset, which is negative for a stretched column, so a value below zero
    // is valid here.
    static const SettingsSchema<Column> schema{
        attribute("Type", &Column::type),
        attribute("Visible", &Column::visible),
        attribute("Width", &Column::offset),
        attribute("Stretch", &Column::stretch),
    };
    return schema;
}

// Describes the same list twice: directly under the layout for format 26 and later, and inside
// "MainDialog" for older files.
template <class ColumnType>
SettingField<DpiLayout> columnList(std::string name, std::vector<ColumnAttrib<ColumnType>> DpiLayout::* columns)
{
    return child(name, columnItems(columns)).since(26, child("MainDialog", child(name, columnItems(columns))));
}

const SettingsSchema<kiv::WindowLayout::Rect>& mainWindowSchema()
{
    using Rect = kiv::WindowLayout::Rect;
    static const SettingsSchema<Rect> schema{
        attribute("Width", &Rect::width),
        attribute("Height", &Rect::height),
        custom<Rect>( // the position only as a pair
            [](const kiv::XmlIn& in, Rect& rect, const SettingsReadContext&)
            {
                // With only one of the two present, the window has no stored position and nothing
                // is recorded as unreadable.
                if (!in.hasAttribute("PosX") || !in.hasAttribute("PosY"))
                    return;
                // The position must exist before its members can be read into.
                rect.position.emplace();
                in.readAttribute("PosX", rect.position->x);
                in.readAttribute("PosY", rect.position->y);
            },
            [](const kiv::XmlOut& out, const Rect& rect, const SettingsWriteContext&)
            {
                // Writing neither attribute makes the position read back as unset.
                if (!rect.position)
                    return;
                out.writeAttribute("PosX", rect.position->x);
                out.writeAttribute("PosY", rect.position->y);
            }),
        attribute("Maximized", &Rect::isMaximized),
    };
    return schema;
}

const SettingsSchema<DpiLayout>& layoutSchema()
{
    // In the older layout the window's attributes stood on "MainDialog" itself, hence embed there
    // and nested for the current form. The panel text changed its name as well, from "PanelLayout"
    // to "Panels".
    static const SettingsSchema<DpiLayout> schema{
        nested("MainWindow", &DpiLayout::mainWindow, mainWindowSchema())
            .since(26, child("MainDialog", embed(&DpiLayout::mainWindow, mainWindowOfFormat25Schema()))),
        nested("ProgressDialog", &DpiLayout::progressDlg, progressDialogSchema()),
        element("Panels", &DpiLayout::panelLayout).since(26, child("MainDialog", element("PanelLayout", &DpiLayout::panelLayout))),
        columnList("ConfigPanel", &DpiLayout::configColumnAttribs),
        columnList("OverviewPanel", &DpiLayout::overviewColumnAttribs),
        columnList("FilePanelLeft", &DpiLayout::fileColumnAttribsLeft),
        columnList("FilePanelRight", &DpiLayout::fileColumnAttribsRight),
    };
    return schema;
}

// One "Layout": the scale as "125%" (without the sign: key 0), then the layout, which a layout without
// its scale never gets to.
struct ScaledLayout
{
    // Empty means that no scale was read, which differs from 0, the key of a scale written without
    // its sign.
    std::optional<int> scalePercent;
    DpiLayout layout;
};

struct ScaleText
{
    bool read(const std::string& text, std::optional<int>& scalePercent, const SettingsReadContext&) const
    {
        const size_t percentSign = text.rfind('%');
        // Takes what precedes the last percent sign: in "125%" it is at index 3, so "125" is
        // parsed. Text after the sign is ignored.
        scalePercent = percentSign == std::string::npos ? 0 : kiv::stringTo<int>(std::string_view(text).substr(0, percentSign));
        return true;
    }
    void write(const std::optional<int>& scalePercent, std::string& text, const SettingsWriteContext&) const
    {
        // Needs a set scale, which writeDpiLayouts gives every item.
        text = kiv::numberTo<std::string>(*scalePercent) + '%';
    }
};

const SettingsSchema<ScaledLayout>& scaledLayoutSchema()
{
    // "Scale" has to come first, because the condition on the embedded layout looks at the value
    // it has just filled in.
    static const SettingsSchema<ScaledLayout> schema{
        attribute("Scale", &ScaledLayout::scalePercent, ScaleText{}),
        embed(&ScaledLayout::layout, layoutSchema()).when([](const ScaledLayout& item) { return item.scalePercent.has_value(); }),
    };
    return schema;
}
}

template <class ColumnType>
SettingField<DpiLayout> columnItems(std::vector<ColumnAttrib<ColumnType>> DpiLayout::* columns)
{
    return records("Item", columns, columnSchema<ColumnType>(), UnreadableItem::dropAndReportList);
}
// The template's body is in this file alone, so other files can link only to the types
// instantiated here; a new column type needs a line of its own.
template SettingField<DpiLayout> columnItems(std::vector<ColAttribCfg> DpiLayout::*);
template SettingField<DpiLayout> columnItems(std::vector<ColAttribTree> DpiLayout::*);
template SettingField<DpiLayout> columnItems(std::vector<ColAttribRim> DpiLayout::*);

// The fixed columns are as wide as their bold header or a typical value ("12 days", "1,023 KB") in
// GTK's default font (DejaVu Sans, 10 points), with the cell gaps.
std::vector<ColAttribCfg> getCfgGridDefaultColAttribs()
{
    // At factor 1 the name column gets -127, the negative of 42 + 85, so the stretched column
    // leaves just the room of the two fixed ones. Both parts are scaled separately, as the columns
    // are, so rounding cannot make the sums differ.
    return {
        {ColumnTypeCfg::name, -(dipToPixels(42) + dipToPixels(85)), 1, true},
        {ColumnTypeCfg::lastSync, dipToPixels(85), 0, true},
        {ColumnTypeCfg::lastLog, dipToPixels(42), 0, true},
    };
}

std::vector<ColAttribTree> getOverviewDefaultColAttribs()
{
    // Same scheme: -(65 + 75) = -140 at factor 1.
    return {
        {ColumnTypeTree::folder, -(dipToPixels(65) + dipToPixels(75)), 1, true},
        {ColumnTypeTree::itemCount, dipToPixels(65), 0, true},
        {ColumnTypeTree::bytes, dipToPixels(75), 0, true},
    };
}

// The path's -100 allows for the size column alone, since extension and date start hidden. A
// change to the default size width or to which columns are visible has to be matched there.
std::vector<ColAttribRim> getFileGridDefaultColAttribs()
{
    // Each fixed column as wide as its bold label, the date of an ISO locale and a 2 GiB size with its
    // thousands separators take in the grid's DejaVu font, with some room for other fonts; the path
    // leaves the room of the size column shown beside it.
    return {
        {ColumnTypeRim::path, -dipToPixels(100), 1, true},
        {ColumnTypeRim::extension, dipToPixels(90), 0, false},
        {ColumnTypeRim::date, dipToPixels(145), 0, false},
        {ColumnTypeRim::size, dipToPixels(100), 0, true},
    };
}

const SettingsSchema<ProgressDialogLayout>& progressDialogSchema()
{
    static const SettingsSchema<ProgressDialogLayout> schema{
        attribute("Width", &ProgressDialogLayout::width),
        attribute("Height", &ProgressDialogLayout::height),
        attribute("Maximized", &ProgressDialogLayout::isMaximized),
    };
    return schema;
}

const SettingsSchema<kiv::WindowLayout::Rect>& mainWindowOfFormat25Schema()
{
    using Rect = kiv::WindowLayout::Rect;
    using Position = kiv::WindowLayout::Position;
    // Both coordinates are plain attributes here, so a missing one is recorded, unlike in the
    // current schema, where the pair may be absent. Declared before the schema that embeds it.
    static const SettingsSchema<Position> position{attribute("PosX", &Position::x), attribute("PosY", &Position::y)};
    static const SettingsSchema<Rect> schema{
        attribute("Width", &Rect::width),
        attribute("Height", &Rect::height),
        embed(&Rect::position, position),
        attribute("Maximized", &Rect::isMaximized),
    };
    return schema;
}

void writeDpiLayouts(const DpiLayouts& layouts, const kiv::XmlOut& dpiLayoutsOut)
{
    // The map yields its keys in ascending order, so 100 is written before 125.
    for (const auto& [scalePercent, layout] : layouts)
        writeSettings(scaledLayoutSchema(), dpiLayoutsOut.addChild("Layout"), ScaledLayout{scalePercent, layout}, {});
}

void readDpiLayouts(const kiv::XmlIn& dpiLayoutsIn, int formatVersion, DpiLayouts& layouts)
{
    // Items are handed over even if parts of them were unreadable, so a layout lacking its panels
    // still arrives with the defaults. That is why the callback has to sort out those without a
    // scale.
    readRecordItems(dpiLayoutsIn, scaledLayoutSchema(), UnreadableItem::keepAndReport, {.formatVersion = formatVersion}, [] {},
                    [&](ScaledLayout&& item, size_t, const kiv::XmlIn&)
                    {
                        // emplace leaves an existing key alone: "125" and "150" without signs both
                        // get key 0, and the second is dropped. Entries already in the map when
                        // the function is called win over the file in the same way.
                        if (item.scalePercent) // the first layout of a scale wins
                            layouts.emplace(*item.scalePercent, std::move(item.layout));
                    });
}
}
