// The protocol socket and its worker: the worker thread reads the socket many datagrams at a
// time and hands them, in batches and in arrival order, to the user-interface thread.
#pragma once

#include "DatagramSocket.h"

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

class QSocketNotifier;

namespace Intp {

struct TListElement {
    uint32_t Address = 0; // sender, host order
    uint16_t Length = 0;
    QByteArray Data;      // the whole datagram, header included
};

// The queue of received datagrams, its worker thread, and the hand-over to the thread this
// object lives on (the user-interface thread), which dispatches the datagrams one after
// another in arrival order.
//
// The socket given to Read is read with recvmmsg, many datagrams a system call, by whichever
// thread is free: the user-interface thread, woken by the socket itself, reads and
// dispatches at once, so a reply reaches its session with no thread switch at all. When
// that thread is busy (a long repaint, a dialog) and datagrams wait unread for a tick of a
// few milliseconds, the worker takes over: it drains the socket into the bounded queue
// (dropping and counting beyond it, never the kernel) and posts one hand-over per batch,
// until the user-interface thread has caught up. One reader at a time, from the system
// call to the queue, keeps arrival order between the two.
class TIntpSocketThread : public QThread {
    Q_OBJECT
public:
    using Handler = std::function<void(uint32_t address, const uint8_t* data, std::size_t length)>;
    // Takes a whole batch at once (the syslog store appends it in one run).
    using BatchHandler = std::function<void(std::span<const TListElement> batch)>;

    // A flood must not grow the queue without limit: beyond this many waiting datagrams
    // new ones are dropped and counted (about 32 MiB at the largest datagrams a switch sends).
    static constexpr std::size_t MaxQueue = 32768;
    // The most datagrams one hand-over carries; the next batch is a new event, so timers and
    // painting run between batches.
    static constexpr std::size_t MaxBatch = 1024;

    // The handler runs on the thread this object lives on (the user-interface thread).
    // The queue starts suspended; the first datagram resumes it.
    // queueName names the queue in the warning about dropped datagrams.
    explicit TIntpSocketThread(Handler dispatch, QObject* parent = nullptr, const char* queueName = "Protocol");
    TIntpSocketThread(BatchHandler dispatch, QObject* parent, const char* queueName);
    ~TIntpSocketThread() override;

    // False when the queue was full and the datagram was dropped. A batch being handed over
    // still counts against the queue's bound. Any thread.
    bool Enqueue(uint32_t address, QByteArray data);
    // Queues them in order, dropping (and counting) those beyond the bound; how many were kept.
    // Posts a hand-over unless post is false (the caller dispatches itself).
    std::size_t EnqueueBatch(std::vector<TListElement>& elements, bool post = true);

    // Reads the socket from now on (the caller keeps it open until StopReading returns):
    // datagrams of at most maxLength bytes, and empty ones only with keepEmpty.
    void Read(int fd, std::size_t maxLength, bool keepEmpty);
    // Returns once the worker no longer reads the socket.
    void StopReading();

    // Datagrams dropped because the queue was full, since start.
    uint64_t Dropped() const;
    // Hand-overs to the handler's thread since start: datagrams / batches is the batching.
    uint64_t Batches() const;
    // System calls that read, and datagrams read, since start.
    uint64_t ReadCalls() const { return m_ReadCalls.load(std::memory_order_relaxed); }
    uint64_t Received() const { return m_Received.load(std::memory_order_relaxed); }
    // Times the worker on standby looked for unread datagrams, since start.
    uint64_t StandbyTicks() const { return m_StandbyTicks.load(std::memory_order_relaxed); }
    // Ends the worker; Shutdown also waits for it and hands nothing over any more.
    void Terminate();
    void Shutdown();

    // Runs on the handler's thread after every batch it dispatched: the socket sends there
    // what the batch's replies asked for, in one burst, without another turn of the event loop.
    void SetAfterBatch(std::function<void()> afterBatch) { m_AfterBatch = std::move(afterBatch); }
    // True on the handler's thread while it dispatches a batch.
    bool IsDispatching() const { return m_Dispatching; }

    // Suspended: nothing queued and nothing being handed over since the last idle tick.
    bool IsSuspended() const;
    std::size_t QueueSize() const;
    // Suspends the queue when it is idle; runs every second on its own.
    void IdleTick();

protected:
    void run() override;

private:
    void Start(const char* queueName);
    void Wake();
    void ReadUntilTerminated();
    // Reads what waits, up to a few batches, into the queue.
    void ReadSocket(int fd, std::size_t maxLength, bool keepEmpty, bool post);
    void OnReadable();
    // Under m_QueueLock: appends unless the queue is full; true when a hand-over must be posted.
    bool Append(TListElement&& element);
    void PostHandOver();
    void HandOver();

    Handler m_Dispatch;
    BatchHandler m_DispatchBatch;
    const char* m_Name = "";
    int m_WakeFd = -1; // eventfd: Read, StopReading and Terminate wake the worker's poll

    mutable std::mutex m_QueueLock; // queue, flags and counters below
    std::condition_variable m_ReadingChanged;
    std::deque<TListElement> m_Queue;
    std::size_t m_InFlight = 0; // the batch's size while it is handed over
    bool m_Posted = false;      // a hand-over is posted or running
    bool m_Suspended = true;
    uint64_t m_Dropped = 0;
    uint64_t m_Batches = 0;
    uint64_t m_DroppedLogged = 0;
    // The socket the worker reads; a new generation when it changes, acknowledged by the worker.
    int m_Fd = -1;
    std::size_t m_MaxLength = 0;
    bool m_KeepEmpty = false;
    uint64_t m_Generation = 0;
    uint64_t m_SeenGeneration = 0;
    bool m_Exited = false; // the worker reads nothing any more

    std::mutex m_ReadLock; // the reader, from recvmmsg until its datagrams are queued
    std::atomic<bool> m_Terminate{false};
    std::atomic<bool> m_Engaged{false};    // the worker reads, the user-interface thread fell behind
    std::atomic<uint64_t> m_UiReads{0};    // reads by the user-interface thread
    QSocketNotifier* m_Notifier = nullptr;
    int m_UiFd = -1;
    std::size_t m_UiMaxLength = 0;
    bool m_UiKeepEmpty = false;
    std::atomic<uint64_t> m_ReadCalls{0};
    std::atomic<uint64_t> m_Received{0};
    std::atomic<uint64_t> m_StandbyTicks{0};
    // The user-interface thread's.
    std::vector<TListElement> m_Batch;
    std::function<void()> m_AfterBatch;
    bool m_Dispatching = false;
    QTimer m_IdleTimer;
};

// The UDP socket of the protocol: any local port, broadcast on; its worker reads it.
class TIntpSocket : public TDatagramSocket {
    Q_OBJECT
public:
    // A 64 KiB buffer drops replies when hundreds of switches answer one broadcast at
    // once; the kernel caps this request at its own limit.
    static constexpr int DefaultReceiveBuffer = 1 << 20;

    explicit TIntpSocket(TIntpSocketThread* queue, QObject* parent = nullptr);

    // Destination port of requests; the switches listen on 1638.
    void SetRemotePort(quint16 port) { m_RemotePort = port; }
    // address in host order; 0xFFFFFFFF is the limited broadcast. The datagram leaves when
    // the event loop next turns, with the others sent meanwhile.
    bool SendTo(uint32_t address, const uint8_t* bytes, std::size_t length)
    {
        return TDatagramSocket::SendTo(address, m_RemotePort, bytes, length);
    }

private:
    quint16 m_RemotePort;
};

} // namespace Intp
