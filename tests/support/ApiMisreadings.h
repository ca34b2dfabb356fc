#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tiklar::testing {

// A row of the misreadings' table in the class server's API.md: the stable
// code and the name the teacher's page shows.
struct DocumentedMisreading {
    std::string code;
    std::string name;
};

// The table's rows in the order the document lists them; empty when the file
// or the table cannot be read.
inline std::vector<DocumentedMisreading> DocumentedMisreadings(const std::string& apiMd) {
    std::ifstream in(apiMd);
    std::vector<DocumentedMisreading> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| code | teacher's name", 0) == 0) {
            inTable = true;
            std::getline(in, line); // |---|---|---|
            continue;
        }
        if (!inTable)
            continue;
        if (line.rfind("| `", 0) != 0)
            break;
        // | `code` | name | reading |
        const std::size_t codeEnd = line.find('`', 3);
        const std::size_t nameStart = line.find("| ", codeEnd) + 2;
        const std::size_t nameEnd = line.find(" |", nameStart);
        rows.push_back({line.substr(3, codeEnd - 3), line.substr(nameStart, nameEnd - nameStart)});
    }
    return rows;
}

} // namespace tiklar::testing
