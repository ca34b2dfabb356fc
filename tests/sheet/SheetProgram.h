#pragma once

#include <QProcess>
#include <QStringList>

#include <sys/resource.h>

#include <string>

namespace tiklar::testing {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the real program in the current directory; a file-size limit, when
// given, makes its writes fail past that many bytes.
inline Outcome RunSheet(const QStringList& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
    QProcess process;
    process.setProgram(TIKLAR_SHEET_PROGRAM);
    process.setArguments(arguments);
    // The system's reasons for a failed write come in the C locale's words.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([fileSizeLimit] {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace tiklar::testing
