#include "runtime/qt/Translation.h"

#include <QCoreApplication>

namespace velmora::runtime::qt {

namespace {

// Where the build embeds the translations, and their names: velmora_de.qm and so on.
constexpr auto kDirectory = ":/i18n";
constexpr auto kName = "velmora";

// Qt sets the application's layout direction from this text whenever a translation is installed
// or removed; a right-to-left language translates it as "RTL", which mirrors the failure box. The
// clock window places its label by coordinates, which a layout direction does not mirror. Listed
// here so that lupdate keeps it in every translation.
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
    // A missing translation is the ordinary case for most languages, not a fault: the English
    // source texts are shown.
    if (translator_.load(locale, QString::fromLatin1(kName), QStringLiteral("_"),
                         QString::fromLatin1(kDirectory))) {
        installed_ = QCoreApplication::installTranslator(&translator_);
    }
}

ApplicationTranslation::~ApplicationTranslation() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

QString ApplicationTranslation::language() const {
    return installed_ ? translator_.language() : QString();
}

}  // namespace velmora::runtime::qt
