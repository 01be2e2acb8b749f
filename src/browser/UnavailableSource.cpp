// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/UnavailableSource.h"

// Emits a whole refresh before returning: the listed servers, one outcome per master, the progress
// and then the end, so listeners must be connected before it is called.
void UnavailableSource::refresh(const QStringList& masters, const QStringList& extraAddresses)
{
    for (const QString& address : extraAddresses)
        emit serverListed(address);
    for (const QString& master : masters)
        emit masterOutcome({master, 0, tr("not asked: no server engine in this build")});
    emit progress(0, int(extraAddresses.size()));
    emit finished();
}

void UnavailableSource::refreshOne(const QString&) {}

void UnavailableSource::stop() { emit finished(); }
