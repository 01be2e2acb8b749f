#include "StatusReply.h"

#include "ReplySummary.h"

void StatusReply::startQuery()
{
    counters_ = {};
}

void StatusReply::receive(std::string_view datagram, ReplyView& view)
{
    if (!datagram.empty() && ReplyScanner::isContinuation(datagram)) {
        scanner_.continueReply(datagram, counters_, view);
    } else {
        counters_ = {};
        if (!datagram.empty())
            scanner_.scanReply(datagram, counters_, view);
    }
    showReplySummary(counters_, view);
}
