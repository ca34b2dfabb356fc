#include "PdfFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace tiklar {

namespace {

// Where Debian, Fedora and others keep the DejaVu fonts.
const char* const kFontDirectories[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu-sans-fonts",
    "/usr/share/fonts/dejavu-sans-mono-fonts",
    "/usr/share/fonts/dejavu",
    "/usr/share/fonts/TTF",
};

// DejaVu Sans Mono: every character is 1233/2048 of the font size wide.
constexpr qreal kMonoAdvance = 1233.0 / 2048.0;

// The family name the file holds; empty when no directory has a readable file.
QString LoadFontFile(const char* fileName) {
    for (const char* directory : kFontDirectories) {
        const QString path = QString::fromUtf8(directory) + '/' + QString::fromUtf8(fileName);
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.front();
    }
    return {};
}

QFont Font(const QString& family, qreal points, bool bold = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Glyphs are placed where the font's metrics say, not nudged to a pixel grid
    // that paper does not have.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace

std::optional<PdfFonts> LoadPdfFonts(QString& error) {
    const char* const files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"};
    // Once per process: the font database would hold a copy for every load.
    static const std::array<QString, 3> families = [&files] {
        std::array<QString, 3> loaded;
        for (std::size_t n = 0; n < loaded.size(); ++n)
            loaded[n] = LoadFontFile(files[n]);
        return loaded;
    }();
    for (std::size_t n = 0; n < families.size(); ++n) {
        if (families[n].isEmpty()) {
            error = QString("Не найден шрифт %1 (он входит в пакет fonts-dejavu-core), искали в "
                            "%2. PDF не записан.")
                        .arg(QString::fromUtf8(files[n]), QString::fromUtf8(kFontDirectories[0]));
            return std::nullopt;
        }
    }
    PdfFonts fonts;
    fonts.title = Font(families[1], 15, true);
    fonts.heading = Font(families[1], 11, true);
    fonts.body = Font(families[0], 10.5);
    fonts.footer = Font(families[0], 9);
    fonts.monoFamily = families[2];
    return fonts;
}

QFont FittingMonoFont(const PdfFonts& fonts, qreal maxPoints, qreal width, int widestChars) {
    qreal points = maxPoints;
    if (widestChars > 0)
        points = std::min(points, width / (widestChars * kMonoAdvance));
    // Quarter points, rounded down, so that the rows still fit.
    return Font(fonts.monoFamily, std::floor(points * 4) / 4);
}

} // namespace tiklar
