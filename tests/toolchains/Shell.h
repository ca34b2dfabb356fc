#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tiklar::testing {

// Whether a program of that name can be started from the PATH.
bool ToolOnPath(const std::string& tool);

// Runs a command through the shell and returns its exit status, or -1 when it
// did not end normally.
int RunShell(const std::string& command);

// The path in single quotes, safe inside a shell command.
std::string Quoted(const std::filesystem::path& path);

void WriteText(const std::filesystem::path& path, const std::string& text);
std::string ReadText(const std::filesystem::path& path);
std::vector<std::string> ReadLines(const std::filesystem::path& path);

// A fresh directory of its own under the system's temporary directory, removed
// again unless the current test has failed: then it stays for a look at the
// sources and the compiler's messages.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace tiklar::testing
