#include "wx+/layout_helpers.h"

#include "wx+/color_theme.h"
#include "wx+/color_tools.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

namespace kiv
{
void setFontNow(wxWindow& window, const wxFont& font)
{
    window.SetFont(font);
    // GTK recomputes a widget's style, the font among it, when the window is next shown; a label
    // measures with its style's font. Deprecated since GTK 3.12 as contexts update themselves then,
    // yet the one call that brings the change in before the first show.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_invalidate(gtk_widget_get_style_context(window.GetHandle()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    window.InvalidateBestSize();
}

void setBoldFont(wxWindow& window)
{
    wxFont font = window.GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    setFontNow(window, font);
}

void setSysBackground(wxWindow& window, wxSystemColour index)
{
    window.SetBackgroundColour(getSysColor(index));
}

void setSysForeground(wxWindow& window, wxSystemColour index)
{
    window.SetForegroundColour(getSysColor(index));
}

wxColour getLinkColour(const wxColour& background)
{
    return enhanceContrast(wxColour(27, 106, 203), background, 4.5);
}

void setLinkColours(wxHyperlinkCtrl& link)
{
    const wxColour colour = getLinkColour(link.GetParent()->GetBackgroundColour());
    link.SetNormalColour(colour);
    link.SetVisitedColour(colour);
    link.SetHoverColour(colour);
    // GTK's own link button ignores the colours above and takes the theme's: its CSS says them.
    GtkWidget* widget = link.GetHandle();
    if (!widget || !GTK_IS_LINK_BUTTON(widget))
        return;
    GtkCssProvider* provider = gtk_css_provider_new();
    const std::string css = "* { color: " + colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + "; }";
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    for (GtkWidget* part : {widget, gtk_bin_get_child(GTK_BIN(widget))})
        if (part)
            gtk_style_context_add_provider(gtk_widget_get_style_context(part), GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// Fitted before it is laid out: laid out at the size it had when it was made, its children would get
// less than their minimum, which GTK refuses with criticals (a calendar's month and year fields).
void finishPanel(wxWindow& panel, wxSizer& sizer)
{
    panel.SetSizer(&sizer);
    sizer.Fit(&panel);
    panel.Layout();
}

// Fitted before it is laid out, as a panel is: at its size when made, smaller than a calendar at
// display scale 1.5, a panel fitted to its content would be squeezed below it.
void finishTopLevel(wxTopLevelWindow& window, wxSizer& sizer, bool centre)
{
    window.SetSizer(&sizer);
    sizer.Fit(&window);
    window.Layout();
    if (centre)
        window.Centre(wxBOTH);
}

void showAtItsSize(wxTopLevelWindow& window)
{
    int width = 0;
    int height = 0;
    window.GTKDoGetSize(&width, &height); // without the borders, as GTK counts the window
    GtkAllocation allocation{0, 0, std::max(width, 1), std::max(height, 1)};
    gtk_widget_set_allocation(window.GetHandle(), &allocation);
    window.Show();
}

void fitScrolledArea(wxScrolledWindow& area, int maxHeight)
{
    const wxSize content = area.GetSizer()->GetMinSize();
    const int scrollBarWidth = content.y > maxHeight ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &area) : 0;
    area.SetMinSize({content.x + scrollBarWidth, std::min(content.y, maxHeight)});
    area.FitInside();
}
}
