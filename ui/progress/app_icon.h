// The program's icon for the windows that stand on their own (the progress window of a batch run):
// the "Mirrorwright" picture of the image archive at the sizes the desktop asks for. Empty while the
// archive is not loaded; nothing fails. GUI thread only.
#pragma once

#include <wx/iconbndl.h>

namespace mrq
{
wxIconBundle getAppIconBundle();
}
