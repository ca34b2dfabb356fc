#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "MainWindow.h"
#include "QtMessageBoxes.h"
#include "RandomSource.h"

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

    tiklar::TimeSeededRandom random;
    tiklar::QtMessageBoxes boxes;
    tiklar::MainWindow window(random, boxes);
    boxes.SetOwner(&window);
    window.show();
    return QApplication::exec();
}
