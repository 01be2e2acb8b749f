// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/PlatformErrors.h"

EPlatformError::EPlatformError(const QString& message)
    : std::runtime_error(message.toStdString()), text_(message)
{
}
