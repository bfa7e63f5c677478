#include "wx+/tests/contrast_testutil.h"

#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/grid.h"
#include "wx+/picture_contrast.h"
#include "wx+/shown_pictures.h"
#include "wx+/tests/gui_testutil.h"

#include <gtk/gtk.h>

#include <wx/anybutton.h>
#include <wx/aui/framemanager.h> // before dockart.h, which it declares nothing for
#include <wx/aui/dockart.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

namespace kiv::test
{
namespace
{
std::string describeColour(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

std::string describeRatio(double ratio)
{
    std::ostringstream out;
    out.precision(3);
    out << ratio << ":1";
    return out.str();
}

// The end of a fault's line: " reads at 1.07:1, below 4.5:1".
std::string readsBelow(double ratio, double least)
{
    return " reads at " + describeRatio(ratio) + ", below " + describeRatio(least);
}

// In the dark theme, what the program draws on a colour of its own brighter than the theme's text:
// it glares among the dark windows however well it reads.
bool isLightBlock(const wxColour& back, const wxColour& text = getSysColor(wxSYS_COLOUR_WINDOWTEXT))
{
    return isDarkAppearance() && relativeLuminance(back) > relativeLuminance(text);
}

// What is wrong with a text on its background, if anything: too little contrast, or dark text on a
// light block.
std::optional<std::string> textFault(const wxColour& text, const wxColour& back)
{
    const std::string colours = "text " + describeColour(text) + " on " + describeColour(back);
    if (const double ratio = getContrastRatio(text, back); ratio < minTextContrast)
        return colours + readsBelow(ratio, minTextContrast);
    if (isLightBlock(back, text))
        return colours + ": a light block in the dark theme";
    return std::nullopt;
}

std::string className(const wxWindow& window)
{
    return wxString(window.GetClassInfo()->GetClassName()).utf8_string();
}

std::string describe(const wxWindow& window)
{
    return className(window) + " \"" + window.GetLabel().utf8_string().substr(0, 40) + '"';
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

// In the style's normal state: neither the focus of the window nor the pointer changes what is read.
wxColour gtkTextColour(wxWindow& window)
{
    GtkStyleContext* style = gtk_widget_get_style_context(window.GetHandle());
    gtk_style_context_save(style);
    gtk_style_context_set_state(style, GTK_STATE_FLAG_NORMAL);
    GdkRGBA rgba{};
    gtk_style_context_get_color(style, GTK_STATE_FLAG_NORMAL, &rgba);
    gtk_style_context_restore(style);
    const auto channel = [](double value) { return static_cast<unsigned char>(value * 255 + 0.5); };
    return wxColour(channel(rgba.red), channel(rgba.green), channel(rgba.blue), channel(rgba.alpha));
}

// What is painted behind the window: the colour of the nearest window that has one of its own, else
// the default its parent paints with. GTK paints a panel without a colour of its own not at all: in a
// window whose panes a docking manager lays out, what shows there is the manager's background.
wxColour backgroundBehind(const wxWindow& window)
{
    for (const wxWindow* holder = &window; holder; holder = holder->GetParent())
    {
        if (holder->UseBgCol())
            return holder->GetBackgroundColour();
        if (holder->IsTopLevel())
        {
            if (wxAuiManager* docking = wxAuiManager::GetManager(const_cast<wxWindow*>(holder)); docking && docking->GetArtProvider())
                return docking->GetArtProvider()->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
            break;
        }
    }
    return window.IsTopLevel() || !window.GetParent() ? window.GetBackgroundColour() : window.GetParent()->GetBackgroundColour();
}

// A text the toolkit draws on a background the program may have set. Buttons draw their own face:
// with colours of the program's both are known, with GTK's both come from one theme, and a face
// made as a picture is no text.
bool showsText(const wxWindow& window)
{
    if (window.GetLabel().empty())
        return false;
    if (auto* button = dynamic_cast<const wxAnyButton*>(&window))
        return !button->GetBitmapLabel().IsOk() && window.UseBgCol();
    return dynamic_cast<const wxStaticText*>(&window) || dynamic_cast<const wxCheckBox*>(&window) || dynamic_cast<const wxRadioButton*>(&window) ||
           dynamic_cast<const wxHyperlinkCtrl*>(&window);
}

// The rows on screen of each shown grid below root that has data.
void forEachVisibleGridRow(wxWindow& root, const std::function<void(const Grid& grid, size_t row)>& visit)
{
    forEachShownWindow(root, [&](wxWindow& window) {
        if (auto* grid = dynamic_cast<Grid*>(&window); grid && grid->getDataSource())
        {
            const RowRange rows = grid->getVisibleRows(wxRect(wxPoint(0, 0), grid->getCellArea().GetClientSize()));
            for (size_t row = rows.first; row < rows.end; ++row)
                visit(*grid, row);
        }
    });
}
}

void collectFaintGridTexts(wxWindow& root, std::vector<std::string>& faults)
{
    forEachVisibleGridRow(root, [&](const Grid& grid, size_t row) {
        for (const auto& [text, back] : grid.getDataSource()->getTextColours(row))
            if (const std::optional<std::string> fault = textFault(text, back))
                faults.push_back(describeGrid(grid) + " row " + std::to_string(row) + ": " + *fault);
    });
}

void collectFaintGridPictures(wxWindow& root, std::vector<std::string>& faults)
{
    forEachVisibleGridRow(root, [&](const Grid& grid, size_t row) {
        for (const GridData::PictureOnColour& picture : grid.getDataSource()->getPictures(row))
            if (const std::optional<double> ratio = getOutlineContrast(picture.picture, picture.background); ratio && *ratio < minPictureContrast)
                faults.push_back(describeGrid(grid) + " row " + std::to_string(row) + ": picture \"" + picture.name + "\" on " +
                                 describeColour(picture.background) + readsBelow(*ratio, minPictureContrast));
    });
}

namespace
{
// GTK draws a button's face in its theme, as the face colour the program asks for is; a colour of the
// program's own replaces it.
wxColour buttonFace(const wxWindow& button)
{
    return button.UseBgCol() ? button.GetBackgroundColour() : getSysColor(wxSYS_COLOUR_BTNFACE);
}

// Where the control's own picture lies.
wxColour pictureBackground(const wxWindow& window)
{
    return dynamic_cast<const wxAnyButton*>(&window) ? buttonFace(window) : backgroundBehind(window);
}

std::vector<PictureOnColour> picturesShownBy(const wxWindow& window)
{
    if (const ShownPictures* told = getShownPictures(window))
    {
        std::vector<PictureOnColour> pictures = told->pictures;
        for (PictureOnColour& picture : pictures)
            if (!picture.background.IsOk())
                picture.background = pictureBackground(window);
        return pictures;
    }
    wxBitmap bitmap;
    if (auto* control = dynamic_cast<const wxStaticBitmap*>(&window))
        bitmap = control->GetBitmap();
    else if (auto* button = dynamic_cast<const wxAnyButton*>(&window))
        bitmap = button->GetBitmapLabel();
    if (!bitmap.IsOk())
        return {};
    return {{"", bitmap.ConvertToImage(), pictureBackground(window)}};
}

// A picture without a name is known by the control's tooltip.
std::string describePicture(const wxWindow& window, const PictureOnColour& shown)
{
    std::string text = describe(window);
    if (const wxString tip = window.GetToolTipText(); !tip.empty())
        text += " (tooltip \"" + tip.utf8_string().substr(0, 40) + "\")";
    return text + " in " + describe(*window.GetParent()) + ": picture" + (shown.name.empty() ? "" : " \"" + shown.name + '"');
}
}

void collectFaintControlPictures(wxWindow& root, std::vector<std::string>& faults)
{
    forEachShownWindow(root, [&](wxWindow& window) {
        if (!window.IsEnabled()) // the picture of a switched-off control is greyed on purpose
            return;
        for (const PictureOnColour& shown : picturesShownBy(window))
            if (const std::optional<double> ratio = getOutlineContrast(shown.picture, shown.background); ratio && *ratio < minPictureContrast)
                faults.push_back(describePicture(window, shown) + " on " + describeColour(shown.background) + readsBelow(*ratio, minPictureContrast));
            else if (isLightBlock(shown.background))
                faults.push_back(describePicture(window, shown) + " on " + describeColour(shown.background) + ": a light block in the dark theme");
    });
}

void collectFaintCaptions(wxWindow& root, std::vector<std::string>& faults)
{
    const auto collect = [&](wxWindow& window) {
        wxAuiManager* docking = wxAuiManager::GetManager(&window);
        if (!docking || docking->GetManagedWindow() != &window || !docking->GetArtProvider())
            return;
        wxAuiDockArt& art = *docking->GetArtProvider();
        std::vector<std::array<int, 3>> bars{
            {wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR}};
        if (docking->GetFlags() & wxAUI_MGR_ALLOW_ACTIVE_PANE)
            bars.push_back({wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR});
        wxAuiPaneInfoArray& panes = docking->GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (const wxAuiPaneInfo& pane = panes.Item(i); pane.IsShown() && pane.HasCaption())
                for (const auto& [text, start, end] : bars)
                    for (const int back : {start, end})
                        if (const std::optional<std::string> fault = textFault(art.GetColour(text), art.GetColour(back)))
                            faults.push_back("caption \"" + pane.caption.utf8_string() + "\" of " + describe(window) + ": " + *fault);
    };
    collect(root);
    forEachShownWindow(root, collect);
}

wxColour getDrawnTextColour(wxWindow& control)
{
    return control.UseForegroundColour() ? control.GetForegroundColour() : gtkTextColour(control);
}

void collectFaintControlTexts(wxWindow& root, std::vector<std::string>& faults)
{
    forEachShownWindow(root, [&](wxWindow& window) {
        if (!showsText(window))
            return;
        if (const std::optional<std::string> fault = textFault(getDrawnTextColour(window), backgroundBehind(window)))
            faults.push_back(describe(window) + " in " + describe(*window.GetParent()) + ": " + *fault);
    });
}

void collectMarksPaintedOver(wxWindow& root, std::vector<std::string>& faults)
{
    forEachShownWindow(root, [&](wxWindow& window) {
        if ((dynamic_cast<const wxCheckBox*>(&window) || dynamic_cast<const wxRadioButton*>(&window)) && window.UseBgCol())
            faults.push_back(describe(window) + " in " + describe(*window.GetParent()) + ": a background of its own, " +
                             describeColour(window.GetBackgroundColour()) + ", painted over the fill of its mark");
    });
}

void collectFramesOfTheFirstTheme(wxWindow& root, std::vector<std::string>& faults)
{
    forEachShownWindow(root, [&](wxWindow& window) {
        const long border = window.GetWindowStyleFlag() & wxBORDER_MASK;
        if (!dynamic_cast<const wxControl*>(&window) && (border == wxBORDER_SUNKEN || border == wxBORDER_RAISED || border == wxBORDER_THEME))
            faults.push_back(describe(window) + " in " + describe(*window.GetParent()) + ": a border the toolkit draws in the first theme's colour");
    });
}

std::vector<std::string> describeColours(wxWindow& root)
{
    std::vector<std::string> lines;
    forEachShownWindow(root, [&](wxWindow& window) {
        lines.push_back(describe(window) + ": text " + describeColour(getDrawnTextColour(window)) + " on " +
                        describeColour(showsText(window) ? backgroundBehind(window) : window.GetBackgroundColour()));
    });
    return lines;
}

DesktopGtkTheme::DesktopGtkTheme()
{
    if (const char* fixed = std::getenv("GTK_THEME"))
        fixedTheme_ = fixed;
    const std::string name = fixedTheme_.substr(0, fixedTheme_.find(':'));
    ::unsetenv("GTK_THEME");
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", name.empty() ? "Adwaita" : name.c_str(), nullptr);
}

DesktopGtkTheme::~DesktopGtkTheme()
{
    if (!fixedTheme_.empty())
        ::setenv("GTK_THEME", fixedTheme_.c_str(), 1);
    g_object_notify(G_OBJECT(gtk_settings_get_default()), "gtk-theme-name"); // GTK reads the variable again
}
}
