/*
 * Builds a wxMenu whose items carry functions, and wraps the clipboard for text. Adding an item
 * appends it at once and files its command under the item's id; popup binds the filed commands
 * just before showing the menu, so the items have to be there by then. A submenu gives its menu
 * and commands to its parent, so the outermost menu ends up binding them all.
 */
#include "wx+/context_menu.h"

#include "wx+/buttons.h"

#include <wx/app.h>
#include <wx/clipbrd.h>

namespace kiv
{
ContextMenu::ContextMenu() : menu_(std::make_unique<wxMenu>()) {}

ContextMenu::~ContextMenu()
{
    commands_.clear();
}

void ContextMenu::addCommandItem(wxItemKind kind, const wxString& label, const std::function<void()>& command, const wxImage& image,
                                 bool enabled, bool checked)
{
    auto* item = new wxMenuItem(menu_.get(), wxID_ANY, label, wxEmptyString, kind);
    if (kind == wxITEM_NORMAL && image.IsOk())
        setMenuItemImage(*item, image);
    // Check and Enable come after Append, since on GTK the native item they act on is made there.
    // The menu owns the item from here on.
    menu_->Append(item);
    if (checked)
        item->Check(true);
    if (!enabled)
        item->Enable(false);
    commands_[item->GetId()] = command;
}

void ContextMenu::addItem(const wxString& label, const std::function<void()>& command, const wxImage& image, bool enabled)
{
    addCommandItem(wxITEM_NORMAL, label, command, image, enabled, false);
}

void ContextMenu::addCheckItem(const wxString& label, const std::function<void()>& command, bool checked, bool enabled)
{
    addCommandItem(wxITEM_CHECK, label, command, wxNullImage, enabled, checked);
}

void ContextMenu::addRadioItem(const wxString& label, const std::function<void()>& command, bool selected, bool enabled)
{
    addCommandItem(wxITEM_RADIO, label, command, wxNullImage, enabled, selected);
}

void ContextMenu::addSeparator()
{
    menu_->AppendSeparator();
}

// Fill the submenu first: its commands are moved now and its menu pointer is released below, so it
// can take no further items afterwards.
void ContextMenu::addSubmenu(const wxString& label, ContextMenu& submenu, const wxImage& image, bool enabled)
{
    commands_.merge(submenu.commands_); // present ids keep their commands
    submenu.commands_.clear();
    // Commands of the submenu's items travel on to the handlers that popup binds here.
    submenu.menu_->SetNextHandler(menu_.get());

    auto* item = new wxMenuItem(menu_.get(), wxID_ANY, label, wxEmptyString, wxITEM_NORMAL, submenu.menu_.release());
    if (image.IsOk())
        setMenuItemImage(*item, image);
    menu_->Append(item);
    if (!enabled)
        item->Enable(false);
}

void ContextMenu::popup(wxWindow& window, const wxPoint& pos)
{
    for (const auto& [id, command] : commands_)
        menu_->Bind(wxEVT_MENU, [command = command](wxCommandEvent&) { command(); }, id);
    window.PopupMenu(menu_.get(), pos);
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents(); // the chosen command runs while this menu still exists
}

void setClipboardText(const wxString& text)
{
    // X11 has no lock on the selection: what can hold it is an open clipboard of this process.
    if (wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return;
    struct Close
    {
        ~Close() { wxTheClipboard->Close(); }
    } close;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

std::optional<wxString> getClipboardText()
{
    if (wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return std::nullopt;
    // Made only once Open has succeeded, so a clipboard held elsewhere in the process is not
    // closed by the early return above.
    struct Close
    {
        ~Close() { wxTheClipboard->Close(); }
    } close;
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT))
        return std::nullopt;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return std::nullopt;
    return data.GetText();
}
}
