// libmtp's functions as the portable-device layer calls them, each opening libmtp at its first call
// (see kiv/lazy_library.h): a job without portable devices never maps libmtp, libusb and libgcrypt.
// The signatures are checked against libmtp.h; hidden, so that no other library binds to them.
#include <libmtp.h>

#include "kiv/lazy_library.h"

namespace
{
// Shared by all wrappers below. Constant initialisation means that no constructor has to run
// first, so a call during another file's static initialisation finds it ready. The 9 belongs to
// the library's binary interface and has to fit the libmtp.h used for building.
constinit kiv::LazyLibrary libmtp("libmtp.so.9");
}

#pragma GCC visibility push(hidden)
// C linkage gives these definitions the very names that libmtp.h declares: callers include that
// header as usual and link to the wrappers instead of the library.
extern "C"
{
void LIBMTP_Init(void) { KIV_LAZY_CALL(libmtp, LIBMTP_Init); }

LIBMTP_error_number_t LIBMTP_Detect_Raw_Devices(LIBMTP_raw_device_t** devices, int* numdevs)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Detect_Raw_Devices, devices, numdevs);
}
// Uncached opening skips reading the whole object tree. LIBMTP_Get_Files_And_Folders below depends
// on it, as libmtp refuses that call for a cached device.
LIBMTP_mtpdevice_t* LIBMTP_Open_Raw_Device_Uncached(LIBMTP_raw_device_t* rawdevice)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Open_Raw_Device_Uncached, rawdevice);
}
void LIBMTP_Release_Device(LIBMTP_mtpdevice_t* device) { KIV_LAZY_CALL(libmtp, LIBMTP_Release_Device, device); }

// The text of this and the next two calls is allocated by libmtp and has to be freed by the
// caller; it can be null.
char* LIBMTP_Get_Friendlyname(LIBMTP_mtpdevice_t* device) { KIV_LAZY_CALL(libmtp, LIBMTP_Get_Friendlyname, device); }
char* LIBMTP_Get_Manufacturername(LIBMTP_mtpdevice_t* device) { KIV_LAZY_CALL(libmtp, LIBMTP_Get_Manufacturername, device); }
char* LIBMTP_Get_Modelname(LIBMTP_mtpdevice_t* device) { KIV_LAZY_CALL(libmtp, LIBMTP_Get_Modelname, device); }
int LIBMTP_Check_Capability(LIBMTP_mtpdevice_t* device, LIBMTP_devicecap_t cap)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Check_Capability, device, cap);
}
int LIBMTP_Get_Storage(LIBMTP_mtpdevice_t* device, int const sortby) { KIV_LAZY_CALL(libmtp, LIBMTP_Get_Storage, device, sortby); }

// The errors stay the device's property and pile up until LIBMTP_Clear_Errorstack, so old ones
// have to be cleared before a new call's errors can be told apart.
LIBMTP_error_t* LIBMTP_Get_Errorstack(LIBMTP_mtpdevice_t* device) { KIV_LAZY_CALL(libmtp, LIBMTP_Get_Errorstack, device); }
void LIBMTP_Clear_Errorstack(LIBMTP_mtpdevice_t* device) { KIV_LAZY_CALL(libmtp, LIBMTP_Clear_Errorstack, device); }

// The result is a linked list, and LIBMTP_destroy_file_t frees a single entry: fetch the next
// pointer before destroying one.
LIBMTP_file_t* LIBMTP_Get_Files_And_Folders(LIBMTP_mtpdevice_t* device, uint32_t const storage, uint32_t const parent)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Get_Files_And_Folders, device, storage, parent);
}
LIBMTP_file_t* LIBMTP_Get_Filemetadata(LIBMTP_mtpdevice_t* device, uint32_t const fileid)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Get_Filemetadata, device, fileid);
}
LIBMTP_file_t* LIBMTP_new_file_t(void) { KIV_LAZY_CALL(libmtp, LIBMTP_new_file_t); }
void LIBMTP_destroy_file_t(LIBMTP_file_t* file) { KIV_LAZY_CALL(libmtp, LIBMTP_destroy_file_t, file); }

int LIBMTP_Get_File_To_Handler(LIBMTP_mtpdevice_t* device, uint32_t const id, MTPDataPutFunc put_func, void* priv,
                               LIBMTP_progressfunc_t const callback, void const* const data)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Get_File_To_Handler, device, id, put_func, priv, callback, data);
}
// A successful call can deliver fewer than maxbytes; size tells how many. The caller frees data.
int LIBMTP_GetPartialObject(LIBMTP_mtpdevice_t* device, uint32_t const id, uint64_t offset, uint32_t maxbytes,
                            unsigned char** data, unsigned int* size)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_GetPartialObject, device, id, offset, maxbytes, data, size);
}
int LIBMTP_Send_File_From_File_Descriptor(LIBMTP_mtpdevice_t* device, int const fd, LIBMTP_file_t* const filedata,
                                          LIBMTP_progressfunc_t const callback, void const* const data)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Send_File_From_File_Descriptor, device, fd, filedata, callback, data);
}

// Returns the new folder's id, 0 on failure. The name is not const: pass a writable buffer.
uint32_t LIBMTP_Create_Folder(LIBMTP_mtpdevice_t* device, char* name, uint32_t parent_id, uint32_t storage_id)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Create_Folder, device, name, parent_id, storage_id);
}
int LIBMTP_Delete_Object(LIBMTP_mtpdevice_t* device, uint32_t object_id) { KIV_LAZY_CALL(libmtp, LIBMTP_Delete_Object, device, object_id); }
// Storage comes before parent here, but after it in LIBMTP_Create_Folder. Both are uint32_t, so
// swapped arguments would compile.
int LIBMTP_Move_Object(LIBMTP_mtpdevice_t* device, uint32_t object_id, uint32_t storage_id, uint32_t parent_id)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Move_Object, device, object_id, storage_id, parent_id);
}
int LIBMTP_Set_Object_Filename(LIBMTP_mtpdevice_t* device, uint32_t object_id, char* newname)
{
    KIV_LAZY_CALL(libmtp, LIBMTP_Set_Object_Filename, device, object_id, newname);
}
}
#pragma GCC visibility pop
