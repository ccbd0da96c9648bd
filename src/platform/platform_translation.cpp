// Loading and installing the translation of the platform's texts.

#include "platform/platform_translation.h"

#include <QCoreApplication>

namespace wendax {

// Loads the translation into a translator that this object owns and registers it with the
// application only if loading succeeds; m_bInstalled records the outcome, so removal and the
// language query depend on a successful installation.
CPlatformTranslation::CPlatformTranslation(const QLocale& locale) {
  if (m_translator.load(locale, QStringLiteral("wendax_platform"), QStringLiteral("_"),
                        QStringLiteral(":/wendax/translations"))) {
    m_bInstalled = QCoreApplication::installTranslator(&m_translator);
  }
}

CPlatformTranslation::~CPlatformTranslation() {
  if (m_bInstalled) QCoreApplication::removeTranslator(&m_translator);
}

QString CPlatformTranslation::Language() const { return m_bInstalled ? m_translator.language() : QString(); }

}  // namespace wendax
