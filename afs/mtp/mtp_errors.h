// The error texts of the portable-device back end. formatMtpError explains an MTP response code by the
// name and description of the standard's response table: name, ": ", description, " [call]". A code
// that is no MTP response is a system error number and gets describeSystemError's text.
//
//   formatMtpError("LIBMTP_Get_File_To_Handler", 0x2007) => L"Incomplete Transfer: The transfer ... [LIBMTP_Get_File_To_Handler]"
//   formatMtpError("", 0x2009)                           => L"Invalid ObjectHandle: An object handle ..." (no brackets)
//   formatMtpError("open", EACCES)                        => describeSystemError("open", EACCES)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mrq
{
std::wstring formatMtpError(std::string_view functionName, uint32_t responseCode);
}
