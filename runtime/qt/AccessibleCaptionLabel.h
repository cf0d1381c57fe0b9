#pragma once

// How assistive tools see the label that shows the time: as a clock named by the caption it shows
// at the moment it is asked, described by the label's accessible description (a screen reader
// reads no label's description, but reads a clock's), and focusable once it shows a time, so that
// a screen reader that lands on the window reads the time. The name is served live rather than
// announced: the caption changes every second, and a screen reader reads aloud announced name
// changes of the object that has the focus, so an announced name could talk all day. Qt's own
// label announces a new text only while the label has no accessible name of its own, which
// install() therefore gives it.

#include <QAccessibleWidget>

class QLabel;
class QObject;
class QString;

namespace velmora::runtime::qt {

class AccessibleCaptionLabel final : public QAccessibleWidget {
public:
    explicit AccessibleCaptionLabel(QLabel* label);

    // The name is the caption shown now; the description is the label's accessible description.
    QString text(QAccessible::Text t) const override;

    // Has Qt describe `label` this way from now on and keeps the label from announcing each new
    // caption. Installing it again changes nothing.
    static void install(QLabel& label);

    // Called after each caption write: once the label shows a caption, it takes the keyboard focus
    // whenever its window becomes active, and at once if the window is active and nothing in it
    // has the focus. Afterwards a call only reads the label's focus policy.
    static void captionShown(QLabel& label);

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

}  // namespace velmora::runtime::qt
