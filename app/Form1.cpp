// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "app/Form1.h"

#include <QFont>
#include <QIcon>
#include <QPalette>

#include "app/AccessibleForm1.h"
#include "display/DisplayedTime.h"
#include "display/LabelLayout.h"
#include "resources/WindowIcon.h"
#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/Twips.h"
#include "runtime/qt/WallClockTimer.h"

namespace velmora::app {

namespace {

// Design lengths, in twips.
constexpr double kClientWidth = 9930;
constexpr double kClientHeight = 8970;
constexpr double kLabelLeft = 240;
constexpr double kLabelTop = 120;
constexpr double kLabelWidth = 435;
constexpr double kLabelHeight = 1605;
constexpr double kLabelFontPoints = 72;

constexpr int kTickMilliseconds = 1000;

}  // namespace

Form1::Form1(runtime::TimeServices& time, QWidget* parent)
    : QWidget(parent),
      time_(time),
      Timer1(new runtime::qt::WallClockTimer([this] { Timer1_Timer(); }, this)),
      Label1(new runtime::qt::CaptionLabel(this)),
      form_(*this, *Label1, *Timer1) {
    // Before anything asks how to describe this window to assistive tools.
    AccessibleForm1::install();
    using runtime::qt::twipsToPixels;
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();

    setWindowTitle(QStringLiteral("Velmora V1.0"));
    setWindowIcon(resources::windowIcon());
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, Qt::white);
    setPalette(windowPalette);
    setAutoFillBackground(true);
    // No move(): the window manager places a new window where it places new windows.
    resize(twipsToPixels(kClientWidth, dpiX, "sizing the window"),
           twipsToPixels(kClientHeight, dpiY, "sizing the window"));

    Timer1->setObjectName(QStringLiteral("Timer1"));

    Label1->setObjectName(QStringLiteral("Label1"));
    // Placed by geometry, outside any layout, so that the text's size never feeds back into the
    // window's minimum size and the label never resizes itself to its text.
    Label1->setGeometry(twipsToPixels(kLabelLeft, dpiX, "placing the label"),
                        twipsToPixels(kLabelTop, dpiY, "placing the label"),
                        twipsToPixels(kLabelWidth, dpiX, "sizing the label"),
                        twipsToPixels(kLabelHeight, dpiY, "sizing the label"));
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(labelPalette);
    // The label paints no background of its own: the window's white shows through it, so a dark
    // desktop theme cannot put its colours behind the red text.
    Label1->setAutoFillBackground(false);
    Label1->setFrameShape(QFrame::NoFrame);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A caption wider than the label breaks at its spaces, so a day-half designator moves to a
    // second line rather than being cut off.
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    // The label's accessible interface serves the caption of the moment as its name; the
    // description says what that text is.
    Label1->setAccessibleDescription(tr("Current time"));
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setPointSizeF(kLabelFontPoints);
    Label1->setFont(font);
}

Form1::~Form1() = default;

void Form1::Load() {
    form_.setTimerInterval(kTickMilliseconds);
}

void Form1::Timer1_Timer() {
    display::LayOutLabel(form_);
    form_.setLabelCaption(time_.timeText(display::ChooseDisplayedTime(time_)));
}

}  // namespace velmora::app
