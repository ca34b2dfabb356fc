#pragma once

#include <string>
#include <vector>

namespace tiklar {

// tiklar-class [--listen ADDR] [--port N] [--data DIR] [--set-password]
struct ClassOptions {
    std::string listen = "0.0.0.0";
    unsigned short port = 8080;
    std::string dataDir; // empty: the user's data folder
    bool setPassword = false;
    bool help = false;
};

struct ParsedClassOptions {
    ClassOptions options;
    std::string error; // Russian; empty when the arguments are fine
};

ParsedClassOptions ParseClassOptions(const std::vector<std::string>& arguments);
std::string ClassHelpText();

// $XDG_DATA_HOME/tiklar-class, or ~/.local/share/tiklar-class without it;
// empty when neither is known.
std::string DefaultDataDir();

} // namespace tiklar
