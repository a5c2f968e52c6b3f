#pragma once

#include "bench/ProcessMemory.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// One run of a program as a script runs it, timed from its start.
struct ChildRun {
    bool ran = false;
    int exitCode = -1;
    double secondsToOutput = 0;
    double secondsToExit = 0;
    // The child's own high-water mark, read while it runs: its ru_maxrss would also count
    // this process's memory, which the child shared until it started the program.
    long peakRssKiB = 0;
    // User and system time of the child.
    double cpuSeconds = 0;
};

// A program running with its stdout on a pipe that this process reads while it measures it.
struct StartedChild {
    pid_t pid = -1;
    // The read end of its stdout.
    int output = -1;
    // The write end of its stdin, when it was started with one; -1 otherwise.
    int input = -1;
};

// Starts argv[0] (looked up on PATH) with its stdout on a pipe, its stdin on a pipe when
// withInput, and its stderr into errorFile ("/dev/null" drops it) or, when errorFile is
// empty, this process's.
inline bool StartChild(const std::vector<std::string>& argv, const std::string& errorFile, bool withInput,
                       StartedChild& child)
{
    int in[2] = {-1, -1};
    int out[2];
    if (withInput && pipe(in) != 0)
        return false;
    if (pipe(out) != 0) {
        if (withInput) {
            close(in[0]);
            close(in[1]);
        }
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
    }
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (withInput)
        close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        if (withInput)
            close(in[1]);
        close(out[0]);
        return false;
    }
    child = {pid, out[0], withInput ? in[1] : -1};
    return true;
}

// Ends a started child with SIGTERM, reaps it and closes its pipes; its wait status.
inline int StopChild(StartedChild& child)
{
    kill(child.pid, SIGTERM);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.output);
    if (child.input >= 0)
        close(child.input);
    child = {};
    return status;
}

// The input goes in through one pipe and the output comes out through another, handed to
// output as it arrives; writing all the input first cannot block for good only when the
// program reads it all before it prints. Its stderr is dropped: the benchmarks know what it
// says and would only clutter the report.
inline ChildRun RunChild(const std::vector<std::string>& argv, const std::string& input,
                         const std::function<void(std::string_view)>& output)
{
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    StartedChild child;
    if (!StartChild(argv, "/dev/null", true, child))
        return run;
    bool written = true;
    for (std::size_t sent = 0; written && sent < input.size();) {
        const ssize_t wrote = write(child.input, input.data() + sent, input.size() - sent);
        written = wrote > 0;
        sent += std::size_t(std::max<ssize_t>(wrote, 0));
    }
    close(child.input);
    const std::string childStatus = "/proc/" + std::to_string(child.pid) + "/status";
    static char buffer[1 << 16];
    bool anyOutput = false;
    // Reading /proc costs more than a small read: a child that prints in small writes would
    // otherwise be held up by the sampling.
    double sampled = -1;
    for (pollfd ready{child.output, POLLIN, 0};;) {
        if (since() - sampled >= 0.01) {
            run.peakRssKiB = std::max(run.peakRssKiB, ProcKiB(childStatus, "VmHWM:"));
            sampled = since();
        }
        if (poll(&ready, 1, 10) == 0)
            continue;
        const ssize_t got = read(child.output, buffer, sizeof buffer);
        if (got <= 0)
            break;
        if (!anyOutput)
            run.secondsToOutput = since();
        anyOutput = true;
        output(std::string_view(buffer, std::size_t(got)));
    }
    close(child.output);
    int status = 0;
    rusage usage{};
    if (wait4(child.pid, &status, 0, &usage) != child.pid || !written)
        return run;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.secondsToExit = since();
    run.ran = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
