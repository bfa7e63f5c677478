// A launcher error where no one would read it otherwise: started from the desktop, standard error is
// /dev/null or the journal's socket (kiv/stream_reader.h), so the text also comes in a box titled
// "<program> – Error", as the program's own start-up errors do, until the user closes it. Without a
// display, or without GTK, there is no box; the text has gone to standard error or the system log.
//
//   stderr a terminal, pipe or file  => no box        stderr /dev/null, display => the box
#pragma once

#include <string>
#include <string_view>

namespace mrq
{
void showErrorBoxIfUnread(std::string_view programName, const std::wstring& text);
}
