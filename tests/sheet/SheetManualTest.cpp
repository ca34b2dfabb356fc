#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <set>
#include <string>

#include "SheetOptions.h"

namespace {

using Options = std::set<std::string>;

// The words that start with a dash among the given ones.
void AddOptions(const QString& words, Options& options) {
    static const QRegularExpression separators(QStringLiteral("[\\s,\"]+"));
    for (const QString& word : words.split(separators, Qt::SkipEmptyParts))
        if (word.startsWith(u'-') && word.size() > 1)
            options.insert(word.toStdString());
}

// --help lists each option on a line of its own, indented by two spaces: the
// option with its other spelling and its value, then two or more spaces and what
// it does.
Options HelpOptions(const QString& help) {
    Options options;
    for (const QString& line : help.split(u'\n'))
        if (line.startsWith(QStringLiteral("  -")))
            AddOptions(line.section(QStringLiteral("  "), 1, 1), options);
    return options;
}

// The manual page names each option in the line after a .TP request, with its
// dashes escaped and its value set in italics.
Options ManualOptions(const QString& page) {
    static const QRegularExpression fontChange(QStringLiteral("\\\\f[BIRP]"));
    Options options;
    const QStringList lines = page.split(u'\n');
    for (qsizetype at = 1; at < lines.size(); ++at) {
        if (lines[at - 1].trimmed() != QLatin1String(".TP") || !lines[at].startsWith(u'.'))
            continue;
        QString tag = lines[at].section(u' ', 1);
        tag.replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(fontChange);
        AddOptions(tag, options);
    }
    return options;
}

std::string Listed(const Options& options) {
    std::string text;
    for (const std::string& option : options)
        text += " " + option;
    return text;
}

// A new option goes into both, or this fails naming it.
TEST(SheetManual, ListsTheOptionsThatHelpLists) {
    QFile page(TIKLAR_SHEET_MANUAL);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << TIKLAR_SHEET_MANUAL;
    const Options inManual = ManualOptions(QString::fromUtf8(page.readAll()));
    const Options inHelp = HelpOptions(tiklar::SheetHelpText());
    ASSERT_TRUE(inHelp.count("-n") && inHelp.count("--help")) << "help lists:" << Listed(inHelp);

    Options onlyInHelp;
    Options onlyInManual;
    for (const std::string& option : inHelp)
        if (!inManual.count(option))
            onlyInHelp.insert(option);
    for (const std::string& option : inManual)
        if (!inHelp.count(option))
            onlyInManual.insert(option);
    EXPECT_TRUE(onlyInHelp.empty()) << "missing from the manual page:" << Listed(onlyInHelp);
    EXPECT_TRUE(onlyInManual.empty()) << "missing from --help:" << Listed(onlyInManual);
}

} // namespace
