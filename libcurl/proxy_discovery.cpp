#include "libcurl/proxy_discovery.h"

#include "kiv/file_path.h"
#include "kiv/string_tools.h"

#include <gio/gio.h>

#include <memory>

namespace kiv
{
namespace
{
// Text after the first "://" up to the first '/'; a ":port" stays part of it.
std::string_view urlHost(std::string_view url)
{
    const size_t schemeEnd = url.find("://");
    if (url.size() >= 3 && schemeEnd != std::string_view::npos)
        url.remove_prefix(schemeEnd + 3);
    return url.substr(0, url.find('/'));
}

std::string_view urlScheme(std::string_view url)
{
    const size_t schemeEnd = url.find("://");
    return schemeEnd == std::string_view::npos ? std::string_view{} : url.substr(0, schemeEnd);
}

bool endsWithAsciiNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && equalAsciiNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool bypassMatches(std::string_view host, std::string_view entry)
{
    if (equalAsciiNoCase(entry, std::string_view("<local>")))
        return host.find('.') == std::string_view::npos;
    if (entry.starts_with("*."))
        return endsWithAsciiNoCase(host, entry.substr(1));
    if (entry.size() >= 2 && entry.ends_with(".*"))
        return startsWithAsciiNoCase(host, entry.substr(0, entry.size() - 1));
    return equalAsciiNoCase(entry, host);
}

// Unset and empty variables both have no say.
std::optional<std::string> getEnv(const char* name)
{
    const std::optional<Utf8String> value = getEnvironmentVar(name);
    if (!value || value->empty())
        return std::nullopt;
    return std::string(value->c_str(), value->length());
}

// no_proxy as libcurl reads it: "*" for every host, else names that match the host itself and every
// host below it; a leading '.' changes nothing.
bool noProxyMatches(std::string_view host, std::string_view noProxy)
{
    if (host.starts_with('[')) // IPv6 literal
        host = host.substr(1, host.find(']') - 1);
    else
        host = host.substr(0, host.rfind(':') == std::string_view::npos ? host.size() : host.rfind(':'));

    bool matched = false;
    split(noProxy, ',', [&](std::string_view entry) {
        entry = trimCopy(entry);
        if (entry == "*")
            matched = true;
        while (entry.starts_with('.'))
            entry.remove_prefix(1);
        if (entry.empty())
            return;
        if (equalAsciiNoCase(host, entry) ||
            (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' && endsWithAsciiNoCase(host, entry)))
            matched = true;
    });
    return matched;
}

template <class T, void (*free)(T*)>
struct GFree
{
    void operator()(T* p) const { free(p); }
};
using SettingsPtr = std::unique_ptr<GSettings, GFree<void, g_object_unref>>;
using StringPtr = std::unique_ptr<gchar, GFree<void, g_free>>;
using StringListPtr = std::unique_ptr<gchar*, GFree<gchar*, g_strfreev>>;

bool hasSchema(const char* schemaId)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default(); // not owned
    if (!source)
        return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

std::string manualEntry(GSettings* proxySettings, const char* scheme)
{
    const SettingsPtr child(g_settings_get_child(proxySettings, scheme));
    const StringPtr host(g_settings_get_string(child.get(), "host"));
    const int port = g_settings_get_int(child.get(), "port");
    if (!host || !*host || port <= 0)
        return {};
    return std::string(host.get()) + ":" + numberTo<std::string>(port);
}

std::string manualDesktopProxy(GSettings* proxySettings, const std::string& url)
{
    std::string proxyList;
    for (const char* scheme : {"http", "https", "ftp"})
        if (const std::string proxy = manualEntry(proxySettings, scheme); !proxy.empty())
            proxyList += std::string(scheme) + "=" + proxy + ";";
    if (const std::string socks = manualEntry(proxySettings, "socks"); !socks.empty())
        proxyList += "socks5h://" + socks + ";"; // for the schemes without a proxy of their own

    std::string bypassList;
    const StringListPtr ignoreHosts(g_settings_get_strv(proxySettings, "ignore-hosts"));
    for (gchar** host = ignoreHosts.get(); host && *host; ++host)
        bypassList += std::string(*host) + ";";

    return chooseProxy(url, proxyList, bypassList);
}

// Automatic configuration (WPAD or a PAC script) needs a script engine: GIO's resolver has one when
// the desktop installed its proxy module; without it the answer is a direct connection.
std::string automaticDesktopProxy(const std::string& url)
{
    GProxyResolver* resolver = g_proxy_resolver_get_default(); // not owned
    if (!resolver)
        return {};
    GError* error = nullptr;
    const StringListPtr proxies(g_proxy_resolver_lookup(resolver, url.c_str(), nullptr, &error));
    if (error)
    {
        g_error_free(error);
        return {};
    }
    for (gchar** proxy = proxies.get(); proxy && *proxy; ++proxy)
    {
        const std::string_view entry = trimCopy(std::string_view(*proxy));
        if (!entry.empty() && entry != "direct://")
            return std::string(entry);
    }
    return {};
}
}

std::string chooseProxy(std::string_view url, std::string_view proxyList, std::string_view bypassList)
{
    const std::string_view host = urlHost(url);
    bool bypass = false;
    split(bypassList, ';', [&](std::string_view entry) {
        entry = trimCopy(entry);
        if (!bypass && !entry.empty() && bypassMatches(host, entry))
            bypass = true;
    });
    if (bypass)
        return {};

    const std::string_view scheme = urlScheme(url);
    std::string_view chosen;
    bool schemeMatched = false;
    bool haveDefault = false;
    split(proxyList, ';', [&](std::string_view entry) {
        entry = trimCopy(entry);
        if (entry.empty() || schemeMatched)
            return;
        const size_t eq = entry.find('=');
        if (eq != std::string_view::npos && eq > 0)
        {
            if (equalAsciiNoCase(entry.substr(0, eq), scheme))
            {
                chosen = entry.substr(eq + 1);
                schemeMatched = true;
            }
        }
        else if (!haveDefault)
        {
            chosen = eq == std::string_view::npos ? entry : entry.substr(eq + 1);
            haveDefault = true;
        }
    });
    return std::string(chosen);
}

std::optional<std::string> getEnvironmentProxyForUrl(std::string_view url)
{
    std::optional<std::string> noProxy = getEnv("no_proxy");
    if (!noProxy)
        noProxy = getEnv("NO_PROXY");
    if (noProxy && noProxyMatches(urlHost(url), *noProxy))
        return std::string();

    std::string scheme(urlScheme(url));
    for (char& c : scheme)
        c = asciiToLower(c);

    std::optional<std::string> proxy = getEnv((scheme + "_proxy").c_str());
    if (!proxy && scheme != "http") // HTTP_PROXY may be set by a web server's client (CGI): not trusted
    {
        std::string upper = scheme + "_PROXY";
        for (char& c : upper)
            c = asciiToUpper(c);
        proxy = getEnv(upper.c_str());
    }
    if (!proxy)
        proxy = getEnv("all_proxy");
    if (!proxy)
        proxy = getEnv("ALL_PROXY");
    if (!proxy)
        return std::nullopt;
    return std::string(trimCopy(std::string_view(*proxy)));
}

std::string impl::getGnomeProxyForUrl(GSettings* proxySettings, const std::string& url)
{
    const StringPtr mode(g_settings_get_string(proxySettings, "mode"));
    const std::string_view modeName = mode ? mode.get() : "";
    if (modeName == "manual")
        return manualDesktopProxy(proxySettings, url);
    if (modeName == "auto")
        return automaticDesktopProxy(url);
    return {};
}

std::string getDesktopProxyForUrl(const std::string& url)
{
    if (!hasSchema("org.gnome.system.proxy")) // g_settings_new() would abort without it
        return {};
    const SettingsPtr settings(g_settings_new("org.gnome.system.proxy"));
    return impl::getGnomeProxyForUrl(settings.get(), url);
}

std::string getSystemProxyForUrl(const std::string& url)
{
    if (std::optional<std::string> proxy = getEnvironmentProxyForUrl(url))
        return *proxy;
    return getDesktopProxyForUrl(url);
}
}
