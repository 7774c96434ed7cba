/*
 * Runs a function or the settings worker in a forked child and collects what it writes to a pipe.
 * Both ways keep one order: the parent closes its write end, or readAll would never see the end of
 * the pipe; it then drains the pipe, and only then waits, since a child facing a full pipe could
 * not finish.
 */
#include "test_helpers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tarnwick::test {

namespace {

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::string describeEnd(int status)
{
    if (WIFSIGNALED(status))
        return "the child was killed by signal " + std::to_string(WTERMSIG(status));
    return "the child exited with status " + std::to_string(WEXITSTATUS(status)) + " without a report";
}

} // namespace

std::string inChild(const std::function<std::string()>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        close(pipeEnds[0]);
        // The body runs on a copy of the parent's memory, so its changes to captured variables are
        // lost; only the returned text crosses over.
        std::string message = body();
        // A leading marker tells an empty report (success) from a child that died silently.
        std::string report = "#" + message;
        ssize_t ignored = write(pipeEnds[1], report.data(), report.size());
        (void)ignored;
        // Skips the exit handlers and stdio buffers inherited from the parent.
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report = readAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (report.empty() || report[0] != '#')
        return describeEnd(status);
    return report.substr(1);
}

WorkerResult runWorker(const std::vector<std::string>& arguments)
{
    WorkerResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // Holds pointers into `program` and `copies`, which must stay unchanged until execv.
        std::vector<char*> argv;
        std::string program = TARNWICK_SETTINGS_WORKER;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (auto& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails.
        _exit(127);
    }
    close(pipeEnds[1]);
    result.output = readAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace tarnwick::test
