#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MessageBoxes.h"

namespace tiklar::testing {

// Answers the boxes from a script and records what was asked; a box with only
// OK takes nothing from the script. Once the script is used up, every box is
// closed without a choice.
class RecordedBoxes final : public MessageBoxes {
public:
    struct Box {
        std::string title;
        std::string text;
        BoxButtons buttons;
    };

    explicit RecordedBoxes(std::vector<BoxAnswer> answers = {}) : answers_(std::move(answers)) {}

    BoxAnswer Ask(const QString& title, const QString& text, BoxButtons buttons) override {
        asked.push_back({title.toStdString(), text.toStdString(), buttons});
        if (onAsk)
            onAsk();
        if (buttons == BoxButtons::Ok)
            return BoxAnswer::Ok;
        if (next_ < answers_.size())
            return answers_[next_++];
        return buttons == BoxButtons::OkExplain ? BoxAnswer::Ok : BoxAnswer::Cancel;
    }

    std::vector<Box> asked;
    std::function<void()> onAsk; // runs while the box is open

private:
    std::vector<BoxAnswer> answers_;
    std::size_t next_ = 0;
};

} // namespace tiklar::testing
