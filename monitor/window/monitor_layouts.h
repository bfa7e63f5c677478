// The layouts of Nightwatcher's window: the main frame (menu, import hint, the folders to watch with the
// first row and a scrolled list for further rows, the idle time, the command line and Start) and one
// further folder row. They create controls, texts and sizers and route the frame's events to hooks;
// images, values and behaviour are the hand-written window's. Every hook lets its event continue by
// default. GUI thread only; nothing fails.
//
//   File: "&New" Ctrl+N (5002), "&Open..." Ctrl+O (5000), "Save &as..." (5004), "E&xit" (5006)
//   Help: "&View help" F1 (5009), "&About" Shift+F1 (5014)
#pragma once

#include "wx+/buttons.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <string>

namespace nwt
{
// The manual's page of this program, also the address of the window's "Show examples" link.
std::wstring nightwatcherManualUrl();

class MainDlgGenerated : public wxFrame
{
public:
    MainDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(), const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxSize(-1, -1), long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~MainDlgGenerated() override = default;

    static wxString defaultTitle();

    wxMenuBar* menuBar;
    wxMenu* menuFile;
    wxMenuItem* menuItemExit;
    wxMenu* menuHelp;
    wxMenuItem* menuItemAbout;
    wxBoxSizer* sizerMain;
    wxStaticBitmap* bitmapBatchJob;
    wxPanel* panelMain;
    wxStaticBitmap* bitmapFolders;
    wxPanel* panelFirstFolder;
    wxBitmapButton* buttonAddFolder;
    wxBitmapButton* buttonRemoveFirstFolder;
    wxTextCtrl* textFirstFolder;
    wxButton* buttonBrowseFirstFolder;
    wxScrolledWindow* scrolledFolders;
    wxBoxSizer* sizerFolders;
    wxSpinCtrl* spinDelay;
    wxStaticBitmap* bitmapCommand;
    wxTextCtrl* textCommand;
    kiv::BitmapTextButton* buttonStart;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onConfigNew(wxCommandEvent& event) { event.Skip(); }
    virtual void onConfigLoad(wxCommandEvent& event) { event.Skip(); }
    virtual void onConfigSave(wxCommandEvent& event) { event.Skip(); }
    virtual void onMenuExit(wxCommandEvent& event) { event.Skip(); }
    virtual void onViewHelp(wxCommandEvent& event) { event.Skip(); }
    virtual void onMenuAbout(wxCommandEvent& event) { event.Skip(); }
    virtual void onAddFolder(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveFirstFolder(wxCommandEvent& event) { event.Skip(); }
    virtual void onStart(wxCommandEvent& event) { event.Skip(); }
};

// A further folder row: remove button, path field, "Browse". Its events are the owner's to connect.
class FolderGenerated : public wxPanel
{
public:
    FolderGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0, const wxString& name = wxEmptyString);
    ~FolderGenerated() override = default;

    wxButton* buttonBrowse;
    wxBitmapButton* buttonRemove;
    wxTextCtrl* textFolder;
};
}
