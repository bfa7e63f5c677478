// The GUI thread's event loop for kiv::AsyncGuiQueue: its timers are wxTimers, so their events arrive
// on the GUI thread between other events, and in nested loops of modal dialogs too. GUI thread only;
// nothing fails.
//
//   AsyncGuiQueue queue(25, guiEventLoop());
//   queue.processAsync([] { return listFolder(); }, [&](auto result) { show(result); })
#pragma once

#include "kiv/gui_task_queue.h"

namespace kiv
{
GuiEventLoop& guiEventLoop();
}
