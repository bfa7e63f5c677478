#include "wx+/layout_helpers.h"

#include "wx+/color_theme.h"
#include "wx+/color_tools.h"

#include "kiv/dpi_scale.h"

#include <wx/dcclient.h>
#include <wx/display.h>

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

void drawSysFrame(wxWindow& window)
{
    window.SetWindowStyleFlag(window.GetWindowStyleFlag() | wxFULL_REPAINT_ON_RESIZE); // the frame moves with the edge
    window.Bind(wxEVT_PAINT, [&window](wxPaintEvent&) {
        wxPaintDC dc(&window);
        dc.SetPen(wxPen(getSysColor(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(wxPoint(0, 0), window.GetClientSize()));
    });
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
int getHorizontalBorder(const wxSizerItem& item)
{
    return item.GetBorder() * (((item.GetFlag() & wxLEFT) ? 1 : 0) + ((item.GetFlag() & wxRIGHT) ? 1 : 0));
}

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

int getScrolledAreaHeight(const std::vector<VerticalSpan>& controls, int contentHeight, int maxHeight)
{
    if (contentHeight <= maxHeight)
        return contentHeight;
    const auto endsBetween = [&](int height) {
        return std::none_of(controls.begin(), controls.end(), [&](const VerticalSpan& control) { return control.top < height && height < control.bottom; });
    };
    // Ending in no control is the same as ending at the top of the first one it would cut.
    int best = endsBetween(maxHeight) ? maxHeight : 0;
    for (const VerticalSpan& control : controls)
        if (control.top > best && control.top <= maxHeight && endsBetween(control.top))
            best = control.top;
    return best > 0 ? best : maxHeight;
}

int getScrolledAreaMaxHeight(int workAreaHeight, int otherRowsHeight, int frameHeight, int minHeight)
{
    return std::max(workAreaHeight - otherRowsHeight - frameHeight, minHeight);
}

void fitScrolledArea(wxScrolledWindow& area, wxWindow& content, int maxHeight)
{
    content.InvalidateBestSize();
    const wxSize contentSize = content.GetSizer()->GetMinSize();
    // Laid out at its minimum, the content's controls tell where the area may end.
    content.SetSize(contentSize);
    content.Layout();
    std::vector<VerticalSpan> controls;
    for (const wxWindow* control : content.GetChildren())
        if (control->IsShown())
            controls.push_back({control->GetPosition().y, control->GetPosition().y + control->GetSize().y});
    const int height = getScrolledAreaHeight(controls, contentSize.y, maxHeight);

    const int scrollBarWidth = contentSize.y > height ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &area) : 0;
    area.SetMinSize({contentSize.x + scrollBarWidth, height});
    if (GTK_IS_SCROLLED_WINDOW(area.GetHandle()))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(area.GetHandle()), false);
    area.FitInside();
}

wxRect getWorkArea(const wxWindow& window)
{
    const int display = wxDisplay::GetFromWindow(&window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

wxRect getOpeningWorkArea(const wxWindow& window)
{
    return getWorkArea(window.GetParent() ? *window.GetParent() : window);
}

int getScrolledAreaMaxHeight(const wxTopLevelWindow& window, const wxWindow& area, int workAreaHeight)
{
    const int otherRows = window.GetSizer()->GetMinSize().y - area.GetEffectiveMinSize().y;
    // GTK knows a frame's size only once the window manager has drawn one: this holds a usual title bar.
    return getScrolledAreaMaxHeight(workAreaHeight, otherRows, dipToPixels(40), dipToPixels(100));
}

void showAllLines(wxListBox& list)
{
    GtkTreeView* tree = list.m_treeview;
    GtkTreeModel* model = gtk_tree_view_get_model(tree);
    GtkTreeIter first;
    if (!model || !gtk_tree_model_get_iter_first(model, &first))
        return;
    // The tree measures its rows only once it is drawn: a line is its tallest cell and the space between lines.
    int cellHeight = 0;
    GList* columns = gtk_tree_view_get_columns(tree);
    for (GList* column = columns; column; column = column->next)
    {
        gtk_tree_view_column_cell_set_cell_data(GTK_TREE_VIEW_COLUMN(column->data), model, &first, false, false);
        gint height = 0;
        gtk_tree_view_column_cell_get_size(GTK_TREE_VIEW_COLUMN(column->data), nullptr, nullptr, nullptr, nullptr, &height);
        cellHeight = std::max(cellHeight, static_cast<int>(height));
    }
    g_list_free(columns);
    gint lineSpace = 0;
    gtk_widget_style_get(GTK_WIDGET(tree), "vertical-separator", &lineSpace, nullptr);

    GtkStyleContext* frameStyle = gtk_widget_get_style_context(list.GetHandle());
    GtkBorder frame{};
    gtk_style_context_get_border(frameStyle, gtk_style_context_get_state(frameStyle), &frame);
    list.SetMinSize({-1, static_cast<int>(list.GetCount()) * (cellHeight + lineSpace) + frame.top + frame.bottom});
}

void setTextMargin(wxTextCtrl& text, int margin)
{
    if (!text.IsMultiLine())
    {
        text.SetMargins(margin, margin);
        return;
    }
    // A multi-line text is a text view in a scrolled window.
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(text.GetHandle()));
    if (!GTK_IS_TEXT_VIEW(view))
        return;
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), margin);
    gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), margin);
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), margin);
    gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(view), margin);
}
}
