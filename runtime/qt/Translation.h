#pragma once

// The application's texts in the user's language. The translations are built into the program as
// Qt resources (it reads no files), one per language, from the .ts files in
// resources/translations; a language without one keeps the English texts of the source.

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace velmora::runtime::qt {

// The locale whose languages the texts follow: the system's for messages, that is LANGUAGE (the
// user's languages by preference) when set, otherwise LC_ALL, LC_MESSAGES, then LANG. The C locale
// (LC_ALL=C, or none set) keeps the English texts even when LANGUAGE lists languages, as programs
// translated with GNU gettext do. The time's text follows LC_TIME on its own.
QLocale messagesLocale();

// Installs, for as long as it lives, the embedded translation that best fits the languages of
// `locale` (QLocale::uiLanguages, first preference first). With none that fits, nothing is
// installed and the texts stay in English. Needs the application object; create it before the
// windows so that they are built with translated texts and the language's layout direction.
class ApplicationTranslation final {
public:
    explicit ApplicationTranslation(const QLocale& locale);
    ~ApplicationTranslation();
    ApplicationTranslation(const ApplicationTranslation&) = delete;
    ApplicationTranslation& operator=(const ApplicationTranslation&) = delete;

    // The language installed, as the translation names it ("de", "ja"), or empty for English.
    QString language() const;

private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace velmora::runtime::qt
