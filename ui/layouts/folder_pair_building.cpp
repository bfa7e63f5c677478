/*
 * Creates the folder boxes, buttons and side panels of a folder pair, each as a child of the
 * window passed in, which then owns and destroys it. The two add functions also append what they
 * make to the caller's row and return plain pointers, which are valid only as long as that parent
 * lives.
 */
#include "ui/layouts/folder_pair_building.h"

#include "ui/layouts/layout_building.h"

namespace mrq::layout
{
namespace
{
FolderHistoryBox* makeFolderBox(wxWindow* parent)
{
    return new FolderHistoryBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                                wxASCII_STR(wxComboBoxNameStr));
}

wxButton* makeBrowseButton(wxWindow* parent)
{
    auto* button = new wxButton(parent, wxID_ANY, tr(L"Browse"), wxDefaultPosition, wxSize(-1, -1), 0);
    button->SetToolTip(tr(L"Select a folder"));
    return button;
}
}

wxBitmapButton* makeTippedButton(wxWindow* parent, const wchar_t* tooltip)
{
    wxBitmapButton* button = makeBitmapButton(parent);
    button->SetToolTip(tr(tooltip));
    return button;
}

wxPanel* makeSidePanel(wxWindow* parent)
{
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxASCII_STR(wxPanelNameStr));
    panel->SetMinSize(wxSize(1, -1));
    return panel;
}

FolderControls addFolderControls(wxWindow* parent, wxBoxSizer& row)
{
    // The box is created before the two buttons because the Tab key follows the order of creation.
    FolderControls controls{makeFolderBox(parent), nullptr, nullptr};
    row.Add(controls.box, 1, wxALIGN_CENTER_VERTICAL, 5);
    controls.browse = makeBrowseButton(parent);
    row.Add(controls.browse, 0, wxEXPAND, 5);
    controls.cloud = makeTippedButton(parent, L"Access online storage");
    row.Add(controls.cloud, 0, wxEXPAND, 5);
    return controls;
}

LocalSettingsButtons addLocalSettingsButtons(wxWindow* parent, wxBoxSizer& row)
{
    LocalSettingsButtons buttons{};
    // The loop writes through the addresses of the struct's fields, so this list sets the order
    // from left to right.
    for (wxBitmapButton** button : {&buttons.compare, &buttons.filter, &buttons.sync})
    {
        *button = makeTippedButton(parent, L"dummy");
        // No side flag goes with the 5, so it adds no border and the buttons touch.
        row.Add(*button, 0, wxEXPAND, 5);
    }
    return buttons;
}
}
