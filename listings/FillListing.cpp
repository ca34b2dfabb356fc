#include "FragmentText.h"
#include "ListingTable.h"

namespace tiklar {

void FillListing(TaskState& s) {
    for (std::size_t lang = 0; lang < kLanguageNames.size(); ++lang)
        s.listing[1][lang] = kLanguageNames[lang];
    RenderPascal(s);
    RenderAlgorithmic(s);
    RenderBasic(s);
    RenderCpp(s);
    RenderPython(s);
}

const Notation& NotationOf(std::size_t lang) {
    static constexpr std::array<const Notation*, kLanguageCount> kNotations{
        &kPascalNotation, &kAlgorithmicNotation, &kBasicNotation, &kCppNotation, &kPythonNotation};
    return *kNotations.at(lang);
}

} // namespace tiklar
