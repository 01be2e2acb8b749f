// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerSource.h"

// The source of a build without the many-server engine: it asks no one,
// lists the user's own servers and names every master as not asked, so
// the window says plainly why its list has no answers.
class UnavailableSource : public ServerSource {
    Q_OBJECT

public:
    using ServerSource::ServerSource;

    void refresh(const QStringList& masters, const QStringList& extraAddresses) override;
    void refreshOne(const QString& address) override;
    void stop() override;
};
