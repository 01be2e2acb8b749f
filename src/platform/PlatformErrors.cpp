#include "platform/PlatformErrors.h"

EPlatformError::EPlatformError(const QString& message)
    : std::runtime_error(message.toStdString()), text_(message)
{
}
