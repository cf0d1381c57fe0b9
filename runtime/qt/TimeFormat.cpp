// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/TimeFormat.h"

#include <QList>

namespace velmora::runtime::qt {

namespace {

// A format split into quoted literals (kept whole, quotes included) and single unquoted
// characters, so that pattern letters are never taken from inside a literal.
QList<QString> splitPattern(const QString& format) {
    QList<QString> pieces;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'\'') {
            pieces.append(QString(format[i]));
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size()) {
            if (format[end] == u'\'') {
                if (end + 1 < format.size() && format[end + 1] == u'\'') {
                    end += 2;  // an escaped quote inside the literal
                    continue;
                }
                break;
            }
            ++end;
        }
        pieces.append(format.mid(i, end - i + 1));
        i = end;
    }
    return pieces;
}

bool isNoBreakSpace(const QString& piece) {
    return piece == u"\u00a0" || piece == u"\u202f";
}

bool isSeparator(const QString& piece) {
    return piece == u" " || isNoBreakSpace(piece) || piece == u"," || piece == u"\u060c";
}

// Qt's day-period tokens are "AP", "ap", "A" and "a" (and "Ap", "aP").
bool opensDayPeriod(const QString& piece) {
    return piece == u"A" || piece == u"a";
}

bool closesDayPeriod(const QList<QString>& pieces, qsizetype i) {
    if (opensDayPeriod(pieces[i])) {
        return true;
    }
    return (pieces[i] == u"P" || pieces[i] == u"p") && i > 0 && opensDayPeriod(pieces[i - 1]);
}

bool encloses(const QString& open, const QString& close) {
    return (open == u"(" && close == u")") || (open == u"[" && close == u"]") ||
           (open == u"{" && close == u"}");
}

// Removes every unquoted run of `letter`, and what only served to set it off from the time.
void dropRuns(QList<QString>& pieces, const QString& letter) {
    for (qsizetype i = 0; i < pieces.size();) {
        if (pieces[i] != letter) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < pieces.size() && pieces[end] == letter) {
            ++end;
        }
        pieces.remove(i, end - i);
        if (i > 0 && i < pieces.size() && encloses(pieces[i - 1], pieces[i])) {
            pieces.remove(i - 1, 2);
            --i;
        }
        if (i == 0) {
            while (!pieces.isEmpty() && isSeparator(pieces.first())) {
                pieces.removeFirst();
            }
        } else if (i == pieces.size() || isSeparator(pieces[i])) {
            while (i > 0 && isSeparator(pieces[i - 1])) {
                pieces.remove(--i);
            }
        }
    }
}

}  // namespace

QString withoutTimeZone(const QString& format) {
    QList<QString> pieces = splitPattern(format);
    dropRuns(pieces, QStringLiteral("t"));
    // The day-period letter of some locales' patterns is not one Qt formats; left in, it would
    // print as a literal "B".
    dropRuns(pieces, QStringLiteral("B"));
    return pieces.join(QString());
}

QString withBreakBesideDesignator(const QString& format) {
    QList<QString> pieces = splitPattern(format);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (isNoBreakSpace(pieces[i]) &&
            ((i + 1 < pieces.size() && opensDayPeriod(pieces[i + 1])) ||
             (i > 0 && closesDayPeriod(pieces, i - 1)))) {
            pieces[i] = QStringLiteral(" ");
        }
    }
    return pieces.join(QString());
}

QString timeFormatWithSeconds(const QLocale& locale) {
    return withBreakBesideDesignator(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

}  // namespace velmora::runtime::qt
