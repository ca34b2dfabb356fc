/*
 * Puts each language's name in row 1 of the listing, then renders the languages.
 */
#include "ListingTable.h"

namespace tiklar {

void FillListing(TaskState& s) {
    for (const LanguageRow& language : kLanguages)
        s.listing[1][IndexOf(language.language)] = language.name;
    for (const LanguageRow& language : kLanguages)
        language.render(s);
}

} // namespace tiklar
