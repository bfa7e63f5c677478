/*
 * Checks how a proxy is picked for a URL from three sources: a list string with bypass rules,
 * environment variables, and GNOME settings. The expected results tell two kinds of "no proxy"
 * apart: an empty string means connect directly, while std::nullopt means the environment has
 * nothing to say. The environment tests share process-wide variables, so their fixture clears them
 * around each test. The GNOME test works on an in-memory back end.
 */
#include "libcurl/proxy_discovery.h"

#include <gtest/gtest.h>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>

using namespace kiv;

TEST(ProxyDiscovery, ChoiceByScheme)
{
    // An entry for the URL's scheme wins over an entry without a scheme, whichever comes first.
    // With "p0:8080;https=p2:443", https gets p2:443 and http falls back to p0:8080. With no
    // matching entry and no default, as for ftp, the result is empty.
    EXPECT_EQ(chooseProxy("https://host/x", "http=p1:80;https=p2:443", ""), "p2:443");
    EXPECT_EQ(chooseProxy("http://host/x", "http=p1:80;https=p2:443", ""), "p1:80");
    EXPECT_EQ(chooseProxy("https://host", "p0:8080;https=p2:443", ""), "p2:443");
    EXPECT_EQ(chooseProxy("http://host", "p0:8080;https=p2:443", ""), "p0:8080");
    EXPECT_EQ(chooseProxy("https://host", "https=p2:443;p0:8080", ""), "p2:443");
    EXPECT_EQ(chooseProxy("ftp://host", "http=p1:80;https=p2:443", ""), "");
    EXPECT_EQ(chooseProxy("HTTPS://host", " HTTPS=p2:443 ; ", ""), "p2:443");
    EXPECT_EQ(chooseProxy("http://host", "=p3:1;p4:2", ""), "p3:1"); // the first default wins
    EXPECT_EQ(chooseProxy("http://host", "", ""), "");
}

TEST(ProxyDiscovery, BypassRules)
{
    // "<local>" stands for hosts without a dot. A pattern's dot must be present in the host, so
    // "*.beta" covers alpha.beta but not beta, and "alpha.*" does not cover alpha. Case is
    // ignored, as are blanks and empty entries between the semicolons.
    const struct
    {
        const char* url;
        const char* bypass;
        bool bypassed;
    } cases[] = {
        {"http://alpha/x", "<local>", true},
        {"http://alpha.beta/x", "<local>", false},
        {"http://alpha.beta", "*.beta", true},
        {"http://beta", "*.beta", false},
        {"http://alpha.beta", "alpha.*", true},
        {"http://alpha", "alpha.*", false},
        {"http://alpha.beta", "ALPHA.BETA", true},
        {"http://alpha.beta:8080", "alpha.beta", false}, // the port is part of the host
        {"http://x.y", " ; x.z ;x.y", true},
    };
    // Every case offers the proxy p:1 for all schemes, so an empty result can only come from the
    // bypass list.
    for (const auto& c : cases)
        EXPECT_EQ(chooseProxy(c.url, "p:1", c.bypass).empty(), c.bypassed) << c.url << " / " << c.bypass;
}

namespace
{
class ProxyEnvironmentTest : public testing::Test
{
protected:
    // Clearing before the test shuts out the variables of the shell that started it; clearing
    // after keeps one test's settings from reaching the next.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"})
            ::unsetenv(name);
    }
};
}

TEST_F(ProxyEnvironmentTest, SchemeVariablesThenAllProxy)
{
    // Nothing is set, so there is no answer at all, which differs from the empty string of an
    // exempt host.
    EXPECT_EQ(getEnvironmentProxyForUrl("https://example.com/"), std::nullopt);

    ::setenv("HTTPS_PROXY", "http://p2:443", 1);
    ::setenv("HTTP_PROXY", "http://ignored:1", 1); // only the lower-case form is trusted for http
    ::setenv("ALL_PROXY", "socks5h://p9:1080", 1);
    EXPECT_EQ(getEnvironmentProxyForUrl("https://example.com/"), "http://p2:443");
    // HTTP_PROXY is passed over, so the http URL falls through to ALL_PROXY.
    EXPECT_EQ(getEnvironmentProxyForUrl("http://example.com/"), "socks5h://p9:1080");

    ::setenv("http_proxy", "p1:80", 1);
    EXPECT_EQ(getEnvironmentProxyForUrl("HTTP://example.com/"), "p1:80");
    EXPECT_EQ(getSystemProxyForUrl("http://example.com/"), "p1:80");
}

TEST_F(ProxyEnvironmentTest, NoProxyExemptsHostsAndSubdomains)
{
    ::setenv("https_proxy", "p2:443", 1);
    ::setenv("no_proxy", "localhost, .internal.test,10.1.2.3", 1);
    // Here the port does not take part in the match, unlike in the bypass list above.
    EXPECT_EQ(getEnvironmentProxyForUrl("https://localhost:8443/x"), "");
    EXPECT_EQ(getEnvironmentProxyForUrl("https://a.internal.test/"), "");
    // The leading dot of ".internal.test" still covers the bare domain, but a longer name matches
    // only at a dot, so xinternal.test keeps its proxy.
    EXPECT_EQ(getEnvironmentProxyForUrl("https://internal.test/"), "");
    EXPECT_EQ(getEnvironmentProxyForUrl("https://10.1.2.3/"), "");
    EXPECT_EQ(getEnvironmentProxyForUrl("https://xinternal.test/"), "p2:443");
    EXPECT_EQ(getEnvironmentProxyForUrl("https://example.com/"), "p2:443");

    ::setenv("no_proxy", "*", 1);
    EXPECT_EQ(getEnvironmentProxyForUrl("https://example.com/"), "");
    EXPECT_EQ(getSystemProxyForUrl("https://example.com/"), ""); // exempt: the desktop is not asked
}

TEST_F(ProxyEnvironmentTest, GnomeManualSettings)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // GSettings aborts the whole process when asked for a schema that is not installed, so its
    // presence is checked first. The lookup returns a reference that has to be released.
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
    if (!schema)
        GTEST_FAIL() << "the GNOME proxy settings schema (gsettings-desktop-schemas) is not installed";
    g_settings_schema_unref(schema);

    // An in-memory settings back end: nothing of the user's desktop is read or changed.
    GSettingsBackend* backend = g_memory_settings_backend_new();
    GSettings* proxy = g_settings_new_with_backend("org.gnome.system.proxy", backend);
    // The children use the back end of their parent, so the values set through them are the ones
    // read through proxy.
    GSettings* http = g_settings_get_child(proxy, "http");
    GSettings* https = g_settings_get_child(proxy, "https");
    g_settings_set_string(http, "host", "p1");
    g_settings_set_int(http, "port", 80);
    g_settings_set_string(https, "host", "p2");
    g_settings_set_int(https, "port", 443);
    // The list ends with a null pointer, as g_settings_set_strv expects.
    const char* ignore[] = {"localhost", "*.corp.test", nullptr};
    g_settings_set_strv(proxy, "ignore-hosts", ignore);
    g_settings_set_string(proxy, "mode", "manual");

    EXPECT_EQ(impl::getGnomeProxyForUrl(proxy, "https://example.com/"), "p2:443");
    EXPECT_EQ(impl::getGnomeProxyForUrl(proxy, "http://example.com/"), "p1:80");
    EXPECT_EQ(impl::getGnomeProxyForUrl(proxy, "http://a.corp.test/"), "");
    EXPECT_EQ(impl::getGnomeProxyForUrl(proxy, "http://localhost/"), "");

    // Hosts and ports are still set; the mode alone switches them off.
    g_settings_set_string(proxy, "mode", "none");
    EXPECT_EQ(impl::getGnomeProxyForUrl(proxy, "https://example.com/"), "");

    g_object_unref(https);
    g_object_unref(http);
    g_object_unref(proxy);
    g_object_unref(backend);
}
