// Subcommands of mwbench. A benchmark file registers its commands with a static BenchCommand:
//     static const BenchCommand scan{"scan", "DIR: traverse a folder tree", runScan};
// A command gets its own arguments (without the command name) and returns the process exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mwbench
{
using BenchMain = std::function<int(const std::vector<std::string>& args)>;

struct BenchCommand
{
    BenchCommand(std::string name, std::string usage, BenchMain run);
};

struct RegisteredCommand
{
    std::string name;
    std::string usage;
    BenchMain run;
};

const std::vector<RegisteredCommand>& registeredCommands();
}
