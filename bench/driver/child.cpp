// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/child.h"

#include "driver/common.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

// Starts a program in a small, fixed environment, ends it, and reads its figures from /proc. spawn
// passes the child's clock reading back through a pipe and returns a Child, whose poll and end
// then reap the process and keep its wait status. readMemory and readCpu have to run before the
// process is reaped, because its /proc entry goes with it.
std::vector<std::string> childEnvironment(const Options& o)
{
    std::vector<std::string> env;
    for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PATH", "LANG", "LC_ALL"})
        if (const char* v = std::getenv(name))
            env.push_back(std::string(name) + "=" + v);
    if (!std::getenv("LANG") && !std::getenv("LC_ALL"))
        env.push_back("LANG=C.UTF-8");
    env.push_back("HOME=" + o.workDir + "/home");
    env.push_back("XDG_RUNTIME_DIR=" + o.workDir + "/runtime");
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

bool Child::poll()
{
    // WNOHANG makes waitpid return 0 while the child runs. Once reaped, the pid may be reused, so
    // exited keeps it from being waited for again.
    if (!exited && waitpid(pid, &status, WNOHANG) == pid)
        exited = true;
    return exited;
}

void Child::end()
{
    // A pid of -1 must not reach kill, which would then signal every process it may.
    if (pid <= 0 || poll())
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && !poll(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        exited = true;
    }
}

Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log)
{
    int fds[2];
    // O_CLOEXEC closes the child's ends at exec, so the started program inherits neither.
    if (pipe2(fds, O_CLOEXEC) != 0)
        die("pipe: %s", std::strerror(errno));
    Child child;
    child.pid = fork();
    if (child.pid < 0)
        die("fork: %s", std::strerror(errno));
    if (child.pid == 0) {
        std::vector<char*> av, ev;
        for (const auto& a : argv)
            av.push_back(const_cast<char*>(a.c_str()));
        av.push_back(nullptr);
        for (const auto& e : env)
            ev.push_back(const_cast<char*>(e.c_str()));
        ev.push_back(nullptr);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, 0);
            close(null);
        }
        // Taken after the redirections, so that opening those files is not counted as start-up
        // time.
        const double t0 = now();
        if (write(fds[1], &t0, sizeof t0) != sizeof t0)
            _exit(126);
        execvpe(av[0], av.data(), ev.data()); // PATH lookup for the valgrind launcher
        // Reached only if exec failed. The parent has its t0 by then and learns of the exit later,
        // through poll.
        std::fprintf(stderr, "exec %s: %s\n", av[0], std::strerror(errno));
        _exit(127);
    }
    // With the parent's write end closed, a child that dies before writing gives end of file here
    // instead of a read that blocks for ever.
    close(fds[1]);
    if (read(fds[0], &child.t0, sizeof child.t0) != sizeof child.t0)
        die("the child of %s did not start", argv[0].c_str());
    close(fds[0]);
    return child;
}

Memory readMemory(pid_t pid)
{
    Memory m;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    double kib;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        // Lines whose second word is not a number are skipped. A value of 51200 kB becomes 50 MiB.
        if (!(s >> key >> kib))
            continue;
        if (key == "VmRSS:")
            m.rss = kib / 1024;
        else if (key == "RssAnon:")
            m.anon = kib / 1024;
        else if (key == "RssFile:")
            m.file = kib / 1024;
        else if (key == "RssShmem:")
            m.shmem = kib / 1024;
    }
    return m;
}

Cpu readCpu(pid_t pid)
{
    Cpu c;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        double ns = 0;
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(dir + "/task/" + e->d_name + "/schedstat");
            double run = 0;
            // The first number is the thread's time on a CPU in nanoseconds: threads with 30000000
            // and 12000000 make 42 ms. A thread gone since readdir adds nothing.
            if (in >> run)
                ns += run;
        }
        closedir(tasks);
        c.ms = ns / 1e6;
    }
    std::ifstream stat(dir + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold spaces or a parenthesis, so the fields are counted
    // from the last one.
    const std::size_t paren = all.rfind(')');
    if (paren != std::string::npos) {
        std::istringstream rest(all.substr(paren + 2));
        std::string field;
        // state ppid pgrp session tty_nr tpgid flags minflt
        for (int i = 0; i < 8 && rest >> field; ++i)
            if (i == 7)
                c.minorFaults = std::atof(field.c_str());
    }
    return c;
}

} // namespace bench
