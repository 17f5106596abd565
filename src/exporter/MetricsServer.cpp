#include "MetricsServer.h"

#include "FamilyCache.h"

#include <CivetServer.h>
#include <civetweb.h>
#include <prometheus/exposer.h>

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace Exporter {

namespace {

const char Page[] = "<!DOCTYPE html>\n"
                    "<html><head><meta charset=\"utf-8\"><title>Veltrane Zode exporter</title></head>\n"
                    "<body><h1>Veltrane Zode exporter</h1>\n"
                    "<p>The fleet's switches, their alarms and port counters: <a href=\"/metrics\">/metrics</a></p>\n"
                    "</body></html>\n";

// How long a scrape waits for the exporter to publish the picture of its moment before it
// serves the last one.
constexpr std::chrono::milliseconds FreshTimeout{1000};

// The picture /metrics serves; one server a process.
std::mutex g_Lock;
std::shared_ptr<TSnapshotCollectable> g_Metrics;

// The kept gzipped text of the families, for the server's threads.
std::shared_ptr<TFamilyCache> g_Cache;

// The response body as chunks of the HTTP/1.1 chunked encoding. Once the client has gone
// nothing more is sent, and the sender stops making more.
class TChunks {
public:
    explicit TChunks(mg_connection* connection) : m_Connection(connection) {}
    bool Failed() const { return m_Failed; }
    void Send(std::string_view bytes)
    {
        // (An empty chunk would end the body.)
        if (!bytes.empty() && !m_Failed && mg_send_chunk(m_Connection, bytes.data(), unsigned(bytes.size())) < 0)
            m_Failed = true;
    }
    // The last, empty chunk.
    void End()
    {
        if (!m_Failed)
            mg_send_chunk(m_Connection, "", 0);
    }

private:
    mg_connection* m_Connection;
    bool m_Failed = false;
};

// The text of the picture, one part of a family at a time, each through prometheus-cpp's
// text serializer and straight onto the connection as a chunk. The exposer's own handler
// would first collect every family of the fleet and then the whole text in memory: some
// 200 MB at 10,000 switches, where this holds one part.
void SendPlain(mg_connection* connection, const TFleetState& state)
{
    TChunks body(connection);
    TDraftWriter writer;
    ForEachFamilyDraft(state, NowMs(), [&](const TFamilyDraft& draft) {
        if (!body.Failed())
            body.Send(writer.Text(draft));
    });
    body.End();
}

// The same text gzipped (Prometheus asks for it: twenty times less to send), from the kept
// pieces of the parts whose samples did not change since they were made.
void SendGzipped(mg_connection* connection, const TFleetState& state, TFamilyCache& cache)
{
    TChunks body(connection);
    TGzipPieces gzip([&](std::string_view bytes) { body.Send(bytes); });
    TPieceMaker maker;
    ForEachFamilyDraft(state, NowMs(), [&](const TFamilyDraft& draft) {
        if (!body.Failed())
            gzip.Add(*cache.Piece(draft, maker));
    });
    gzip.Finish();
    body.End();
}

// /metrics: the picture of the moment.
void ServeMetrics(mg_connection* connection)
{
    std::shared_ptr<TSnapshotCollectable> metrics;
    std::shared_ptr<TFamilyCache> cache;
    {
        std::lock_guard lock(g_Lock);
        metrics = g_Metrics;
        cache = g_Cache;
    }
    const std::shared_ptr<const TFleetState> state = metrics ? metrics->Fresh(FreshTimeout) : nullptr;
    if (!state) {
        mg_send_http_error(connection, 503, "%s", "not ready\n");
        return;
    }
    const char* encodings = mg_get_header(connection, "Accept-Encoding");
    const bool gzip = encodings && std::strstr(encodings, "gzip") && cache;
    mg_response_header_start(connection, 200);
    mg_response_header_add(connection, "Content-Type", "text/plain; version=0.0.4; charset=utf-8", -1);
    if (gzip)
        mg_response_header_add(connection, "Content-Encoding", "gzip", -1);
    mg_response_header_add(connection, "Transfer-Encoding", "chunked", -1);
    mg_response_header_send(connection);
    if (gzip)
        SendGzipped(connection, *state, *cache);
    else
        SendPlain(connection, *state);
}

// civetweb asks here first: / and /metrics are served here, anything else goes on to the
// exposer (which answers 404).
int BeginRequest(mg_connection* connection)
{
    const mg_request_info* request = mg_get_request_info(connection);
    if (!request || !request->local_uri)
        return 0;
    if (std::strcmp(request->local_uri, TMetricsServer::MetricsPath) == 0) {
        ServeMetrics(connection);
        return 200;
    }
    if (std::strcmp(request->local_uri, "/") != 0)
        return 0;
    mg_send_http_ok(connection, "text/html; charset=utf-8", static_cast<long long>(sizeof Page - 1));
    mg_write(connection, Page, sizeof Page - 1);
    return 200;
}

} // namespace

bool IsListenAddress(const std::string& text)
{
    const QString t = QString::fromStdString(text);
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = t.left(colon);
    bool ok = false;
    const uint port = t.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535 || t.mid(colon + 1).startsWith(QLatin1Char('+')))
        return false;
    const bool bracketed = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    return bracketed ? address.protocol() == QAbstractSocket::IPv6Protocol
                     : address.protocol() == QAbstractSocket::IPv4Protocol;
}

TMetricsServer::TMetricsServer() : m_Callbacks(std::make_unique<CivetCallbacks>())
{
    m_Callbacks->begin_request = &BeginRequest;
}

TMetricsServer::~TMetricsServer() = default;

bool TMetricsServer::Listen(const std::string& address, const std::shared_ptr<TSnapshotCollectable>& metrics,
                            std::string& error)
{
    if (!IsListenAddress(address)) {
        error = "not an address and port such as 127.0.0.1:9683: " + address;
        return false;
    }
    {
        std::lock_guard lock(g_Lock);
        g_Metrics = metrics;
        g_Cache = std::make_shared<TFamilyCache>();
    }
    try {
        m_Exposer = std::make_unique<prometheus::Exposer>(address, 2, m_Callbacks.get());
    } catch (const std::exception& e) {
        error = "cannot listen at " + address + ": " + e.what();
        return false;
    }
    return true;
}

int TMetricsServer::Port() const
{
    const std::vector<int> ports = m_Exposer ? m_Exposer->GetListeningPorts() : std::vector<int>{};
    return ports.empty() ? 0 : ports.front();
}

} // namespace Exporter
