#include "DatagramSocket.h"

#include "IntpSocketThread.h"
#include "core/IntpHeader.h"

#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Intp {

namespace {

// Datagrams one sendmmsg carries.
constexpr std::size_t SendSlots = 64;

QAbstractSocket::SocketError ErrorKind(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QAbstractSocket::SocketAccessError;
    case EADDRINUSE:
        return QAbstractSocket::AddressInUseError;
    case EADDRNOTAVAIL:
        return QAbstractSocket::SocketAddressNotAvailableError;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    default:
        return QAbstractSocket::UnknownSocketError;
    }
}

} // namespace

TDatagramSocket::TDatagramSocket(TIntpSocketThread* queue, quint16 port, int receiveBuffer, std::size_t maxLength,
                                 bool keepEmpty, QObject* parent)
    : QObject(parent), m_Queue(queue)
{
    // Blocking for sends (a full send buffer waits instead of losing the datagram); the
    // worker reads without waiting.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    const int on = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        m_BindErrorKind = ErrorKind(error);
        m_BindErrorText = QString::fromLocal8Bit(std::strerror(error));
        if (fd >= 0)
            close(fd);
        return;
    }
    m_Fd = fd;
    SetReceiveBufferSize(receiveBuffer);
    if (m_Queue) {
        m_Queue->SetAfterBatch([this] { Flush(); });
        m_Queue->Read(m_Fd, maxLength, keepEmpty);
    }
}

TDatagramSocket::~TDatagramSocket()
{
    if (m_Fd < 0)
        return;
    Flush();
    if (m_Queue) {
        m_Queue->SetAfterBatch({});
        m_Queue->StopReading();
    }
    close(m_Fd);
}

quint16 TDatagramSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (m_Fd < 0 || getsockname(m_Fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

void TDatagramSocket::SetReceiveBufferSize(int bytes)
{
    m_ReceiveBuffer = bytes;
    if (m_Fd >= 0 && setsockopt(m_Fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(m_Fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int TDatagramSocket::EffectiveReceiveBufferSize() const
{
    int bytes = 0;
    socklen_t size = sizeof bytes;
    if (m_Fd < 0 || getsockopt(m_Fd, SOL_SOCKET, SO_RCVBUF, &bytes, &size) != 0)
        return 0;
    return bytes;
}

uint64_t TDatagramSocket::KernelDrops() const
{
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof info;
    if (m_Fd < 0 || getsockopt(m_Fd, SOL_SOCKET, SO_MEMINFO, info, &size) != 0 ||
        size <= SK_MEMINFO_DROPS * sizeof(uint32_t))
        return 0;
    return info[SK_MEMINFO_DROPS];
}

bool TDatagramSocket::SendTo(uint32_t address, quint16 port, const uint8_t* bytes, std::size_t length)
{
    if (m_Fd < 0 || length > MaxDatagram)
        return false;
    m_Pending.push_back({address, port, uint32_t(m_PendingBytes.size()), uint32_t(length)});
    m_PendingBytes.insert(m_PendingBytes.end(), bytes, bytes + length);
    // Replies to a batch leave when the batch is done; anything else when the loop turns.
    if (!m_FlushPosted && !(m_Queue && m_Queue->IsDispatching())) {
        m_FlushPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_FlushPosted = false;
                Flush();
            },
            Qt::QueuedConnection);
    }
    return true;
}

std::size_t TDatagramSocket::Flush()
{
    std::size_t refused = 0;
    sockaddr_in to[SendSlots];
    iovec vectors[SendSlots];
    mmsghdr messages[SendSlots];
    std::size_t next = 0;
    while (next < m_Pending.size()) {
        const std::size_t count = std::min(SendSlots, m_Pending.size() - next);
        for (std::size_t i = 0; i < count; ++i) {
            const TPending& pending = m_Pending[next + i];
            to[i] = {};
            to[i].sin_family = AF_INET;
            to[i].sin_port = htons(pending.Port);
            to[i].sin_addr.s_addr = htonl(pending.Address);
            vectors[i] = {m_PendingBytes.data() + pending.Offset, pending.Length};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &to[i];
            messages[i].msg_hdr.msg_namelen = sizeof to[i];
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int sent = sendmmsg(m_Fd, messages, unsigned(count), 0);
        ++m_SendCalls;
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent > 0) {
            m_Sent += unsigned(sent);
            next += unsigned(sent);
        } else {
            // The first one was refused (no route, say): the others still go.
            ++refused;
            ++next;
        }
    }
    m_Pending.clear();
    m_PendingBytes.clear();
    for (std::size_t i = 0; i < refused; ++i)
        emit SendFailed();
    return refused;
}

} // namespace Intp
