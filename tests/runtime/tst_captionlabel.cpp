#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include "PaintRecorder.h"
#include "runtime/qt/CaptionLabel.h"
#include "support/Eventually.h"

using velmora::runtime::qt::CaptionLabel;
using velmora::testing::PaintRecorder;

namespace {

constexpr QRect kContents(0, 0, 597, 561);

QFont clockFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(99.6);
    return font;
}

// `text` drawn as a label draws it, red on white.
QImage drawn(const QString& text, Qt::Alignment alignment) {
    QImage image(kContents.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(clockFont());
    painter.setPen(Qt::red);
    painter.drawText(kContents, static_cast<int>(alignment | Qt::TextWordWrap), text);
    return image;
}

// The smallest rectangle that holds every pixel in which the two images differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                differing |= QRect(x, y, 1, 1);
            }
        }
    }
    return differing;
}

// The clock's label on its own, as large as the clock's at the default size and with its font,
// showing `before`; what it repaints is recorded.
struct ShownLabel {
    ShownLabel(Qt::Alignment alignment, const QString& before) {
        label.resize(kContents.size());
        label.setFont(clockFont());
        label.setAlignment(alignment);
        label.setWordWrap(true);
        label.setTextFormat(Qt::PlainText);
        label.setCaption(before);
        label.show();
    }

    // Whether the label showed itself; what it repainted until then is forgotten.
    bool exposed() {
        if (!QTest::qWaitForWindowExposed(&label)) {
            return false;
        }
        QTest::qWait(20);
        recorder.clear();
        return true;
    }

    CaptionLabel label;
    PaintRecorder recorder{label};
};

}  // namespace

class TestCaptionLabel : public QObject {
    Q_OBJECT

private slots:
    void aNewCaptionRepaintsExactlyTheChangedCharacters_data();
    void aNewCaptionRepaintsExactlyTheChangedCharacters();
    void whatMayMoveOtherCharactersRepaintsAll_data();
    void whatMayMoveOtherCharactersRepaintsAll();
    void theSameCaptionAgainRepaintsNothing();
    void aStyleSheetLeavesTheDrawingToTheStyle_data();
    void aStyleSheetLeavesTheDrawingToTheStyle();
};

void TestCaptionLabel::aNewCaptionRepaintsExactlyTheChangedCharacters_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");
    // How many characters, at most, the repaint may span: the changed ones and the margin for
    // kerning and anti-aliasing, not their unchanged neighbours.
    QTest::addColumn<int>("span");

    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int right = Qt::AlignRight | Qt::AlignTop;
    QTest::newRow("the last digit of a centred caption changes") << "17:00:00"
                                                                 << "17:00:01" << centred << 2;
    QTest::newRow("the first digit of a centred caption changes") << "07:00:00"
                                                                  << "17:00:00" << centred << 2;
    QTest::newRow("a digit in the middle of a centred caption changes")
        << "17:09:59"
        << "17:10:59" << centred << 3;
    QTest::newRow("the last digit of a caption on the left changes") << "17:00:00"
                                                                     << "17:00:01" << left << 2;
    QTest::newRow("the last digit of a caption on the right changes") << "17:00:00"
                                                                      << "17:00:01" << right << 2;
    QTest::newRow("every character changes at the same width") << "09:59:59"
                                                               << "10:00:00" << centred << 9;
    QTest::newRow("a designator's letter changes in a caption of one line")
        << "5:00AM"
        << "5:00PM" << centred << 2;
    QTest::newRow("a space cannot break a caption that fits on one line")
        << "5:00 PM"
        << "5:01 PM" << centred << 2;
}

void TestCaptionLabel::aNewCaptionRepaintsExactlyTheChangedCharacters() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    QFETCH(int, span);
    const QFontMetricsF metrics(clockFont());
    const auto align = static_cast<Qt::Alignment>(alignment);
    ShownLabel shown(align, before);
    QVERIFY(shown.exposed());

    shown.label.setCaption(after);
    QCOMPARE(shown.label.text(), after);
    EVENTUALLY_VERIFY(shown.recorder.paints > 0);
    const QRect rect = shown.recorder.painted.boundingRect();
    const QRect differing = differingPixels(drawn(before, align), drawn(after, align));
    QVERIFY(!differing.isEmpty());
    QVERIFY2(shown.recorder.painted.contains(differing), "every changed pixel is repainted");
    QVERIFY2(rect.width() <= span * metrics.maxWidth(), "unchanged characters are left alone");
    QVERIFY2(rect.height() <= metrics.height(), "only the line is repainted");
}

void TestCaptionLabel::whatMayMoveOtherCharactersRepaintsAll_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");

    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("a longer caption moves the others") << "9:59:59"
                                                       << "10:00:00" << centred;
    QTest::newRow("a narrower caption of the same length moves the others") << "5:00AM"
                                                                            << "5:00am" << centred;
    QTest::newRow("a space may break a caption wider than the label") << "5:00:00 PM"
                                                                      << "5:00:01 PM" << centred;
    QTest::newRow("white space at the end is left out of the centred line's width")
        << "17:00 "
        << "17:01 " << centred;
    QTest::newRow("digits of a right-to-left script may be reordered")
        << QString::fromUtf8("١٧:٠٠:٠٠") << QString::fromUtf8("١٧:٠٠:٠١") << centred;
    QTest::newRow("a caption wider than the label is clipped or broken")
        << "17:00:00:17:00:00"
        << "17:00:00:17:00:01" << centred;
    QTest::newRow("a caption centred vertically moves with its height")
        << "17:00:00"
        << "17:00:01" << int(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("a justified caption spreads over the line")
        << "17:00:00"
        << "17:00:01" << int(Qt::AlignJustify | Qt::AlignTop);
    QTest::newRow("a first caption has nothing to keep") << ""
                                                         << "17:00:00" << centred;
}

void TestCaptionLabel::whatMayMoveOtherCharactersRepaintsAll() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    ShownLabel shown(static_cast<Qt::Alignment>(alignment), before);
    QVERIFY(shown.exposed());

    shown.label.setCaption(after);
    QCOMPARE(shown.label.text(), after);
    EVENTUALLY_VERIFY(shown.recorder.paints > 0);
    QVERIFY2(shown.recorder.painted.contains(shown.label.rect()), "the whole label is repainted");
}

void TestCaptionLabel::theSameCaptionAgainRepaintsNothing() {
    ShownLabel shown(Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("17:00:00"));
    QVERIFY(shown.exposed());

    shown.label.setCaption(QStringLiteral("17:00:00"));
    QTest::qWait(50);
    QCOMPARE(shown.recorder.paints, 0);
}

// A style sheet may move or paint the text otherwise than the label's glyph images would, from
// wherever it applies.
void TestCaptionLabel::aStyleSheetLeavesTheDrawingToTheStyle_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("glyphImages");

    QTest::newRow("without a style sheet the label draws its glyph images") << "none" << true;
    QTest::newRow("the label's own style sheet") << "label" << false;
    QTest::newRow("its window's style sheet") << "window" << false;
    QTest::newRow("the application's style sheet") << "application" << false;
}

void TestCaptionLabel::aStyleSheetLeavesTheDrawingToTheStyle() {
    QFETCH(QString, scope);
    QFETCH(bool, glyphImages);
    const QString sheet = QStringLiteral("QLabel { color: blue; }");
    QWidget window;
    window.resize(kContents.size());
    CaptionLabel* label = new CaptionLabel(&window);
    label->setGeometry(kContents);
    label->setFont(clockFont());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    const auto unstyleApplication = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    if (scope == u"label") {
        label->setStyleSheet(sheet);
    } else if (scope == u"window") {
        window.setStyleSheet(sheet);
    } else if (scope == u"application") {
        qApp->setStyleSheet(sheet);
    }
    PaintRecorder recorder(*label);
    label->setCaption(QStringLiteral("17:00:00"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EVENTUALLY_VERIFY(recorder.paints > 0);
    QCOMPARE(label->glyphImagePaints() > 0, glyphImages);
}

QTEST_MAIN(TestCaptionLabel)
#include "tst_captionlabel.moc"
