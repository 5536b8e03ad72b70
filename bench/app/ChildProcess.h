// A program run as a child for the app benchmarks: its standard input and output as pipes
// (the automation driver's line protocol), standard error thrown away.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Child {
    pid_t pid = 0;
    int input = -1;   // the child's standard input
    int output = -1;  // the child's standard output
};

inline Child Spawn(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Child child;
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

inline void Send(const Child& child, const std::string& line) {
    if (::write(child.input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("the child stopped reading");
    }
}

// The next line the child writes.
inline std::string ReadLine(const Child& child) {
    std::string line;
    char c = 0;
    while (::read(child.output, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Closes the pipes and waits; the exit status, or 128 + the signal.
inline int Finish(Child& child) {
    ::close(child.input);
    ::close(child.output);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace bench
