#include "kiv/sys_error.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <cstring>

namespace kiv
{
namespace
{
// Every errno value of Linux under its primary name; aliases (EWOULDBLOCK, EDEADLOCK, ENOTSUP) share
// a value with the name listed.
const wchar_t* errnoName(int errorCode)
{
#define KIV_ERRNO_NAME(name) \
    case name: \
        return L## #name;

    switch (errorCode)
    {
        KIV_ERRNO_NAME(EPERM)
        KIV_ERRNO_NAME(ENOENT)
        KIV_ERRNO_NAME(ESRCH)
        KIV_ERRNO_NAME(EINTR)
        KIV_ERRNO_NAME(EIO)
        KIV_ERRNO_NAME(ENXIO)
        KIV_ERRNO_NAME(E2BIG)
        KIV_ERRNO_NAME(ENOEXEC)
        KIV_ERRNO_NAME(EBADF)
        KIV_ERRNO_NAME(ECHILD)
        KIV_ERRNO_NAME(EAGAIN)
        KIV_ERRNO_NAME(ENOMEM)
        KIV_ERRNO_NAME(EACCES)
        KIV_ERRNO_NAME(EFAULT)
        KIV_ERRNO_NAME(ENOTBLK)
        KIV_ERRNO_NAME(EBUSY)
        KIV_ERRNO_NAME(EEXIST)
        KIV_ERRNO_NAME(EXDEV)
        KIV_ERRNO_NAME(ENODEV)
        KIV_ERRNO_NAME(ENOTDIR)
        KIV_ERRNO_NAME(EISDIR)
        KIV_ERRNO_NAME(EINVAL)
        KIV_ERRNO_NAME(ENFILE)
        KIV_ERRNO_NAME(EMFILE)
        KIV_ERRNO_NAME(ENOTTY)
        KIV_ERRNO_NAME(ETXTBSY)
        KIV_ERRNO_NAME(EFBIG)
        KIV_ERRNO_NAME(ENOSPC)
        KIV_ERRNO_NAME(ESPIPE)
        KIV_ERRNO_NAME(EROFS)
        KIV_ERRNO_NAME(EMLINK)
        KIV_ERRNO_NAME(EPIPE)
        KIV_ERRNO_NAME(EDOM)
        KIV_ERRNO_NAME(ERANGE)
        KIV_ERRNO_NAME(EDEADLK)
        KIV_ERRNO_NAME(ENAMETOOLONG)
        KIV_ERRNO_NAME(ENOLCK)
        KIV_ERRNO_NAME(ENOSYS)
        KIV_ERRNO_NAME(ENOTEMPTY)
        KIV_ERRNO_NAME(ELOOP)
        KIV_ERRNO_NAME(ENOMSG)
        KIV_ERRNO_NAME(EIDRM)
        KIV_ERRNO_NAME(ECHRNG)
        KIV_ERRNO_NAME(EL2NSYNC)
        KIV_ERRNO_NAME(EL3HLT)
        KIV_ERRNO_NAME(EL3RST)
        KIV_ERRNO_NAME(ELNRNG)
        KIV_ERRNO_NAME(EUNATCH)
        KIV_ERRNO_NAME(ENOCSI)
        KIV_ERRNO_NAME(EL2HLT)
        KIV_ERRNO_NAME(EBADE)
        KIV_ERRNO_NAME(EBADR)
        KIV_ERRNO_NAME(EXFULL)
        KIV_ERRNO_NAME(ENOANO)
        KIV_ERRNO_NAME(EBADRQC)
        KIV_ERRNO_NAME(EBADSLT)
        KIV_ERRNO_NAME(EBFONT)
        KIV_ERRNO_NAME(ENOSTR)
        KIV_ERRNO_NAME(ENODATA)
        KIV_ERRNO_NAME(ETIME)
        KIV_ERRNO_NAME(ENOSR)
        KIV_ERRNO_NAME(ENONET)
        KIV_ERRNO_NAME(ENOPKG)
        KIV_ERRNO_NAME(EREMOTE)
        KIV_ERRNO_NAME(ENOLINK)
        KIV_ERRNO_NAME(EADV)
        KIV_ERRNO_NAME(ESRMNT)
        KIV_ERRNO_NAME(ECOMM)
        KIV_ERRNO_NAME(EPROTO)
        KIV_ERRNO_NAME(EMULTIHOP)
        KIV_ERRNO_NAME(EDOTDOT)
        KIV_ERRNO_NAME(EBADMSG)
        KIV_ERRNO_NAME(EOVERFLOW)
        KIV_ERRNO_NAME(ENOTUNIQ)
        KIV_ERRNO_NAME(EBADFD)
        KIV_ERRNO_NAME(EREMCHG)
        KIV_ERRNO_NAME(ELIBACC)
        KIV_ERRNO_NAME(ELIBBAD)
        KIV_ERRNO_NAME(ELIBSCN)
        KIV_ERRNO_NAME(ELIBMAX)
        KIV_ERRNO_NAME(ELIBEXEC)
        KIV_ERRNO_NAME(EILSEQ)
        KIV_ERRNO_NAME(ERESTART)
        KIV_ERRNO_NAME(ESTRPIPE)
        KIV_ERRNO_NAME(EUSERS)
        KIV_ERRNO_NAME(ENOTSOCK)
        KIV_ERRNO_NAME(EDESTADDRREQ)
        KIV_ERRNO_NAME(EMSGSIZE)
        KIV_ERRNO_NAME(EPROTOTYPE)
        KIV_ERRNO_NAME(ENOPROTOOPT)
        KIV_ERRNO_NAME(EPROTONOSUPPORT)
        KIV_ERRNO_NAME(ESOCKTNOSUPPORT)
        KIV_ERRNO_NAME(EOPNOTSUPP)
        KIV_ERRNO_NAME(EPFNOSUPPORT)
        KIV_ERRNO_NAME(EAFNOSUPPORT)
        KIV_ERRNO_NAME(EADDRINUSE)
        KIV_ERRNO_NAME(EADDRNOTAVAIL)
        KIV_ERRNO_NAME(ENETDOWN)
        KIV_ERRNO_NAME(ENETUNREACH)
        KIV_ERRNO_NAME(ENETRESET)
        KIV_ERRNO_NAME(ECONNABORTED)
        KIV_ERRNO_NAME(ECONNRESET)
        KIV_ERRNO_NAME(ENOBUFS)
        KIV_ERRNO_NAME(EISCONN)
        KIV_ERRNO_NAME(ENOTCONN)
        KIV_ERRNO_NAME(ESHUTDOWN)
        KIV_ERRNO_NAME(ETOOMANYREFS)
        KIV_ERRNO_NAME(ETIMEDOUT)
        KIV_ERRNO_NAME(ECONNREFUSED)
        KIV_ERRNO_NAME(EHOSTDOWN)
        KIV_ERRNO_NAME(EHOSTUNREACH)
        KIV_ERRNO_NAME(EALREADY)
        KIV_ERRNO_NAME(EINPROGRESS)
        KIV_ERRNO_NAME(ESTALE)
        KIV_ERRNO_NAME(EUCLEAN)
        KIV_ERRNO_NAME(ENOTNAM)
        KIV_ERRNO_NAME(ENAVAIL)
        KIV_ERRNO_NAME(EISNAM)
        KIV_ERRNO_NAME(EREMOTEIO)
        KIV_ERRNO_NAME(EDQUOT)
        KIV_ERRNO_NAME(ENOMEDIUM)
        KIV_ERRNO_NAME(EMEDIUMTYPE)
        KIV_ERRNO_NAME(ECANCELED)
        KIV_ERRNO_NAME(ENOKEY)
        KIV_ERRNO_NAME(EKEYEXPIRED)
        KIV_ERRNO_NAME(EKEYREVOKED)
        KIV_ERRNO_NAME(EKEYREJECTED)
        KIV_ERRNO_NAME(EOWNERDEAD)
        KIV_ERRNO_NAME(ENOTRECOVERABLE)
        KIV_ERRNO_NAME(ERFKILL)
        KIV_ERRNO_NAME(EHWPOISON)
    }
#undef KIV_ERRNO_NAME
    return nullptr;
}

const wchar_t* hresultName(uint32_t hresult)
{
    switch (hresult)
    {
        case 0x80004001: return L"E_NOTIMPL";
        case 0x80004002: return L"E_NOINTERFACE";
        case 0x80004003: return L"E_POINTER";
        case 0x80004004: return L"E_ABORT";
        case 0x80004005: return L"E_FAIL";
        case 0x8000FFFF: return L"E_UNEXPECTED";
        case 0x80010111: return L"RPC_E_INVALID_HEADER";
        case 0x80040000: return L"OLE_E_OLEVERB";
        case 0x80040111: return L"CLASS_E_CLASSNOTAVAILABLE";
        case 0x80040154: return L"REGDB_E_CLASSNOTREG";
        case 0x80070005: return L"E_ACCESSDENIED";
        case 0x80070006: return L"E_HANDLE";
        case 0x8007000E: return L"E_OUTOFMEMORY";
        case 0x80070057: return L"E_INVALIDARG";
    }
    return nullptr;
}

std::wstring unknownCodeText(uint32_t code)
{
    return replaceCopy(translate(L"Error code %x"), L"%x", printNumber<std::wstring>(L"0x%x", code));
}

// Restores errno when the scope ends, on every path.
class ErrnoKeeper
{
public:
    ErrnoKeeper() : saved_(errno) {}
    ~ErrnoKeeper() { errno = saved_; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    const int saved_;
};
}

SysErrorCode::SysErrorCode(std::string_view functionName, int errorCode) :
    SysError(describeSystemError(functionName, errorCode)),
    errorCode_(errorCode)
{
}

std::wstring getSystemErrorName(int errorCode)
{
    const ErrnoKeeper keeper;
    if (const wchar_t* name = errnoName(errorCode))
        return name;
    return unknownCodeText(static_cast<uint32_t>(errorCode));
}

std::wstring getSystemErrorMessage(int errorCode)
{
    const ErrnoKeeper keeper;
    if (::strerrordesc_np(errorCode) == nullptr) // unknown to the C library: no "Unknown error 1234"
        return {};

    char buffer[256];
    const char* message = ::strerror_r(errorCode, buffer, sizeof(buffer)); // GNU form: may return a static text
    return trimCopy(utfConvert<std::wstring>(message));
}

std::wstring formatSystemErrorText(std::string_view functionName, const std::wstring& errorName, const std::wstring& message)
{
    const ErrnoKeeper keeper;
    std::wstring text = trimCopy(errorName);
    const std::wstring trimmedMessage = trimCopy(message);
    if (!text.empty() && !trimmedMessage.empty())
        text += L": ";
    text += trimmedMessage;

    if (!functionName.empty())
        text += L" [" + utfConvert<std::wstring>(functionName) + L"]";

    return trimCopy(std::move(text));
}

std::wstring describeSystemError(std::string_view functionName, int errorCode)
{
    const ErrnoKeeper keeper;
    return formatSystemErrorText(functionName, getSystemErrorName(errorCode), getSystemErrorMessage(errorCode));
}

std::wstring formatComError(std::string_view functionName, int32_t hresult)
{
    const ErrnoKeeper keeper;
    const uint32_t code = static_cast<uint32_t>(hresult);
    const wchar_t* name = hresultName(code);
    return formatSystemErrorText(functionName, name ? std::wstring(name) : unknownCodeText(code), L"");
}
}
