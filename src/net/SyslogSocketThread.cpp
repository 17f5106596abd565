#include "SyslogSocketThread.h"

namespace Syslog {

TSyslogSocketThread::TSyslogSocketThread(Handler addEvent, QObject* parent)
    : Intp::TIntpSocketThread(
          [addEvent = std::move(addEvent)](uint32_t address, const uint8_t* data, std::size_t length) {
              addEvent(address, std::string_view(reinterpret_cast<const char*>(data), length));
          },
          parent, "Syslog")
{
}

TSyslogSocketThread::TSyslogSocketThread(BatchHandler addEvents, QObject* parent)
    : Intp::TIntpSocketThread(std::move(addEvents), parent, "Syslog")
{
}

// Every datagram up to the largest UDP payload, empty ones included.
TSyslogSocket::TSyslogSocket(TSyslogSocketThread* queue, quint16 port, QObject* parent)
    : Intp::TDatagramSocket(queue, port, DefaultReceiveBuffer, 65535, true, parent), m_Port(port)
{
}

QString TSyslogSocket::BindErrorText(QAbstractSocket::SocketError error, const QString& text, quint16 port)
{
    if (error != QAbstractSocket::SocketAccessError || port >= 1024)
        return text;
    return QStringLiteral("%1: UDP port %2 is below 1024 and needs root or the capability "
                          "CAP_NET_BIND_SERVICE")
        .arg(text)
        .arg(port);
}

QString TSyslogSocket::BindError() const
{
    return IsOpen() ? QString() : BindErrorText(BindErrorKind(), TDatagramSocket::BindErrorText(), m_Port);
}

} // namespace Syslog
