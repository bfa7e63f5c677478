// A display for the window tests: the first call starts a private Xvfb server (the server picks a
// free display number and reports it through -displayfd), points DISPLAY at it and starts wxWidgets'
// GUI layer; later calls reuse both. The server ends with the test process. False when Xvfb cannot
// be started (the caller skips).
#pragma once

namespace kiv::test
{
bool startTestDisplay();
}
