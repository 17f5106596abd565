// The exporter's picture of the fleet and the metric families made from it. The event-loop
// thread changes the picture as answers arrive and publishes a copy of it when a scrape asks;
// the web server's threads turn the latest published copy into metric families. A scrape
// so always sees one whole picture (never half of a rediscovery); the event-loop thread
// never waits for a scrape, and a scrape waits for its copy at most a moment.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Exporter {

// A switch's 32-bit counter, which wraps, as a total that only grows. A reading below the
// last one is a wrap when the distance over the top is less than half the range (a port
// cannot move two billion frames between two polls); otherwise the switch started again
// from zero (a reboot or a cleared counter) and the reading itself is what came since.
class TCounterTotal {
public:
    void Update(uint32_t reading);
    uint64_t Total() const { return m_Total; }
    bool Known() const { return m_Known; }

private:
    uint64_t m_Total = 0;
    uint32_t m_Last = 0;
    bool m_Known = false;
};

// The port counters the exporter keeps, in the order of the families.
enum TPortCounter { pcReceivePackets, pcTransmitPackets, pcReceiveErrors, pcTransmitErrors, pcCount };

struct TPortState {
    bool Up = false;
    std::array<TCounterTotal, pcCount> Counters;
};

// How the last login went.
enum class TLogin { None, Ok, Refused };

struct TSwitchState {
    std::string Ip, Model, Name, Firmware;
    bool Answered = false;    // a status poll was answered once at least
    bool Offline = false;     // the last status poll timed out
    bool QueryFailed = false; // the last status poll was answered with an error
    int64_t LastReplyMs = 0;  // of the last answered status poll, ms since the epoch
    uint32_t PowerAlarms = 0; // of the last successful status poll
    uint32_t PortAlarms = 0;
    bool Warning = false; // the warning state's active flag
    TLogin Login = TLogin::None;
    // A refused login is tried again once after each discovery, not at every poll (some
    // switches lock an account after many failures); its line is written once.
    bool RetryLogin = false;
    uint32_t Address = 0;          // the one the identity texts were made for
    std::vector<TPortState> Ports; // physical ports, from 1
};

// One histogram with fixed bucket bounds (seconds).
struct THistogram {
    std::vector<double> Bounds;
    std::vector<uint64_t> Counts; // per bucket, not cumulative; one more for +Inf
    uint64_t Count = 0;
    double Sum = 0;
    void Observe(double value);
};

// Everything a scrape shows.
struct TFleetState {
    std::map<std::string, TSwitchState> Switches; // by MAC text
    // A switch counts up while its last poll was answered and that answer is not older
    // than this (a poll still waiting for room in the send window answers nothing).
    int64_t StaleAfterMs = 25000;
    uint64_t Discoveries = 0;
    uint64_t QueueDrops = 0, KernelDrops = 0, SendFailures = 0;
    THistogram StatusRounds, PortRounds;
    bool CountersPolled = false; // a password was given
};

// Whether the switch counts as up at the moment now.
bool IsUp(const TSwitchState& s, int64_t nowMs, int64_t staleAfterMs);

// Where a family's samples go, one after the other: into the family itself, or into a
// digest of what the family shows.
class TSampleSink {
public:
    using TLabels = std::initializer_list<std::pair<const char*, std::string_view>>;
    // A gauge's or counter's sample.
    virtual void Sample(TLabels labels, double value) = 0;
    // A histogram's sample, labelled with its kind.
    virtual void Histogram(const char* kind, const THistogram& histogram) = 0;

protected:
    ~TSampleSink() = default;
};

// A metric family of a picture before it is made, or a part of one: its samples can be
// walked as often as asked, into any sink, without the family being built. A large family
// comes in parts of a few thousand samples: a scrape then holds one part at a time, and
// keeps the text of each part whose samples did not change.
struct TFamilyDraft {
    const char* Name;
    const char* Help;
    prometheus::MetricType Type;
    std::size_t Reserve = 0; // samples it will hold, for room made at once
    std::function<void(TSampleSink&)> Walk;
    // The part's place in its family: the first part's text carries the family's HELP and
    // TYPE lines, the others only continue its samples.
    int Part = 0;
    prometheus::MetricFamily Make() const;
    // Makes it into the family given, whose samples are refilled where they stand (their
    // label texts keep their room): parts made one after the other into the same family
    // allocate next to nothing after the first.
    void MakeInto(prometheus::MetricFamily& family) const;
};

// Samples a part of a family holds: one part more once a switch brings it to this many.
constexpr std::size_t PartSamples = 4096;

// The families of a picture at the moment now (ms since the epoch) as drafts, in a fixed
// order with the switches by MAC, each family in parts of about partSamples. A draft lives
// while take runs.
void ForEachFamilyDraft(const TFleetState& state, int64_t nowMs, const std::function<void(const TFamilyDraft&)>& take,
                        std::size_t partSamples = PartSamples);

// The text of drafts through prometheus-cpp's text serializer, one after the other in the
// same room: the family's samples and the text are refilled, not made anew, for each.
class TDraftWriter {
public:
    TDraftWriter();
    ~TDraftWriter();
    TDraftWriter(const TDraftWriter&) = delete;
    TDraftWriter& operator=(const TDraftWriter&) = delete;
    // The draft's text (a part after the first without its family's HELP and TYPE lines),
    // valid until the next call.
    std::string_view Text(const TFamilyDraft& draft);

private:
    class TTextBuffer;
    std::unique_ptr<TTextBuffer> m_Buffer;
    std::vector<prometheus::MetricFamily> m_One; // the serializer takes a list
};

// The metric families of a picture at the moment now (ms since the epoch), in a fixed
// order with the switches by MAC, handed over one at a time: a scrape of a large fleet
// holds one family's samples at once, not all of them.
void ForEachFamily(const TFleetState& state, int64_t nowMs,
                   const std::function<void(prometheus::MetricFamily&&)>& take);
// All of them.
std::vector<prometheus::MetricFamily> MakeFamilies(const TFleetState& state, int64_t nowMs);
// The system clock in ms since the epoch.
int64_t NowMs();

// Holds the published picture for the web server's threads, which collect it at the
// system clock's time.
class TSnapshotCollectable : public prometheus::Collectable {
public:
    void Publish(std::shared_ptr<const TFleetState> state);
    std::shared_ptr<const TFleetState> Current() const;
    // How the picture's owner is asked to publish (from any thread; it publishes on its own);
    // none: the last published picture is the latest. Set to none before the owner goes.
    void SetAsk(std::function<void()> ask);
    // The picture as of now: asks the owner and waits up to the timeout for it to publish;
    // the last published picture when it does not by then (its thread busy, or gone).
    std::shared_ptr<const TFleetState> Fresh(std::chrono::milliseconds timeout) const;
    std::vector<prometheus::MetricFamily> Collect() const override;

private:
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Published;
    std::shared_ptr<const TFleetState> m_State = std::make_shared<TFleetState>();
    uint64_t m_Generation = 0; // pictures published
    mutable std::mutex m_AskLock; // the hook, while it is set or called
    std::function<void()> m_Ask;
};

} // namespace Exporter
