#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace tiklar::bench {

// The files are written for real, in a scratch directory made current for the
// benchmark's lifetime.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScratchDirectory() { QDir::setCurrent(previous_); }

private:
    QString previous_;
    QTemporaryDir dir_;
};

} // namespace tiklar::bench
