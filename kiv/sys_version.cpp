/*
 * Determines the kernel release, the distribution and the version of the running program. Parsing
 * is kept apart from reading: parseKernelRelease and parseOsRelease work on plain text, while
 * readOsVersion and getOsRelease fetch that text. getOsVersion combines both sources and is the
 * only function here that keeps its result, under a lock. A uname failure becomes
 * std::runtime_error and a file version failure FileError, whereas unreadable os-release files
 * just leave the fields empty.
 */
#include "kiv/sys_version.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace kiv
{
namespace
{
// Callers pass their own __LINE__, so the number in the text shows which check failed. The error
// code comes in as a parameter because building the text could change errno.
[[noreturn]] void throwVersionError(int line, const char* what, std::string_view function, int errorCode)
{
    throw std::runtime_error("kiv/sys_version[" + numberTo<std::string>(line) + "] " + what + "\n\n" +
                             utfConvert<std::string>(describeSystemError(function, errorCode)));
}

OsVersion readOsVersion()
{
    struct utsname info {};
    if (::uname(&info) != 0)
        throwVersionError(__LINE__, "Failed to determine OS version.", "uname", getLastError());

    OsVersion version = parseKernelRelease(info.release);
    // parseKernelRelease always returns server as false, so the flag has to be set after it.
    version.server = equalAsciiNoCase(getOsRelease().variantId, "server");
    return version;
}

// No value means that the file could not be read; a readable empty file gives an empty string, and
// getOsRelease treats the two differently.
std::optional<std::string> readTextFile(const char* path)
{
    try
    {
        return readSmallFileImpl(PathString(path));
    }
    catch (const SysError&)
    {
        return std::nullopt;
    }
}

bool is64BitMachine(std::string_view machine)
{
    // Names must match exactly, so a 64-bit machine missing from this list counts as 32-bit.
    for (const char* name : {"x86_64", "aarch64", "ppc64", "ppc64le", "s390x", "riscv64", "mips64", "sparc64", "loongarch64"})
        if (machine == name)
            return true;
    return false;
}

// Version numbers as the build gives them: "1.2.3" => 1.2.3.0.
FileVersion parseProgramVersion(std::string_view text)
{
    uint32_t parts[4] = {};
    size_t index = 0;
    split(text, '.', [&](std::string_view part) {
        // Parts after the fourth are ignored, and missing ones stay 0: "1.2.3.4.5" gives 1.2.3.4.
        if (index < 4)
            parts[index++] = stringTo<uint32_t>(part);
    });
    return {parts[0], parts[1], parts[2], parts[3]};
}

std::wstring replaceItem(const std::wstring& message, const PathString& path)
{
    // The placeholder is filled after translation, because the text with %x in it is what
    // translate looks up.
    return replaceCopy(message, L"%x", quotePath(path));
}
}

OsVersion parseKernelRelease(std::string_view release)
{
    uint32_t numbers[3] = {};
    size_t pos = 0;
    for (uint32_t& number : numbers)
    {
        // Stops at the first part that does not start with a digit, leaving it and the later ones
        // 0. "6.1.0-18-amd64" fills all three numbers, "6.1-rc3" ends after 6 and 1, and a text
        // without leading digits gives 0.0.0.
        if (pos >= release.size() || !isDigit(release[pos]))
            break;
        const size_t start = pos;
        while (pos < release.size() && isDigit(release[pos]))
            ++pos;
        number = stringTo<uint32_t>(release.substr(start, pos - start));
        if (pos >= release.size() || release[pos] != '.')
            break;
        ++pos;
    }
    return {numbers[0], numbers[1], numbers[2], false};
}

OsRelease parseOsRelease(std::string_view content)
{
    OsRelease result;
    split(content, '\n', [&](std::string_view rawLine) {
        const std::string_view line = trimCopy(rawLine);
        if (line.empty() || line[0] == '#')
            return;
        // Only the first '=' separates, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == line.npos)
            return;
        const std::string_view key = trimCopy(line.substr(0, eq));
        std::string_view raw = trimCopy(line.substr(eq + 1));

        std::string value;
        if (!raw.empty() && (raw[0] == '"' || raw[0] == '\''))
        {
            const char quote = raw[0];
            // Ends at the same kind of quote that opened the value, so the other kind may occur
            // inside. Text after the closing quote is dropped; without one, the rest of the line
            // is taken.
            for (size_t i = 1; i < raw.size() && raw[i] != quote; ++i)
            {
                if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
        }
        else
            value = raw;

        // A key that occurs twice keeps its last value.
        if (key == "ID")
            result.id = std::move(value);
        else if (key == "NAME")
            result.name = std::move(value);
        else if (key == "PRETTY_NAME")
            result.prettyName = std::move(value);
        else if (key == "VERSION_ID")
            result.versionId = std::move(value);
        else if (key == "VARIANT_ID")
            result.variantId = std::move(value);
    });
    return result;
}

OsRelease getOsRelease()
{
    // The first readable file decides alone, even if it is empty; the two are never merged.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
        if (const std::optional<std::string> content = readTextFile(path))
            return parseOsRelease(*content);
    return OsRelease();
}

OsVersion getOsVersion()
{
    static std::mutex lock;
    static std::optional<OsVersion> kept;
    // Held while reading too, so threads that arrive during the first call wait for its result
    // instead of reading again.
    std::lock_guard guard(lock);
    if (!kept)
        kept = readOsVersion();
    return *kept;
}

bool runningWow64()
{
    // A 64-bit build is settled by its pointer size and never calls uname.
    if constexpr (sizeof(void*) >= 8)
        return false;
    struct utsname info {};
    if (::uname(&info) != 0)
        throwVersionError(__LINE__, "Failed to check for WOW64.", "uname", getLastError());
    // The machine name describes the kernel, not this build: "x86_64" seen by a 32-bit process
    // gives true, "i686" false.
    return is64BitMachine(info.machine);
}

FileVersion getFileVersion(const PathString& filePath)
{
    const std::wstring message = L"Cannot read file attributes of %x.";
    struct stat fileInfo {};
    if (::stat(filePath.c_str(), &fileInfo) != 0)
    {
        const int errorCode = getLastError();
        throw FileError(replaceItem(translate(message), filePath), describeSystemError("stat", errorCode));
    }

    struct stat selfInfo {};
    // Device and inode together identify a file, so the program is recognised through a symbolic
    // or hard link as well. If its own file cannot be queried, the error below applies.
    if (::stat("/proc/self/exe", &selfInfo) == 0 && selfInfo.st_dev == fileInfo.st_dev && selfInfo.st_ino == fileInfo.st_ino)
        return parseProgramVersion(MW_VERSION);

    // No system call has failed here; ENODATA is chosen to say that the file exists but offers no
    // version.
    throw FileError(replaceItem(translate(message), filePath), describeSystemError("getFileVersion", ENODATA));
}
}
