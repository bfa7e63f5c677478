#include "wx+/layout_helpers.h"

#include "wx+/color_theme.h"

namespace kiv
{
void setBoldFont(wxWindow& window)
{
    wxFont font = window.GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    window.SetFont(font);
}

void setSysBackground(wxWindow& window, wxSystemColour index)
{
    window.SetBackgroundColour(getSysColor(index));
}

void setSysForeground(wxWindow& window, wxSystemColour index)
{
    window.SetForegroundColour(getSysColor(index));
}

// Fitted before it is laid out: laid out at the size it had when it was made, its children would get
// less than their minimum, which GTK refuses with criticals (a calendar's month and year fields).
void finishPanel(wxWindow& panel, wxSizer& sizer)
{
    panel.SetSizer(&sizer);
    sizer.Fit(&panel);
    panel.Layout();
}

void finishTopLevel(wxTopLevelWindow& window, wxSizer& sizer, bool centre)
{
    window.SetSizer(&sizer);
    window.Layout();
    sizer.Fit(&window);
    if (centre)
        window.Centre(wxBOTH);
}
}
