#pragma once

// How assistive tools see the caption label that shows the time: as a clock named by the caption it
// shows at the moment it is asked, described by the label's accessible description (a screen
// reader reads no label's description, but reads a clock's). The name is served live rather than
// announced: the caption changes every second, and a screen reader reads aloud announced name
// changes of the object that has the focus (the label takes it once it shows a time), so an
// announced name could talk all day. Qt's own label announces a new text only while the label has
// no accessible name of its own, which install() therefore gives it.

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

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

}  // namespace velmora::runtime::qt
