// mwbench ftp [--mirror-only] [--big] [--files N] [--ops N] [--tls] [--program DIR]... [--other-clients N] [--log LOG] [--server-pid PID] PORT USER HOME CAFILE [NOMLST_PORT NOMLST_HOME]:
// the FTP back end against lftp and curl on the same local server (bench/net-bench starts the tests'
// ProFTPD and passes its details; the password comes in MW_FTP_PASSWORD; LOG is the server's timed
// command log; the optional pair names the tests' scripted server and its folder, whose user "nomlst"
// has no MLST). With LOG given, first the mirror of a tree of N small files (default 5,000), or with
// --big of N files of 50 MiB (default 20), against lftp mirror -R (bench/ftp_mirror_vs_lftp.h), over
// TLS with --tls, with N parallel operations only by --ops (else 1 and 8): by the engine in this
// process, and by the installed program as a batch job, this build's (installed for the run) or
// those of the installations named by --program (DIR holds the launcher Mirrorwright, as
// <prefix>/lib/mirrorwright does; several are run side by side); PID, the server's main process,
// lets each side start once the server has ended the connections of the one before; N other clients
// stay logged in and idle during every run of the mirror, as on a server others use too;
// --mirror-only ends there.
// Then, best of several interleaved rounds each:
//   traversal of 200 folders / 10,000 files: curl lists every folder with MLSD on one connection;
//                                            ours with 1 and with 4 connections
//   2,000 files of 4 KiB up and down:        one curl process for all, ours one stream after another
//   1,000 files of 4 KiB into one folder:     curl -T of each in one process, ours a copy through a
//                                            temporary and a rename each (the check before the rename
//                                            must not list the folder every time); also on the
//                                            server without MLST, against curl there
//   one 512 MiB file up and down:            curl against one stream each way
// HOME is the login's folder as the disk sees it; the fixture is made there (owned by the server's
// user) and removed at the end.
#include "bench/bench_timing.h"
#include "bench/bench_registry.h"
#include "bench/ftp_mirror_vs_lftp.h"

#include "afs/device_factory.h"
#include "afs/ftp/ftp_device.h"
#include "afs/ftp/ftp_path_phrase.h"
#include "afs/ftp/ftp_session_pool.h"
#include "afs/ftp/ftp_backend.h"
#include "afs/native/native.h"
#include "kiv/utf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

namespace
{
using mwbench::secondsOf;

using namespace mrq;
using AFS = AbstractFileSystem;

using mwbench::runCurl;

void own(const std::string& path)
{
    if (::lchown(path.c_str(), 65534, 65534) != 0)
        throw std::runtime_error("lchown " + path);
}

void writeDiskFile(const std::string& path, size_t size)
{
    std::ofstream(path, std::ios::binary) << std::string(size, 'd');
    own(path);
}

struct CountingCallback : AFS::TraverserCallback
{
    explicit CountingCallback(size_t& files) : files_(files) {}
    void onFile(const AFS::FileInfo&) override { ++files_; }
    HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::skip; }
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo&) override { return std::make_shared<CountingCallback>(files_); }
    HandleError reportFolderError(const ErrorInfo& e) override { throw kiv::FileError(e.msg); }
    HandleError reportItemError(const ErrorInfo& e, const PathString&) override { throw kiv::FileError(e.msg); }
    size_t& files_;
};

void printRatio(const char* what, double ours, double peer, const char* goal)
{
    std::printf("%-44s ours %8.3f s   curl %8.3f s   ratio %5.2f   (goal %s)\n", what, ours, peer, ours / peer, goal);
}

int runFtp(const std::vector<std::string>& allArgs)
{
    const char* password = std::getenv("MW_FTP_PASSWORD");
    bool mirrorOnly = false;
    std::optional<int> files;
    mwbench::FtpMirrorBench mirror;
    std::vector<std::string> args;
    for (size_t i = 0; i < allArgs.size(); ++i)
        if (allArgs[i] == "--mirror-only")
            mirrorOnly = true;
        else if (allArgs[i] == "--tls")
            mirror.useTls = true;
        else if (allArgs[i] == "--big")
            mirror.bigFiles = true;
        else if (allArgs[i] == "--ops" && i + 1 < allArgs.size())
            mirror.parallelOps = {std::stoi(allArgs[++i])};
        else if (allArgs[i] == "--files" && i + 1 < allArgs.size())
            files = std::stoi(allArgs[++i]);
        else if (allArgs[i] == "--log" && i + 1 < allArgs.size())
            mirror.timedCommandLog = allArgs[++i];
        else if (allArgs[i] == "--program" && i + 1 < allArgs.size())
            mirror.programs.push_back(allArgs[++i]);
        else if (allArgs[i] == "--server-pid" && i + 1 < allArgs.size())
            mirror.serverPid = std::stoi(allArgs[++i]);
        else if (allArgs[i] == "--other-clients" && i + 1 < allArgs.size())
            mirror.otherClients = std::stoi(allArgs[++i]);
        else
            args.push_back(allArgs[i]);
    if ((args.size() != 4 && args.size() != 6) || !password || (mirrorOnly && mirror.timedCommandLog.empty()))
    {
        std::cerr << "usage: MW_FTP_PASSWORD=... mwbench ftp [--mirror-only] [--big] [--files N] [--ops N] [--tls] [--program DIR]... [--other-clients N] [--log LOG] [--server-pid PID] PORT USER HOME CAFILE "
                     "[NOMLST_PORT NOMLST_HOME]\n";
        return 2;
    }
    mirror.files = files.value_or(mirror.bigFiles ? 20 : 5000);
    std::optional<std::string> noMlstPort, noMlstHome;
    if (args.size() == 6)
    {
        noMlstPort = args[4];
        noMlstHome = args[5];
    }
    FtpLogin login;
    login.server = "127.0.0.1";
    login.port = std::stoi(args[0]);
    login.user = PathString(args[1]);
    login.password = PathString(password);
    const std::string home = args[2];
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(args[3])));
    const auto device = kiv::makeSharedRef<FtpFileSystem>(login);
    const std::string base = "ftp://127.0.0.1:" + args[0] + "/";
    const std::string work = home + "/bench";
    const std::string curlAuth = "user = \"" + args[1] + ":" + password + "\"\n";
    ::mkdir(work.c_str(), 0755);
    own(work);

    if (!mirror.timedCommandLog.empty())
    {
        // The mirror names its folders by phrase: "ftp:" is the back end's, with this run's session pool.
        registerBackEnd({DeviceKind::ftp, {isFtpPathPhrase, parseFtpPathPhrase}, {}, {}});
        mirror.port = login.port;
        mirror.user = args[1];
        mirror.password = password;
        mirror.workFolder = work;
        mirror.workPath = "bench";
        mirror.caFile = args[3];
        mirror.closeOwnConnections = [&] { globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(args[3]))); };
        try
        {
            mwbench::runFtpMirrorVsLftp(mirror);
        }
        catch (const kiv::FileError& e) // a failing side says why
        {
            std::cerr << kiv::utfConvert<std::string>(e.toString()) << '\n';
            return 1;
        }
        catch (const std::runtime_error& e)
        {
            std::cerr << e.what() << '\n';
            return 1;
        }
        if (mirrorOnly)
        {
            std::system(("rm -rf '" + work + "'").c_str());
            globalFtpSessionManager.set(nullptr);
            return 0;
        }
    }

    // ---- traversal
    const std::string tree = work + "/tree";
    ::mkdir(tree.c_str(), 0755);
    own(tree);
    std::string listConfig = curlAuth + "request = \"MLSD\"\noutput = \"/dev/null\"\n";
    for (int d = 0; d < 200; ++d)
    {
        const std::string folder = tree + "/d" + std::to_string(d);
        ::mkdir(folder.c_str(), 0755);
        own(folder);
        for (int f = 0; f < 50; ++f)
            writeDiskFile(folder + "/f" + std::to_string(f), 1);
        listConfig += "url = \"" + base + "bench/tree/d" + std::to_string(d) + "/\"\noutput = \"/dev/null\"\n";
    }
    listConfig = curlAuth + "url = \"" + base + "bench/tree/\"\nrequest = \"MLSD\"\noutput = \"/dev/null\"\n" + listConfig.substr(curlAuth.size());
    const std::string listConfigFile = work + "/list.curl";
    std::ofstream(listConfigFile) << listConfig;

    const auto traverseOurs = [&](size_t parallelOps)
    {
        size_t files = 0;
        device.ref().traverseFolders({{AfsPath("bench/tree"), std::make_shared<CountingCallback>(files)}}, parallelOps);
        if (files != 10'000)
            throw std::runtime_error("traversal found " + std::to_string(files) + " files");
    };
    traverseOurs(4); // warm: FEAT, first logins
    // Interleaved rounds, so that a busy moment of the machine does not fall on one side only.
    double curlList = 1e9, ours1 = 1e9, ours4 = 1e9;
    for (int round = 0; round < 5; ++round)
    {
        curlList = std::min(curlList, secondsOf([&] { runCurl(listConfigFile); }));
        ours1 = std::min(ours1, secondsOf([&] { traverseOurs(1); }));
        ours4 = std::min(ours4, secondsOf([&] { traverseOurs(4); }));
    }
    printRatio("traversal 200 folders / 10,000 files, 1 conn", ours1, curlList, "<= 1.5");
    std::printf("%-44s ours %8.3f s   1 conn %6.3f s   ratio %5.2f   (goal <= 0.75)\n", "traversal, 4 connections", ours4, ours1, ours4 / ours1);

    // ---- many small files
    const std::string small = work + "/small";
    ::mkdir(small.c_str(), 0755);
    own(small);
    const std::string localSmall = work + "/local-small";
    ::mkdir(localSmall.c_str(), 0755);
    std::string upConfig = curlAuth, downConfig = curlAuth;
    for (int i = 0; i < 2000; ++i)
    {
        const std::string name = "s" + std::to_string(i);
        std::ofstream(localSmall + "/" + name, std::ios::binary) << std::string(4096, 's');
        upConfig += "upload-file = \"" + localSmall + "/" + name + "\"\nurl = \"" + base + "bench/small/c" + name + "\"\n";
        downConfig += "url = \"" + base + "bench/small/c" + name + "\"\noutput = \"" + localSmall + "/d" + name + "\"\n";
    }
    std::ofstream(work + "/up.curl") << upConfig;
    std::ofstream(work + "/down.curl") << downConfig;
    const std::string removeCurlCopies = "rm -f '" + small + "'/c*";
    const std::string removeOurCopies = "rm -f '" + small + "'/o*";
    double curlSmall = 1e9, oursSmall = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        curlSmall = std::min(curlSmall, secondsOf([&] { runCurl(work + "/up.curl"); runCurl(work + "/down.curl"); }));
        std::system(removeCurlCopies.c_str());
        const std::string data(4096, 's');
        oursSmall = std::min(oursSmall, secondsOf([&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                auto out = AFS::openOutputStream(AbstractPath(device, AfsPath(PathString("bench/small/o" + std::to_string(i)))), data.size(), std::nullopt);
                out->write(data.data(), data.size(), nullptr);
                out->finalize(nullptr);
            }
            std::vector<char> block(65536);
            for (int i = 0; i < 2000; ++i)
            {
                auto in = AFS::openInputStream(AbstractPath(device, AfsPath(PathString("bench/small/o" + std::to_string(i)))));
                while (in->tryRead(block.data(), block.size(), nullptr) != 0)
                    ;
            }
        }));
        std::system(removeOurCopies.c_str());
    }
    printRatio("2,000 files of 4 KiB up and down", oursSmall, curlSmall, "<= 2");

    // ---- many uploads into one folder, each through a temporary and a rename, as a run copies them
    // (a pass: it starts with its scan of the folder, outside the time)
    const auto uploadIntoOneFolder = [&](const AfsDevice& target, const std::string& urlBase, const std::string& auth, const std::string& diskFolder,
                                         const std::string& afsFolder, const std::string& localFolder)
    {
        ::mkdir(diskFolder.c_str(), 0755);
        std::string oneConfig = auth;
        for (int i = 0; i < 1000; ++i)
            oneConfig += "upload-file = \"" + localFolder + "/s" + std::to_string(i) + "\"\nurl = \"" + urlBase + afsFolder + "/c" + std::to_string(i) + "\"\n";
        const std::string configFile = localFolder + "/one.curl";
        std::ofstream(configFile) << oneConfig;
        double curlOne = 1e9, oursOne = 1e9;
        for (int round = 0; round < 2; ++round)
        {
            curlOne = std::min(curlOne, secondsOf([&] { runCurl(configFile); }));
            std::system(("rm -f '" + diskFolder + "'/c*").c_str());
            AFS::traverseFolderFlat(AbstractPath(target, AfsPath(PathString(afsFolder))), nullptr, nullptr, nullptr);
            oursOne = std::min(oursOne, secondsOf([&]
            {
                for (int i = 0; i < 1000; ++i)
                {
                    const std::string name = std::to_string(i);
                    AFS::copyFileViaTemp(createNativeItemPath(PathString(localFolder + "/s" + name)), {1'600'000'000, 4096, 0},
                                         AbstractPath(target, AfsPath(PathString(afsFolder + "/o" + name))), false /*copyFilePermissions*/,
                                         true /*failSafeFileCopy*/, nullptr, nullptr);
                }
            }));
            std::system(("rm -f '" + diskFolder + "'/o*").c_str());
        }
        return std::pair(oursOne, curlOne);
    };
    const std::string oneFolder = work + "/one";
    ::mkdir(oneFolder.c_str(), 0755);
    own(oneFolder);
    const auto [oursOne, curlOne] = uploadIntoOneFolder(device, base, curlAuth, oneFolder, "bench/one", localSmall);
    // Per file: two checks, the upload, its time and the rename, where curl sends the upload alone.
    printRatio("1,000 files into one folder, via temporaries", oursOne, curlOne, "<= 8");

    // The same against a server without MLST, where the check before a rename must not list the
    // folder for every file (a listing of 1,000 entries per file would make it quadratic).
    if (noMlstPort)
    {
        FtpLogin plain;
        plain.server = "127.0.0.1";
        plain.port = std::stoi(*noMlstPort);
        plain.user = "nomlst";
        plain.password = PathString("pw");
        const AfsDevice plainDevice = kiv::makeSharedRef<FtpFileSystem>(plain);
        const auto [oursPlain, curlPlain] = uploadIntoOneFolder(plainDevice, "ftp://127.0.0.1:" + *noMlstPort + "/", "user = \"nomlst:pw\"\n",
                                                                *noMlstHome + "/one", "one", localSmall);
        std::system(("rm -rf '" + *noMlstHome + "'/one").c_str());
        printRatio("1,000 files into one folder, no MLST", oursPlain, curlPlain, "<= 8");
    }

    // ---- one big file
    const std::string bigLocal = work + "/big-local";
    {
        std::ofstream out(bigLocal, std::ios::binary);
        const std::string chunk(1 << 20, 'B');
        for (int i = 0; i < 512; ++i)
            out << chunk;
    }
    std::ofstream(work + "/bigup.curl") << curlAuth + "upload-file = \"" + bigLocal + "\"\nurl = \"" + base + "bench/cbig\"\n";
    std::ofstream(work + "/bigdown.curl") << curlAuth + "url = \"" + base + "bench/cbig\"\noutput = \"/dev/null\"\n";
    double curlBig = 1e9, oursBig = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        curlBig = std::min(curlBig, secondsOf([&] { runCurl(work + "/bigup.curl"); runCurl(work + "/bigdown.curl"); }));
        ::unlink((home + "/bench/cbig").c_str());
        oursBig = std::min(oursBig, secondsOf([&]
        {
            const AbstractPath target(device, AfsPath("bench/obig"));
            {
                FILE* f = std::fopen(bigLocal.c_str(), "rb");
                auto out = AFS::openOutputStream(target, 512u << 20, std::nullopt);
                std::vector<char> block(1 << 16);
                while (const size_t n = std::fread(block.data(), 1, block.size(), f))
                    out->write(block.data(), n, nullptr);
                std::fclose(f);
                out->finalize(nullptr);
            }
            auto in = AFS::openInputStream(target);
            std::vector<char> block(1 << 16);
            while (in->tryRead(block.data(), block.size(), nullptr) != 0)
                ;
        }));
        ::unlink((home + "/bench/obig").c_str());
    }
    printRatio("one 512 MiB file up and down", oursBig, curlBig, "<= 1.2");

    std::system(("rm -rf '" + work + "'").c_str());
    globalFtpSessionManager.set(nullptr);
    return 0;
}

const mwbench::BenchCommand ftpCommand{"ftp", "[--mirror-only] [--big] [--files N] [--ops N] [--tls] [--program DIR]... [--other-clients N] [--log LOG] [--server-pid PID] PORT USER HOME CAFILE: the FTP back end "
                                             "against lftp and curl on a local server", runFtp};
}
