#include "FleetMetrics.h"

#include <prometheus/text_serializer.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <limits>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

namespace Exporter {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

void TCounterTotal::Update(uint32_t reading)
{
    if (!m_Known) {
        m_Known = true;
        m_Total = reading;
    } else if (reading >= m_Last) {
        m_Total += reading - m_Last;
    } else if (uint32_t overTheTop = reading - m_Last; overTheTop < 0x80000000u) {
        m_Total += overTheTop;
    } else {
        m_Total += reading;
    }
    m_Last = reading;
}

void THistogram::Observe(double value)
{
    if (Counts.size() != Bounds.size() + 1)
        Counts.assign(Bounds.size() + 1, 0);
    const auto bucket = std::lower_bound(Bounds.begin(), Bounds.end(), value) - Bounds.begin();
    ++Counts[std::size_t(bucket)];
    ++Count;
    Sum += value;
}

bool IsUp(const TSwitchState& s, int64_t nowMs, int64_t staleAfterMs)
{
    return s.Answered && !s.Offline && nowMs - s.LastReplyMs <= staleAfterMs;
}

namespace {

// The sink that fills a family's samples, refilling those it already holds: their label
// lists and texts keep their room, so a family made again allocates nothing but for
// samples it did not hold before. End drops the samples left over.
class TFamilyBuilder final : public TSampleSink {
public:
    explicit TFamilyBuilder(MetricFamily& family) : m_Family(family) {}
    void Sample(TLabels labels, double value) override
    {
        ClientMetric& m = Next();
        m.label.resize(labels.size());
        auto label = m.label.begin();
        for (const auto& [name, text] : labels) {
            label->name = name;
            label->value = text;
            ++label;
        }
        if (m_Family.type == MetricType::Counter)
            m.counter.value = value;
        else
            m.gauge.value = value;
    }
    void Histogram(const char* kind, const THistogram& h) override
    {
        ClientMetric& m = Next();
        m.label.resize(1);
        m.label.front().name = "kind";
        m.label.front().value = kind;
        m.histogram.sample_count = h.Count;
        m.histogram.sample_sum = h.Sum;
        m.histogram.bucket.clear();
        uint64_t cumulative = 0;
        for (std::size_t i = 0; i < h.Bounds.size(); ++i) {
            cumulative += i < h.Counts.size() ? h.Counts[i] : 0;
            m.histogram.bucket.push_back({cumulative, h.Bounds[i]});
        }
        m.histogram.bucket.push_back({h.Count, std::numeric_limits<double>::infinity()});
    }
    void End() { m_Family.metric.resize(m_Used); }

private:
    ClientMetric& Next()
    {
        if (m_Used < m_Family.metric.size())
            return m_Family.metric[m_Used++];
        ++m_Used;
        return m_Family.metric.emplace_back();
    }

    MetricFamily& m_Family;
    std::size_t m_Used = 0;
};

using TSampleFn = std::function<void(TSampleSink&, const std::string& mac, const TSwitchState& s, bool up)>;

// A family a switch adds samples to (none before its first answer but info and up).
struct TSwitchFamily {
    const char* Name;
    const char* Help;
    MetricType Type;
    bool Answered; // only switches that answered once
    int PerSwitch;  // samples a switch adds; 0: one a port
    TSampleFn Add;
};

// A family of each port, from a value of the port.
TSwitchFamily PortFamily(const char* name, const char* help, MetricType type,
                         std::function<std::optional<double>(const TPortState&)> value)
{
    return {name, help, type, true, 0, [value](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
                for (std::size_t p = 0; p < s.Ports.size(); ++p)
                    if (const auto v = value(s.Ports[p]))
                        f.Sample({{"mac", mac}, {"port", std::to_string(p + 1)}}, *v);
            }};
}

std::optional<double> Total(const TPortState& port, TPortCounter counter)
{
    const TCounterTotal& c = port.Counters[counter];
    return c.Known() ? std::optional<double>(double(c.Total())) : std::nullopt;
}

std::vector<TSwitchFamily> SwitchFamilies(bool countersPolled)
{
    std::vector<TSwitchFamily> families = {
        {"zode_switch_info", "The switch's identity; always 1.", MetricType::Gauge, false, 1,
         [](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
             f.Sample({{"firmware", s.Firmware}, {"ip", s.Ip}, {"mac", mac}, {"model", s.Model}, {"name", s.Name}}, 1);
         }},
        {"zode_switch_up", "1 while the switch answers its status polls, 0 when the last one went unanswered.",
         MetricType::Gauge, false, 1,
         [](TSampleSink& f, const std::string& mac, const TSwitchState&, bool up) {
             f.Sample({{"mac", mac}}, up ? 1 : 0);
         }},
        {"zode_switch_last_reply_timestamp_seconds", "When the switch last answered a status poll (Unix time).",
         MetricType::Gauge, true, 1,
         [](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
             f.Sample({{"mac", mac}}, double(s.LastReplyMs) / 1000.0);
         }},
        {"zode_switch_query_failed", "1 when the switch answered its last status poll with an error.",
         MetricType::Gauge, true, 1,
         [](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
             f.Sample({{"mac", mac}}, s.QueryFailed ? 1 : 0);
         }},
        {"zode_switch_alarm", "1 while the switch reports the failure: power input 1 or 2, or a port's link.",
         MetricType::Gauge, true, 3,
         [](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
             f.Sample({{"kind", "port"}, {"mac", mac}}, s.PortAlarms ? 1 : 0);
             f.Sample({{"kind", "power1"}, {"mac", mac}}, (s.PowerAlarms & 1) ? 1 : 0);
             f.Sample({{"kind", "power2"}, {"mac", mac}}, (s.PowerAlarms & 2) ? 1 : 0);
         }},
        {"zode_switch_warning", "1 while the switch's warning state is active.", MetricType::Gauge, true, 1,
         [](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
             f.Sample({{"mac", mac}}, s.Warning ? 1 : 0);
         }},
    };
    if (countersPolled)
        families.push_back({"zode_switch_login_failed",
                            "1 when the switch refused the exporter's credentials; its ports are not read then.",
                            MetricType::Gauge, true, 1,
                            [](TSampleSink& f, const std::string& mac, const TSwitchState& s, bool) {
                                f.Sample({{"mac", mac}}, s.Login == TLogin::Refused ? 1 : 0);
                            }});
    families.push_back(PortFamily("zode_port_up", "1 while the port has link.", MetricType::Gauge,
                                  [](const TPortState& p) { return std::optional<double>(p.Up ? 1 : 0); }));
    const struct {
        const char* Name;
        const char* Help;
        TPortCounter Counter;
    } counters[] = {
        {"zode_port_receive_packets_total", "Frames received in good order.", pcReceivePackets},
        {"zode_port_transmit_packets_total", "Frames sent in good order.", pcTransmitPackets},
        {"zode_port_receive_errors_total", "Frames received with errors.", pcReceiveErrors},
        {"zode_port_transmit_errors_total", "Frames that could not be sent.", pcTransmitErrors},
    };
    for (const auto& c : counters)
        families.push_back(PortFamily(c.Name, c.Help, MetricType::Counter,
                                      [counter = c.Counter](const TPortState& p) { return Total(p, counter); }));
    return families;
}

void Single(const std::function<void(const TFamilyDraft&)>& take, const char* name, const char* help,
            MetricType type, double value)
{
    take({name, help, type, 1, [value](TSampleSink& f) { f.Sample({}, value); }});
}

} // namespace

MetricFamily TFamilyDraft::Make() const
{
    MetricFamily family;
    MakeInto(family);
    return family;
}

void TFamilyDraft::MakeInto(MetricFamily& family) const
{
    family.name = Name;
    family.help = Help;
    family.type = Type;
    // Room for every sample at once: a large family would otherwise move its samples
    // over and over while it grows.
    family.metric.reserve(Reserve);
    TFamilyBuilder builder(family);
    Walk(builder);
    builder.End();
}

void ForEachFamilyDraft(const TFleetState& state, int64_t nowMs, const std::function<void(const TFamilyDraft&)>& take,
                        std::size_t partSamples)
{
    using TSwitches = decltype(state.Switches);
    for (const TSwitchFamily& spec : SwitchFamilies(state.CountersPolled)) {
        auto shows = [&](const TSwitchState& s) { return s.Answered || !spec.Answered; };
        // A part ends before the first switch it shows once it holds partSamples (switches
        // the family does not show go with the part before them); the first part is made
        // even without samples, for the family's HELP and TYPE lines.
        TSwitches::const_iterator first = state.Switches.begin();
        for (int part = 0;; ++part) {
            std::size_t samples = 0;
            TSwitches::const_iterator last = first;
            for (; last != state.Switches.end(); ++last) {
                if (!shows(last->second))
                    continue;
                if (samples >= partSamples)
                    break;
                samples += spec.PerSwitch ? std::size_t(spec.PerSwitch) : last->second.Ports.size();
            }
            take({spec.Name, spec.Help, spec.Type, samples,
                  [&, first, last](TSampleSink& sink) {
                      for (auto it = first; it != last; ++it)
                          if (shows(it->second))
                              spec.Add(sink, it->first, it->second, IsUp(it->second, nowMs, state.StaleAfterMs));
                  },
                  part});
            if (last == state.Switches.end())
                break;
            first = last;
        }
    }
    Single(take, "zode_discovery_switches", "Switches found by discovery since the exporter started.",
           MetricType::Gauge, double(state.Switches.size()));
    Single(take, "zode_discovery_runs_total", "Discoveries sent.", MetricType::Counter, double(state.Discoveries));
    Single(take, "zode_engine_queue_dropped_total", "Received datagrams dropped because the engine's queue was full.",
           MetricType::Counter, double(state.QueueDrops));
    Single(take, "zode_engine_kernel_dropped_total",
           "Datagrams the kernel dropped because the socket's buffer was full.", MetricType::Counter,
           double(state.KernelDrops));
    Single(take, "zode_engine_send_failures_total", "Requests that could not be sent.", MetricType::Counter,
           double(state.SendFailures));
    take({"zode_poll_duration_seconds",
          "How long a poll round took, from its start to the last switch's answer or time-out.",
          MetricType::Histogram, 2, [&](TSampleSink& sink) {
              sink.Histogram("status", state.StatusRounds);
              if (state.CountersPolled)
                  sink.Histogram("ports", state.PortRounds);
          }});
}

void ForEachFamily(const TFleetState& state, int64_t nowMs, const std::function<void(MetricFamily&&)>& take)
{
    std::optional<MetricFamily> whole;
    ForEachFamilyDraft(state, nowMs, [&](const TFamilyDraft& draft) {
        if (draft.Part == 0) {
            if (whole)
                take(std::move(*whole));
            whole = draft.Make();
            return;
        }
        MetricFamily more = draft.Make();
        whole->metric.insert(whole->metric.end(), std::make_move_iterator(more.metric.begin()),
                             std::make_move_iterator(more.metric.end()));
    });
    if (whole)
        take(std::move(*whole));
}

std::vector<MetricFamily> MakeFamilies(const TFleetState& state, int64_t nowMs)
{
    std::vector<MetricFamily> families;
    ForEachFamily(state, nowMs, [&](MetricFamily&& f) { families.push_back(std::move(f)); });
    return families;
}

// The serializer's text in one string that grows to the largest part and stays so: its
// room is the put area itself, so that the serializer's many small writes are copies.
class TDraftWriter::TTextBuffer final : public std::streambuf {
public:
    TTextBuffer() : m_Text(std::size_t(1) << 16, '\0') { Clear(); }
    void Clear() { setp(m_Text.data(), m_Text.data() + m_Text.size()); }
    std::string_view View() const { return {pbase(), std::size_t(pptr() - pbase())}; }

protected:
    int_type overflow(int_type ch) override
    {
        std::size_t used = std::size_t(pptr() - pbase());
        m_Text.resize(m_Text.size() * 2);
        setp(m_Text.data(), m_Text.data() + m_Text.size());
        for (; used > std::size_t(INT_MAX); used -= std::size_t(INT_MAX))
            pbump(INT_MAX);
        pbump(int(used));
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

private:
    std::string m_Text;
};

TDraftWriter::TDraftWriter() : m_Buffer(std::make_unique<TTextBuffer>()), m_One(1) {}

TDraftWriter::~TDraftWriter() = default;

std::string_view TDraftWriter::Text(const TFamilyDraft& draft)
{
    const prometheus::TextSerializer serializer;
    std::ostream out(m_Buffer.get());
    m_Buffer->Clear();
    // A later part's text starts with the HELP and TYPE lines the serializer writes for
    // any family, which are those of the family with no samples: written first, they say
    // how much to leave out.
    std::size_t header = 0;
    if (draft.Part > 0) {
        const std::vector<MetricFamily> empty{{draft.Name, draft.Help, draft.Type, {}}};
        serializer.Serialize(out, empty);
        out.flush();
        header = m_Buffer->View().size();
    }
    draft.MakeInto(m_One.front());
    serializer.Serialize(out, m_One);
    out.flush();
    const std::string_view text = m_Buffer->View();
    const std::string_view part = text.substr(header);
    return part.starts_with(text.substr(0, header)) ? part.substr(header) : part;
}

void TSnapshotCollectable::Publish(std::shared_ptr<const TFleetState> state)
{
    {
        // The old picture goes with the last scrape still holding it, outside the lock.
        std::lock_guard lock(m_Lock);
        m_State.swap(state);
        ++m_Generation;
    }
    m_Published.notify_all();
}

std::shared_ptr<const TFleetState> TSnapshotCollectable::Current() const
{
    std::lock_guard lock(m_Lock);
    return m_State;
}

void TSnapshotCollectable::SetAsk(std::function<void()> ask)
{
    // Once this returns, no scrape is still asking an owner that goes.
    std::lock_guard lock(m_AskLock);
    m_Ask = std::move(ask);
}

std::shared_ptr<const TFleetState> TSnapshotCollectable::Fresh(std::chrono::milliseconds timeout) const
{
    uint64_t asked = 0;
    {
        std::lock_guard lock(m_Lock);
        asked = m_Generation;
    }
    {
        std::lock_guard lock(m_AskLock);
        if (!m_Ask)
            return Current();
        m_Ask();
    }
    std::unique_lock lock(m_Lock);
    m_Published.wait_for(lock, timeout, [&] { return m_Generation != asked; });
    return m_State;
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<MetricFamily> TSnapshotCollectable::Collect() const { return MakeFamilies(*Current(), NowMs()); }

} // namespace Exporter
