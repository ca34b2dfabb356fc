#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "CodePageCheck.h"
#include "MainWindow.h"
#include "QtMessageBoxes.h"
#include "RandomSource.h"
#include "WorkingFolder.h"

int main(int, char** argv) {
    // The trainer takes no command-line arguments, not even Qt's own.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tiklar"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/tiklar.png")));

    // Russian texts in Qt's own dialogs, where the translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    tiklar::QtMessageBoxes boxes;
    // Refused before any file can be written.
    if (!tiklar::CodePageAvailable(boxes))
        return 1;
    tiklar::RememberWorkingFolder(QDir::currentPath());
    tiklar::TimeSeededRandom random;
    tiklar::MainWindow window(random, boxes);
    boxes.SetOwner(&window);
    window.show();
    return QApplication::exec();
}
