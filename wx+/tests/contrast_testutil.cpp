#include "wx+/tests/contrast_testutil.h"

#include "wx+/color_tools.h"
#include "wx+/grid.h"
#include "wx+/picture_contrast.h"

#include <gtk/gtk.h>

#include <cmath>
#include <sstream>

namespace kiv::test
{
namespace
{
std::string describeColour(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }

std::string describeRatio(double ratio)
{
    std::ostringstream out;
    out.precision(3);
    out << ratio << ":1";
    return out.str();
}

// A grid is known to the user by its column headers, not by its window name.
std::string describeGrid(const Grid& grid)
{
    std::string labels;
    for (const ColumnAttribute& column : grid.getColumnConfig())
        if (column.visible)
            labels += (labels.empty() ? "" : ", ") + wxString(grid.getDataSource()->getColumnLabel(column.type)).utf8_string();
    return "grid [" + labels + ']';
}

void collectFaintGridContent(wxWindow& window, std::vector<std::string>& faults)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        if (auto* grid = dynamic_cast<Grid*>(child); grid && grid->getDataSource())
        {
            const GridData& data = *grid->getDataSource();
            const RowRange rows = grid->getVisibleRows(wxRect(wxPoint(0, 0), grid->getCellArea().GetClientSize()));
            for (size_t row = rows.first; row < rows.end; ++row)
            {
                const std::string where = describeGrid(*grid) + " row " + std::to_string(row) + ": ";
                for (const auto& [text, back] : data.getTextColours(row))
                    if (const double ratio = getContrastRatio(text, back); ratio < minTextContrast)
                        faults.push_back(where + "text " + describeColour(text) + " on " + describeColour(back) + " reads at " + describeRatio(ratio) +
                                         ", below " + describeRatio(minTextContrast));
                for (const GridData::PictureOnColour& picture : data.getPictures(row))
                    if (const std::optional<double> ratio = getOutlineContrast(picture.picture, picture.background); ratio && *ratio < minPictureContrast)
                        faults.push_back(where + "picture \"" + picture.name + "\" on " + describeColour(picture.background) + " reads at " +
                                         describeRatio(*ratio) + ", below " + describeRatio(minPictureContrast));
            }
        }
        collectFaintGridContent(*child, faults);
    }
}
}

std::vector<std::string> findFaintGridContent(wxWindow& window)
{
    std::vector<std::string> faults;
    collectFaintGridContent(window, faults);
    return faults;
}

wxColour getDrawnTextColour(wxWindow& control)
{
    GtkWidget* widget = control.GetHandle();
    if (GTK_IS_BIN(widget) && gtk_bin_get_child(GTK_BIN(widget)))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    GdkRGBA rgba{};
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &rgba);
    const auto channel = [](double value) { return static_cast<unsigned char>(std::lround(255 * value)); };
    return {channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
}
}
