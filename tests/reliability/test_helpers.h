// Helpers the host reliability tests share: the worker process, children that report back through
// a pipe, and the expected bytes of a table.
#pragma once

#include "reference_reader.h"
#include "settings/settings_table.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::test {

// The lines a save of `table` must write, built from its traversal alone.
inline std::string expectedFileText(const SettingsTable& table)
{
    std::string text;
    for (const auto& [key, value] : table)
        text.append(key).append(": ").append(value).append("\r\n");
    return text;
}

// Runs `body` in a forked child and returns the text it returned ("" for success), or a
// description of how the child ended when it did not return.
std::string inChild(const std::function<std::string()>& body);

// Runs the worker program with `arguments`; its standard output is returned.
struct WorkerResult {
    int exitStatus = -1;
    std::string output;
};
WorkerResult runWorker(const std::vector<std::string>& arguments);

} // namespace tarnwick::test
