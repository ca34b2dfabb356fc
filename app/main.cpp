#include <iostream>

#include "NewTask.h"

int main() {
    tiklar::TaskState state;
    tiklar::TimeSeededRandom random;
    tiklar::NewTask(state, random);
    std::string text = state.taskText;
    for (char& ch : text)
        if (ch == '\r')
            ch = '\n';
    std::cout << text << "Ответ:" << state.expectedAnswer << '\n';
}
