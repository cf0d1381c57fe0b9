// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The application's texts in the user's language. The translations are built into the program as Qt
// resources under :/i18n (no translation file is read at run time), one per language, in two sets:
// the runtime's own texts (velmora_runtime_XX.qm, from runtime/qt/translations, which the runtime's
// library carries) and the program's (velmora_XX.qm, which the program embeds). A language without
// a translation keeps the English texts of the source.

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace velmora::runtime::qt {

// The locale whose languages the texts follow: the system's for messages, that is LANGUAGE (the
// user's languages by preference) when set, otherwise LC_ALL, LC_MESSAGES, then LANG. The C locale
// (LC_ALL=C, or none set) keeps the English texts even when LANGUAGE lists languages, as programs
// translated with GNU gettext do. The time's text follows LC_TIME on its own.
QLocale messagesLocale();

// Installs, for as long as it lives, the embedded translation of each set that best fits the
// languages of `locale` (QLocale::uiLanguages, first preference first). With none that fits,
// nothing is installed for that set and its texts stay in English. Needs the application object;
// create it before the windows so that they are built with translated texts and the language's
// layout direction.
class ApplicationTranslation final {
public:
    explicit ApplicationTranslation(const QLocale& locale);
    ~ApplicationTranslation();
    ApplicationTranslation(const ApplicationTranslation&) = delete;
    ApplicationTranslation& operator=(const ApplicationTranslation&) = delete;

    // The language installed, as the translations name it ("de", "ja"), or empty for English.
    QString language() const;

private:
    // One set of texts: a translator, and whether it was installed.
    struct Catalogue {
        QTranslator translator;
        bool installed = false;
    };
    void install(Catalogue& catalogue, const QLocale& locale, const char* name);

    Catalogue runtime_;
    Catalogue program_;
};

}  // namespace velmora::runtime::qt
