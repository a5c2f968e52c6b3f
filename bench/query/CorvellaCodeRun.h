#pragma once

#include "bench/ProcessMemory.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// One run of corvella-code as a script runs it, timed from its start.
struct CorvellaCodeRun {
    bool ran = false;
    int exitCode = -1;
    std::string out;
    double secondsToOutput = 0;
    double secondsToExit = 0;
    // The child's own high-water mark, read while it runs: its ru_maxrss would also count
    // this process's memory, which the child shared until it started the program.
    long peakRssKiB = 0;
    // User and system time of the child.
    double cpuSeconds = 0;
};

// The input goes in through one pipe and the output comes out through another; writing all
// the input first cannot block for good, as the program reads it all before it prints. Its
// stderr is dropped: the reasons for no answer are known and would only clutter the report.
inline CorvellaCodeRun RunCorvellaCode(const std::vector<std::string>& arguments, const std::string& input)
{
    CorvellaCodeRun run;
    int in[2];
    int out[2];
    if (pipe(in) != 0)
        return run;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(CORVELLA_CODE_PROGRAM)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CORVELLA_CODE_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return run;
    }
    bool written = true;
    for (std::size_t sent = 0; written && sent < input.size();) {
        const ssize_t wrote = write(in[1], input.data() + sent, input.size() - sent);
        written = wrote > 0;
        sent += std::size_t(std::max<ssize_t>(wrote, 0));
    }
    close(in[1]);
    const std::string childStatus = "/proc/" + std::to_string(pid) + "/status";
    char buffer[4096];
    for (pollfd output{out[0], POLLIN, 0};;) {
        run.peakRssKiB = std::max(run.peakRssKiB, ProcKiB(childStatus, "VmHWM:"));
        if (poll(&output, 1, 20) == 0)
            continue;
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        if (run.out.empty())
            run.secondsToOutput = since();
        run.out.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !written)
        return run;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.secondsToExit = since();
    run.ran = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
