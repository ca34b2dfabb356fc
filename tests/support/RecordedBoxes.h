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

// A box's text as the user reads it: without the invisible marks that allow
// or forbid a line break inside a path (zero-width space, word joiner), and
// with its no-break spaces as spaces.
inline std::string WithoutBreakMarks(std::string text) {
    for (const std::string mark : {"\u200B", "\u2060"})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
    const std::string noBreakSpace = "\u00A0";
    for (auto at = text.find(noBreakSpace); at != std::string::npos;
         at = text.find(noBreakSpace, at))
        text.replace(at, noBreakSpace.size(), " ");
    return text;
}

} // namespace tiklar::testing
