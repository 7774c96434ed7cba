// A process that saves large tables over and over is killed at random moments. Every time, the
// settings file must hold one complete table or the other, and the temporary file must never
// hold more than one save's worth.
#include "large_tables.h"
#include "reliability_options.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"
#include "test_helpers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The saver's process id and the read end of its output pipe. Both stay -1 when the pipe cannot be
// made, and pid is -1 when the fork fails. The caller has to reap the process and close the pipe.
struct SaverProcess {
    pid_t pid = -1;
    int output = -1;
};

SaverProcess startSaver(const std::string& file, int placements)
{
    SaverProcess saver;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return saver;
    saver.pid = fork();
    if (saver.pid == 0) {
        // The worker's standard output becomes the pipe, through which the test learns that it is
        // running.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::string count = std::to_string(placements);
        execl(TARNWICK_SETTINGS_WORKER, TARNWICK_SETTINGS_WORKER, "save-loop", file.c_str(), count.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves out the exit handlers and the flushing of
        // buffers copied from the test process, which could print its pending output twice.
        _exit(127);
    }
    // With this end still open here, a read after the worker's early death would block forever
    // instead of reporting the end of the pipe.
    close(pipeEnds[1]);
    saver.output = pipeEnds[0];
    return saver;
}

// How long one save of the larger table takes here, the slowest of three.
Clock::duration oneSave(const std::string& folder, const SettingsTable& table)
{
    Clock::duration slowest{};
    const std::string file = folder + "/timing.cfg";
    for (int i = 0; i < 3; ++i) {
        auto start = Clock::now();
        EXPECT_TRUE(saveSettings(table, file));
        slowest = std::max(slowest, Clock::now() - start);
    }
    // The test allows nothing but the settings file and its temporary file in this folder.
    fs::remove(file);
    return slowest;
}

TEST(CrashSafety, KilledSaverLeavesOldOrNewFile)
{
    const auto& options = reliabilityOptions();
    TempDir dir;
    const std::string file = dir.file("Tarnwick.cfg");
    const std::string temporary = temporarySettingsName(file);
    const SettingsTable first = generationTable(1, options.crashPlacements);
    const SettingsTable second = generationTable(2, options.crashPlacements);
    const std::string firstText = expectedFileText(first);
    const std::string secondText = expectedFileText(second);
    const std::size_t largest = std::max(firstText.size(), secondText.size());

    // Kill within the first three saves; before the first one even starts counts too.
    const auto window = 3 * oneSave(dir.path().string(), second);
    // A given seed repeats the same delays, though where a kill lands within a save still depends
    // on scheduling.
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(window).count());

    int heldFirst = 0, heldSecond = 0, temporaryPresent = 0;
    std::uintmax_t largestTemporary = 0;
    for (int trial = 0; trial < options.crashTrials; ++trial) {
        // Each trial starts from the first table, so finding the second one proves that a save
        // completed in this trial. This save must also get past a temporary file left by the
        // previous kill.
        ASSERT_TRUE(saveSettings(first, file)) << "trial " << trial << ": could not set up the old file";
        SaverProcess saver = startSaver(file, options.crashPlacements);
        ASSERT_GT(saver.pid, 0);
        char ready = 0;
        // Waits for the worker's first byte, so that process start-up does not use up the random
        // delay. A worker that ends without writing gives 0 here and fails the trial.
        ASSERT_EQ(1, read(saver.output, &ready, 1)) << "trial " << trial << ": the saver did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        // SIGKILL cannot be caught, so the worker has no chance to finish the write or clean up.
        kill(saver.pid, SIGKILL);
        int status = 0;
        // Once the process is reaped it can no longer change the files, so the checks below see a
        // settled state.
        waitpid(saver.pid, &status, 0);
        close(saver.output);
        // A worker that exited by itself, for instance with 127 after a failed execl, would make
        // the trial meaningless.
        ASSERT_TRUE(WIFSIGNALED(status))
            << "trial " << trial << ": the saver stopped by itself, status " << status;

        const std::string held = readBytes(file);
        // The comparison covers the whole content, so a truncated file or a mixture of both tables
        // matches neither text. Each passing trial raises exactly one of the two counters.
        if (held == firstText)
            ++heldFirst;
        else if (held == secondText)
            ++heldSecond;
        else
            FAIL() << "trial " << trial << ": the file holds " << held.size() << " bytes, neither the "
                   << firstText.size() << " of the old table nor the " << secondText.size() << " of the new";

        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().string();
            ASSERT_TRUE(name == file || name == temporary)
                << "trial " << trial << ": unexpected file " << name << " in the folder";
        }
        // A leftover temporary file is allowed, since the kill may come before the rename. Its
        // size is limited to one save, which would catch leftovers being appended to.
        if (fileExists(temporary)) {
            ++temporaryPresent;
            std::uintmax_t size = fs::file_size(temporary);
            largestTemporary = std::max(largestTemporary, size);
            ASSERT_LE(size, largest) << "trial " << trial << ": the temporary file grew past one save";
        }
    }

    // The next save after all that goes through and leaves no temporary file behind.
    ASSERT_TRUE(saveSettings(second, file));
    EXPECT_EQ(secondText, readBytes(file));
    EXPECT_FALSE(fileExists(temporary));

    reportFigure("save killed by SIGKILL at a random moment (" + std::to_string(options.crashPlacements) +
                     " placements, " + std::to_string(largest / 1024) + " KiB per save)",
                 options.crashTrials,
                 "file complete every time: old content " + std::to_string(heldFirst) + ", new content " +
                     std::to_string(heldSecond) + "; killed mid-write (temporary file present) " +
                     std::to_string(temporaryPresent) + " times, temporary file at most " +
                     std::to_string(largestTemporary) + " bytes (one save is " + std::to_string(largest) +
                     ")");
    // Trials where every kill landed before or after a write would prove little.
    if (options.crashTrials >= 50) {
        // With fewer than 50 trials, chance alone could leave one of these counters at zero.
        EXPECT_GT(temporaryPresent, 0) << "no kill landed during a write";
        EXPECT_GT(heldSecond, 0) << "no save completed before a kill";
    }
}

} // namespace
} // namespace tarnwick::test
