// A popup menu whose items run functions: built as a local object in an event handler, popped up once
// and destroyed; the chosen item's command (also one in a submenu) has run when popup returns, a
// disabled item's never. And a text put on or read from the clipboard. GUI thread only; nothing fails (a
// clipboard already held leaves it unchanged without a word, and reads as holding no text).
#pragma once

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace kiv
{
class ContextMenu : public wxEvtHandler
{
public:
    ContextMenu();
    ~ContextMenu() override;

    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;

    void addItem(const wxString& label, const std::function<void()>& command, const wxImage& image = wxNullImage, bool enabled = true);
    void addCheckItem(const wxString& label, const std::function<void()>& command, bool checked, bool enabled = true);
    void addRadioItem(const wxString& label, const std::function<void()>& command, bool selected, bool enabled = true);
    void addSeparator();
    // Takes over the submenu's menu and commands; the submenu is left empty.
    void addSubmenu(const wxString& label, ContextMenu& submenu, const wxImage& image = wxNullImage, bool enabled = true);

    // At client coordinates of the window; wxDefaultPosition: at the mouse pointer.
    void popup(wxWindow& window, const wxPoint& pos = wxDefaultPosition);

private:
    void addCommandItem(wxItemKind kind, const wxString& label, const std::function<void()>& command, const wxImage& image, bool enabled,
                        bool checked);

    std::unique_ptr<wxMenu> menu_;
    std::unordered_map<int, std::function<void()>> commands_;
};

void setClipboardText(const wxString& text);
// Absent when the clipboard cannot be opened or holds no text.
std::optional<wxString> getClipboardText();
}
