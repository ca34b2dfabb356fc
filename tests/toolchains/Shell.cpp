/*
 * Starts tools through the system shell and exchanges text with them through files. Commands are
 * plain strings, so a path has to pass through Quoted before it is joined to one.
 */
#include "Shell.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace tiklar::testing {

bool ToolOnPath(const std::string& tool) {
    return RunShell("command -v " + tool + " > /dev/null 2>&1") == 0;
}

int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    // The raw status is encoded: on Linux, exit code 1 arrives from std::system as 256.
    return WEXITSTATUS(status);
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: it's becomes 'it'\''s'.
    for (const char ch : path.string())
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing here makes a failed write show up, which the destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::istringstream in(ReadText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ScratchDir::ScratchDir() {
    std::string name =
        (std::filesystem::temp_directory_path() / "tiklar-toolchains-XXXXXX").string();
    // mkdtemp replaces the X's inside name itself, so path_ can be set only afterwards.
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot create a directory like " + name);
    path_ = name;
}

ScratchDir::~ScratchDir() {
    if (::testing::Test::HasFailure()) {
        std::cout << "Sources and messages kept in " << path_.string() << '\n';
        return;
    }
    // With an error code the removal does not throw on a file system error, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace tiklar::testing
