/*
 * Answers questions about the user, the computer, the running processes and the standard folders
 * from system calls, /proc, the DMI folder and the XDG settings. The helpers report a failed call
 * as SysError or SysErrorCode, and the public functions that can fail pass it to
 * throwProcessInfoError, so callers meet a single FileError. Some failures are answers in
 * themselves and stop earlier: a process that has ended, an absent DMI field, a user-dirs.dirs
 * that cannot be read. Folder lookups build on each other: a user folder needs the config folder,
 * and the defaults below home need the home folder. The helpers keep no state between calls.
 */
#include "kiv/sys_info.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/sys_version.h"
#include "kiv/utf.h"

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace kiv
{
namespace
{
// Being noreturn, it lets the callers end a catch block with this call and no return value. The
// technical text of the caught error becomes the details of the FileError.
[[noreturn]] void throwProcessInfoError(const SysError& e)
{
    throw FileError(translate(L"Cannot get process information."), e.toString());
}

// The target of a symbolic link of /proc; SysErrorCode (readlink) on failure.
PathString readLink(const PathString& linkPath)
{
    // readlink neither terminates the text nor reports truncation, so the returned length is the
    // only measure. A target of exactly 256 bytes fills the buffer and cannot be told from a
    // longer one; it is read again with 512.
    std::string buffer(256, '\0');
    for (;;)
    {
        const ssize_t length = ::readlink(linkPath.c_str(), buffer.data(), buffer.size());
        // The macro saves errno before it evaluates its argument, so building this text cannot
        // disturb the code that callers test.
        if (length < 0)
            KIV_THROW_LAST_SYS_ERROR_CODE("readlink(" + std::string(linkPath.view()) + ")");
        if (static_cast<size_t>(length) < buffer.size())
            return PathString(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2); // the target may have been cut off
    }
}

// The password database entry of uid; none when there is no entry.
template <class Use>
auto withPasswordEntry(uid_t uid, Use use) -> std::optional<decltype(use(std::declval<const passwd&>()))>
{
    // The pointers in the passwd entry point into this buffer, which is gone on return. The
    // callable must therefore return something that owns its data, such as a std::string, and
    // never a pointer from the entry.
    std::string buffer(1024, '\0');
    for (;;)
    {
        passwd entry{};
        passwd* found = nullptr;
        const int rv = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means that the buffer is too small for the entry. It doubles from 1 KiB up to 1
        // MiB; if that is still too small, ERANGE is reported below like any other error, so the
        // loop always ends.
        if (rv == ERANGE && buffer.size() < 1024 * 1024)
        {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // getpwuid_r returns its error code instead of promising to set errno, so the code is
        // passed on from rv.
        if (rv != 0)
            throw SysError(describeSystemError("getpwuid_r", rv));
        // Success without an entry is a normal result: getUserName then falls back to the number,
        // and getHomeFolder to its own error.
        if (!found)
            return std::nullopt;
        return use(entry);
    }
}

// An empty path is not absolute, so a variable that is set but empty is treated like one that is
// not set.
bool isAbsolute(std::string_view path)
{
    return !path.empty() && path[0] == FILE_NAME_SEPARATOR;
}

// Trailing separators removed, except from the root itself.
PathString withoutTrailingSeparators(PathString path)
{
    // "/home/ann//" has 11 characters and is cut to 9, giving "/home/ann". The limit of 1 keeps
    // "/" as it is, and an empty path stays empty.
    size_t length = path.size();
    while (length > 1 && path[length - 1] == FILE_NAME_SEPARATOR)
        --length;
    path.resize(length);
    return path;
}

// HOME takes precedence over the password database, so a user can redirect all folders derived
// from it. The database is asked for the real user id, whereas getUserName uses the effective one.
// A relative path from either source is passed over, so the result is always absolute.
PathString getHomeFolder()
{
    if (const std::optional<Utf8String> home = getEnvironmentVar("HOME"); home && isAbsolute(home->view()))
        return withoutTrailingSeparators(*home);

    const std::optional<PathString> fromDatabase = withPasswordEntry(::getuid(), [](const passwd& entry) { return PathString(entry.pw_dir); });
    if (fromDatabase && isAbsolute(fromDatabase->view()))
        return withoutTrailingSeparators(*fromDatabase);
    throw SysError(formatSystemErrorText("getpwuid_r", L"", L"HOME is not set and the user has no home folder."));
}

// An XDG base directory: the variable's value when it is absolute, else the default below home.
PathString getBaseFolder(const char* variableName, const char* defaultBelowHome)
{
    // The home folder is looked up only for the default, so an absolute variable works even for a
    // user without any home folder.
    if (const std::optional<Utf8String> value = getEnvironmentVar(variableName); value && isAbsolute(value->view()))
        return withoutTrailingSeparators(*value);
    return appendPath(getHomeFolder(), PathString(defaultBelowHome));
}

// Tries user-dirs.dirs, then the environment variable, then the default name below home. The same
// variable name serves as the key in the file and in the environment.
PathString getUserFolder(const char* variableName, const char* defaultName)
{
    // Both lookups stand outside the try block on purpose: a missing home folder must reach the
    // caller, while the catch below would swallow it. It also means that this function needs a
    // home folder even when the variable is absolute.
    const PathString home = getHomeFolder();
    const PathString settingsFile = appendPath(getBaseFolder("XDG_CONFIG_HOME", ".config"), PathString("user-dirs.dirs"));
    try
    {
        // An empty result means that the file has no valid line for this variable, and the search
        // goes on. A disabled folder, written as "$HOME/", gives the home folder itself, which is
        // not empty and so is returned.
        PathString fromFile = impl::parseUserDirsFile(readSmallFileImpl(settingsFile), variableName, home);
        if (!fromFile.empty())
            return fromFile;
    }
    catch (const SysError&) // no settings file: the defaults apply
    {
    }
    if (const std::optional<Utf8String> value = getEnvironmentVar(variableName); value && isAbsolute(value->view()))
        return withoutTrailingSeparators(*value);
    return appendPath(home, PathString(defaultName));
}


}

namespace impl
{
std::wstring cleanDmiText(std::string_view rawText)
{
    // Unset fields are often padded with 0xFF (U+00FF once read as Latin-1).
    const size_t filler = rawText.find('\xFF');
    // With no filler, find gives npos and substr takes the whole text.
    std::wstring text = utfConvert<std::wstring>(rawText.substr(0, filler));
    if (const size_t decodedFiller = text.find(L'\u00FF'); decodedFiller != std::wstring::npos)
        text.resize(decodedFiller);
    // Underscores are replaced before trimming, so those at the ends vanish as well: "Model_X__"
    // becomes "Model X".
    replace(text, L'_', L' ');
    return trimCopy(std::move(text));
}

ComputerModel readComputerModel(const PathString& dmiFolder)
{
    // Reads and cleans one field. Only a missing file or folder counts as an empty field; any
    // other error, such as denied access, goes on to the caller.
    const auto readField = [&](const char* fileName) -> std::wstring
    {
        try
        {
            return cleanDmiText(readSmallFileImpl(appendPath(dmiFolder, PathString(fileName))));
        }
        catch (const SysErrorCode& e)
        {
            if (e.errorCode() == ENOENT || e.errorCode() == ENOTDIR)
                return std::wstring(); // no DMI table (virtual machines, ARM boards, containers)
            throw;
        }
    };
    // The order of the two reads must match the order of the members, model before vendor.
    ComputerModel cm{readField("product_name"), readField("sys_vendor")};

    // Texts the firmware vendors put into fields they did not fill in.
    static constexpr const char* dummyModels[] = {"Please change product name", "System Product Name", "To Be Filled By O.E.M.",
                                                  "Default string", "$(DEFAULT STRING)", "<null string>", "Product Name",
                                                  "Undefined", "INVALID", "Unknow", "empty", "O.E.M.", "O.E.M", "OEM", "NA", "."};
    static constexpr const char* dummyVendors[] = {"OEM Manufacturer", "System manufacturer", "System Manufacter",
                                                   "To Be Filled By O.E.M.", "Default string", "$(DEFAULT STRING)",
                                                   "Undefined", "Unknow", "empty", "O.E.M.", "O.E.M", "OEM", "NA", "."};
    // Compares the whole text without regard to ASCII case, so "DEFAULT STRING" is cleared but
    // "Default string 2" stays. It runs on cleaned text, which is why the lists need no variants
    // with underscores or outer blanks.
    const auto clearDummy = [](std::wstring& text, const auto& dummies)
    {
        for (const char* dummy : dummies)
            if (equalAsciiNoCase(text, std::string_view(dummy)))
            {
                text.clear();
                return;
            }
    };
    // Each field has its own list: "OEM Manufacturer" is cleared as a vendor but would be kept as
    // a model.
    clearDummy(cm.model, dummyModels);
    clearDummy(cm.vendor, dummyVendors);
    return cm;
}

PathString parseUserDirsFile(std::string_view content, std::string_view variableName, const PathString& homeFolder)
{
    PathString result;
    split(content, '\n', [&](std::string_view line)
    {
        // A return inside this callback skips just the current line; result keeps what an earlier
        // valid line has set.
        line = trimCopy(line);
        if (!line.starts_with(variableName))
            return;
        line.remove_prefix(variableName.size());
        // The check also rejects longer names that merely begin with variableName, since "=" must
        // follow directly.
        if (!line.starts_with("=\"")) // a shell assignment: no blanks around '='
            return;
        line.remove_prefix(2);

        // "$HOME/relative" or "/absolute", nothing else; a backslash takes the next character literally.
        PathString path;
        if (line.starts_with("$HOME"))
        {
            line.remove_prefix(5);
            // Only a slash or the closing quote may follow, so "$HOMEX/Music" is refused instead
            // of being read as the home folder plus "X/Music".
            if (!line.empty() && line[0] != '/' && line[0] != '"')
                return;
            // The rest of the line is appended to this: with home "/home/ann", the remaining text
            // /Musik" gives "/home/ann/Musik". An absolute value starts from an empty path
            // instead, and the loop copies its leading slash.
            path = homeFolder;
        }
        else if (!line.starts_with("/"))
            return;

        bool closed = false;
        for (size_t i = 0; i < line.size(); ++i)
        {
            if (line[i] == '"')
            {
                closed = true;
                break;
            }
            // Skipping the backslash here makes the next character bypass the test for the closing
            // quote, so \" puts a quote into the path. A backslash at the very end of the line has
            // nothing to escape and is copied.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            path += line[i];
        }
        // Without a closing quote the line is not valid and changes nothing. Text after the
        // closing quote is ignored.
        if (closed)
            result = withoutTrailingSeparators(path); // the last valid line wins, as when the shell sources the file
    });
    return result;
}
}

std::wstring getUserName()
{
    try
    {
        const uid_t uid = ::geteuid();
        const std::optional<std::string> name = withPasswordEntry(uid, [](const passwd& entry) { return std::string(entry.pw_name); });
        if (name && !name->empty())
            return utfConvert<std::wstring>(*name);
        return numberTo<std::wstring>(uid); // a container user without an entry
    }
    catch (const SysError& e)
    {
        throwProcessInfoError(e);
    }
}

std::wstring getComputerName()
{
    char buffer[256 + 1] = {}; // HOST_NAME_MAX is 64; leave room for other kernels
    // The last byte of the zeroed buffer is withheld from gethostname, so the text is terminated
    // even if a long name is cut off without a terminator.
    if (::gethostname(buffer, sizeof(buffer) - 1) != 0)
    {
        const int errorCode = getLastError();
        throwProcessInfoError(SysError(describeSystemError("gethostname", errorCode)));
    }
    return utfConvert<std::wstring>(std::string_view(buffer));
}

ComputerModel getComputerModel()
{
    try
    {
        return impl::readComputerModel(PathString("/sys/class/dmi/id"));
    }
    catch (const SysError& e)
    {
        throwProcessInfoError(e);
    }
}

std::wstring getOsDescription()
{
    const OsRelease release = getOsRelease();
    // prettyName already contains the release, so it is preferred to joining the two fields.
    if (!release.prettyName.empty())
        return utfConvert<std::wstring>(release.prettyName);
    // Trimming removes the blank that is left over when versionId is empty. A versionId without a
    // name is not used.
    if (!release.name.empty())
        return utfConvert<std::wstring>(trimCopy(release.name + " " + release.versionId));
    return L"Linux";
}

std::vector<ProcessInfo> getProcessList()
{
    try
    {
        DIR* const folder = ::opendir("/proc");
        if (!folder)
            KIV_THROW_LAST_SYS_ERROR("opendir(/proc)");
        // Closes the folder on every way out, including the exceptions thrown in the loop.
        const std::unique_ptr<DIR, int (*)(DIR*)> folderCloser(folder, ::closedir);

        std::vector<ProcessInfo> processes;
        for (;;)
        {
            // readdir returns null both at the end and on failure, and only errno tells them
            // apart. It must be cleared before each call, because the file accesses of the
            // previous round may have left a value there.
            errno = 0;
            const dirent* const entry = ::readdir(folder);
            if (!entry)
            {
                if (errno != 0)
                    KIV_THROW_LAST_SYS_ERROR("readdir(/proc)");
                return processes;
            }
            const std::string_view name(entry->d_name);
            // Process folders are named by their decimal id; this skips entries such as "self" and
            // "meminfo".
            if (name.empty() || !isDigitString(name))
                continue;

            const PathString processFolder = appendPath(PathString("/proc"), PathString(name));
            std::string stat;
            try
            {
                stat = readSmallFileImpl(appendPath(processFolder, PathString("stat")));
            }
            catch (const SysErrorCode& e)
            {
                // A process can end between readdir and this read: ENOENT when its folder is
                // already gone, ESRCH when it goes while the file is being read.
                if (e.errorCode() == ENOENT || e.errorCode() == ESRCH)
                    continue; // ended meanwhile
                throw;
            }
            // "pid (comm) state ppid ...": the name may hold blanks and parentheses, so the fields
            // start after the last ')'.
            const size_t nameStart = stat.find('(');
            // For "42 (a) b) S 1" the first ')' would end the name at "a"; searching from the back
            // finds the whole "a) b".
            const size_t nameEnd = stat.rfind(')');
            if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart)
                continue;
            const std::string_view fields = std::string_view(stat).substr(nameEnd + 1); // " S 1 ..."
            ProcessInfo info;
            info.processId = stringTo<uint32_t>(name);
            // Trimmed, the fields read "S 1 ...", and dropping the state letter and its blank
            // leaves the parent id in front. The minimum keeps substr from throwing when fewer
            // than two characters are left.
            info.parentProcessId = stringTo<uint32_t>(trimCopy(fields).substr(std::min<size_t>(2, trimCopy(fields).size())));

            // The kernel's name is cut to 15 bytes: prefer the executable's file name where we may read it.
            try
            {
                PathString exePath = readLink(appendPath(processFolder, PathString("exe")));
                // The kernel adds these 10 characters when the executable was removed or replaced
                // while running: "/usr/bin/foo (deleted)" is cut from 22 to 12 characters.
                if (exePath.view().ends_with(" (deleted)"))
                    exePath.resize(exePath.size() - 10);
                info.exeName = getItemName(exePath);
            }
            catch (const SysError&) // other users' processes, kernel threads
            {
            }
            // In "42 (bash) S" the parentheses stand at 3 and 8, so 8 - 3 - 1 = 4 characters are
            // taken from position 4.
            if (info.exeName.empty())
                info.exeName = PathString(std::string_view(stat).substr(nameStart + 1, nameEnd - nameStart - 1));
            processes.push_back(std::move(info));
        }
    }
    catch (const SysError& e)
    {
        throwProcessInfoError(e);
    }
}

bool isProcessRunning(uint32_t processId)
{
    // Id 0 names no process in /proc, though it occurs as the parent id of processes started by
    // the kernel itself.
    if (processId == 0)
        return false;
    std::string status;
    try
    {
        status = readSmallFileImpl(appendPath(appendPath(PathString("/proc"), PathString(std::to_string(processId).c_str())), PathString("status")));
    }
    catch (const SysErrorCode& e)
    {
        // The same two codes as in getProcessList mean that the process has ended; all others are
        // failures and not a "no".
        if (e.errorCode() == ENOENT || e.errorCode() == ESRCH)
            return false;
        throwProcessInfoError(e);
    }
    catch (const SysError& e)
    {
        throwProcessInfoError(e);
    }
    // Every thread's id has an entry too, though the listing shows only the thread groups' leaders.
    constexpr std::string_view tgidField = "\nTgid:";
    // The leading line feed ties the match to the start of a line, so a process whose name
    // contains "Tgid:" does not mislead the search.
    const size_t fieldPos = status.find(tgidField);
    if (fieldPos == std::string::npos)
        return false;
    const size_t valueStart = fieldPos + tgidField.size();
    const size_t valueEnd = status.find('\n', valueStart);
    // If no line feed follows, the count stays npos and the value runs to the end of the text.
    const std::string_view value = std::string_view(status).substr(valueStart, valueEnd == std::string::npos ? valueEnd : valueEnd - valueStart);
    // Thread 502 of process 500 has the entry "Tgid: 500"; 500 differs from 502, so the answer is
    // false. For 500 itself both are equal.
    return stringTo<uint32_t>(trimCopy(value)) == processId;
}

PathString getProcessPath()
{
    try
    {
        return readLink(PathString("/proc/self/exe"));
    }
    catch (const SysError& e)
    {
        throwProcessInfoError(e);
    }
}

bool queryProcessElevation()
{
    // A program with the set-user-id bit of root counts as elevated even when an ordinary user
    // starts it.
    return ::geteuid() == 0;
}

PathString getKnownFolderPath(KnownFolder folder)
{
    try
    {
        // Each case returns, so only a value outside the enumeration reaches the throw below. A
        // new enumerator needs its own case here, or it ends there too.
        switch (folder)
        {
            case KnownFolder::home: return getHomeFolder();
            case KnownFolder::config: return getBaseFolder("XDG_CONFIG_HOME", ".config");
            case KnownFolder::data: return getBaseFolder("XDG_DATA_HOME", ".local/share");
            case KnownFolder::cache: return getBaseFolder("XDG_CACHE_HOME", ".cache");
            // Built on the config folder, so it follows the variable: XDG_CONFIG_HOME=/cfg gives
            // /cfg/autostart.
            case KnownFolder::autostart: return appendPath(getBaseFolder("XDG_CONFIG_HOME", ".config"), PathString("autostart"));
            case KnownFolder::applications: return appendPath(getBaseFolder("XDG_DATA_HOME", ".local/share"), PathString("applications"));
            case KnownFolder::desktop: return getUserFolder("XDG_DESKTOP_DIR", "Desktop");
            case KnownFolder::documents: return getUserFolder("XDG_DOCUMENTS_DIR", "Documents");
            case KnownFolder::downloads: return getUserFolder("XDG_DOWNLOAD_DIR", "Downloads");
            case KnownFolder::music: return getUserFolder("XDG_MUSIC_DIR", "Music");
            case KnownFolder::pictures: return getUserFolder("XDG_PICTURES_DIR", "Pictures");
            case KnownFolder::videos: return getUserFolder("XDG_VIDEOS_DIR", "Videos");
            case KnownFolder::templates: return getUserFolder("XDG_TEMPLATES_DIR", "Templates");
            case KnownFolder::publicShare: return getUserFolder("XDG_PUBLICSHARE_DIR", "Public");
        }
        throw SysError(formatSystemErrorText("getKnownFolderPath", L"", L"Unknown folder " + numberTo<std::wstring>(static_cast<int>(folder)) + L"."));
    }
    catch (const SysError& e)
    {
        throwProcessInfoError(e);
    }
}
}
