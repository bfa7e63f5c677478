// File errors and the programming checks. A FileError is what the user sees: a translated message
// naming the item (paths quoted with quotePath), an empty line and the technical details (usually a
// SysError's text). Its subclasses add no data; they exist to be caught separately.
//
//   FileError(L"Cannot read file \"/a\".", L"EACCES: Permission denied [open]").toString()
//       => L"Cannot read file \"/a\".\n\nEACCES: Permission denied [open]"
//   FileError(L"msg", L"").toString() => L"msg\n\n"
//
// KIV_CHECK_CONTRACT(condition) throws std::logic_error "<source file>[<line>] Contract violation!";
// KIV_ASSERT_SYSCALL(expression) throws SysError "Assertion failed: \"<expression>\"" (untranslated).
#pragma once

#include "kiv/path_string.h"
#include "kiv/sys_error.h"

#include <string>

namespace kiv
{
class FileError
{
public:
    explicit FileError(std::wstring message) : message_(std::move(message)) {}
    FileError(const std::wstring& message, const std::wstring& details) : message_(message + L"\n\n" + details) {}
    virtual ~FileError() = default;

    FileError(const FileError&) = default;
    FileError& operator=(const FileError&) = default;

    const std::wstring& toString() const { return message_; }

private:
    std::wstring message_;
};

// The target of a move, rename, copy, new folder or new file already exists.
class ErrorTargetExisting : public FileError
{
public:
    using FileError::FileError;
};

// The file is in use by another process.
class ErrorFileLocked : public FileError
{
public:
    using FileError::FileError;
};

// The move cannot be done by a rename (for example between devices).
class ErrorMoveUnsupported : public FileError
{
public:
    using FileError::FileError;
};

// The device refused access on grounds of its own, such as a server whose host key has changed: no
// question of whether a folder exists, and shown as itself rather than among missing folders.
class ErrorAccessRefused : public FileError
{
public:
    using FileError::FileError;
};

// The recycle bin (trash) is not available for a path.
class RecycleBinUnavailable : public FileError
{
public:
    using FileError::FileError;
};

// Internal signals of the file copy to try the next copy method; never shown.
class ErrorFallbackToCopyViaBackupRead : public FileError
{
public:
    using FileError::FileError;
};

class ErrorFallbackToCopyViaReadFile : public FileError
{
public:
    using FileError::FileError;
};

// The path between double quotes, for messages; a path's bytes that are not UTF-8 show as U+FFFD.
//   quotePath(PathString("/tmp/a b")) => L"\"/tmp/a b\""
std::wstring quotePath(const std::wstring& path);
std::wstring quotePath(const PathString& path);

namespace impl
{
[[noreturn]] void throwContractViolation(const char* sourceFile, int line);
}
}

#define KIV_CHECK_CONTRACT(condition) \
    do \
    { \
        if (!(condition)) \
            ::kiv::impl::throwContractViolation(__FILE__, __LINE__); \
    } while (false)

#define KIV_ASSERT_SYSCALL(expression) \
    do \
    { \
        if (!(expression)) \
            throw ::kiv::SysError(L"Assertion failed: \"" #expression "\""); \
    } while (false)
