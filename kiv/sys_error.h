// System errors: SysError carries the technical text of one failed call, built by
// describeSystemError from the function's name and the error code (errno):
//
//   describeSystemError("open", EACCES) => L"EACCES: Permission denied [open]"
//   describeSystemError("", 1234)       => L"Error code 0x4d2"   (translated; no name, no message)
//   formatSystemErrorText("f", L"", L"") => L"[f]"
//
// The text functions never throw except on allocation failure, and leave errno as it was, so a
// caller can still read the error of its own failed call afterwards.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiv
{
class SysError
{
public:
    explicit SysError(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& toString() const { return message_; }

private:
    std::wstring message_;
};

// A failed file-system call whose code the caller inspects.
class SysErrorCode : public SysError
{
public:
    SysErrorCode(std::string_view functionName, int errorCode);
    int errorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// A stream ended before the expected data.
class SysErrorUnexpectedEos : public SysError
{
public:
    using SysError::SysError;
};

// An operation exceeded its time limit.
class SysErrorTimeOut : public SysError
{
public:
    using SysError::SysError;
};

// The system's management interface (hardware and vendor information) cannot be queried.
class SysErrorWmiUnavailable : public SysError
{
public:
    using SysError::SysError;
};

// The calling thread's last error: errno.
inline int getLastError() { return errno; }

// The symbolic name (L"ENOENT"), or the translated "Error code %x" with the code as 0x + lower-case hex.
std::wstring getSystemErrorName(int errorCode);
// The system's message in the language of LC_MESSAGES; empty for a code the system does not know.
std::wstring getSystemErrorMessage(int errorCode);

// Name, ": " (only between a name and a message), message and " [" + function name + "]"; the parts
// are trimmed, and so is the result.
std::wstring formatSystemErrorText(std::string_view functionName, const std::wstring& errorName, const std::wstring& message);

std::wstring describeSystemError(std::string_view functionName, int errorCode);

// An HRESULT has no system message on Linux: the text is its name (for the common ones) or the
// unknown-code text, and the function name.
std::wstring formatComError(std::string_view functionName, int32_t hresult);
}

// Throw the error of the call that just failed; errno is read before anything else runs.
#define KIV_THROW_LAST_SYS_ERROR(functionName) \
    do \
    { \
        const int lastErrorCodeKiv = ::kiv::getLastError(); \
        throw ::kiv::SysError(::kiv::describeSystemError(functionName, lastErrorCodeKiv)); \
    } while (false)

#define KIV_THROW_LAST_SYS_ERROR_CODE(functionName) \
    do \
    { \
        const int lastErrorCodeKiv = ::kiv::getLastError(); \
        throw ::kiv::SysErrorCode(functionName, lastErrorCodeKiv); \
    } while (false)
