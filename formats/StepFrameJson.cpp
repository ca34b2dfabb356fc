/*
 * Serialises step sessions to JSON by appending to one growing string, with no tree of values in
 * between. Fields opens an object when built and closes it when destroyed, and puts the commas
 * between members, so AppendFrame only names the values. StepFrameJson writes the step a session
 * stands on, while StepsJson runs a session of its own through the steps and writes a frame at
 * each. StepTextsJson needs no session and turns the view's constants into one object.
 */
#include "StepFrameJson.h"

#include <cstdio>

#include "StepCheck.h"

namespace tiklar {

namespace {

void AppendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xD0 is negative and would pass for a control
        // byte in the test below.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

template <typename Number>
void AppendNumbers(std::string& out, const std::vector<Number>& numbers) {
    out += '[';
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        if (n > 0)
            out += ',';
        out += std::to_string(numbers[n]);
    }
    out += ']';
}

// "name": value, one field after another.
class Fields {
public:
    explicit Fields(std::string& out) : out_(out) { out_ += '{'; }
    // The closing brace comes from the destructor, so the string is a complete object only once
    // the Fields has gone out of scope.
    ~Fields() { out_ += '}'; }
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // Returns the string with the colon already written; the caller must append exactly one value
    // before the next name.
    std::string& Name(const char* name) {
        if (!first_)
            out_ += ',';
        first_ = false;
        AppendString(out_, name);
        out_ += ':';
        return out_;
    }
    void Text(const char* name, const std::string& text) { AppendString(Name(name), text); }
    void Flag(const char* name, bool flag) { Name(name) += flag ? "true" : "false"; }
    void Number(const char* name, long long number) { Name(name) += std::to_string(number); }
    void Row(const char* name, const std::optional<std::size_t>& row) {
        Name(name) += row ? std::to_string(*row) : "null";
    }
    template <typename Number> void Numbers(const char* name, const std::vector<Number>& numbers) {
        AppendNumbers(Name(name), numbers);
    }

private:
    std::string& out_;
    bool first_ = true;
};

void AppendFrame(std::string& out, const StepSession& session) {
    const StepFrame frame = session.Frame();
    Fields fields(out);
    fields.Number("step", session.Current());
    fields.Number("count", session.Count());
    fields.Row("conditionRow", frame.conditionRow);
    fields.Numbers("rows", frame.rows);
    fields.Row("loopRow", frame.loopRow);
    fields.Text("loopMark", frame.loopMark);
    fields.Number("lowBound", frame.lowBound);
    fields.Numbers("before", frame.before);
    fields.Numbers("after", frame.after);
    fields.Numbers("compared", frame.compared);
    fields.Numbers("exchanged", frame.exchanged);
    fields.Text("c", frame.c);
    fields.Text("variables", frame.variables);
    fields.Text("sentence", frame.sentence);
    fields.Text("parting", frame.parting);
    fields.Flag("guessing", frame.guessing);
    fields.Flag("asksCondition", frame.asksCondition);
    fields.Flag("asksFirstI", frame.asksFirstI);
    fields.Flag("asksCount", frame.asksCount);
    fields.Flag("asksC", frame.asksC);
    fields.Text("verdict", frame.verdict);
    fields.Text("position", frame.position);
    fields.Flag("canBack", frame.canBack);
    fields.Flag("canNext", frame.canNext);
    fields.Text("score", frame.score);
}

} // namespace

std::string StepFrameJson(const StepSession& session) {
    std::string out;
    AppendFrame(out, session);
    return out;
}

std::string StepsJson(const Explanation& e, const Diagnosis* misread) {
    StepSession session;
    session.Show(e);
    const int opensAt = misread ? static_cast<int>(misread->pass) : 0;
    // Show has to come first: it clears any parting, and MarkParting asserts that the step lies
    // within those Show has loaded.
    if (misread)
        session.MarkParting(opensAt, misread->rightC, misread->misreadC);
    std::string out = "{\"listing\":[";
    for (std::size_t row = 0; row < e.listing.size(); ++row) {
        if (row > 0)
            out += ',';
        AppendString(out, e.listing[row]);
    }
    out += "],\"frames\":[";
    for (int step = 0; step < session.Count(); ++step) {
        // Self-check is off in a new session, so no step holds GoTo back and each frame lands at
        // its own index.
        session.GoTo(step);
        if (step > 0)
            out += ',';
        AppendFrame(out, session);
    }
    out += "],\"opensAt\":" + std::to_string(opensAt) + '}';
    return out;
}

std::string StepTextsJson() {
    std::string out;
    {
        // The inner scope closes the object before out is returned; without it the brace could be
        // appended after the return value had been taken.
        Fields fields(out);
        fields.Text("heldQuestion", kHeldQuestion);
        fields.Text("yes", kHeldYes);
        fields.Text("no", kHeldNo);
        fields.Text("firstHeldQuestion", kFirstHeldQuestion);
        fields.Text("heldCountQuestion", kHeldCountQuestion);
        fields.Text("newCQuestion", kNewCQuestion);
        fields.Text("guessButton", kGuessButton);
        fields.Text("backButton", kStepBackButton);
        fields.Text("nextButton", kStepNextButton);
        fields.Text("selfCheck", kSelfCheckBox);
        std::string& captions = fields.Name("rowCaptions");
        captions += '[';
        for (const char* caption : kArrayRowCaptions) {
            // A caption just written ends with a quote, so only the first one finds the bracket at
            // the end.
            if (captions.back() != '[')
                captions += ',';
            AppendString(captions, caption);
        }
        captions += ']';
    }
    return out;
}

} // namespace tiklar
