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
#include <spawn.h>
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
};

// The input goes in through one pipe and the output comes out through another, handed to
// output as it arrives; writing all the input first cannot block for good only when the
// program reads it all before it prints. Its stderr is dropped: the benchmarks know what it
// says and would only clutter the report.
inline ChildRun RunChild(const std::vector<std::string>& argv, const std::string& input,
                         const std::function<void(std::string_view)>& output)
{
    ChildRun run;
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
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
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
    static char buffer[1 << 16];
    bool anyOutput = false;
    // Reading /proc costs more than a small read: a child that prints in small writes would
    // otherwise be held up by the sampling.
    double sampled = -1;
    for (pollfd ready{out[0], POLLIN, 0};;) {
        if (since() - sampled >= 0.01) {
            run.peakRssKiB = std::max(run.peakRssKiB, ProcKiB(childStatus, "VmHWM:"));
            sampled = since();
        }
        if (poll(&ready, 1, 10) == 0)
            continue;
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        if (!anyOutput)
            run.secondsToOutput = since();
        anyOutput = true;
        output(std::string_view(buffer, std::size_t(got)));
    }
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !written)
        return run;
    run.secondsToExit = since();
    run.ran = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
