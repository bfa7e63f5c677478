// Named windows for the eye: each shot builds one window as it looks in use (with made-up content),
// and renderShot saves its client area as a PNG. A shot file registers its shots with static
// ShotRegistration objects; this folder is linked whole into mwbench-gui and the shot test, so every
// registration runs. renderShot needs the GUI layer on a display; it throws SysError when the window
// cannot be captured or the file not written.
//
//   static const ShotRegistration graphShot{"graph", [] { return makeGraphShot(); }};
//   findShot("graph") => that shot      findShot("none") => nullptr
#pragma once

#include <wx/frame.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv
{
struct Shot
{
    std::string name;
    // A new top-level window, not yet shown; renderShot destroys it.
    std::function<wxTopLevelWindow*()> create;
    // Once shown, before the capture: states that only input makes (hover, a drag, a selection).
    std::function<void(wxTopLevelWindow&)> afterShown;
};

struct ShotRegistration
{
    ShotRegistration(std::string name, std::function<wxTopLevelWindow*()> create, std::function<void(wxTopLevelWindow&)> afterShown = nullptr);
};

// Sorted by name.
std::vector<Shot> registeredShots();
const Shot* findShot(std::string_view name);

// Shots that show the program's pictures call this first: the built image archive is read once, for
// the first shot that needs it (without it the shot shows no picture: visible to whoever looks).
void ensureShotImages();

// A frame without bars whose client area has the given size, for shots of a single control.
wxFrame* makeShotFrame(const wxString& title, wxSize clientSize);

// Shows the window as the capture sees it (placed, laid out, painted, afterShown applied), hands it
// to look and destroys it.
void showShot(const Shot& shot, const std::function<void(wxTopLevelWindow&)>& look);

// Shows the window, lets it lay out and paint, and writes its client area to pngPath. Returns the
// image's size.
wxSize renderShot(const Shot& shot, const std::string& pngPath);
}
