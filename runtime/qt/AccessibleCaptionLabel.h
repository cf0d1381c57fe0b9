// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// How assistive tools see the caption label that shows the time: as a clock named by the caption it
// shows at the moment it is asked, described by the label's accessible description (a screen
// reader reads no label's description, but reads a clock's). The name is served live rather than
// announced: the caption changes every second, and a screen reader reads aloud announced name
// changes of the object that has the focus (the label takes it once it shows a time), so an
// announced name could talk all day. Qt's own label announces a new text only while the label has
// no accessible name of its own, which install() therefore gives it.
//
// A screen reader may keep the name it last read, though: libatspi keeps every name it has read
// until a name-change event replaces it or the reader drops it. Orca up to 43 told libatspi not to
// keep names; Orca 48 lets it, and drops what it keeps of an object only when that object takes
// the focus, so its where-am-I repeated the time read when the label took the focus. The label
// therefore reasserts its focused state at each new caption while it has the focus (see
// captionChanged()): Orca hears the focus land where it already is, drops the kept name and says
// nothing, and reads the caption of the moment at its next question.

#include <QAccessibleWidget>

class QObject;
class QString;

namespace velmora::runtime::qt {

class CaptionLabel;

class AccessibleCaptionLabel final : public QAccessibleWidget {
public:
    explicit AccessibleCaptionLabel(CaptionLabel* label);

    // The name is the caption shown now; the description is the label's accessible description.
    QString text(QAccessible::Text t) const override;
    // Focusable, since the label takes the focus once it shows a time, although it has no focus
    // policy of its own.
    QAccessible::State state() const override;

    // Has Qt describe `label` this way from now on and keeps the label from announcing each new
    // caption. Installing it again changes nothing.
    static void install(CaptionLabel& label);

    // Tells assistive tools that `label` shows a new caption, in the one way that has a screen
    // reader read it afresh without reading it aloud: while the label has the focus, as a change
    // of its focused state, which stays set. A name change would be read aloud at every tick.
    static void captionChanged(CaptionLabel& label);

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

}  // namespace velmora::runtime::qt
