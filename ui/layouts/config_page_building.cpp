/*
 * Makes single controls for the settings pages with one fixed set of arguments per kind. Each
 * function creates one control as a child of the given parent and returns it without placing it.
 * The parent window owns and destroys the control, so the caller holds a plain pointer and still
 * has to add it to a sizer. Check box and toggle labels are passed untranslated, because tr runs
 * here.
 */
#include "ui/layouts/config_page_building.h"

#include "ui/layouts/layout_building.h"
#include "ui/layouts/web_links.h"
#include "wx+/layout_helpers.h"

namespace mrq::layout
{
wxStaticLine* makeLine(wxWindow* parent, long orientation)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, orientation);
}

wxCheckBox* makeCheck(wxWindow* parent, const wchar_t* label)
{
    return new wxCheckBox(parent, wxID_ANY, tr(label), wxDefaultPosition, wxDefaultSize, 0);
}

wxPanel* makeWindowPanel(wxWindow* parent)
{
    // wxTAB_TRAVERSAL lets the Tab key move between the controls on the panel.
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*panel, wxSYS_COLOUR_WINDOW);
    return panel;
}

kiv::ToggleButton* makeVariantToggle(wxWindow* parent, const wchar_t* label, ToggleFont font)
{
    auto* toggle = new kiv::ToggleButton(parent, wxID_ANY, tr(label));
    // With ToggleFont::normal the toggle keeps the font it was created with.
    if (font == ToggleFont::bold)
        kiv::setBoldFont(*toggle);
    toggle->SetToolTip(tr(L"dummy"));
    return toggle;
}

wxHyperlinkCtrl* makeManualLink(wxWindow* parent, const wchar_t* label, const wchar_t* topic)
{
    return makeWebLink(parent, label, manualPageUrl(topic), wxHL_DEFAULT_STYLE);
}

wxChoice* makeEmptyChoice(wxWindow* parent)
{
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    choice->SetSelection(0);
    return choice;
}

FolderHistoryBox* makeFolderBox(wxWindow* parent)
{
    return new FolderHistoryBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                                wxASCII_STR(wxComboBoxNameStr));
}

CommandBox* makeCommandBox(wxWindow* parent)
{
    return new CommandBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                          wxASCII_STR(wxComboBoxNameStr));
}
}
