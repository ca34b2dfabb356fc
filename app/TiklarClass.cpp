#include <clocale>
#include <malloc.h>
#include <string>
#include <vector>

#include "ClassProgram.h"

// tiklar-class: the classroom server; see ClassProgram.h for its exit codes.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Dozens of threads each take a request now and then: with an arena of its
    // own per thread, the C library keeps what every one of them freed, and a
    // lesson of an hour grows the server to hundreds of megabytes. Two arenas
    // keep it small; the threads' own caches keep them from waiting for each other.
    mallopt(M_ARENA_MAX, 2);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tiklar::HideDatabasePasswords(argc, argv);
    return tiklar::RunClassProgram(arguments);
}
