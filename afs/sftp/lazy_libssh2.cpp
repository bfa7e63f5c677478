// libssh2's functions as the SFTP back end calls them, each opening libssh2 at its first call (see
// kiv/lazy_library.h): a job without SFTP folders never maps it. The signatures are checked against
// libssh2.h and libssh2_sftp.h (whose macros such as libssh2_sftp_open name the *_ex functions here);
// hidden, so that no other library binds to them.
#include <libssh2.h>
#include <libssh2_sftp.h>

#include "kiv/lazy_library.h"
#include "kiv/openssl_wrap.h"

namespace
{
// constinit rules out a dynamic initialiser, so static initialisers of other files can already
// call the functions below.
constinit kiv::LazyLibrary libssh2("libssh2.so.1", kiv::setUpOpenSsl); // its crypto is OpenSSL
}

#pragma GCC visibility push(hidden)
// The libssh2 headers declare these names with C linkage, and the definitions must match.
// KIV_LAZY_CALL is the whole body of functions with a result too, so the macro itself returns it;
// its arguments are the library, the function's name, then the parameters in declared order.
extern "C"
{
int libssh2_init(int flags) { KIV_LAZY_CALL(libssh2, libssh2_init, flags); }
// Like the others it opens the library if it is the first call, so it belongs after a
// libssh2_init.
void libssh2_exit(void) { KIV_LAZY_CALL(libssh2, libssh2_exit); }
// The LIBSSH2_..._FUNC macros expand to declarations of function pointers, which is why the body
// passes just the names. Null pointers select malloc, free and realloc.
LIBSSH2_SESSION* libssh2_session_init_ex(LIBSSH2_ALLOC_FUNC((*my_alloc)), LIBSSH2_FREE_FUNC((*my_free)),
                                         LIBSSH2_REALLOC_FUNC((*my_realloc)), void* abstract)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_init_ex, my_alloc, my_free, my_realloc, abstract);
}
// On a non-blocking session this can return LIBSSH2_ERROR_EAGAIN; the session is then still there
// and the call has to be repeated.
int libssh2_session_free(LIBSSH2_SESSION* session) { KIV_LAZY_CALL(libssh2, libssh2_session_free, session); }
// Gives the address of the session's user pointer, not the pointer itself, so the caller can also
// replace it.
void** libssh2_session_abstract(LIBSSH2_SESSION* session) { KIV_LAZY_CALL(libssh2, libssh2_session_abstract, session); }
void* libssh2_session_callback_set(LIBSSH2_SESSION* session, int cbtype, void* callback)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_callback_set, session, cbtype, callback);
}
// The socket must be connected already. A non-blocking session needs the call repeated until it
// returns something other than LIBSSH2_ERROR_EAGAIN.
int libssh2_session_handshake(LIBSSH2_SESSION* session, libssh2_socket_t sock)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_handshake, session, sock);
}
int libssh2_session_disconnect_ex(LIBSSH2_SESSION* session, int reason, const char* description, const char* lang)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_disconnect_ex, session, reason, description, lang);
}
// The key is binary and may hold NUL bytes, so its size is what comes back in len. The memory
// belongs to the session and must not be freed or used after it.
const char* libssh2_session_hostkey(LIBSSH2_SESSION* session, size_t* len, int* type)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_hostkey, session, len, type);
}
// Works on the coming key exchange, so it has to be called before the handshake.
int libssh2_session_method_pref(LIBSSH2_SESSION* session, int method_type, const char* prefs)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_method_pref, session, method_type, prefs);
}
int libssh2_session_flag(LIBSSH2_SESSION* session, int flag, int value)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_flag, session, flag, value);
}
// With 0, calls that would wait return LIBSSH2_ERROR_EAGAIN instead, and those that return a
// pointer give null with that code as the last error.
void libssh2_session_set_blocking(LIBSSH2_SESSION* session, int blocking)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_set_blocking, session, blocking);
}
// In milliseconds, and for blocking calls only; 0 means no limit.
void libssh2_session_set_timeout(LIBSSH2_SESSION* session, long timeout)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_set_timeout, session, timeout);
}
// Tells after LIBSSH2_ERROR_EAGAIN whether to wait for the socket to become readable, writable or
// both.
int libssh2_session_block_directions(LIBSSH2_SESSION* session)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_block_directions, session);
}
int libssh2_session_last_errno(LIBSSH2_SESSION* session)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_last_errno, session);
}
// With want_buf 0 the message stays the session's and must not be freed; otherwise the caller gets
// a copy of its own to free.
int libssh2_session_last_error(LIBSSH2_SESSION* session, char** errmsg, int* errmsg_len, int want_buf)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_last_error, session, errmsg, errmsg_len, want_buf);
}
int libssh2_session_set_last_error(LIBSSH2_SESSION* session, int errcode, const char* errmsg)
{
    KIV_LAZY_CALL(libssh2, libssh2_session_set_last_error, session, errcode, errmsg);
}
// Null on failure. The collection hangs on the session, so free it before the session.
LIBSSH2_KNOWNHOSTS* libssh2_knownhost_init(LIBSSH2_SESSION* session)
{
    KIV_LAZY_CALL(libssh2, libssh2_knownhost_init, session);
}
void libssh2_knownhost_free(LIBSSH2_KNOWNHOSTS* hosts) { KIV_LAZY_CALL(libssh2, libssh2_knownhost_free, hosts); }
int libssh2_knownhost_readline(LIBSSH2_KNOWNHOSTS* hosts, const char* line, size_t len, int type)
{
    KIV_LAZY_CALL(libssh2, libssh2_knownhost_readline, hosts, line, len, type);
}
// Walks the collection: a null prev starts it, and the entry returned last continues it. 0 means
// an entry was stored, 1 the end, a negative value an error. The entries belong to the collection.
int libssh2_knownhost_get(LIBSSH2_KNOWNHOSTS* hosts, struct libssh2_knownhost** store, struct libssh2_knownhost* prev)
{
    KIV_LAZY_CALL(libssh2, libssh2_knownhost_get, hosts, store, prev);
}
// typemask says how host and key are encoded, so it must fit the strings passed; salt matters only
// for a hashed host name.
int libssh2_knownhost_addc(LIBSSH2_KNOWNHOSTS* hosts, const char* host, const char* salt, const char* key,
                           size_t keylen, const char* comment, size_t commentlen, int typemask,
                           struct libssh2_knownhost** store)
{
    KIV_LAZY_CALL(libssh2, libssh2_knownhost_addc, hosts, host, salt, key, keylen, comment, commentlen, typemask,
                  store);
}
int libssh2_knownhost_writeline(LIBSSH2_KNOWNHOSTS* hosts, struct libssh2_knownhost* known, char* buffer, size_t buflen,
                                size_t* outlen, int type)
{
    KIV_LAZY_CALL(libssh2, libssh2_knownhost_writeline, hosts, known, buffer, buflen, outlen, type);
}
// Null has two meanings: an error, or a server that let the user in without credentials.
// libssh2_userauth_authenticated tells them apart.
char* libssh2_userauth_list(LIBSSH2_SESSION* session, const char* username, unsigned int username_len)
{
    KIV_LAZY_CALL(libssh2, libssh2_userauth_list, session, username, username_len);
}
int libssh2_userauth_authenticated(LIBSSH2_SESSION* session)
{
    KIV_LAZY_CALL(libssh2, libssh2_userauth_authenticated, session);
}
int libssh2_userauth_password_ex(LIBSSH2_SESSION* session, const char* username, unsigned int username_len,
                                 const char* password, unsigned int password_len,
                                 LIBSSH2_PASSWD_CHANGEREQ_FUNC((*passwd_change_cb)))
{
    KIV_LAZY_CALL(libssh2, libssh2_userauth_password_ex, session, username, username_len, password, password_len,
                  passwd_change_cb);
}
// The callback allocates its answers and libssh2 frees them, so they must come from the session's
// allocator.
int libssh2_userauth_keyboard_interactive_ex(LIBSSH2_SESSION* session, const char* username, unsigned int username_len,
                                             LIBSSH2_USERAUTH_KBDINT_RESPONSE_FUNC((*response_callback)))
{
    KIV_LAZY_CALL(libssh2, libssh2_userauth_keyboard_interactive_ex, session, username, username_len,
                  response_callback);
}
// Takes the contents of the key files, not their paths; the private key's length is passed because
// the buffer need not end in NUL.
int libssh2_userauth_publickey_frommemory(LIBSSH2_SESSION* session, const char* username, size_t username_len,
                                          const char* publickeyfiledata, size_t publickeyfiledata_len,
                                          const char* privatekeyfiledata, size_t privatekeyfiledata_len,
                                          const char* passphrase)
{
    KIV_LAZY_CALL(libssh2, libssh2_userauth_publickey_frommemory, session, username, username_len, publickeyfiledata,
                  publickeyfiledata_len, privatekeyfiledata, privatekeyfiledata_len, passphrase);
}
// The agent calls have an order: init, connect, list the identities, then get them one by one and
// try each for the login.
LIBSSH2_AGENT* libssh2_agent_init(LIBSSH2_SESSION* session) { KIV_LAZY_CALL(libssh2, libssh2_agent_init, session); }
void libssh2_agent_free(LIBSSH2_AGENT* agent) { KIV_LAZY_CALL(libssh2, libssh2_agent_free, agent); }
int libssh2_agent_connect(LIBSSH2_AGENT* agent) { KIV_LAZY_CALL(libssh2, libssh2_agent_connect, agent); }
int libssh2_agent_disconnect(LIBSSH2_AGENT* agent) { KIV_LAZY_CALL(libssh2, libssh2_agent_disconnect, agent); }
int libssh2_agent_list_identities(LIBSSH2_AGENT* agent)
{
    KIV_LAZY_CALL(libssh2, libssh2_agent_list_identities, agent);
}
// Same walk as libssh2_knownhost_get: null starts it, 1 marks the end. The identities belong to
// the agent and end with it.
int libssh2_agent_get_identity(LIBSSH2_AGENT* agent, struct libssh2_agent_publickey** store,
                               struct libssh2_agent_publickey* prev)
{
    KIV_LAZY_CALL(libssh2, libssh2_agent_get_identity, agent, store, prev);
}
int libssh2_agent_userauth(LIBSSH2_AGENT* agent, const char* username, struct libssh2_agent_publickey* identity)
{
    KIV_LAZY_CALL(libssh2, libssh2_agent_userauth, agent, username, identity);
}
// Null on a non-blocking session may just mean "not yet": the session's last error number decides.
LIBSSH2_SFTP* libssh2_sftp_init(LIBSSH2_SESSION* session) { KIV_LAZY_CALL(libssh2, libssh2_sftp_init, session); }
int libssh2_sftp_shutdown(LIBSSH2_SFTP* sftp) { KIV_LAZY_CALL(libssh2, libssh2_sftp_shutdown, sftp); }
// Holds the server's status, which means something only after a call failed with
// LIBSSH2_ERROR_SFTP_PROTOCOL.
unsigned long libssh2_sftp_last_error(LIBSSH2_SFTP* sftp) { KIV_LAZY_CALL(libssh2, libssh2_sftp_last_error, sftp); }
// The channel still belongs to the SFTP object, so the caller must not free it.
LIBSSH2_CHANNEL* libssh2_sftp_get_channel(LIBSSH2_SFTP* sftp) { KIV_LAZY_CALL(libssh2, libssh2_sftp_get_channel, sftp); }
unsigned long libssh2_channel_window_write_ex(LIBSSH2_CHANNEL* channel, unsigned long* window_size_initial)
{
    KIV_LAZY_CALL(libssh2, libssh2_channel_window_write_ex, channel, window_size_initial);
}
// open_type selects a file or a folder; both kinds of handle are closed by
// libssh2_sftp_close_handle.
LIBSSH2_SFTP_HANDLE* libssh2_sftp_open_ex(LIBSSH2_SFTP* sftp, const char* filename, unsigned int filename_len,
                                          unsigned long flags, long mode, int open_type)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_open_ex, sftp, filename, filename_len, flags, mode, open_type);
}
int libssh2_sftp_close_handle(LIBSSH2_SFTP_HANDLE* handle)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_close_handle, handle);
}
ssize_t libssh2_sftp_read(LIBSSH2_SFTP_HANDLE* handle, char* buffer, size_t buffer_maxlen)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_read, handle, buffer, buffer_maxlen);
}
// May accept fewer bytes than count, so the caller goes on from the returned number.
ssize_t libssh2_sftp_write(LIBSSH2_SFTP_HANDLE* handle, const char* buffer, size_t count)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_write, handle, buffer, count);
}
// Returns the length of the name, 0 after the last entry.
int libssh2_sftp_readdir_ex(LIBSSH2_SFTP_HANDLE* handle, char* buffer, size_t buffer_maxlen, char* longentry,
                            size_t longentry_maxlen, LIBSSH2_SFTP_ATTRIBUTES* attrs)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_readdir_ex, handle, buffer, buffer_maxlen, longentry, longentry_maxlen, attrs);
}
// One entry for three operations: stat_type decides whether attrs is filled (stat, lstat) or sent
// to the server (setstat).
int libssh2_sftp_stat_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len, int stat_type,
                         LIBSSH2_SFTP_ATTRIBUTES* attrs)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_stat_ex, sftp, path, path_len, stat_type, attrs);
}
int libssh2_sftp_mkdir_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len, long mode)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_mkdir_ex, sftp, path, path_len, mode);
}
int libssh2_sftp_rmdir_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_rmdir_ex, sftp, path, path_len);
}
int libssh2_sftp_unlink_ex(LIBSSH2_SFTP* sftp, const char* filename, unsigned int filename_len)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_unlink_ex, sftp, filename, filename_len);
}
int libssh2_sftp_rename_ex(LIBSSH2_SFTP* sftp, const char* source_filename, unsigned int source_filename_len,
                           const char* dest_filename, unsigned int dest_filename_len, long flags)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_rename_ex, sftp, source_filename, source_filename_len, dest_filename,
                  dest_filename_len, flags);
}
// link_type decides the direction of target: input when a link is created, output buffer for
// readlink and realpath.
int libssh2_sftp_symlink_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len, char* target,
                            unsigned int target_len, int link_type)
{
    KIV_LAZY_CALL(libssh2, libssh2_sftp_symlink_ex, sftp, path, path_len, target, target_len, link_type);
}
}
#pragma GCC visibility pop
