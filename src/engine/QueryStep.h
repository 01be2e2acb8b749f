// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// What a master or status query needs next: to wait for a datagram or its
// deadline, to have its request sent (again), or nothing: it is over.
enum class QueryStep { Wait, Send, Done };
