// libcurl's functions as this program calls them, each opening libcurl at its first call (see
// kiv/lazy_library.h): a job without FTP or cloud folders never maps libcurl and its TLS, Kerberos and
// LDAP libraries. The signatures are checked against curl.h; hidden, so that no other library binds to them.
#define CURL_DISABLE_TYPECHECK // its macros would rename the functions below
#include <curl/curl.h>

#include "kiv/lazy_library.h"
#include "kiv/openssl_wrap.h"

#include <cstdarg>

namespace
{
constinit kiv::LazyLibrary libcurl("libcurl.so.4", kiv::setUpOpenSsl); // its TLS is OpenSSL

using AnyFunction = void (*)();
}

#pragma GCC visibility push(hidden)
extern "C"
{
CURLcode curl_global_init(long flags) { KIV_LAZY_CALL(libcurl, curl_global_init, flags); }
void curl_global_cleanup(void) { KIV_LAZY_CALL(libcurl, curl_global_cleanup); }

CURL* curl_easy_init(void) { KIV_LAZY_CALL(libcurl, curl_easy_init); }
void curl_easy_reset(CURL* curl) { KIV_LAZY_CALL(libcurl, curl_easy_reset, curl); }
void curl_easy_cleanup(CURL* curl) { KIV_LAZY_CALL(libcurl, curl_easy_cleanup, curl); }
CURLcode curl_easy_perform(CURL* curl) { KIV_LAZY_CALL(libcurl, curl_easy_perform, curl); }
const char* curl_easy_strerror(CURLcode code) { KIV_LAZY_CALL(libcurl, curl_easy_strerror, code); }
CURLcode curl_easy_pause(CURL* curl, int bitmask) { KIV_LAZY_CALL(libcurl, curl_easy_pause, curl, bitmask); }

CURLM* curl_multi_init(void) { KIV_LAZY_CALL(libcurl, curl_multi_init); }
CURLMcode curl_multi_cleanup(CURLM* multi) { KIV_LAZY_CALL(libcurl, curl_multi_cleanup, multi); }
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) { KIV_LAZY_CALL(libcurl, curl_multi_add_handle, multi, curl); }
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) { KIV_LAZY_CALL(libcurl, curl_multi_remove_handle, multi, curl); }
CURLMcode curl_multi_perform(CURLM* multi, int* runningHandles) { KIV_LAZY_CALL(libcurl, curl_multi_perform, multi, runningHandles); }
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extraFds[], unsigned int extraCount, int timeoutMs, int* numFds)
{
    KIV_LAZY_CALL(libcurl, curl_multi_poll, multi, extraFds, extraCount, timeoutMs, numFds);
}
CURLMcode curl_multi_fdset(CURLM* multi, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, int* maxFd)
{
    KIV_LAZY_CALL(libcurl, curl_multi_fdset, multi, readSet, writeSet, errorSet, maxFd);
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* messagesLeft) { KIV_LAZY_CALL(libcurl, curl_multi_info_read, multi, messagesLeft); }
const char* curl_multi_strerror(CURLMcode code) { KIV_LAZY_CALL(libcurl, curl_multi_strerror, code); }

// The one value after the option has the type that the option's number range encodes.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    static decltype(curl_easy_setopt)* const setopt = libcurl.resolve<decltype(curl_easy_setopt)>("curl_easy_setopt");
    const int number = option;
    va_list args;
    va_start(args, option);
    CURLcode rc = CURLE_OK;
    if (number < CURLOPTTYPE_OBJECTPOINT)
        rc = setopt(curl, option, va_arg(args, long));
    else if (number < CURLOPTTYPE_FUNCTIONPOINT)
        rc = setopt(curl, option, va_arg(args, void*));
    else if (number < CURLOPTTYPE_OFF_T)
        rc = setopt(curl, option, va_arg(args, AnyFunction));
    else if (number < CURLOPTTYPE_BLOB)
        rc = setopt(curl, option, va_arg(args, curl_off_t));
    else
        rc = setopt(curl, option, va_arg(args, void*)); // struct curl_blob*
    va_end(args);
    return rc;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    static decltype(curl_easy_getinfo)* const getinfo = libcurl.resolve<decltype(curl_easy_getinfo)>("curl_easy_getinfo");
    va_list args;
    va_start(args, info);
    void* const result = va_arg(args, void*); // every CURLINFO_* takes a pointer to its result
    va_end(args);
    return getinfo(curl, info, result);
}

char* curl_easy_escape(CURL* handle, const char* string, int length)
{
    KIV_LAZY_CALL(libcurl, curl_easy_escape, handle, string, length);
}
void curl_free(void* p) { KIV_LAZY_CALL(libcurl, curl_free, p); }

curl_slist* curl_slist_append(curl_slist* list, const char* data) { KIV_LAZY_CALL(libcurl, curl_slist_append, list, data); }
void curl_slist_free_all(curl_slist* list) { KIV_LAZY_CALL(libcurl, curl_slist_free_all, list); }

CURLU* curl_url(void) { KIV_LAZY_CALL(libcurl, curl_url); }
void curl_url_cleanup(CURLU* handle) { KIV_LAZY_CALL(libcurl, curl_url_cleanup, handle); }
CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags)
{
    KIV_LAZY_CALL(libcurl, curl_url_get, handle, what, part, flags);
}
CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags)
{
    KIV_LAZY_CALL(libcurl, curl_url_set, handle, what, part, flags);
}
}
#pragma GCC visibility pop
