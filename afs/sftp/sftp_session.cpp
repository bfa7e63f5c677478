#include "afs/sftp/sftp_session.h"

#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_known_hosts.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/putty_key.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <libssh2.h>
#include <libssh2_sftp.h>
#include <openssl/evp.h>

#include <poll.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mrq
{
namespace
{
constexpr size_t maxSocketsPerDirection = 64;
constexpr auto healthyWindow = std::chrono::seconds(20);

// One more connection waiting in one direction; each direction is limited on its own.
void countWaiter(size_t& waiters, const char* setName)
{
    if (++waiters > maxSocketsPerDirection)
        throw kiv::SysError(kiv::formatSystemErrorText(setName, L"",
                                                       kiv::translatePlural(L"Cannot wait on more than 1 connection at a time.",
                                                                            L"Cannot wait on more than %x connections at a time.",
                                                                            maxSocketsPerDirection)));
}

std::wstring utf8ToWide(std::string_view text) { return kiv::utfConvert<std::wstring>(std::string(text)); }

std::string trimSshWhiteSpace(std::string_view text)
{
    constexpr std::string_view ws = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(ws);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(ws) - first + 1));
}

std::wstring notSupportedText(const wchar_t* method, const std::string& authMethods)
{
    return kiv::replaceCopy(kiv::translate(L"The server does not support authentication via %x."), std::wstring(L"%x"),
                            std::wstring(method)) +
           L"\n" + kiv::translate(L"Required:") + L" " + utf8ToWide(authMethods);
}

// --- recorded host keys --------------------------------------------------------------------------

int knownHostKeyType(int hostKeyType)
{
    switch (hostKeyType)
    {
        case LIBSSH2_HOSTKEY_TYPE_RSA: return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
        case LIBSSH2_HOSTKEY_TYPE_DSS: return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_256: return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_384: return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_521: return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
        case LIBSSH2_HOSTKEY_TYPE_ED25519: return LIBSSH2_KNOWNHOST_KEY_ED25519;
    }
    return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
}

const char* hostKeyMethodsOf(int knownKeyType)
{
    switch (knownKeyType)
    {
        case LIBSSH2_KNOWNHOST_KEY_SSHRSA: return "rsa-sha2-512,rsa-sha2-256,ssh-rsa";
        case LIBSSH2_KNOWNHOST_KEY_SSHDSS: return "ssh-dss";
        case LIBSSH2_KNOWNHOST_KEY_ECDSA_256: return "ecdsa-sha2-nistp256";
        case LIBSSH2_KNOWNHOST_KEY_ECDSA_384: return "ecdsa-sha2-nistp384";
        case LIBSSH2_KNOWNHOST_KEY_ECDSA_521: return "ecdsa-sha2-nistp521";
        case LIBSSH2_KNOWNHOST_KEY_ED25519: return "ssh-ed25519";
    }
    return nullptr;
}

std::string sha256Fingerprint(std::string_view keyBlob)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digestLen = 0;
    if (EVP_Digest(keyBlob.data(), keyBlob.size(), digest, &digestLen, EVP_sha256(), nullptr) != 1)
        return "SHA256:?";
    std::string b64 = kiv::encodeBase64({reinterpret_cast<const char*>(digest), digestLen});
    while (!b64.empty() && b64.back() == '=')
        b64.pop_back();
    return "SHA256:" + b64;
}

std::string knownHostName(const SshServerKey& key)
{
    return "[" + kiv::toStdString(key.server) + "]:" + std::to_string(key.port);
}

// The libssh2 list of the keys recorded in a known-hosts text. Lines libssh2 cannot read (other key
// types, markers) take no part in the check; the file keeps them all the same.
class KnownHosts
{
public:
    KnownHosts(LIBSSH2_SESSION* session, const std::string& text)
    {
        kh_ = ::libssh2_knownhost_init(session);
        if (!kh_)
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_knownhost_init", L"LIBSSH2_ERROR_ALLOC", L""));
        kiv::split(text, '\n', [&](std::string_view line)
        {
            // With its line break: libssh2 looks at the byte after the line for one.
            const std::string ownLine = std::string(line) + '\n';
            if (!trimSshWhiteSpace(line).empty())
                ::libssh2_knownhost_readline(kh_, ownLine.c_str(), ownLine.size(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
        });
    }
    ~KnownHosts() { ::libssh2_knownhost_free(kh_); }
    KnownHosts(const KnownHosts&) = delete;
    KnownHosts& operator=(const KnownHosts&) = delete;

    // The entries recorded for the host, in file order.
    std::vector<libssh2_knownhost*> entriesOf(const std::string& hostName) const
    {
        std::vector<libssh2_knownhost*> entries;
        libssh2_knownhost* prev = nullptr;
        libssh2_knownhost* entry = nullptr;
        while (::libssh2_knownhost_get(kh_, &entry, prev) == 0)
        {
            if (entry->name && hostName == entry->name)
                entries.push_back(entry);
            prev = entry;
        }
        return entries;
    }

    // The file's line recording the key for the host.
    std::string makeLine(const std::string& hostName, std::string_view key, int knownKeyType)
    {
        libssh2_knownhost* entry = nullptr;
        if (::libssh2_knownhost_addc(kh_, hostName.c_str(), nullptr, key.data(), key.size(), nullptr, 0,
                                     LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | knownKeyType, &entry) != 0)
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_knownhost_addc", L"LIBSSH2_ERROR_KNOWN_HOSTS", L""));
        std::vector<char> line(16384);
        size_t lineLen = 0;
        if (::libssh2_knownhost_writeline(kh_, entry, line.data(), line.size(), &lineLen, LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0)
            throw kiv::SysError(kiv::formatSystemErrorText("libssh2_knownhost_writeline", L"LIBSSH2_ERROR_KNOWN_HOSTS", L""));
        return trimSshWhiteSpace(std::string_view(line.data(), lineLen));
    }

private:
    LIBSSH2_KNOWNHOSTS* kh_ = nullptr;
};
}

std::wstring formatSshTimeoutText(std::string_view functionName, int timeoutSec)
{
    return kiv::formatSystemErrorText(functionName, L"LIBSSH2_ERROR_TIMEOUT",
                                      kiv::translatePlural(L"Operation timed out after 1 second.",
                                                           L"Operation timed out after %x seconds.", timeoutSec));
}

std::optional<std::wstring> detectPublicKeyFile(std::string_view content)
{
    const std::string_view firstLine = content.substr(0, content.find_first_of("\r\n"));
    if (firstLine.size() >= 10 && firstLine.find("PUBLIC KEY") != std::string_view::npos)
        return L"OpenSSH public key";
    if (content.starts_with("rsa-") || content.starts_with("ssh-") || content.starts_with("ecdsa-"))
        return L"OpenSSH public key";
    if (std::count(content.begin(), content.end(), ' ') == 2 &&
        std::all_of(content.begin(), content.end(), [](char c) { return c == ' ' || ('0' <= c && c <= '9'); }))
        return L"SSH-1 public key";
    return std::nullopt;
}

bool isPassphraseProtectedKey(std::string_view content)
{
    // PEM: "Proc-Type: 4,ENCRYPTED" in the header, or the PKCS#8 form "BEGIN ENCRYPTED PRIVATE KEY".
    if (content.starts_with("-----BEGIN ENCRYPTED PRIVATE KEY-----") ||
        (content.starts_with("-----BEGIN ") && content.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos))
        return true;
    // OpenSSH: "openssh-key-v1\0", then the cipher's name as a length-prefixed string; "none": not protected.
    constexpr std::string_view begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    if (!content.starts_with(begin))
        return false;
    const size_t end = content.find("-----END", begin.size());
    std::string base64;
    for (const char c : content.substr(begin.size(), end == std::string_view::npos ? std::string_view::npos : end - begin.size()))
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            base64 += c;
    const std::string blob = kiv::decodeBase64(base64);
    constexpr std::string_view magic("openssh-key-v1\0", 15);
    if (blob.size() < magic.size() + 4 || std::string_view(blob).substr(0, magic.size()) != magic)
        return false;
    const auto* lenBytes = reinterpret_cast<const unsigned char*>(blob.data() + magic.size());
    const size_t cipherLen = (size_t{lenBytes[0]} << 24) | (size_t{lenBytes[1]} << 16) | (size_t{lenBytes[2]} << 8) | lenBytes[3];
    return blob.size() >= magic.size() + 4 + cipherLen && std::string_view(blob).substr(magic.size() + 4, cipherLen) != "none";
}

SshSession::SshSession(const SshSessionId& identity, int timeoutSec, const SshHostKeyStore& hostKeys) : identity_(identity)
{
    libsshCurlUnifiedInitCookie_ = getLibsshCurlUnifiedInitCookie(globalSftpLibCounter);
    try
    {
        connectAndAuthenticate(timeoutSec, hostKeys);
    }
    catch (...)
    {
        cleanup();
        throw;
    }
}

SshSession::~SshSession() { cleanup(); }

void SshSession::connectAndAuthenticate(int timeoutSec, const SshHostKeyStore& hostKeys)
{
    socket_.emplace(kiv::utfConvert<std::wstring>(identity_.serverKey.server), std::to_wstring(identity_.serverKey.port), timeoutSec);

    sshSession_ = ::libssh2_session_init();
    if (!sshSession_)
        throw kiv::SysError(kiv::formatSystemErrorText("libssh2_session_init", L"LIBSSH2_ERROR_ALLOC", L""));

    if (identity_.useZlib)
        ::libssh2_session_flag(sshSession_, LIBSSH2_FLAG_COMPRESS, 1);

    ::libssh2_session_set_blocking(sshSession_, 1);
    ::libssh2_session_set_timeout(sshSession_, static_cast<long>(timeoutSec) * 1000);

    preferRecordedHostKeyType(hostKeys);

    if (::libssh2_session_handshake(sshSession_, socket_->get()) != 0)
        throw kiv::SysError(formatLastSshError("libssh2_session_handshake", nullptr));

    verifyHostKey(hostKeys); // before any credential leaves

    const std::string userName = kiv::toStdString(identity_.serverKey.userName);
    const char* authList = ::libssh2_userauth_list(sshSession_, userName.c_str(), static_cast<unsigned int>(userName.size()));
    if (!authList)
    {
        if (!::libssh2_userauth_authenticated(sshSession_))
            throw kiv::SysError(formatLastSshError("libssh2_userauth_list", nullptr));
    }
    else
        authenticate(authList);

    // Only now: the log-in lends the session's abstract pointer to the keyboard-interactive answer.
    socketIo_ = std::make_unique<SshSocketIo>(socket_->get(), timeoutSec);
    socketIo_->attachTo(sshSession_);

    lastSuccessfulUseTime_ = SshClock::now();
}

void SshSession::preferRecordedHostKeyType(const SshHostKeyStore& hostKeys)
{
    if (hostKeys.knownHostsFilePath.empty())
        return;
    const KnownHosts kh(sshSession_, readKnownHostsFile(hostKeys.knownHostsFilePath));
    std::string methods;
    for (const libssh2_knownhost* entry : kh.entriesOf(knownHostName(identity_.serverKey)))
        if (const char* m = hostKeyMethodsOf(entry->typemask & LIBSSH2_KNOWNHOST_KEY_MASK))
            methods += (methods.empty() ? "" : ",") + std::string(m);
    if (!methods.empty())
        ::libssh2_session_method_pref(sshSession_, LIBSSH2_METHOD_HOSTKEY, methods.c_str());
}

void SshSession::verifyHostKey(const SshHostKeyStore& hostKeys)
{
    const std::wstring serverName = kiv::utfConvert<std::wstring>(identity_.serverKey.server) + L":" +
                                    std::to_wstring(identity_.serverKey.port);
    if (hostKeys.knownHostsFilePath.empty())
        throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The host key of server %x cannot be checked: no file for known host keys."),
                                             std::wstring(L"%x"), kiv::quotePath(serverName)));
    size_t keyLen = 0;
    int keyType = 0;
    const char* key = ::libssh2_session_hostkey(sshSession_, &keyLen, &keyType);
    if (!key)
        throw kiv::SysError(formatLastSshError("libssh2_session_hostkey", nullptr));
    const std::string_view keyBlob(key, keyLen);
    const int knownType = knownHostKeyType(keyType);
    const std::string hostName = knownHostName(identity_.serverKey);

    // The check and the recording of a first key are one step under the file's lock: another process
    // that records the key of the same server meanwhile is checked against, not overwritten.
    updateKnownHostsFile(hostKeys.knownHostsFilePath, [&](const std::string& text) -> std::optional<std::string>
    {
        KnownHosts kh(sshSession_, text);
        const std::vector<libssh2_knownhost*> entries = kh.entriesOf(hostName);
        if (entries.empty())
            return kh.makeLine(hostName, keyBlob, knownType);
        const std::string offered = kiv::encodeBase64(keyBlob);
        for (const libssh2_knownhost* entry : entries)
            if ((entry->typemask & LIBSSH2_KNOWNHOST_KEY_MASK) == knownType && entry->key && offered == entry->key)
                return std::nullopt;

        // A server that shows another key (or only a type never recorded for it) is refused for good:
        // accepting it would hand the credentials to whoever answers in its place.
        std::wstring recorded;
        for (const libssh2_knownhost* entry : entries)
            recorded += (recorded.empty() ? L"" : L", ") + utf8ToWide(sha256Fingerprint(kiv::decodeBase64(entry->key ? entry->key : "")));
        std::wstring msg = kiv::replaceCopy(kiv::translate(L"The host key of server %x has changed."), std::wstring(L"%x"),
                                            kiv::quotePath(serverName));
        msg += L"\n" + kiv::translate(L"Recorded:") + L" " + recorded;
        msg += L"\n" + kiv::translate(L"Offered now:") + L" " + utf8ToWide(sha256Fingerprint(keyBlob));
        msg += L"\n" + kiv::replaceCopy(kiv::translate(L"If the change is expected, remove the server's line from %x."),
                                        std::wstring(L"%x"), kiv::quotePath(hostKeys.knownHostsFilePath));
        throw SysErrorHostKeyChanged(msg);
    });
}

namespace
{
struct KeyboardInteractiveContext
{
    std::string password;
    std::optional<std::wstring> unexpectedPrompts;
};

void keyboardInteractiveResponder(const char* /*name*/, int /*nameLen*/, const char* /*instruction*/, int /*instructionLen*/,
                                  int numPrompts, const LIBSSH2_USERAUTH_KBDINT_PROMPT* prompts,
                                  LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract)
{
    try
    {
        auto& ctx = *static_cast<KeyboardInteractiveContext*>(*abstract);
        if (numPrompts <= 0)
            return;
        if (numPrompts == 1 && !prompts[0].echo)
        {
            std::string text(reinterpret_cast<const char*>(prompts[0].text), prompts[0].length);
            for (char& c : text)
                if ('A' <= c && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            if (text.find("password") != std::string::npos)
            {
                char* response = static_cast<char*>(std::malloc(ctx.password.size() + 1));
                if (!response)
                    return;
                std::memcpy(response, ctx.password.c_str(), ctx.password.size() + 1);
                responses[0].text = response;
                responses[0].length = static_cast<unsigned int>(ctx.password.size());
                return;
            }
        }
        std::wstring text = L"Unexpected prompts:";
        for (int i = 0; i < numPrompts; ++i)
            text += L"\n" + utf8ToWide({reinterpret_cast<const char*>(prompts[i].text), prompts[i].length});
        ctx.unexpectedPrompts = std::move(text);
    }
    catch (...) {} // libssh2 is C: nothing may leave the callback
}

class Agent
{
public:
    explicit Agent(LIBSSH2_SESSION* session) : agent_(::libssh2_agent_init(session)) {}
    ~Agent()
    {
        if (agent_)
        {
            ::libssh2_agent_disconnect(agent_);
            ::libssh2_agent_free(agent_);
        }
    }
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;
    LIBSSH2_AGENT* get() const { return agent_; }

private:
    LIBSSH2_AGENT* agent_;
};
}

void SshSession::authenticate(const std::string& authMethods)
{
    bool offersPassword = false, offersPublicKey = false, offersKeyboard = false;
    kiv::split(authMethods, ',', [&](std::string_view piece)
    {
        const std::string method = trimSshWhiteSpace(piece);
        offersPassword |= method == "password";
        offersPublicKey |= method == "publickey";
        offersKeyboard |= method == "keyboard-interactive";
    });

    const std::string userName = kiv::toStdString(identity_.serverKey.userName);
    const auto userLen = static_cast<unsigned int>(userName.size());
    const std::string password = kiv::toStdString(identity_.password);

    switch (identity_.authType)
    {
        case SftpAuthType::password:
            if (offersPassword)
            {
                if (::libssh2_userauth_password_ex(sshSession_, userName.c_str(), userLen, password.c_str(),
                                                   static_cast<unsigned int>(password.size()), nullptr) != 0)
                    throw SysErrorPassword(formatLastSshError("libssh2_userauth_password", nullptr));
            }
            else if (offersKeyboard)
            {
                if (*::libssh2_session_abstract(sshSession_))
                    throw kiv::SysError(L"Assertion failed: \"!*::libssh2_session_abstract(sshSession_)\"");
                KeyboardInteractiveContext ctx{password, {}};
                *::libssh2_session_abstract(sshSession_) = &ctx;
                const int rc = ::libssh2_userauth_keyboard_interactive_ex(sshSession_, userName.c_str(), userLen,
                                                                          keyboardInteractiveResponder);
                *::libssh2_session_abstract(sshSession_) = nullptr;
                if (ctx.unexpectedPrompts)
                    throw kiv::SysError(*ctx.unexpectedPrompts);
                if (rc != 0)
                    throw SysErrorPassword(formatLastSshError("libssh2_userauth_keyboard_interactive", nullptr));
            }
            else
                throw kiv::SysError(notSupportedText(L"\"username/password\"", authMethods));
            return;

        case SftpAuthType::keyFile:
        {
            if (!offersPublicKey)
                throw kiv::SysError(notSupportedText(L"\"key file\"", authMethods));
            std::string passphrase = password;
            std::string content;
            try
            {
                content = kiv::getFileContent(identity_.keyFilePath, nullptr);
            }
            catch (const kiv::FileError& e)
            {
                throw kiv::SysError(kiv::replaceCopy(e.toString(), std::wstring(L"\n\n"), std::wstring(L"\n")));
            }
            content = trimSshWhiteSpace(content);
            if (kiv::isPuttyKeyStream(content))
            {
                try
                {
                    content = kiv::convertPuttyKeyToPem(content, passphrase);
                }
                catch (const kiv::SysError& e)
                {
                    throw SysErrorPassword(kiv::replaceCopy(kiv::translate(L"Cannot read file %x."), std::wstring(L"%x"),
                                                            kiv::quotePath(identity_.keyFilePath)) +
                                           L" " + e.toString());
                }
                passphrase.clear();
            }
            if (::libssh2_userauth_publickey_frommemory(sshSession_, userName.c_str(), userName.size(), nullptr, 0,
                                                        content.c_str(), content.size(), passphrase.c_str()) == 0)
                return;
            if (const std::optional<std::wstring> format = detectPublicKeyFile(content))
                throw kiv::SysError(kiv::translate(L"Authentication failed.") + L" " +
                                    kiv::replaceCopy(std::wstring(L"%x is not an OpenSSH or PuTTY private key file."), std::wstring(L"%x"),
                                                     kiv::quotePath(identity_.keyFilePath) + L" [" + *format + L"]"));
            // libssh2 leaves no error of its own for a protected key read without its passphrase.
            if (passphrase.empty() && isPassphraseProtectedKey(content))
                throw SysErrorPassword(kiv::replaceCopy(kiv::translate(L"The key file %x needs its passphrase."), std::wstring(L"%x"),
                                                        kiv::quotePath(identity_.keyFilePath)));
            throw SysErrorPassword(formatLastSshError("libssh2_userauth_publickey_frommemory", nullptr));
        }

        case SftpAuthType::agent:
        {
            const Agent agent(sshSession_);
            if (!agent.get())
                throw kiv::SysError(formatLastSshError("libssh2_agent_init", nullptr));
            if (::libssh2_agent_connect(agent.get()) != 0)
                throw kiv::SysError(formatLastSshError("libssh2_agent_connect", nullptr));
            if (::libssh2_agent_list_identities(agent.get()) != 0)
                throw kiv::SysError(formatLastSshError("libssh2_agent_list_identities", nullptr));
            libssh2_agent_publickey* prev = nullptr;
            libssh2_agent_publickey* identity = nullptr;
            while (::libssh2_agent_get_identity(agent.get(), &identity, prev) == 0)
            {
                if (::libssh2_agent_userauth(agent.get(), userName.c_str(), identity) == 0)
                    return;
                prev = identity;
            }
            throw kiv::SysError(L"SSH agent contains no matching public key.");
        }
    }
}

void SshSession::cleanup() noexcept
{
    for (SftpChannel& channel : sftpChannels_)
        ::libssh2_sftp_shutdown(channel.handle);
    sftpChannels_.clear();
    if (sshSession_)
    {
        if (!isPending())
            ::libssh2_session_disconnect(sshSession_, "Mirrorwright says \"bye\"!");
        ::libssh2_session_free(sshSession_);
        sshSession_ = nullptr;
    }
    socketIo_.reset();
    libsshCurlUnifiedInitCookie_.reset();
    socket_.reset();
}

bool SshSession::isPending() const
{
    return nbInfo_.commandPending ||
           std::any_of(sftpChannels_.begin(), sftpChannels_.end(), [](const SftpChannel& c) { return c.nbInfo.commandPending; });
}

std::optional<SshClock::time_point> SshSession::getEarliestPendingStart() const
{
    std::optional<SshClock::time_point> earliest;
    const auto consider = [&](const NonBlockInfo& info)
    {
        if (info.commandPending && (!earliest || info.commandStartTime < *earliest))
            earliest = info.commandStartTime;
    };
    consider(nbInfo_);
    for (const SftpChannel& channel : sftpChannels_)
        consider(channel.nbInfo);
    return earliest;
}

bool SshSession::isHealthy(SshClock::time_point now) const { return !hasFailed() && now <= lastSuccessfulUseTime_ + healthyWindow; }

bool SshSession::hasFailed() const
{
    if (isPending() || possiblyCorrupted_ || !socket_)
        return true;
    // The server's end of the connection closed (or the connection broke) while no command ran on it:
    // the kernel knows at once, libssh2 only at the next command, which would then fail.
    pollfd fd{socket_->get(), POLLRDHUP, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

std::wstring SshSession::formatLastSshError(std::string_view functionName, LIBSSH2_SFTP* sftpChannel) const
{
    int code = LIBSSH2_ERROR_BAD_USE;
    std::string message;
    if (sshSession_)
    {
        char* msg = nullptr;
        int msgLen = 0;
        code = ::libssh2_session_last_error(sshSession_, &msg, &msgLen, 0);
        if (code != 0 && msg)
            message.assign(msg, static_cast<size_t>(msgLen));
    }
    const unsigned long sftpStatus = sftpChannel && code == LIBSSH2_ERROR_SFTP_PROTOCOL ? ::libssh2_sftp_last_error(sftpChannel) : 0;
    return formatSshErrorText(functionName, code, message, sftpStatus);
}

bool SshSession::tryNonBlocking(size_t channelNo, SshClock::time_point commandStartTime, const char* functionName,
                                const Command& command, int timeoutSec, SshClock::time_point now)
{
    ::libssh2_session_set_blocking(sshSession_, 0);
    struct BlockAgain
    {
        LIBSSH2_SESSION* s;
        ~BlockAgain() { ::libssh2_session_set_blocking(s, 1); }
    } blockAgain{sshSession_};
    ::libssh2_session_set_timeout(sshSession_, static_cast<long>(timeoutSec) * 1000);

    const bool atChannel = channelNo < sftpChannels_.size();
    NonBlockInfo& info = atChannel ? sftpChannels_[channelNo].nbInfo : nbInfo_;
    LIBSSH2_SFTP* sftpChannel = atChannel ? sftpChannels_[channelNo].handle : nullptr;

    if (info.commandPending && (info.commandStartTime != commandStartTime || info.functionName != functionName))
        possiblyCorrupted_ = true; // the earlier command was left half-way: the protocol state is unknown
    info.commandPending = true;
    info.commandStartTime = commandStartTime;
    info.functionName = functionName;

    int rc = LIBSSH2_ERROR_BAD_USE;
    try
    {
        const SshSocketIo::Step step(socketIo_.get());
        if (command)
            rc = command(Details{sshSession_, sftpChannel});
    }
    catch (...) { rc = LIBSSH2_ERROR_BAD_USE; }

    if (rc < 0 && rc != ::libssh2_session_last_errno(sshSession_))
        ::libssh2_session_set_last_error(sshSession_, rc, nullptr);

    if (rc >= 0 || (rc == LIBSSH2_ERROR_SFTP_PROTOCOL && sftpChannel && ::libssh2_sftp_last_error(sftpChannel) != 0))
    {
        info.commandPending = false;
        lastSuccessfulUseTime_ = SshClock::now();
        if (rc < 0)
            throw SysErrorSftpProtocol(formatLastSshError(functionName, sftpChannel),
                                       static_cast<int32_t>(::libssh2_sftp_last_error(sftpChannel)));
        return true;
    }
    if (rc == LIBSSH2_ERROR_EAGAIN)
    {
        if (now > commandStartTime + std::chrono::seconds(timeoutSec))
        {
            timedOut_ = true;
            throw kiv::SysError(formatSshTimeoutText(functionName, timeoutSec));
        }
        return false;
    }
    throw kiv::SysError(formatLastSshError(functionName, sftpChannel));
}

void SshSession::sendWaiting()
{
    if (socketIo_)
        socketIo_->sendWaiting();
}

void SshSession::waitForTraffic(const std::vector<SshSession*>& sessions, int timeoutSec, kiv::SocketHandle wakeUp)
{
    std::vector<pollfd> fds;
    size_t readers = 0, writers = 0;
    std::optional<SshClock::time_point> earliestStart;
    for (SshSession* session : sessions)
    {
        if (session->sshSession_)
        {
            // What the steps left waiting goes out now: the answers awaited may depend on it.
            const bool bytesWaiting = session->socketIo_ && session->socketIo_->flushBeforeWait();
            const int dir = ::libssh2_session_block_directions(session->sshSession_);
            short events = 0;
            if (dir & LIBSSH2_SESSION_BLOCK_INBOUND)
            {
                countWaiter(readers, "FD_SET(readfds)");
                events |= POLLIN;
            }
            if ((dir & LIBSSH2_SESSION_BLOCK_OUTBOUND) || bytesWaiting)
            {
                countWaiter(writers, "FD_SET(writefds)");
                events |= POLLOUT;
            }
            if (events)
                fds.push_back({session->getSocket(), events, 0});
        }
        if (const auto start = session->getEarliestPendingStart(); start && (!earliestStart || *start < *earliestStart))
            earliestStart = start;
    }
    if (fds.empty())
        return;
    if (wakeUp >= 0)
        fds.push_back({wakeUp, POLLIN, 0});

    const SshClock::time_point deadline = (earliestStart ? *earliestStart : SshClock::now()) + std::chrono::seconds(timeoutSec);
    const SshClock::time_point now = SshClock::now();
    if (now >= deadline)
        return;
    const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    if (::poll(fds.data(), fds.size(), static_cast<int>(waitMs)) < 0 && errno != EINTR)
        KIV_THROW_LAST_SYS_ERROR("poll");
}

void SshSession::addSftpChannel(const std::vector<SshSession*>& sessions, int timeoutSec)
{
    const SshClock::time_point startTime = SshClock::now();
    std::vector<SshSession*> pending = sessions;
    std::optional<std::wstring> firstError;

    for (;;)
    {
        for (size_t i = pending.size(); i-- > 0;)
        {
            SshSession* session = pending[i];
            try
            {
                const bool done = session->tryNonBlocking(sessionLevel, startTime, "libssh2_sftp_init", [session](const Details& sd)
                {
                    LIBSSH2_SFTP* handle = ::libssh2_sftp_init(sd.sshSession);
                    if (!handle)
                    {
                        const int ec = ::libssh2_session_last_errno(sd.sshSession);
                        return ec < 0 ? ec : -1;
                    }
                    session->sftpChannels_.push_back({handle, {}});
                    return 0;
                }, timeoutSec);
                if (done)
                    pending.erase(pending.begin() + static_cast<ptrdiff_t>(i));
            }
            catch (const kiv::SysError& e)
            {
                if (!firstError)
                {
                    firstError = e.toString();
                    if (session->getSftpChannelCount() > 0)
                        *firstError += L" " + kiv::replaceCopy(kiv::translate(L"Failed to open SFTP channel number %x."), std::wstring(L"%x"),
                                                               kiv::formatNumber(static_cast<int64_t>(session->getSftpChannelCount()) + 1));
                }
                pending.erase(pending.begin() + static_cast<ptrdiff_t>(i));
            }
        }
        if (pending.empty())
        {
            if (firstError)
                throw kiv::SysError(*firstError);
            return;
        }
        waitForTraffic(pending, timeoutSec);
    }
}
}
