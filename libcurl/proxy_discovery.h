// Finds the proxy for one URL the way the desktop user configured it: the environment variables
// (<scheme>_proxy, all_proxy, no_proxy) first, then the GNOME desktop's proxy settings read through
// GSettings (manual hosts with the ignore list, or automatic configuration answered by GIO's proxy
// resolver). The answer is in libcurl's form ("host:port", possibly with a scheme prefix) or empty
// for a direct connection. Nothing is cached; no call throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _GSettings GSettings;

namespace kiv
{
std::string getSystemProxyForUrl(const std::string& url);

// The choice among configured proxies. proxyList: entries separated by ';', each "scheme=proxy" or
// a default "proxy"; bypassList: entries separated by ';': "<local>" (a host without '.'), "*.suffix",
// "prefix.*" or an exact host name, all compared without ASCII case.
//   "http=p1:80;https=p2:443", https://x    => "p2:443"
//   "p0:8080;https=p2:443",    http://x     => "p0:8080"
//   bypass "<local>",          http://alpha => ""
std::string chooseProxy(std::string_view url, std::string_view proxyList, std::string_view bypassList);

// The proxy that the environment variables name for the URL; empty (a direct connection) when no_proxy
// exempts the host (comma-separated names matching the host and the hosts below it, or "*" for all);
// nothing when the environment has no say.
std::optional<std::string> getEnvironmentProxyForUrl(std::string_view url);

// The proxy that the GNOME desktop settings prescribe for the URL; empty where the settings schema is
// not installed, the mode is "none", or the URL's host is on the ignore list.
std::string getDesktopProxyForUrl(const std::string& url);

namespace impl
{
// The answer of the GNOME settings given (schema "org.gnome.system.proxy").
std::string getGnomeProxyForUrl(GSettings* proxySettings, const std::string& url);
}
}
