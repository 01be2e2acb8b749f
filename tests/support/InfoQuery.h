// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "mainwindow/TForm1.h"

#include <QTest>

// Types the host and the port into the window and clicks Info.
inline void startQuery(TForm1& form, const QString& host, const QString& port)
{
    form.addr->setText(host);
    form.cp->setText(port);
    QVERIFY(form.BitBtn1->isEnabled());
    form.BitBtn1->Click();
}
