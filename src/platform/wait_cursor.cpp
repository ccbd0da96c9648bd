// The wait cursor as an override cursor of the application.

#include "platform/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace wendax {

CWaitCursor::CWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

CWaitCursor::~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace wendax
