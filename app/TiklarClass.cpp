#include <clocale>
#include <string>
#include <vector>

#include "ClassProgram.h"

// tiklar-class: the classroom server; see ClassProgram.h for its exit codes.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    return tiklar::RunClassProgram(std::vector<std::string>(argv + 1, argv + argc));
}
