// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The faked wall clock of the suites that CTest runs under libfaketime: the library preloaded, and
// its time read afresh, at every clock reading, from the file FAKETIME_TIMESTAMP_FILE names.

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QTest>

namespace velmora::testing {

// Why the suite cannot run here, or empty when it can. CTest preloads the library only where the
// build found it.
inline QString fakedClockMissing() {
    if (qEnvironmentVariableIsEmpty("FAKETIME_TIMESTAMP_FILE")) {
        return QStringLiteral("no FAKETIME_TIMESTAMP_FILE: run the suite through CTest");
    }
    if (!qgetenv("LD_PRELOAD").contains("libfaketime")) {
        return QStringLiteral(
            "libfaketime is not preloaded: install libfaketime and configure the build again");
    }
    return {};
}

// Sets the faked clock to `setting`, a time or an offset as libfaketime reads them. The file is
// written aside and renamed into place: libfaketime reads it at every clock reading, and one that
// finds it truncated but not yet written fails to parse it and ends the program. A failure to
// write fails the running test, which its caller sees in QTest::currentTestFailed().
inline void setFakedClock(const QByteArray& setting) {
    QSaveFile file(qEnvironmentVariable("FAKETIME_TIMESTAMP_FILE"));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(setting + '\n');
    QVERIFY2(file.commit(), qPrintable(file.errorString()));
}

}  // namespace velmora::testing
