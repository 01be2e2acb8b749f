#pragma once

#include "info/Form1Fixture.h"
#include "platform/UdpPeer.h"

#include <QtTest>

// Types the host and the port into the window and clicks Info.
inline void startQuery(Form1Fixture& f, const QString& host, const QString& port)
{
    f.form->addr->setText(host);
    f.form->cp->setText(port);
    QVERIFY(f.form->BitBtn1->isEnabled());
    f.form->BitBtn1->Click();
}

// Info against the peer on 127.0.0.1; true once the peer has the request.
[[nodiscard]] inline bool queryPeer(Form1Fixture& f, UdpPeer& peer)
{
    startQuery(f, QStringLiteral("127.0.0.1"), QString::number(peer.port()));
    return f.form->SocketOpen == 1 && peer.receive().has_value();
}

// The same, answered with `reply`; true once the window has shown it.
[[nodiscard]] inline bool queryAnswered(Form1Fixture& f, UdpPeer& peer, const QByteArray& reply)
{
    if (!queryPeer(f, peer))
        return false;
    peer.reply(reply);
    return QTest::qWaitFor([&] { return !f.form->tot->isHidden(); });
}
