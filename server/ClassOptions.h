#pragma once

#include <string>
#include <vector>

namespace tiklar {

// tiklar-class [--listen ADDR] [--port N] [--data DIR | --database URL]
//              [--database-password-file FILE] [--threads N] [--trusted-proxy ADDR]...
//              [--set-password | --migrate | --check-database | --import-sqlite FILE]
struct ClassOptions {
    std::string listen = "0.0.0.0";
    unsigned short port = 8080;
    std::string dataDir;                     // empty: the user's data folder
    std::string database;                    // a PostgreSQL URL; empty: SQLite in the data folder
    std::string databasePasswordFile;        // the database's password, its first line
    int threads = 0;                         // 0: as many as the machine has cores
    std::vector<std::string> trustedProxies; // addresses, checked
    bool setPassword = false;
    bool migrate = false;
    bool checkDatabase = false;
    std::string importSqlite; // the SQLite file to move into the database
    bool help = false;
};

struct ParsedClassOptions {
    ClassOptions options;
    std::string error; // Russian; empty when the arguments are fine
};

// database comes from TIKLAR_CLASS_DATABASE where --database is not given.
ParsedClassOptions ParseClassOptions(const std::vector<std::string>& arguments,
                                     const std::string& databaseFromEnvironment = "");
std::string ClassHelpText();

// $XDG_DATA_HOME/tiklar-class, or ~/.local/share/tiklar-class without it;
// empty when neither is known.
std::string DefaultDataDir();

} // namespace tiklar
