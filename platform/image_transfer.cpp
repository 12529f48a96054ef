// The plain image put for this process's windows, unless the user chose otherwise.
#include "platform/image_transfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace arcsaga {

void ChooseImageTransfer()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

}  // namespace arcsaga
