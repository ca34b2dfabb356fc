#include "ColumnWriter.h"

#include <cassert>

#include "FragmentCatalogue.h"

namespace tiklar {

std::string& ColumnWriter::Row(int indent) {
    assert(next_ <= kLastListingRow && indent > 0);
    // Assigning in place keeps the cell's storage from the previous task.
    std::string& cell = s_.listing[next_][lang_];
    cell.assign(static_cast<std::size_t>(indent), ' ');
    ++next_;
    return cell;
}

void ColumnWriter::Finish() {
    s_.rowCount[lang_] = static_cast<uint8_t>(next_ - 1);
}

void WriteColumn(TaskState& s, std::size_t lang, RowPlan singleArray, RowPlan twoArray) {
    ColumnWriter out(s, lang);
    (IsTwoArray(s) ? twoArray : singleArray)(s, out);
    out.Finish();
}

} // namespace tiklar
