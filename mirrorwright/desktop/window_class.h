// The class every top-level window shows the desktop (WM_CLASS on X11), which docks match with the
// desktop entry's StartupWMClass. The toolkit derives the class part from the application's display
// name, which the program's titles need as "Mirrorwright"; so each window gets the id in both parts
// each time it is realised, before the window manager sees it mapped. Nothing here fails: on another
// display kind (Wayland takes the application id of the process) the window is left as it is.
#pragma once

class wxTopLevelWindow;

namespace mrq
{
void setWindowClass(wxTopLevelWindow& window, const char* appId);
}
