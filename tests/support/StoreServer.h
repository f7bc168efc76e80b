#pragma once

// The store tests' HTTPS content service: a throwaway CA and server certificates made with the
// openssl command for the run, and tests/support/store_server.py started on 127.0.0.1 with a port
// of its own, stopped by its process id. No other network is used.

#include "BuildPath.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::TestSupport
{
/** A CA with two server certificates, for IP 127.0.0.1 and for the name "localhost". */
class StoreCertificates
{
public:
    /** Makes them in `folder`; throws when openssl fails. */
    explicit StoreCertificates(const std::filesystem::path& folder, const std::string& name = "ca")
        : mFolder(folder)
        , mName(name)
    {
        std::filesystem::create_directories(folder);
        Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
            " -subj /CN=Store-Test-" +
            name + " -keyout " + File(name + ".key") + " -out " + CaFile());
        MakeServer("ip", "subjectAltName=IP:127.0.0.1", "127.0.0.1");
        MakeServer("host", "subjectAltName=DNS:localhost", "localhost");
    }

    std::string CaFile() const { return File(mName + ".pem"); }

    std::string Cert(const std::string& which) const { return File(mName + "-" + which + ".pem"); }

    std::string Key(const std::string& which) const { return File(mName + "-" + which + ".key"); }

private:
    std::string File(const std::string& name) const { return (mFolder / name).string(); }

    static void Run(const std::string& command)
    {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    void MakeServer(const std::string& which, const std::string& san, const std::string& cn)
    {
        const std::string ext = File(mName + "-" + which + ".ext");
        std::ofstream(ext) << san << "\n";
        Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=" + cn +
            " -keyout " + Key(which) + " -out " + File(mName + "-" + which + ".csr"));
        Run("openssl x509 -req -days 2 -in " + File(mName + "-" + which + ".csr") + " -CA " +
            CaFile() + " -CAkey " + File(mName + ".key") + " -CAcreateserial -extfile " + ext +
            " -out " + Cert(which));
    }

    std::filesystem::path mFolder;
    std::string mName;
};

/**
 * store_server.py serving `root`, with its switches (e.g. {"--status", "500"}). Stopped by the
 * destructor, and in any case with the test program: the server reads a pipe whose other end only
 * this process holds (closed on exec, so no other child keeps it), and ends when it closes, as it
 * does when the program ends without running destructors (a crash, exit, a fuzz run).
 */
class StoreServer
{
public:
    StoreServer(const std::string& root, const std::string& cert, const std::string& key,
                const std::vector<std::string>& switches = {})
        : mLog(root + "/requests-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
               ".log")
    {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("no pipe");
        int life[2];
        if (::pipe2(life, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        std::vector<std::string> args = {
            "python3",     std::string(VELTRANE_SOURCE_DIR) + "/tests/support/store_server.py",
            "--root",      root,
            "--cert",      cert,
            "--key",       key,
            "--log",       mLog,
            "--parent-fd", std::to_string(life[0])};
        args.insert(args.end(), switches.begin(), switches.end());
        mPid = ::fork();
        if (mPid == 0)
        {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            // The read end stays open across exec; the write end is the parent's alone.
            ::close(life[1]);
            ::fcntl(life[0], F_SETFD, 0);
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execvp("python3", argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(life[0]);
        mLife = life[1];
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        ::close(out[0]);
        mPort = std::atoi(line.c_str());
        if (mPort <= 0)
        {
            Stop();
            throw std::runtime_error("the store server did not start");
        }
    }

    ~StoreServer() { Stop(); }

    StoreServer(const StoreServer&) = delete;
    StoreServer& operator=(const StoreServer&) = delete;

    int Port() const { return mPort; }

    std::string Url(const std::string& host = "127.0.0.1") const
    {
        return "https://" + host + ":" + std::to_string(mPort);
    }

    /** The request log's lines (JSON: path, authorization). */
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(mLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    /** The server's process id. */
    pid_t Pid() const { return mPid; }

private:
    void Stop()
    {
        ::close(mLife);
        ::kill(mPid, SIGKILL);
        int status = 0;
        ::waitpid(mPid, &status, 0);
    }

    std::string mLog;
    pid_t mPid = -1;
    /** The write end of the pipe the server watches. */
    int mLife = -1;
    int mPort = 0;
};
} // namespace Kestavo::TestSupport
