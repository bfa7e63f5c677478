// Questions about the computer, the user and the running process, answered from the password
// database, /proc, /sys/class/dmi, os-release, /etc/machine-id and the XDG folder settings. Everything
// is read afresh on each call, except the machine number, which is computed once per process.
// Failures throw FileError "Cannot get process information." with the failed call as details, unless
// stated otherwise.
#pragma once

#include "kiv/path_string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv
{
struct ProcessInfo
{
    uint32_t processId = 0;
    uint32_t parentProcessId = 0;
    PathString exeName; // file name of the executable, without folder

    bool operator==(const ProcessInfo&) const = default;
};

// Either field is empty when the firmware reports nothing meaningful (or there is no DMI table).
struct ComputerModel
{
    std::wstring model;
    std::wstring vendor;

    bool operator==(const ComputerModel&) const = default;
};

// The name of the effective user; its decimal id when the password database has no entry for it.
std::wstring getUserName();

// The host name as the kernel knows it.
std::wstring getComputerName();

// Product name and system vendor of the firmware's DMI table, without filler texts.
ComputerModel getComputerModel();

// A number that identifies this computer, stable across calls and restarts: a keyed hash of the
// systemd machine id (never the id itself, which must not leave the machine). Throws FileError
// "Cannot read file attributes of %x." naming /etc/machine-id when no valid id can be read.
uint32_t getMachineNumber();

// The distribution's name and release, such as "Debian GNU/Linux 12 (bookworm)"; "Linux" when
// os-release says nothing. Never fails.
std::wstring getOsDescription();

// Every process this user may see; processes that end while the list is read are left out.
std::vector<ProcessInfo> getProcessList();

// Whether getProcessList would list a process of this id, asked of that one process alone: a thread's
// id (not its process's) and an ended process's are not running.
bool isProcessRunning(uint32_t processId);

// The program's own executable file.
PathString getProcessPath();

// True when the process runs with root's rights (effective user id 0).
bool queryProcessElevation();

// The folders of the XDG base directory and user directory settings. A user directory comes from
// $XDG_CONFIG_HOME/user-dirs.dirs, else the variable of the same name (XDG_DESKTOP_DIR, ...), else
// its English default below the home folder; a user directory that the settings disable is the home
// folder itself. Relative values are ignored, as the XDG rules say. The folders need not exist.
//   desktop   (nothing set)                        => $HOME/Desktop
//   documents (user-dirs.dirs: "$HOME/Dokumente")  => $HOME/Dokumente
//   config    (XDG_CONFIG_HOME=relative/path)      => $HOME/.config
enum class KnownFolder
{
    home,
    config,       // $XDG_CONFIG_HOME, ~/.config
    data,         // $XDG_DATA_HOME, ~/.local/share
    cache,        // $XDG_CACHE_HOME, ~/.cache
    autostart,    // config/autostart: programs started at log-in
    applications, // data/applications: the user's menu entries
    desktop,
    documents,
    downloads,
    music,
    pictures,
    videos,
    templates,
    publicShare,
};
PathString getKnownFolderPath(KnownFolder folder);

namespace impl
{
// The computer model as read from a DMI folder (/sys/class/dmi/id): product_name and sys_vendor.
// A missing folder or file gives empty texts.
ComputerModel readComputerModel(const PathString& dmiFolder);

// The filler cleaning of one DMI text: cut before a 0xFF filler, underscores to spaces, trimmed.
std::wstring cleanDmiText(std::string_view rawText);

// The machine number of the content of a machine-id file (32 hexadecimal digits and a line feed);
// throws SysError when it is no valid machine id.
uint32_t machineNumberFromMachineId(std::string_view fileContent);

// The value of one user directory in the text of a user-dirs.dirs file; empty when the text does not
// set it validly.
//   XDG_MUSIC_DIR="$HOME/Musik" => $HOME/Musik      XDG_MUSIC_DIR="$HOME/" => $HOME
PathString parseUserDirsFile(std::string_view content, std::string_view variableName, const PathString& homeFolder);
}
}
