// The session's knowledge of its server: the FEAT answer shared by all sessions to one server name,
// the per-connection UTF-8 request, and the conversion of names between UTF-8 and the server's bytes.
#include "afs/ftp/ftp_session.h"

#include "kiv/i18n.h"
#include "kiv/protected.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <unordered_map>

namespace mrq
{
namespace
{
struct ServerNameHash
{
    // Folds each letter to lower case before mixing it in, because names that ServerNameEqual
    // calls equal must hash alike. "HOST:21" and "host:21" therefore share one entry; folding in
    // only one of the two functors would break the map's lookup.
    size_t operator()(const std::string& name) const
    {
        size_t hash = 14695981039346656037ULL;
        for (const char ch : name)
            hash = (hash ^ static_cast<unsigned char>(kiv::asciiToLower(ch))) * 1099511628211ULL;
        return hash;
    }
};
struct ServerNameEqual
{
    bool operator()(const std::string& lhs, const std::string& rhs) const { return kiv::equalAsciiNoCase(lhs, rhs); }
};
using FeatureCache = std::unordered_map<std::string, FtpSession::Features, ServerNameHash, ServerNameEqual>;

// Lives until static destruction; a question after that fails instead of touching a dead map.
constinit bool featureCacheDestroyed = false;

// The map is built on the first call. Returns null once static destruction has passed the holder,
// so callers must test the pointer.
kiv::Protected<FeatureCache>* getFeatureCache()
{
    static struct Holder
    {
        kiv::Protected<FeatureCache> cache;
        // A destructor's body runs before the members are destroyed, so the flag is already set
        // while the map goes away. The flag itself is a plain bool without a destructor and stays
        // readable afterwards.
        ~Holder() { featureCacheDestroyed = true; }
    } holder;
    return featureCacheDestroyed ? nullptr : &holder.cache;
}

bool isAscii(std::string_view text)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as below 0x80. Empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

[[noreturn]] void throwEncodingError(std::string_view text, const wchar_t* expected)
{
    throw kiv::SysError(kiv::translate(L"Invalid character encoding:") + L' ' + kiv::utfConvert<std::wstring>(text) + L' ' +
                        kiv::translate(L"Expected:") + L" [" + expected + L"]");
}
}

FtpSession::Features parseFeatResponse(std::string_view reply)
{
    FtpSession::Features features;
    const std::vector<std::string_view> lines = splitLines(reply);
    // Lines ahead of the first 211 line are skipped. A reply without one, such as a refusal of the
    // command, returns the features as default-constructed.
    auto it = std::find_if(lines.begin(), lines.end(), [](std::string_view line)
    {
        return kiv::startsWithAsciiNoCase(line, "211-") || kiv::startsWithAsciiNoCase(line, "211 ");
    });
    if (it == lines.end())
        return features;

    for (++it; it != lines.end(); ++it)
    {
        std::string line(*it);
        if (kiv::equalAsciiNoCase(line, "211 End") || kiv::startsWithAsciiNoCase(line, "211 End "))
            break;
        // Some servers put the reply code in front of every feature.
        if (kiv::startsWithAsciiNoCase(line, "211-"))
            line = " " + line.substr(4);

        // Compares the whole line, so a feature followed by parameters is missed unless its prefix
        // is tested too, as for MLST, whose line goes on with a list of facts.
        const auto is = [&](std::string_view name) { return kiv::equalAsciiNoCase(line, name); };
        if (is(" MLST") || kiv::startsWithAsciiNoCase(line, " MLST ") || is(" MLSD"))
            features.mlsd = true;
        else if (is(" MFMT"))
            features.mfmt = true;
        else if (is(" UTF8") || is(" UTF8 ON") || is(" UTF-8"))
            features.utf8 = true;
        else if (is(" CLNT"))
            features.clnt = true;
    }
    return features;
}

// Looks in three places, cheapest first: this session's copy, the shared cache, then the server.
// An exception on the way leaves features_ empty, and the next call tries again.
bool FtpSession::getFeatureSupport(bool Features::* feature)
{
    if (!features_)
    {
        kiv::Protected<FeatureCache>* cache = getFeatureCache();
        if (!cache)
            throw kiv::SysError(kiv::formatSystemErrorText("FtpSession::getFeatureSupport", L"",
                                                           L"Function call not allowed during application shutdown."));
        // The port belongs to the key: two servers on one host differ in what they offer.
        const std::string server = std::string(cfg_.id.server.view()) + ":" + std::to_string(cfg_.id.port);
        features_ = cache->access([&](const FeatureCache& map) -> std::optional<Features>
        {
            if (auto found = map.find(server); found != map.end())
                return found->second;
            return std::nullopt;
        });
        if (!features_)
        {
            // Asked between the two cache accesses, not inside one, so two sessions may both send
            // FEAT to the same server; each keeps its own answer. The UTF-8 request is off because
            // requestUtf8() itself needs a feature and would lead back here.
            const Features asked = parseFeatResponse(runSingleFtpCommand("*FEAT", false /*requestUtf8*/));
            features_ = asked;
            cache->access([&](FeatureCache& map) { map.try_emplace(server, asked); }); // the first answer stays
        }
    }
    return (*features_).*feature;
}

void FtpSession::requestUtf8()
{
    // The request holds for one connection, so the socket it was made on is remembered. A new
    // connection with another socket asks again.
    if (const std::optional<curl_socket_t> socket = getActiveSocket(); socket && socket == utf8RequestSocket_)
        return;

    if (getFeatureSupport(&Features::clnt))
        runSingleFtpCommand("CLNT Mirrorwright", false /*requestUtf8*/);

    const int code = getLastReplyCode(runSingleFtpCommand("*OPTS UTF8 ON", false /*requestUtf8*/));
    // Any other code is no error here; the two conversions below decide what a refusal means for
    // them.
    utf8Accepted_ = code == 200 || code == 202;

    // Read again after the commands, since they may have opened the connection. On failure the
    // marker keeps its old value.
    const std::optional<curl_socket_t> socket = getActiveSocket();
    if (!socket)
        throw kiv::SysError(L"Curl failed to cache FTP session.");
    utf8RequestSocket_ = socket;
}

PathString FtpSession::decodeServerText(std::string_view serverBytes)
{
    // ASCII reads the same either way, so it neither costs a command nor settles encoding_.
    if (isAscii(serverBytes))
        return PathString(serverBytes);

    if (encoding_ == ServerEncoding::unknown)
    {
        if (getFeatureSupport(&Features::utf8))
            encoding_ = ServerEncoding::utf8;
        else
        {
            requestUtf8();
            // Without the server's word the bytes decide: "ä" sent as C3 A4 is valid UTF-8, a lone
            // E4 is not and selects ansi. The choice then holds for later names in both
            // directions.
            encoding_ = utf8Accepted_ || kiv::isValidUtf8(serverBytes) ? ServerEncoding::utf8 : ServerEncoding::ansi;
        }
    }
    if (encoding_ == ServerEncoding::utf8)
    {
        // Once UTF-8 is settled, a name that does not fit is an error; encoding_ is not switched,
        // as earlier names were already converted by it.
        if (!kiv::isValidUtf8(serverBytes))
            throwEncodingError(serverBytes, L"UTF-8");
        return PathString(serverBytes);
    }
    return PathString(ansiToUtf8(serverBytes));
}

// The counterpart of decodeServerText, sharing encoding_ with it. Here the text is known to be
// UTF-8 and says nothing about the server, so there are no bytes to judge by.
std::string FtpSession::encodeServerText(std::string_view utf8Text)
{
    if (isAscii(utf8Text))
        return std::string(utf8Text);

    // A local name that is no UTF-8 has no defined form on any server.
    if (!kiv::isValidUtf8(utf8Text))
        throwEncodingError(utf8Text, L"UTF-8");

    if (encoding_ == ServerEncoding::unknown)
    {
        if (getFeatureSupport(&Features::utf8))
            encoding_ = ServerEncoding::utf8;
        else
        {
            requestUtf8();
            // encoding_ stays unknown after this error, so a later listing with a non-ASCII name
            // can still settle it in decodeServerText, and the same call then succeeds.
            if (!utf8Accepted_)
                throw kiv::SysError(kiv::translate(L"Failed to auto-detect character encoding:") + L' ' +
                                    kiv::utfConvert<std::wstring>(utf8Text));
            encoding_ = ServerEncoding::utf8;
        }
    }
    if (encoding_ == ServerEncoding::utf8)
        return std::string(utf8Text);
    // Reached only with ansi, which decodeServerText chose from a name the server had sent.
    return wideToAnsi(kiv::utfConvert<std::wstring>(utf8Text));
}
}
