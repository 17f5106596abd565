// What the receive path costs per datagram, read before and after a run: system calls that
// read and sent (the sockets count them), hand-overs to the user-interface thread, and the
// process's context switches (getrusage, all threads).
#pragma once

#include "net/DatagramSocket.h"
#include "net/IntpSocketThread.h"

#include <sys/resource.h>

#include <cstdio>

struct TDatagramCosts {
    uint64_t Received = 0, ReadCalls = 0, Sent = 0, SendCalls = 0, Batches = 0;
    long Voluntary = 0, Involuntary = 0;

    static TDatagramCosts Now(const Intp::TIntpSocketThread& worker, const Intp::TDatagramSocket* socket = nullptr)
    {
        TDatagramCosts now;
        now.Received = worker.Received();
        now.ReadCalls = worker.ReadCalls();
        now.Batches = worker.Batches();
        if (socket) {
            now.Sent = socket->Sent();
            now.SendCalls = socket->SendCalls();
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        now.Voluntary = usage.ru_nvcsw;
        now.Involuntary = usage.ru_nivcsw;
        return now;
    }

    // One line: per received datagram, from `before` to this.
    void Print(const TDatagramCosts& before) const
    {
        const double received = double(Received - before.Received);
        if (received <= 0)
            return;
        const double sent = double(Sent - before.Sent);
        std::printf("  per received datagram: %.3f read calls, %.3f hand-overs, %.2f context switches "
                    "(%.2f voluntary)",
                    double(ReadCalls - before.ReadCalls) / received, double(Batches - before.Batches) / received,
                    double((Voluntary - before.Voluntary) + (Involuntary - before.Involuntary)) / received,
                    double(Voluntary - before.Voluntary) / received);
        if (sent > 0)
            std::printf("; per sent datagram: %.3f send calls", double(SendCalls - before.SendCalls) / sent);
        std::printf("\n");
    }
};
