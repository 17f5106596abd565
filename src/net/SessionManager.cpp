#include "SessionManager.h"

#include "IntpSocketThread.h"

#include <QTimer>

TSessionManager::TSessionManager(Intp::TIntpSocket* socket, QObject* parent) : QObject(parent), m_Socket(socket)
{
    // Sends leave in bursts when the event loop turns; a refused one is reported then.
    if (m_Socket)
        connect(m_Socket, &Intp::TDatagramSocket::SendFailed, this, &TSessionManager::SendFailed);
}

TSessionManager::~TSessionManager()
{
    for (QTimer* timer : std::as_const(m_Timers))
        delete timer;
    for (QTimer* timer : m_Spare)
        delete timer;
}

void TSessionManager::StartTimer(Intp::TSession* session, unsigned interval)
{
    if (!session || m_Timers.contains(session))
        return;
    QTimer* timer;
    if (!m_Spare.empty()) {
        timer = m_Spare.back();
        m_Spare.pop_back();
    } else {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &TSessionManager::OnTick);
    }
    timer->setInterval(int(Intp::EffectiveInterval(interval)));
    m_Timers.insert(session, timer);
    m_Sessions.insert(timer, session);
    timer->start();
}

void TSessionManager::StopTimer(Intp::TSession* session)
{
    QTimer* timer = m_Timers.take(session);
    if (!timer)
        return;
    timer->stop();
    m_Sessions.remove(timer);
    // A session may end from inside its own tick: the stopped timer is only set aside, and a
    // tick already under way finds no session for it.
    m_Spare.push_back(timer);
}

void TSessionManager::EnableTimer(Intp::TSession* session, bool on)
{
    if (QTimer* timer = m_Timers.value(session))
        on ? timer->start() : timer->stop();
}

void TSessionManager::SendTo(uint32_t address, const uint8_t* bytes, std::size_t length)
{
    if (!m_Socket || !m_Socket->SendTo(address, bytes, length))
        emit SendFailed();
}

void TSessionManager::Result(TDevice* device, uint16_t code, uint16_t status, const Intp::TResultData& data,
                             Intp::TWizard* receiver, const char*)
{
    if (m_NotifyShown)
        m_NotifyShown(device, code, status);
    if (receiver)
        receiver->OnResult(device, code, status, data);
}

void TSessionManager::SetInterval(Intp::TSession* session, unsigned interval)
{
    if (QTimer* timer = m_Timers.value(session))
        timer->setInterval(int(Intp::EffectiveInterval(interval)));
}

void TSessionManager::OnTick()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    if (Intp::TSession* session = m_Sessions.value(timer))
        session->OnTimeout();
}
