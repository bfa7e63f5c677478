// The tests' ProFTPD set-up A as a program, for the network benchmark (bench/net-bench): prints
// "PORT", "USER", "PASSWORD", "HOME", "LOG" (the timed command log), "PID" (the server's main process,
// whose children serve the connections) and "CA" lines once it accepts connections, and ends the server
// when its standard input closes.
#include "afs/ftp/tests/ftp_server_testutil.h"

#include <iostream>
#include <string>

int main()
{
    if (const std::string reason = mrq::test::proftpdUnavailableReason(); !reason.empty())
    {
        std::cerr << reason << '\n';
        return 77;
    }
    mrq::test::ProftpdServer server(mrq::test::ProftpdServer::Setup::a);
    std::cout << "PORT " << server.port() << "\nUSER " << server.user() << "\nPASSWORD " << server.password() << "\nHOME "
              << server.homeFolder() << "\nLOG " << server.timedCommandLog() << "\nPID " << server.pid() << "\nCA " << server.caFile() << std::endl;
    std::string ignored;
    while (std::getline(std::cin, ignored))
    {
    }
    return 0;
}
