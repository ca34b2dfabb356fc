#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace tiklar {

// The fonts of a PDF sheet. They are loaded from their files rather than asked
// of the system, so that every machine prints the same letters, Cyrillic
// included; the PDF writer embeds them.
struct PdfFonts {
    QFont title;        // the heading of each variant and of the key
    QFont heading;      // "Задание N", the key's headings
    QFont body;         // task texts, the fill-in line, the answer line
    QFont footer;       // the header and the footer of every page
    QString monoFamily; // listings and explanations, sized to fit their width
};

// Needs a QGuiApplication. Empty with a Russian reason in error when a font
// file is missing or cannot be read.
std::optional<PdfFonts> LoadPdfFonts(QString& error);

// The monospace font at maxPoints, or smaller so that widestChars characters fit
// into width (in points).
QFont FittingMonoFont(const PdfFonts& fonts, qreal maxPoints, qreal width, int widestChars);

} // namespace tiklar
