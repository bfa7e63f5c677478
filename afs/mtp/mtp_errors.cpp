#include "afs/mtp/mtp_errors.h"

#include "kiv/sys_error.h"

#include <algorithm>
#include <array>

namespace mrq
{
namespace
{
struct MtpResponse
{
    uint16_t code;
    const wchar_t* name;
    const wchar_t* description;
};

// The response codes an MTP device answers with, and what the standard says they mean. Descriptions
// stay untranslated: they are technical details.
constexpr std::array<MtpResponse, 29> mtpResponses{{
    {0x2003, L"Session Not Open", L"The session handle of the operation is not a currently open session."},
    {0x2004, L"Invalid TransactionID", L"The transaction identifier is zero or does not follow the previous one."},
    {0x2005, L"Operation Not Supported", L"The operation code is not supported by the device, although it appears to be valid."},
    {0x2006, L"Parameter Not Supported", L"A non-zero parameter was given that the device does not use for this operation."},
    {0x2007, L"Incomplete Transfer", L"The transfer did not complete, and any data transferred should be discarded. This response does not correspond to a cancelled transaction."},
    {0x2008, L"Invalid StorageID", L"A storage identifier does not refer to an actual storage that is present on the device."},
    {0x2009, L"Invalid ObjectHandle", L"An object handle does not refer to an actual object that is present on the device. The application should enumerate the storages again."},
    {0x200A, L"DeviceProp Not Supported", L"The device property is not supported by the device."},
    {0x200B, L"Invalid ObjectFormatCode", L"The object format code is not supported by the device or is not valid for this operation."},
    {0x2012, L"Partial Deletion", L"Only a subset of the objects could be deleted; some were protected or are in a read-only storage."},
    {0x2013, L"Store Not Available", L"The store (or the store that contains the indicated object) is not physically available. This can be caused by media ejection."},
    {0x2014, L"Selection By Format Unsupported", L"The device does not support choosing objects by their format for this operation."},
    {0x2015, L"No Valid ObjectInfo", L"The object was sent without its object information, or the information sent before was not valid."},
    {0x2016, L"Invalid Code Format", L"A code does not have the format of a valid code."},
    {0x2017, L"Unknown Vendor Code", L"The device does not know the vendor extension code given."},
    {0x201A, L"Invalid ParentObject", L"The parent object does not exist on the device or is not a folder."},
    {0x201B, L"Invalid DeviceProp Format", L"The data set of a device property has a format that is not valid."},
    {0x201C, L"Invalid DeviceProp Value", L"The value given for a device property is not allowed."},
    {0x201E, L"Session Already Open", L"A session is already open, and the device cannot open a further one."},
    {0x201F, L"Transaction Cancelled", L"The operation was interrupted due to manual cancellation."},
    {0x2020, L"Choice of Destination Unsupported", L"The device does not let the initiator choose where the object goes."},
    {0xA301, L"Invalid_ServiceID", L"The service identifier does not refer to a service of the device."},
    {0xA302, L"Invalid_ServicePropCode", L"The service property code is not supported by the service."},
    {0xA801, L"Invalid_ObjectPropCode", L"The object property code is not supported for objects of this format."},
    {0xA802, L"Invalid_ObjectProp_Format", L"The object property value has a data type that does not match the property."},
    {0xA803, L"Invalid_ObjectProp_Value", L"The object property value is out of the range or not among the values that the property allows."},
    {0xA804, L"Invalid_ObjectReference", L"A referenced object handle does not refer to an object present on the device."},
    {0xA806, L"Invalid_Dataset", L"The data set sent with the operation is not valid."},
    {0xA807, L"Object_Too_Large", L"The object is too large for the storage, or larger than the device accepts for its format."},
}};
}

std::wstring formatMtpError(std::string_view functionName, uint32_t responseCode)
{
    const auto it = std::find_if(mtpResponses.begin(), mtpResponses.end(), [&](const MtpResponse& r) { return r.code == responseCode; });
    if (it != mtpResponses.end())
        return kiv::formatSystemErrorText(functionName, it->name, it->description);
    return kiv::describeSystemError(functionName, static_cast<int>(responseCode));
}
}
