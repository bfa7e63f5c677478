// The class every top-level window shows the desktop (WM_CLASS on X11), which docks match with the
// desktop entry's StartupWMClass. The toolkit derives the class part from the application's display
// name, which the program's titles need as its own name; so every GTK window is given the id in
// both parts as soon as it is realised, before it is mapped.
// Wayland takes the application id of the process instead. Nothing here fails. GUI thread only.
#pragma once

namespace kiv
{
// Once, with the toolkit started; appId must live as long as the process.
void giveEveryWindowTheClass(const char* appId);
}
