// Included once, instead of libssh2_leak_suppression.h, by each test program whose sessions are given
// up on a server that stopped answering or lost its connection: such a session still holds the file
// handles it opened and its unanswered requests, and Debian 12's libssh2 (1.10) frees neither when it
// shuts the session down. The leak checker is told so besides what libssh2_leak_suppression.h tells it.
#pragma once

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libssh2_userauth_publickey_frommemory\nleak:libssh2_sftp_open_ex\nleak:libssh2_sftp_write\n";
}
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
