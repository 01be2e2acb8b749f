// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/PlatformErrors.h"

EPlatformError::EPlatformError(const QString& message)
    : std::runtime_error(message.toStdString()), text_(message)
{
}
