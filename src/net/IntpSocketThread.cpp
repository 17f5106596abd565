#include "IntpSocketThread.h"

#include "core/IntpHeader.h"

#include <QDebug>
#include <QSocketNotifier>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace Intp {

namespace {

// Datagrams one recvmmsg may return. Each has a buffer of the largest datagram, but the
// kernel only touches the pages a datagram fills.
constexpr unsigned ReadSlots = 32;
// recvmmsg calls in one turn of a reader before it hands on what it read.
constexpr int ReadsPerTurn = 16;
// How often the worker on standby looks for datagrams the user-interface thread has not
// read, while datagrams come.
constexpr int StandbyMs = 5;
// Ticks without a datagram after which the worker on standby sleeps until the next one.
constexpr int QuietTicks = 4;

} // namespace

TIntpSocketThread::TIntpSocketThread(Handler dispatch, QObject* parent, const char* queueName)
    : QThread(parent), m_Dispatch(std::move(dispatch))
{
    Start(queueName);
}

TIntpSocketThread::TIntpSocketThread(BatchHandler dispatch, QObject* parent, const char* queueName)
    : QThread(parent), m_DispatchBatch(std::move(dispatch))
{
    Start(queueName);
}

void TIntpSocketThread::Start(const char* queueName)
{
    m_Name = queueName;
    m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_IdleTimer.setInterval(1000);
    connect(&m_IdleTimer, &QTimer::timeout, this, &TIntpSocketThread::IdleTick);
    m_IdleTimer.start();
    start();
}

TIntpSocketThread::~TIntpSocketThread()
{
    Shutdown();
    if (m_WakeFd >= 0)
        close(m_WakeFd);
}

void TIntpSocketThread::Wake()
{
    const uint64_t one = 1;
    if (m_WakeFd >= 0)
        (void)!write(m_WakeFd, &one, sizeof one);
}

bool TIntpSocketThread::Append(TListElement&& element)
{
    if (m_Queue.size() + m_InFlight >= MaxQueue) {
        ++m_Dropped;
        return false;
    }
    m_Queue.push_back(std::move(element));
    m_Suspended = false;
    return true;
}

bool TIntpSocketThread::Enqueue(uint32_t address, QByteArray data)
{
    TListElement element;
    element.Address = address;
    element.Length = uint16_t(data.size());
    element.Data = std::move(data);
    bool post = false;
    {
        std::lock_guard queueLock(m_QueueLock);
        if (!Append(std::move(element)))
            return false;
        post = !std::exchange(m_Posted, true);
    }
    if (post)
        PostHandOver();
    return true;
}

std::size_t TIntpSocketThread::EnqueueBatch(std::vector<TListElement>& elements, bool mayPost)
{
    std::size_t kept = 0;
    bool post = false;
    {
        std::lock_guard queueLock(m_QueueLock);
        for (TListElement& element : elements)
            kept += Append(std::move(element)) ? 1 : 0;
        if (kept > 0 && mayPost)
            post = !std::exchange(m_Posted, true);
    }
    elements.clear();
    if (post)
        PostHandOver();
    return kept;
}

void TIntpSocketThread::PostHandOver()
{
    QMetaObject::invokeMethod(this, &TIntpSocketThread::HandOver, Qt::QueuedConnection);
}

void TIntpSocketThread::Read(int fd, std::size_t maxLength, bool keepEmpty)
{
    delete m_Notifier;
    m_Notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    m_UiFd = fd;
    m_UiMaxLength = maxLength;
    m_UiKeepEmpty = keepEmpty;
    connect(m_Notifier, &QSocketNotifier::activated, this, &TIntpSocketThread::OnReadable);
    std::lock_guard queueLock(m_QueueLock);
    m_Fd = fd;
    m_MaxLength = maxLength;
    m_KeepEmpty = keepEmpty;
    ++m_Generation;
    Wake();
}

void TIntpSocketThread::StopReading()
{
    delete m_Notifier;
    m_Notifier = nullptr;
    m_UiFd = -1;
    std::unique_lock queueLock(m_QueueLock);
    if (m_Fd < 0)
        return;
    m_Fd = -1;
    const uint64_t generation = ++m_Generation;
    Wake();
    // A worker that has ended reads nothing any more.
    m_ReadingChanged.wait(queueLock, [&] { return m_SeenGeneration >= generation || m_Exited; });
}

uint64_t TIntpSocketThread::Dropped() const
{
    std::lock_guard queueLock(m_QueueLock);
    return m_Dropped;
}

uint64_t TIntpSocketThread::Batches() const
{
    std::lock_guard queueLock(m_QueueLock);
    return m_Batches;
}

void TIntpSocketThread::Terminate()
{
    std::lock_guard queueLock(m_QueueLock);
    m_Terminate = true;
    Wake();
    m_ReadingChanged.notify_all();
}

void TIntpSocketThread::Shutdown()
{
    m_IdleTimer.stop();
    if (m_Notifier)
        m_Notifier->setEnabled(false);
    Terminate();
    wait();
}

bool TIntpSocketThread::IsSuspended() const
{
    std::lock_guard queueLock(m_QueueLock);
    return m_Suspended;
}

std::size_t TIntpSocketThread::QueueSize() const
{
    std::lock_guard queueLock(m_QueueLock);
    return m_Queue.size();
}

void TIntpSocketThread::IdleTick()
{
    std::lock_guard queueLock(m_QueueLock);
    // One line a second at most while a flood lasts.
    if (m_Dropped != m_DroppedLogged) {
        qWarning("%s receive queue full: %llu datagrams dropped (%llu in all)", m_Name,
                 static_cast<unsigned long long>(m_Dropped - m_DroppedLogged),
                 static_cast<unsigned long long>(m_Dropped));
        m_DroppedLogged = m_Dropped;
    }
    // Never while a batch waits for or is in its hand-over.
    if (m_Queue.empty() && !m_Posted)
        m_Suspended = true;
}

void TIntpSocketThread::run()
{
    ReadUntilTerminated();
    std::lock_guard queueLock(m_QueueLock);
    m_Exited = true;
    m_ReadingChanged.notify_all();
}

void TIntpSocketThread::ReadUntilTerminated()
{
    uint64_t uiReadsSeen = 0, receivedSeen = 0;
    // On standby the worker looks every few milliseconds while datagrams come, and sleeps on
    // the socket once a few ticks in a row brought none: an idle console, or an exporter
    // between its poll rounds, does not wake this thread 200 times a second. (After one quiet
    // tick only, datagrams a little sparser than the tick would wake it three times each.)
    bool ticking = false;
    int quietTicks = 0;
    for (;;) {
        int fd = -1;
        std::size_t maxLength = 0;
        bool keepEmpty = false;
        {
            std::lock_guard queueLock(m_QueueLock);
            if (m_Terminate)
                return;
            fd = m_Fd;
            maxLength = m_MaxLength;
            keepEmpty = m_KeepEmpty;
            m_SeenGeneration = m_Generation;
            m_ReadingChanged.notify_all();
        }
        // Engaged, the worker reads whatever arrives; on standby it sleeps until a datagram
        // comes to the quiet socket, then only looks every few milliseconds whether
        // datagrams wait that the user-interface thread has not read.
        const bool engaged = m_Engaged.load();
        const bool onSocket = fd >= 0 && (engaged || !ticking);
        pollfd polled[2] = {{m_WakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
        const int ready = poll(polled, onSocket ? 2 : 1, fd >= 0 && !onSocket ? StandbyMs : -1);
        if (ready < 0 && errno != EINTR)
            return;
        if (polled[0].revents & POLLIN) {
            uint64_t count = 0;
            (void)!read(m_WakeFd, &count, sizeof count);
            continue; // the request first: the socket may be going
        }
        if (fd < 0 || ready < 0)
            continue;
        if (engaged) {
            ticking = true;
            if (polled[1].revents & POLLIN)
                ReadSocket(fd, maxLength, keepEmpty, true);
            continue;
        }
        if (!ticking) {
            // A datagram came to a quiet socket (or the socket reports an error, after which
            // the worker ticks as before): the user-interface thread has a tick to read it.
            if (polled[1].revents) {
                ticking = true;
                quietTicks = 0;
                uiReadsSeen = m_UiReads.load();
                receivedSeen = m_Received.load();
            }
            continue;
        }
        m_StandbyTicks.fetch_add(1, std::memory_order_relaxed);
        const uint64_t uiReads = m_UiReads.load();
        const uint64_t received = m_Received.load();
        pollfd waiting = {fd, POLLIN, 0};
        const bool unread = poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN);
        if (uiReads == uiReadsSeen && unread) {
            // Datagrams wait and the user-interface thread has not read for a whole tick: it
            // is busy, so the worker drains the socket into the queue until it catches up.
            m_Engaged = true;
            ReadSocket(fd, maxLength, keepEmpty, true);
        }
        quietTicks = !unread && received == receivedSeen ? quietTicks + 1 : 0;
        ticking = quietTicks < QuietTicks;
        uiReadsSeen = uiReads;
        receivedSeen = m_Received.load();
    }
}

void TIntpSocketThread::OnReadable()
{
    // Ended: nothing is read any more, and an unread datagram must not wake this thread
    // again and again.
    if (m_Terminate) {
        m_Notifier->setEnabled(false);
        return;
    }
    ++m_UiReads;
    ReadSocket(m_UiFd, m_UiMaxLength, m_UiKeepEmpty, false);
    // A dispatch that runs an event loop of its own (a dialog) must not start a second batch
    // inside the first: what was read waits in the queue for the batch's end.
    if (!m_Dispatching)
        HandOver();
}

void TIntpSocketThread::ReadSocket(int fd, std::size_t maxLength, bool keepEmpty, bool post)
{
    // One reader at a time, from the system call to the queue: the queue keeps arrival order.
    std::lock_guard readLock(m_ReadLock);
    // One buffer of the largest datagram per slot, plus one byte to see a longer one.
    const std::size_t slotSize = std::max<std::size_t>(maxLength, MaxDatagram) + 1;
    static thread_local std::unique_ptr<uint8_t[]> buffer;
    static thread_local std::size_t bufferSlotSize = 0;
    if (bufferSlotSize != slotSize) {
        buffer.reset(new uint8_t[slotSize * ReadSlots]);
        bufferSlotSize = slotSize;
    }
    mmsghdr messages[ReadSlots];
    iovec vectors[ReadSlots];
    sockaddr_in senders[ReadSlots];
    std::vector<TListElement> elements;
    for (int turn = 0; turn < ReadsPerTurn && !m_Terminate; ++turn) {
        for (unsigned i = 0; i < ReadSlots; ++i) {
            vectors[i] = {buffer.get() + i * slotSize, slotSize};
            messages[i].msg_hdr = {};
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof senders[i];
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_len = 0;
        }
        const int count = recvmmsg(fd, messages, ReadSlots, MSG_DONTWAIT, nullptr);
        m_ReadCalls.fetch_add(1, std::memory_order_relaxed);
        if (count <= 0)
            break;
        m_Received.fetch_add(unsigned(count), std::memory_order_relaxed);
        elements.reserve(elements.size() + unsigned(count));
        for (int i = 0; i < count; ++i) {
            const std::size_t length = messages[i].msg_len;
            const msghdr& header = messages[i].msg_hdr;
            if ((header.msg_flags & MSG_TRUNC) || length > maxLength || (length == 0 && !keepEmpty) ||
                header.msg_namelen < sizeof(sockaddr_in) || senders[i].sin_family != AF_INET)
                continue;
            TListElement element;
            element.Address = ntohl(senders[i].sin_addr.s_addr);
            element.Length = uint16_t(length);
            element.Data = QByteArray(reinterpret_cast<const char*>(buffer.get() + i * slotSize), qsizetype(length));
            elements.push_back(std::move(element));
        }
        // Hand the first datagrams on at once: a lone reply waits for nothing.
        if (!elements.empty())
            EnqueueBatch(elements, post);
        if (unsigned(count) < ReadSlots)
            break;
    }
}

void TIntpSocketThread::HandOver()
{
    // Posted while a batch runs an event loop of its own: that batch's end posts again.
    if (m_Dispatching)
        return;
    {
        std::lock_guard queueLock(m_QueueLock);
        if (m_Terminate) {
            m_Posted = false;
            return;
        }
        // Everything waiting, up to a batch: what arrives meanwhile waits for the next one.
        const std::size_t count = std::min(m_Queue.size(), MaxBatch);
        m_Batch.clear();
        m_Batch.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_Batch.push_back(std::move(m_Queue.front()));
            m_Queue.pop_front();
        }
        m_InFlight = count;
        if (count > 0)
            ++m_Batches;
    }
    m_Dispatching = true;
    if (m_DispatchBatch) {
        m_DispatchBatch(std::span<const TListElement>(m_Batch));
    } else {
        for (const TListElement& element : m_Batch) {
            // A dispatch that ends the program (the window closing) ends the batch too.
            if (m_Terminate)
                break;
            m_Dispatch(element.Address, reinterpret_cast<const uint8_t*>(element.Data.constData()), element.Length);
        }
    }
    m_Dispatching = false;
    m_Batch.clear();
    if (m_AfterBatch)
        m_AfterBatch();
    bool again = false;
    {
        std::lock_guard queueLock(m_QueueLock);
        m_InFlight = 0;
        again = !m_Queue.empty() && !m_Terminate;
        m_Posted = again;
    }
    if (again) {
        PostHandOver();
    } else if (m_Engaged) {
        // Caught up: the worker goes back to standby.
        m_Engaged = false;
        Wake();
    }
}

TIntpSocket::TIntpSocket(TIntpSocketThread* queue, QObject* parent)
    : TDatagramSocket(queue, 0, DefaultReceiveBuffer, MaxDatagram - 1, false, parent), m_RemotePort(IntpPort)
{
}

} // namespace Intp
