// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// Replays the fuzz corpus through the fuzz target's entry point, one row per input, in the builds
// that have no libFuzzer. The entry point returns libFuzzer's 0 whatever the input, so there is
// no result to compare: an input that breaks a rule's promise, or lets anything but
// runtime::Failure escape, aborts the process, which fails the test. The target writes the broken
// promise first, and the input is the row after the last one Qt Test reports as passed.

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

class TestFuzzCorpus : public QObject {
    Q_OBJECT

private slots:
    void inputKeepsTheRules_data();
    void inputKeepsTheRules();
};

void TestFuzzCorpus::inputKeepsTheRules_data() {
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(VELMORA_FUZZ_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), "the corpus has inputs");
    for (const QString& name : names) {
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
}

void TestFuzzCorpus::inputKeepsTheRules() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                           static_cast<std::size_t>(input.size()));
}

QTEST_APPLESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
