#pragma once
// Starts one of the tests' python helpers beside this file with its standard input and
// output on pipes: the helper serves until its input closes and prints its ports first.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

struct PythonHelper
{
    pid_t pid = -1;
    // Closing it tells the helper to end.
    int input = -1;

    // Runs tests/Support/<script> with the arguments; the helper's output to read, null when
    // it could not be started.
    FILE* Start(const char* script, const std::vector<std::string>& arguments)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return nullptr;
        const std::string path = std::string(OMBREL_SOURCE_DIR) + "/tests/Support/" + script;
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(path.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0)
        {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execvp("python3", argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        return fdopen(fromChild[0], "r");
    }

    // Ends the helper: its input closes, then it is told to stop and waited for.
    void Stop()
    {
        if (input >= 0)
            close(input);
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        input = -1;
        pid = -1;
    }
};
