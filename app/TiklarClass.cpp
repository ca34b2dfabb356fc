#include <clocale>
#include <string>
#include <vector>

#include "ClassProgram.h"

// tiklar-class: the classroom server; see ClassProgram.h for its exit codes.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tiklar::HideDatabasePasswords(argc, argv);
    return tiklar::RunClassProgram(arguments);
}
