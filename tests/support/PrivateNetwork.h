// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Programs started in a network namespace of their own (nothing they send
// can leave it; only loopback is there, down unless asked for) and a mount
// namespace where test files stand in for system files. Needs root or
// user namespaces (unshare).
namespace privatenetwork {

inline constexpr char kUnavailable[] =
    "no network and mount namespaces can be made here (needs root or user namespaces)";

struct Setup {
    struct Bind {
        QString file;  // the test's file...
        QString over;  // ...mounted over this one inside
    };
    std::vector<Bind> binds;
    bool loopbackUp = false;
    // Added to the loopback device (with loopbackUp), e.g. "198.51.100.1/24":
    // addresses that stand for hosts elsewhere, reachable only inside.
    QStringList loopbackAddresses;
};

// Whether such namespaces can be made here; asked once.
bool available();
// Starts `program` inside new namespaces set up as `setup` describes.
void start(QProcess& process, const Setup& setup, const QString& program,
           const QStringList& arguments);

// A network whose name server, 127.0.0.1:53, is the test's own
// (HungNameServer): /etc/resolv.conf names only it, with a timeout and
// retries that make a lookup it leaves unanswered last this long.
inline constexpr int kHungLookupSeconds = 30;
// A name that only the name server could know (not in /etc/hosts, not
// .local, which goes to multicast).
inline constexpr char kHungName[] = "hung-name.test";

// The test program runs inside such a network, started by rerunHung().
bool insideHung();

struct Rerun {
    bool passed = false;
    QByteArray output;  // the test log of the run inside
};
// Runs the current test function (its current data row) of this test
// program once more, inside a network of a hung name server; nothing when
// namespaces cannot be made here.
std::optional<Rerun> rerunHung();

// The test program runs inside a network of its own whose loopback also
// holds these addresses, started by rerunWithAddresses().
bool insideWithAddresses();
std::optional<Rerun> rerunWithAddresses(const QStringList& addresses);

}  // namespace privatenetwork

// Unless `inside`, the test function reruns itself by `rerun` (an
// optional Rerun) and passes, fails or skips as that run does.
#define BRANNIX_RERUN_UNLESS(inside, rerunCall)                                                    \
    do {                                                                                           \
        if (!(inside)) {                                                                           \
            const std::optional<privatenetwork::Rerun> rerun = (rerunCall);                        \
            if (!rerun)                                                                            \
                QSKIP(privatenetwork::kUnavailable);                                               \
            QVERIFY2(rerun->passed, rerun->output.constData());                                    \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// The rest of the test function runs in the network of a hung name server.
#define BRANNIX_IN_HUNG_NETWORK()                                                                  \
    BRANNIX_RERUN_UNLESS(privatenetwork::insideHung(), privatenetwork::rerunHung())

// The rest of the test function runs in a network of its own, whose
// loopback also holds these addresses (a QStringList).
#define BRANNIX_IN_NETWORK_WITH(addresses)                                                         \
    BRANNIX_RERUN_UNLESS(privatenetwork::insideWithAddresses(),                                    \
                         privatenetwork::rerunWithAddresses(addresses))
