// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/Translation.h"

#include <QCoreApplication>
#include <initializer_list>

namespace velmora::runtime::qt {

namespace {

// Where the build embeds the translations, and the names of the two sets: the runtime's own
// velmora_runtime_de.qm and so on, and the program's velmora_de.qm and so on.
constexpr auto kDirectory = ":/i18n";
constexpr auto kRuntimeName = "velmora_runtime";
constexpr auto kProgramName = "velmora";

// Qt sets the application's layout direction from this text whenever a translation is installed
// or removed; a right-to-left language translates it as "RTL", which mirrors the failure box. The
// clock window places its label by coordinates, which a layout direction does not mirror. Listed
// here so that lupdate keeps it in every translation of the runtime's texts.
struct SourceText {
    const char* source;
    const char* comment;
};
[[maybe_unused]] constexpr SourceText kLayoutDirection = QT_TRANSLATE_NOOP3(
    "QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in "
    "right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.");

}  // namespace

QLocale messagesLocale() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale::c() : system;
}

ApplicationTranslation::ApplicationTranslation(const QLocale& locale) {
    install(runtime_, locale, kRuntimeName);
    install(program_, locale, kProgramName);
}

void ApplicationTranslation::install(Catalogue& catalogue, const QLocale& locale,
                                     const char* name) {
    // A missing translation is the ordinary case for most languages, not a fault: the English
    // source texts are shown.
    if (catalogue.translator.load(locale, QString::fromLatin1(name), QStringLiteral("_"),
                                  QString::fromLatin1(kDirectory))) {
        catalogue.installed = QCoreApplication::installTranslator(&catalogue.translator);
    }
}

ApplicationTranslation::~ApplicationTranslation() {
    for (Catalogue* catalogue : {&program_, &runtime_}) {
        if (catalogue->installed) {
            QCoreApplication::removeTranslator(&catalogue->translator);
        }
    }
}

QString ApplicationTranslation::language() const {
    for (const Catalogue* catalogue : {&program_, &runtime_}) {
        if (catalogue->installed) {
            return catalogue->translator.language();
        }
    }
    return {};
}

}  // namespace velmora::runtime::qt
