/*
 * Builds the controls of the main frame and of one further folder row with wxWidgets sizers,
 * without images or values. Small factories make the repeated controls and translate their texts,
 * and the two constructors place the results. Controls belong to the parent they are created with,
 * which deletes them, so the pointer fields own nothing. The frame's constructor works in a fixed
 * order: menus, controls from top to bottom, sizing, then event binding. Frame events end in
 * virtual hooks, so behaviour comes from a derived class.
 */
#include "monitor/window/monitor_layouts.h"

#include "kiv/i18n.h"
#include "wx+/layout_helpers.h"

#include <wx/hyperlink.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace nwt
{
namespace
{
// Texts are translated once, while the window is built.
wxString tr(const wchar_t* text)
{
    return kiv::translate(text);
}

wxStaticText* makeText(wxWindow* parent, const wchar_t* label)
{
    auto* text = new wxStaticText(parent, wxID_ANY, tr(label));
    // A width of -1 turns wrapping off, so a label breaks only where its own text has a line
    // break.
    text->Wrap(-1);
    return text;
}

wxStaticText* makeGreyText(wxWindow* parent, const wchar_t* label)
{
    wxStaticText* text = makeText(parent, label);
    kiv::setSysForeground(*text, wxSYS_COLOUR_GRAYTEXT);
    return text;
}

wxStaticBitmap* makeBitmap(wxWindow* parent)
{
    // Starts without an image; the callers keep the pointer in a public bitmap field so that one
    // can be set later.
    return new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap);
}

// wxWidgets reads what follows the tab as the shortcut, and "&" marks the mnemonic letter. For New
// the text becomes the translation of "&New", a tab and "Ctrl+N". Without an accelerator the tab
// is left out as well.
wxMenuItem* addMenuItem(wxMenu& menu, int id, const wchar_t* label, const wchar_t* accelerator = nullptr)
{
    wxString text = tr(label);
    if (accelerator)
        text += L"\t" + wxString(accelerator); // accelerators are not translated
    return menu.Append(new wxMenuItem(&menu, id, text, wxEmptyString, wxITEM_NORMAL));
}

// The button has neither label nor picture at first, so until a bitmap is set the tooltip alone
// tells what it does.
wxBitmapButton* makeRowButton(wxWindow* parent, const wchar_t* tooltip)
{
    auto* button = new wxBitmapButton(parent, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    button->SetToolTip(tr(tooltip));
    return button;
}

wxButton* makeBrowseButton(wxWindow* parent)
{
    auto* button = new wxButton(parent, wxID_ANY, tr(L"Browse"));
    button->SetToolTip(tr(L"Select a folder"));
    return button;
}

wxStaticLine* makeLine(wxWindow* parent)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
}
}

std::wstring nightwatcherManualUrl()
{
    // The empty wide literal turns the adjacent macro literal into wide text when the two are
    // joined, so the macro itself can stay a narrow string.
    return std::wstring(L"" MW_HOMEPAGE_URL) + L"/manual.php?topic=nightwatcher";
}

wxString MainDlgGenerated::defaultTitle()
{
    // Shows up only if a caller passes no title and sets none afterwards.
    return tr(L"dummy");
}

MainDlgGenerated::MainDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style) :
    wxFrame(parent, id, title, pos, size, style, "frame")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    kiv::setSysBackground(*this, wxSYS_COLOUR_BTNFACE);

    // The menu bar takes ownership of the menus appended to it and the frame that of the bar, so
    // nothing is deleted by hand here.
    menuBar = new wxMenuBar(0);
    menuFile = new wxMenu();
    addMenuItem(*menuFile, wxID_NEW, L"&New", L"Ctrl+N");
    addMenuItem(*menuFile, wxID_OPEN, L"&Open...", L"CTRL+O");
    addMenuItem(*menuFile, wxID_SAVEAS, L"Save &as...");
    menuFile->AppendSeparator();
    // Exit and About keep their item pointers in fields; the other items have to be looked up by
    // id.
    menuItemExit = addMenuItem(*menuFile, wxID_EXIT, L"E&xit");
    menuBar->Append(menuFile, tr(L"&File"));
    menuHelp = new wxMenu();
    addMenuItem(*menuHelp, wxID_HELP, L"&View help", L"F1");
    menuHelp->AppendSeparator();
    menuItemAbout = addMenuItem(*menuHelp, wxID_ABOUT, L"&About", L"SHIFT+F1");
    menuBar->Append(menuHelp, tr(L"&Help"));
    SetMenuBar(menuBar);

    sizerMain = new wxBoxSizer(wxVERTICAL);

    // The import hint: "To get started ... ( picture ) Show examples".
    auto* hintBlock = new wxBoxSizer(wxVERTICAL);
    auto* hintRow = new wxBoxSizer(wxHORIZONTAL);
    hintRow->Add(makeGreyText(this, L"To get started, just import a \"mwr_batch\" file."), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    hintRow->Add(makeGreyText(this, L"("), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 2);
    bitmapBatchJob = makeBitmap(this);
    hintRow->Add(bitmapBatchJob, 0, wxALIGN_CENTER_VERTICAL, 5);
    hintRow->Add(makeGreyText(this, L")"), 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 2);
    // The link opens its address by itself and passes through no hook, unlike the Help menu's
    // entry.
    auto* examplesLink = new wxHyperlinkCtrl(this, wxID_ANY, tr(L"Show examples"), nightwatcherManualUrl(), wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    kiv::setLinkColours(*examplesLink);
    examplesLink->SetToolTip(kiv::translate(nightwatcherManualUrl()));
    hintRow->Add(examplesLink, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    hintBlock->Add(hintRow, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    sizerMain->Add(hintBlock, 0, wxEXPAND | wxALL, 5);
    sizerMain->Add(makeLine(this), 0, wxEXPAND, 5);

    panelMain = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*panelMain, wxSYS_COLOUR_WINDOW);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    // Folders to watch.
    auto* foldersBlock = new wxBoxSizer(wxVERTICAL);
    auto* foldersHeader = new wxBoxSizer(wxHORIZONTAL);
    bitmapFolders = makeBitmap(panelMain);
    foldersHeader->Add(bitmapFolders, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    foldersHeader->Add(makeText(panelMain, L"Folders to watch for changes:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    foldersBlock->Add(foldersHeader, 0, 0, 5);

    // The first row stands outside the scrolled list, so it stays in view while further rows
    // scroll. Only this row has the add button.
    panelFirstFolder = new wxPanel(panelMain, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*panelFirstFolder, wxSYS_COLOUR_WINDOW);
    auto* firstRow = new wxBoxSizer(wxHORIZONTAL);
    buttonAddFolder = makeRowButton(panelFirstFolder, L"Add folder");
    firstRow->Add(buttonAddFolder, 0, wxEXPAND, 5);
    buttonRemoveFirstFolder = makeRowButton(panelFirstFolder, L"Remove folder");
    firstRow->Add(buttonRemoveFirstFolder, 0, wxEXPAND, 5);
    textFirstFolder = new wxTextCtrl(panelFirstFolder, wxID_ANY, wxEmptyString);
    firstRow->Add(textFirstFolder, 1, wxALIGN_CENTER_VERTICAL, 5);
    buttonBrowseFirstFolder = makeBrowseButton(panelFirstFolder);
    firstRow->Add(buttonBrowseFirstFolder, 0, wxEXPAND, 5);
    kiv::finishPanel(*panelFirstFolder, *firstRow);
    foldersBlock->Add(panelFirstFolder, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    // The list, the folder block and the main panel all have proportion 1 in their sizers, so
    // extra window height ends up here. Without a scroll rate the window would not scroll.
    // sizerFolders starts empty and receives the further rows later.
    scrolledFolders = new wxScrolledWindow(panelMain, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    scrolledFolders->SetScrollRate(5, 5);
    kiv::setSysBackground(*scrolledFolders, wxSYS_COLOUR_WINDOW);
    sizerFolders = new wxBoxSizer(wxVERTICAL);
    kiv::finishPanel(*scrolledFolders, *sizerFolders);
    foldersBlock->Add(scrolledFolders, 1, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 5);
    panelSizer->Add(foldersBlock, 1, wxEXPAND | wxALL, 10);
    panelSizer->Add(makeLine(panelMain), 0, wxEXPAND, 5);

    // Idle time.
    auto* idleBlock = new wxBoxSizer(wxVERTICAL);
    auto* idleRow = new wxBoxSizer(wxHORIZONTAL);
    idleRow->Add(makeText(panelMain, L"Idle time (in seconds):"), 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    // The upper limit fits the control's int, whose 32-bit maximum is 2147483647. A longer delay
    // from a file, such as 3000000000, cannot be held by this control and has to be remembered
    // outside it.
    spinDelay = new wxSpinCtrl(panelMain, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 2000000000, 0, "wxSpinCtrl");
    spinDelay->SetToolTip(tr(L"Idle time between last detected change and execution of command"));
    idleRow->Add(spinDelay, 0, wxALL | wxALIGN_CENTER, 5);
    idleBlock->Add(idleRow, 0, 0, 5);
    idleBlock->Add(makeGreyText(panelMain, L"Ensures folders are not in heavy use when running the command."), 0, wxBOTTOM | wxRIGHT | wxLEFT, 5);
    panelSizer->Add(idleBlock, 0, wxALL, 10);
    panelSizer->Add(makeLine(panelMain), 0, wxEXPAND, 5);

    // Command line.
    auto* commandBlock = new wxBoxSizer(wxVERTICAL);
    auto* commandHeader = new wxBoxSizer(wxHORIZONTAL);
    bitmapCommand = makeBitmap(panelMain);
    commandHeader->Add(bitmapCommand, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    commandHeader->Add(makeText(panelMain, L"Command line to run when changes are detected:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    commandBlock->Add(commandHeader, 0, 0, 5);
    textCommand = new wxTextCtrl(panelMain, wxID_ANY, wxEmptyString);
    textCommand->SetToolTip(tr(L"The command is triggered if:\n- files or subfolders change\n- new folders arrive (e.g. USB stick insert)"));
    commandBlock->Add(textCommand, 0, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 5);
    panelSizer->Add(commandBlock, 0, wxEXPAND | wxALL, 10);

    kiv::finishPanel(*panelMain, *panelSizer);
    sizerMain->Add(panelMain, 1, wxEXPAND, 5);
    sizerMain->Add(makeLine(this), 0, wxEXPAND, 5);

    buttonStart = new kiv::BitmapTextButton(this, wxID_OK, tr(L"Start"));
    // Enter presses Start unless the focused control uses the key itself.
    SetDefaultItem(buttonStart);
    kiv::setFontNow(*buttonStart, wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    sizerMain->Add(buttonStart, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    // Fit sizes the frame to the minimum its contents need, so it has to follow the last Add. The
    // bitmaps are still empty here; setting them later changes that minimum and needs a new
    // layout.
    SetSizer(sizerMain);
    Layout();
    sizerMain->Fit(this);

    // A pointer to a virtual member calls the override, so a derived window overrides the hooks
    // and does not bind these events again.
    Bind(wxEVT_CLOSE_WINDOW, &MainDlgGenerated::onClose, this);
    // Menu commands are bound on the menu that holds the item, not on the frame. An item moved to
    // the other menu loses its hook unless its binding moves along.
    menuFile->Bind(wxEVT_MENU, &MainDlgGenerated::onConfigNew, this, wxID_NEW);
    menuFile->Bind(wxEVT_MENU, &MainDlgGenerated::onConfigLoad, this, wxID_OPEN);
    menuFile->Bind(wxEVT_MENU, &MainDlgGenerated::onConfigSave, this, wxID_SAVEAS);
    menuFile->Bind(wxEVT_MENU, &MainDlgGenerated::onMenuExit, this, wxID_EXIT);
    menuHelp->Bind(wxEVT_MENU, &MainDlgGenerated::onViewHelp, this, wxID_HELP);
    menuHelp->Bind(wxEVT_MENU, &MainDlgGenerated::onMenuAbout, this, wxID_ABOUT);
    // The first row's Browse button gets no hook here; its click is left to the code that handles
    // the row's path.
    buttonAddFolder->Bind(wxEVT_BUTTON, &MainDlgGenerated::onAddFolder, this);
    buttonRemoveFirstFolder->Bind(wxEVT_BUTTON, &MainDlgGenerated::onRemoveFirstFolder, this);
    buttonStart->Bind(wxEVT_BUTTON, &MainDlgGenerated::onStart, this);
}

// Same order as the first row, without the add button. The path field alone has proportion 1, so
// it takes all spare width while the buttons keep theirs.
FolderGenerated::FolderGenerated(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name) :
    wxPanel(parent, id, pos, size, style, name)
{
    kiv::setSysBackground(*this, wxSYS_COLOUR_WINDOW);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    buttonRemove = makeRowButton(this, L"Remove folder");
    row->Add(buttonRemove, 0, wxEXPAND, 5);
    textFolder = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    row->Add(textFolder, 1, wxALIGN_CENTER_VERTICAL, 5);
    buttonBrowse = makeBrowseButton(this);
    row->Add(buttonBrowse, 0, wxEXPAND, 5);
    kiv::finishPanel(*this, *row);
}
}
