// Construction steps shared by the settings dialog's pages: lines, check boxes, the variant and
// deletion toggle buttons, the manual links, the history boxes and the choices that start empty.
// Every text goes through translate; GUI thread only; nothing fails.
//
//   makeLine(panel, wxLI_VERTICAL)                  => a vertical line of default length
//   makeVariantToggle(panel, L"Mirror", bold)       => a toggle reading "Mirror", bold, tooltip "dummy"
//   makeManualLink(panel, L"More information", L"performance") => wxHL_DEFAULT_STYLE, URL as tooltip
#pragma once

#include "ui/widgets/command_box.h"
#include "ui/widgets/folder_history_box.h"
#include "wx+/buttons.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/statline.h>

namespace mrq::layout
{
wxStaticLine* makeLine(wxWindow* parent, long orientation);
wxCheckBox* makeCheck(wxWindow* parent, const wchar_t* label);
// A panel with the window background.
wxPanel* makeWindowPanel(wxWindow* parent);

enum class ToggleFont
{
    normal,
    bold,
};
kiv::ToggleButton* makeVariantToggle(wxWindow* parent, const wchar_t* label, ToggleFont font);

wxHyperlinkCtrl* makeManualLink(wxWindow* parent, const wchar_t* label, const wchar_t* topic);

// No items, selection 0.
wxChoice* makeEmptyChoice(wxWindow* parent);

// With the argument list of a combo box: empty value, no items, style 0, name "comboBox".
FolderHistoryBox* makeFolderBox(wxWindow* parent);
CommandBox* makeCommandBox(wxWindow* parent);
}
