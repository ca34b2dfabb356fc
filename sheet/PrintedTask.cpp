/*
 * Turns a task into the plain strings a PDF sheet lays out, whether it was drawn now or read from
 * a tasks file. Both Printed overloads build the same structure, so the page layout need not know
 * where a task came from.
 */
#include "PrintedTask.h"

#include "ListingTable.h"

namespace tiklar {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

PrintedListing ListingOf(const TaskState& s, int lang) {
    const auto column = static_cast<std::size_t>(lang);
    // Row 1 of a language's column holds its name, and the program follows from row 2: with a
    // rowCount of 4, rows 2, 3 and 4 are taken.
    PrintedListing listing{Text(s.listing[1][column]), {}};
    for (int row = 2; row <= s.rowCount[column]; ++row)
        listing.rows.push_back(Text(s.listing[static_cast<std::size_t>(row)][column]));
    return listing;
}

} // namespace

PrintedTask Printed(const TaskState& s, const std::optional<int>& language) {
    PrintedTask task{Text(s.introText), {}};
    if (language) {
        task.listings.push_back(ListingOf(s, *language));
        return task;
    }
    for (int lang = 0; lang < kLanguageCount; ++lang)
        task.listings.push_back(ListingOf(s, lang));
    return task;
}

PrintedTask Printed(const ReadTaskEntry& entry) {
    PrintedTask task{Text(entry.introText), {}};
    for (const ReadListing& read : entry.listings) {
        PrintedListing listing{LanguageName(read.language), {}};
        for (const std::string& row : read.rows)
            listing.rows.push_back(Text(row));
        task.listings.push_back(std::move(listing));
    }
    return task;
}

QString LanguageName(int lang) {
    const std::string_view name = kLanguageNames[static_cast<std::size_t>(lang)];
    // The size is passed along because a string_view need not end in a null.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace tiklar
