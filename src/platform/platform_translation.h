#pragma once
// The platform's own texts in the user's language. The program's texts
// (captions, labels, tooltips, the window menu's item) come from its
// resources and are the same in every language; only the texts that the
// platform adds, the number fields' refusals, are translated. Their English
// source texts are in data_exchange.h, their translations in
// src/platform/translations/wendax_platform_LANG.ts, compiled in under
// :/wendax/translations.

#include <QLocale>
#include <QTranslator>

namespace wendax {

class CPlatformTranslation {
 public:
  // Installs the translation for the first of `locale`'s languages that has
  // one (for de_AT: de_AT, then de); with none, the English source texts
  // stay. The default is the user's locale, from LANGUAGE, LC_ALL,
  // LC_MESSAGES and LANG. A QCoreApplication must exist.
  explicit CPlatformTranslation(const QLocale& locale = QLocale::system());
  ~CPlatformTranslation();
  CPlatformTranslation(const CPlatformTranslation&) = delete;
  CPlatformTranslation& operator=(const CPlatformTranslation&) = delete;

  // The language of the installed translation, such as "de", or empty when
  // the English source texts are shown.
  QString Language() const;

 private:
  QTranslator m_translator;
  bool m_bInstalled = false;
};

}  // namespace wendax
