// libblkid's functions as this program calls them, each opening libblkid at its first call (see
// kiv/lazy_library.h): only a path phrase that names a volume by its label reads labels, so a run of
// plain paths never maps the library. The signatures are checked against libblkid's header; hidden,
// so that no other library binds to them.
#include "kiv/lazy_library.h"

#include <blkid/blkid.h>

namespace
{
constinit kiv::LazyLibrary libblkid("libblkid.so.1");
}

#pragma GCC visibility push(hidden)
extern "C"
{
blkid_probe blkid_new_probe_from_filename(const char* filename) { KIV_LAZY_CALL(libblkid, blkid_new_probe_from_filename, filename); }
int blkid_probe_enable_superblocks(blkid_probe pr, int enable) { KIV_LAZY_CALL(libblkid, blkid_probe_enable_superblocks, pr, enable); }
int blkid_probe_set_superblocks_flags(blkid_probe pr, int flags) { KIV_LAZY_CALL(libblkid, blkid_probe_set_superblocks_flags, pr, flags); }
int blkid_do_safeprobe(blkid_probe pr) { KIV_LAZY_CALL(libblkid, blkid_do_safeprobe, pr); }
int blkid_probe_lookup_value(blkid_probe pr, const char* name, const char** data, size_t* len)
{
    KIV_LAZY_CALL(libblkid, blkid_probe_lookup_value, pr, name, data, len);
}
void blkid_free_probe(blkid_probe pr) { KIV_LAZY_CALL(libblkid, blkid_free_probe, pr); }

int blkid_get_cache(blkid_cache* cache, const char* filename) { KIV_LAZY_CALL(libblkid, blkid_get_cache, cache, filename); }
char* blkid_get_tag_value(blkid_cache cache, const char* tagname, const char* devname)
{
    KIV_LAZY_CALL(libblkid, blkid_get_tag_value, cache, tagname, devname);
}
void blkid_put_cache(blkid_cache cache) { KIV_LAZY_CALL(libblkid, blkid_put_cache, cache); }
}
#pragma GCC visibility pop
