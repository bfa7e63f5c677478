// mwbench: measures the library's hot paths against the system's own tools.
#include "bench/bench_registry.h"

#include <algorithm>
#include <iostream>

namespace mwbench
{
namespace
{
std::vector<RegisteredCommand>& commandTable()
{
    static std::vector<RegisteredCommand> table;
    return table;
}
}

BenchCommand::BenchCommand(std::string name, std::string usage, BenchMain run)
{
    commandTable().push_back({std::move(name), std::move(usage), std::move(run)});
}

const std::vector<RegisteredCommand>& registeredCommands() { return commandTable(); }
}

namespace
{
int printVersion(const std::vector<std::string>&)
{
    std::cout << "Mirrorwright " << MW_VERSION << '\n';
    return 0;
}

const mwbench::BenchCommand versionCommand{"version", "print the program version", printVersion};

int printUsage()
{
    std::cerr << "usage: mwbench COMMAND [ARGS...]\ncommands:\n";
    auto commands = mwbench::registeredCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& command : commands)
        std::cerr << "  " << command.name << "  " << command.usage << '\n';
    return 2;
}
}

int main(int argc, char* argv[])
{
    if (argc < 2)
        return printUsage();
    const std::string name = argv[1];
    for (const auto& command : mwbench::registeredCommands())
        if (command.name == name)
            try
            {
                return command.run(std::vector<std::string>(argv + 2, argv + argc));
            }
            catch (const std::exception& e)
            {
                std::cerr << "mwbench " << name << ": " << e.what() << '\n';
                return 1;
            }
    return printUsage();
}
