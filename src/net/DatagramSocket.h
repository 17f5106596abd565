// A UDP socket on IPv4 that the program owns itself, beside Qt's event loop: its reading is
// done by a worker thread with recvmmsg (many datagrams a system call, no size probe), and
// what the program sends during one event goes out together with sendmmsg when the event
// loop next turns.
#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Intp {

class TIntpSocketThread;

class TDatagramSocket : public QObject {
    Q_OBJECT
public:
    // Opens a socket bound to 0.0.0.0:port (0: any free port), broadcast allowed, and asks
    // for a receive buffer of receiveBuffer bytes. When it is open the worker reads it and
    // hands every datagram of at most maxLength bytes (and, with keepEmpty, empty ones too)
    // to its queue.
    TDatagramSocket(TIntpSocketThread* queue, quint16 port, int receiveBuffer, std::size_t maxLength,
                    bool keepEmpty, QObject* parent = nullptr);
    // Sends what is still waiting, stops the worker's reading and closes the socket.
    ~TDatagramSocket() override;

    bool IsOpen() const { return m_Fd >= 0; }
    // Why opening failed: the socket library's kind of error and the system's text.
    QAbstractSocket::SocketError BindErrorKind() const { return m_BindErrorKind; }
    QString BindErrorText() const { return m_BindErrorText; }
    quint16 LocalPort() const;

    // Asks the kernel for a receive buffer of that size, beyond rmem_max when the process may
    // (CAP_NET_ADMIN).
    void SetReceiveBufferSize(int bytes);
    int ReceiveBufferSize() const { return m_ReceiveBuffer; }
    // The size the kernel actually gave.
    int EffectiveReceiveBufferSize() const;
    // Datagrams the kernel dropped because the socket's buffer was full.
    uint64_t KernelDrops() const;

    // Queues a datagram to address:port (host order; 0xFFFFFFFF is the limited broadcast).
    // Everything queued during one event goes out in as few system calls as can carry it:
    // replies to a received batch when the batch is done, anything else when the event loop
    // next turns, or at Flush. False when the socket is closed.
    bool SendTo(uint32_t address, quint16 port, const uint8_t* bytes, std::size_t length);
    // Sends what is queued now; returns how many datagrams the kernel refused.
    std::size_t Flush();
    // System calls that sent, and datagrams sent, since the socket opened.
    uint64_t SendCalls() const { return m_SendCalls; }
    uint64_t Sent() const { return m_Sent; }

signals:
    // Datagrams queued by SendTo could not be sent (one signal per refused datagram).
    void SendFailed();

private:
    struct TPending {
        uint32_t Address;
        quint16 Port;
        uint32_t Offset; // into m_PendingBytes
        uint32_t Length;
    };

    QPointer<TIntpSocketThread> m_Queue;
    int m_Fd = -1;
    int m_ReceiveBuffer = 0;
    QAbstractSocket::SocketError m_BindErrorKind = QAbstractSocket::UnknownSocketError;
    QString m_BindErrorText;
    std::vector<TPending> m_Pending;
    std::vector<uint8_t> m_PendingBytes;
    bool m_FlushPosted = false;
    uint64_t m_SendCalls = 0;
    uint64_t m_Sent = 0;
};

} // namespace Intp
