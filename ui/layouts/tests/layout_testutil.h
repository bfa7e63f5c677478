// What the layout tests read from the widget tree: a panel layout hosted in a frame that can be resized,
// the font weight of a control, and screen rectangles to compare before and after a resize.
#pragma once

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <functional>
#include <vector>

namespace mrq::test
{
bool isBold(const wxWindow& window);

// The control's rectangle in screen coordinates.
wxRect screenRect(const wxWindow& window);

// A layout that takes itself for modal and records how the library would end its modal run, so that
// the endings are seen without a modal loop (which the harness answers without showing).
struct ModalEnding
{
    int endedWith = 0;
};
template <class Layout>
struct ModalEndProbe : Layout, ModalEnding
{
    using Layout::Layout;
    bool IsModal() const override { return true; }
    void EndModal(int returnCode) override { endedWith = returnCode; }
};

// With the hooks' defaults, a click on either button and a close request end the modal run as the
// library's dialogs do: with the button's id, and with wxID_CANCEL for the close.
void expectLibraryEndings(wxDialog& dialog, ModalEnding& ending, wxWindow* okButton, wxWindow* cancelButton);

// Shows the dialog, gives focus the keyboard focus and presses the key through the X server; the
// events are handled when this returns. Alt+F4 is the window manager's close.
void pressKeyInDialog(wxDialog& dialog, wxWindow& focus, int keyCode, int modifiers = wxMOD_NONE);

// Asks the window manager to close the dialog with Alt+F4 until closed() holds: on a loaded machine
// the window manager may not have bound its keys yet when the first press arrives, and an unbound
// press changes nothing. False when the dialog never saw the close.
bool closeThroughWindowManager(wxDialog& dialog, wxWindow& focus, const std::function<bool()>& closed);

// Every window below root that has a tooltip, in tree order.
std::vector<wxWindow*> windowsWithTooltips(wxWindow& root);

// The first window below root of that kind, in tree order.
template <class Control>
Control* firstOf(wxWindow& root)
{
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* found = dynamic_cast<Control*>(child))
            return found;
        if (Control* found = firstOf<Control>(*child))
            return found;
    }
    return nullptr;
}

// A hidden frame holding the panel built by make, at the panel's best size.
class PanelHost
{
public:
    explicit PanelHost(const std::function<wxWindow*(wxWindow& parent)>& make);
    ~PanelHost();

    wxFrame& frame() { return *frame_; }
    wxWindow& panel() { return *panel_; }
    // The panel grows by the given amounts beyond its best size and is laid out again.
    void grow(int dx, int dy);

private:
    wxFrame* frame_;
    wxWindow* panel_;
};
}
