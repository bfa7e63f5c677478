// What the server back ends share for the replies of a server: splitting a reply into lines and the
// protocol errors that carry the server's status code. Nothing here fails.
//
//   splitLines("a\r\n\r\nb")           => "a", "b"
#pragma once

#include "kiv/sys_error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
// Splits at every NUL, LF and CR; empty lines are dropped. The views point into the argument.
std::vector<std::string_view> splitLines(std::string_view text);

// A SysError carrying the protocol's status code of the failed exchange.
class SysErrorProtocol : public kiv::SysError
{
public:
    SysErrorProtocol(std::wstring message, int32_t code) : kiv::SysError(std::move(message)), code_(code) {}
    int32_t getCode() const { return code_; }

private:
    int32_t code_;
};

// The server shows another host key than the one recorded for it: refused before any credential is
// sent, for good (the devices turn it into kiv::ErrorAccessRefused).
class SysErrorHostKeyChanged : public kiv::SysError
{
public:
    using kiv::SysError::SysError;
};

// The server refused the login: another password (or passphrase) may help. FTP and SFTP.
class SysErrorPassword : public kiv::SysError
{
public:
    using kiv::SysError::SysError;
};

// code: the status number of the FTP reply.
class SysErrorFtpProtocol : public SysErrorProtocol
{
public:
    using SysErrorProtocol::SysErrorProtocol;
};

// code: the SFTP status.
class SysErrorSftpProtocol : public SysErrorProtocol
{
public:
    using SysErrorProtocol::SysErrorProtocol;
};
}
