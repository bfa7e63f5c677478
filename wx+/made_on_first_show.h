// The children of a window made when they are first needed: the first time the window is shown,
// however that comes (the program's own code, the docking layout, a stored layout), or when the
// program asks for them before that. A window hidden at the start then costs the start nothing but
// its empty self, and what the user sees once it shows is what an eager build would have shown.
// GUI thread only; the object must not outlive the window.
#pragma once

#include <functional>

#include <wx/window.h>

namespace kiv
{
class MadeOnFirstShow
{
public:
    // make fills window (its children, its sizer); it runs once, and the window is laid out after it.
    MadeOnFirstShow(wxWindow& window, std::function<void()> make);
    ~MadeOnFirstShow();
    MadeOnFirstShow(const MadeOnFirstShow&) = delete;
    MadeOnFirstShow& operator=(const MadeOnFirstShow&) = delete;

    void ensureMade();
    bool isMade() const { return !make_; }

private:
    void onShow(wxShowEvent& event);

    wxWindow& window_;
    std::function<void()> make_; // empty once it ran
};
}
