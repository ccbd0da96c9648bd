// Loading the resources compiled in from res/wendax.qrc.

#include "ui/wendax_resources.h"

#include <QtGlobal>

// Registers the compiled-in resources. Q_INIT_RESOURCE names a function of
// the global namespace, so this must stand outside any namespace; calling it
// again is harmless.
static void RegisterWendaxResources() { Q_INIT_RESOURCE(wendax); }

namespace wendax {

CResourceTable LoadWendaxResources() {
  RegisterWendaxResources();
  return CResourceTable::FromFiles(QStringLiteral(":/wendax/dialogs.json"), QStringLiteral(":/wendax/strings.json"),
                                   QStringLiteral(":/wendax/icons.json"));
}

}  // namespace wendax
