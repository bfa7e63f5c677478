// The functions of GIO, GObject and GLib that the proxy discovery and the portable-device thumbnails
// call, each opening its library at its first call (see kiv/lazy_library.h): a job that needs neither
// never maps them. The signatures are checked against gio.h; hidden, so that no other library binds to
// them (the desktop's icon code links these libraries itself).
#include <gio/gio.h>

#include "kiv/lazy_library.h"

namespace
{
constinit kiv::LazyLibrary libgio("libgio-2.0.so.0");
constinit kiv::LazyLibrary libgobject("libgobject-2.0.so.0");
constinit kiv::LazyLibrary libglib("libglib-2.0.so.0");
}

#pragma GCC visibility push(hidden)
extern "C"
{
GSettingsSchemaSource* g_settings_schema_source_get_default(void) { KIV_LAZY_CALL(libgio, g_settings_schema_source_get_default); }
GSettingsSchema* g_settings_schema_source_lookup(GSettingsSchemaSource* source, const gchar* schema_id, gboolean recursive)
{
    KIV_LAZY_CALL(libgio, g_settings_schema_source_lookup, source, schema_id, recursive);
}
void g_settings_schema_unref(GSettingsSchema* schema) { KIV_LAZY_CALL(libgio, g_settings_schema_unref, schema); }
GSettings* g_settings_new(const gchar* schema_id) { KIV_LAZY_CALL(libgio, g_settings_new, schema_id); }
GSettings* g_settings_get_child(GSettings* settings, const gchar* name) { KIV_LAZY_CALL(libgio, g_settings_get_child, settings, name); }
gint g_settings_get_int(GSettings* settings, const gchar* key) { KIV_LAZY_CALL(libgio, g_settings_get_int, settings, key); }
gchar* g_settings_get_string(GSettings* settings, const gchar* key) { KIV_LAZY_CALL(libgio, g_settings_get_string, settings, key); }
gchar** g_settings_get_strv(GSettings* settings, const gchar* key) { KIV_LAZY_CALL(libgio, g_settings_get_strv, settings, key); }

GProxyResolver* g_proxy_resolver_get_default(void) { KIV_LAZY_CALL(libgio, g_proxy_resolver_get_default); }
gchar** g_proxy_resolver_lookup(GProxyResolver* resolver, const gchar* uri, GCancellable* cancellable, GError** error)
{
    KIV_LAZY_CALL(libgio, g_proxy_resolver_lookup, resolver, uri, cancellable, error);
}

gchar* g_content_type_guess(const gchar* filename, const guchar* data, gsize data_size, gboolean* result_uncertain)
{
    KIV_LAZY_CALL(libgio, g_content_type_guess, filename, data, data_size, result_uncertain);
}
gchar* g_content_type_get_mime_type(const gchar* type) { KIV_LAZY_CALL(libgio, g_content_type_get_mime_type, type); }

void g_object_unref(gpointer object) { KIV_LAZY_CALL(libgobject, g_object_unref, object); }

void g_free(gpointer mem) { KIV_LAZY_CALL(libglib, g_free, mem); }
void g_strfreev(gchar** str_array) { KIV_LAZY_CALL(libglib, g_strfreev, str_array); }
void g_error_free(GError* error) { KIV_LAZY_CALL(libglib, g_error_free, error); }
gboolean g_str_has_prefix(const gchar* str, const gchar* prefix) { KIV_LAZY_CALL(libglib, g_str_has_prefix, str, prefix); }
}
#pragma GCC visibility pop
