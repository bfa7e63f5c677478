// Included once by each test program that logs in to the tests' SSH servers, never by a helper
// library: a program may name the sanitizer's defaults only once.
// Debian 12's libssh2 (1.10) loses two OpenSSL numbers per login with a private key from memory; the
// leak checker of the sanitizer build is told so that it still reports everything else. libssh2 has
// no frame pointers: only the slow unwinder sees the function in the allocation's stack.
#pragma once

extern "C" const char* __lsan_default_suppressions() { return "leak:libssh2_userauth_publickey_frommemory\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
