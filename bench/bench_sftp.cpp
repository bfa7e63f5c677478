// SFTP transfers and listings through the SFTP device, to hold against OpenSSH's sftp -b on the same
// server in the same run (bench/net-bench-sftp sets both up). Key login; the host key file is the
// one the script prepares. Prints the seconds one step took.
//   mwbench sftp PORT USER KEYFILE KNOWN_HOSTS list REMOTE_DIR CONNECTIONS CHANNELS
//   mwbench sftp PORT USER KEYFILE KNOWN_HOSTS upload LOCAL_DIR REMOTE_DIR     (every file of LOCAL_DIR)
//   mwbench sftp PORT USER KEYFILE KNOWN_HOSTS download REMOTE_DIR LOCAL_DIR
//   mwbench sftp PORT USER KEYFILE KNOWN_HOSTS mirror LOCAL_DIR REMOTE_DIR OPS
//       one mirror of LOCAL_DIR into REMOTE_DIR as the program runs it (comparison included) with OPS
//       parallel operations; prints the seconds and what the comparison found to do
#include "bench/bench_mirror.h"
#include "bench/bench_registry.h"

#include "afs/abstract.h"
#include "afs/device_factory.h"
#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_device.h"
#include "afs/sftp/sftp_phrase.h"
#include "afs/sftp/sftp_session_pool.h"
#include "kiv/file_error.h"
#include "kiv/utf.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using mrq::AbstractFileSystem;

struct Counter : AbstractFileSystem::TraverserCallback
{
    explicit Counter(uint64_t& n) : count(n) {}
    void onFile(const AbstractFileSystem::FileInfo&) override { ++count; }
    HandleLink onSymlink(const AbstractFileSystem::SymlinkInfo&) override { return HandleLink::skip; }
    std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo&) override
    {
        ++count;
        return std::make_shared<Counter>(count);
    }
    HandleError reportFolderError(const ErrorInfo& e) override { throw kiv::FileError(e.msg); }
    HandleError reportItemError(const ErrorInfo& e, const kiv::PathString&) override { throw kiv::FileError(e.msg); }
    uint64_t& count;
};

std::vector<std::string> localFiles(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str()))
    {
        while (const dirent* e = ::readdir(d))
            if (e->d_type == DT_REG)
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

int runSftp(const std::vector<std::string>& args)
{
    if (args.size() < 7)
    {
        std::fprintf(stderr, "usage: mwbench sftp PORT USER KEYFILE KNOWN_HOSTS list|upload|download|mirror ...\n");
        return 2;
    }
    mrq::globalSftpSessionManager.set(std::make_unique<mrq::SftpSessionManager>(mrq::SshHostKeyStore{kiv::PathString(args[3])}));
    mrq::SftpLogin login;
    login.server = "127.0.0.1";
    login.port = std::stoi(args[0]);
    login.userName = kiv::PathString(args[1]);
    login.authType = mrq::SftpAuthType::keyFile;
    login.keyFilePath = kiv::PathString(args[2]);
    const std::string& what = args[4];
    if (what == "list" && args.size() >= 8)
        login.channelsPerConnection = std::stoi(args[7]);
    const auto device = kiv::makeSharedRef<mrq::SftpFileSystem>(login);
    const auto remote = [&](const std::string& path) { return mrq::AbstractPath(device, mrq::normalizeAfsPath(kiv::PathString(path))); };

    if (what == "mirror" && args.size() >= 8)
        try
        {
            // Folders of SFTP phrases exist only after the back end's start-up; its host key file is
            // then the one given.
            mrq::sftpBackEnd().startUp({{}, kiv::PathString(std::filesystem::path(args[3]).parent_path().string())});
            mrq::globalSftpSessionManager.set(std::make_unique<mrq::SftpSessionManager>(mrq::SshHostKeyStore{kiv::PathString(args[3])}));
            const std::string target(mrq::formatSftpPathPhrase(login, mrq::normalizeAfsPath(kiv::PathString(args[6]))).view());
            const mwbench::MirrorRun run = mwbench::mirrorOnce(args[5], target, std::stoul(args[7]));
            std::printf("%.3f %d\n", run.seconds, run.work);
            mrq::globalSftpSessionManager.set(nullptr);
            return 0;
        }
        catch (const std::runtime_error& e)
        {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        catch (const kiv::FileError& e)
        {
            std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
            return 1;
        }

    const auto start = std::chrono::steady_clock::now();
    try
    {
        if (what == "list" && args.size() >= 8)
        {
            uint64_t count = 0;
            device.ref().traverseFolders({{remote(args[5]).afsPath, std::make_shared<Counter>(count)}}, std::stoul(args[6]));
            std::fprintf(stderr, "%llu items\n", static_cast<unsigned long long>(count));
        }
        else if (what == "upload")
            for (const std::string& name : localFiles(args[5]))
            {
                const std::string content = [&]
                {
                    std::string c;
                    const int fd = ::open((args[5] + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
                    char buf[1 << 16];
                    for (ssize_t n; (n = ::read(fd, buf, sizeof(buf))) > 0;)
                        c.append(buf, static_cast<size_t>(n));
                    ::close(fd);
                    return c;
                }();
                auto out = AbstractFileSystem::openOutputStream(AbstractFileSystem::appendRelPath(remote(args[6]), kiv::PathString(name)), content.size(),
                                                                std::nullopt);
                out->write(content.data(), content.size(), nullptr);
                out->finalize(nullptr);
            }
        else if (what == "download")
        {
            std::vector<std::string> names;
            AbstractFileSystem::traverseFolderFlat(remote(args[5]), [&](const AbstractFileSystem::FileInfo& fi) { names.emplace_back(fi.itemName.view()); },
                                                   nullptr, nullptr);
            std::vector<char> buffer(480'000);
            for (const std::string& name : names)
            {
                auto in = AbstractFileSystem::openInputStream(AbstractFileSystem::appendRelPath(remote(args[5]), kiv::PathString(name)));
                const int fd = ::open((args[6] + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                while (const size_t n = in->tryRead(buffer.data(), buffer.size(), nullptr))
                    if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n))
                        throw kiv::FileError(L"write failed");
                ::close(fd);
            }
        }
        else
        {
            std::fprintf(stderr, "unknown step %s\n", what.c_str());
            return 2;
        }
    }
    catch (const kiv::FileError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
    std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    mrq::globalSftpSessionManager.set(nullptr);
    return 0;
}

const mwbench::BenchCommand sftpCommand{"sftp", "PORT USER KEYFILE KNOWN_HOSTS list|upload|download|mirror ...: SFTP steps", runSftp};
}
