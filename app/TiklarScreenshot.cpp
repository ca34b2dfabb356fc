#include <QApplication>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

#include "MainWindow.h"
#include "QtMessageBoxes.h"
#include "RandomSource.h"

namespace {

// Every task starts from the same seed, so the picture is the same each time.
class FixedSeedRandom final : public tiklar::RandomSource {
public:
    explicit FixedSeedRandom(uint64_t seed) : seed_(seed) {}
    void Reseed() override { generator_.Seed(seed_); }
    double Next() override { return generator_.Next(); }

private:
    tiklar::TimeSeededRandom generator_;
    uint64_t seed_;
};

} // namespace

// tiklar_screenshot FILE.png [SEED]: saves a picture of the window with a task
// open, drawn without a display unless QT_QPA_PLATFORM says otherwise.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("Использование: tiklar_screenshot ФАЙЛ.png [ЗАТРАВКА]\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    FixedSeedRandom random(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 19);
    tiklar::QtMessageBoxes boxes;
    tiklar::MainWindow window(random, boxes);
    boxes.SetOwner(&window);
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("cmdTask"))->click();
    QApplication::processEvents();

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tiklar_screenshot: не удалось записать %s\n", argv[1]);
        return 1;
    }
    return 0;
}
