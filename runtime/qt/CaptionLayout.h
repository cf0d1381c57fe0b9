#pragma once

// Where a QLabel puts the glyphs of its caption, worked out as QLabel's own drawing does, and
// whether the label's settings and caption let that be known exactly.
//
// It mirrors QLabel for one case only: a plain text laid out left to right at the top of the
// contents, each line aligned left, centred or right on its own, broken only at spaces, with
// nothing of the label's own drawn around it (docs/caption-label.md lists each Qt behaviour this
// copies and the test that fails when a Qt release changes it). mirrors() is the one place that
// decides whether a label is in that case; the rest answers only for labels that are. It draws
// nothing, keeps nothing between calls and changes nothing of the label's.

#include <QGlyphRun>
#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

class QLabel;

namespace velmora::runtime::qt {

class CaptionLayout final {
    Q_DISABLE_COPY_MOVE(CaptionLayout)

public:
    // How much of a label's drawing of a caption can be mirrored.
    enum class Mirror : std::uint8_t {
        // Where QLabel places each line, so that a changed character's rectangle can be known.
        Placement,
        // Also how QLabel draws each glyph, so that an image of it can stand in for the drawing.
        GlyphImages,
    };

    // One line's glyphs, with the line's origin in the label in 64ths of a logical pixel; the
    // glyphs' positions are relative to it.
    struct Run {
        QGlyphRun glyphs;
        int x64;
        int y64;
    };

    explicit CaptionLayout(const QLabel& label) : label_(label) {}

    // Whether the label's drawing of `caption` can be mirrored as far as `what`, judged from the
    // label's settings and the caption's characters alone. The lines themselves may still
    // refuse: see changedRect() and runs().
    bool mirrors(const QString& caption, Mirror what) const;

    // The part of the label to repaint when its caption becomes `after`, where the old and the
    // new caption lie on one line at the same width; empty for all of it.
    QRect changedRect(const QString& after) const;

    // The label's caption laid out as its drawing lays it out, for a label that mirrors() it;
    // none where a line breaks other than at a space, or the text is clipped.
    std::optional<QList<Run>> runs() const;

private:
    const QLabel& label_;
};

}  // namespace velmora::runtime::qt
