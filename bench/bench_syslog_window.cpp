// The whole window with the "Syslog Events" page open while switches flood it with syslog
// messages: RATE messages a second for SECONDS from SOURCES addresses, sent by a process of
// its own (bench_syslog send). Prints how many were stored, where the others were lost, the
// longest stall of the event loop meanwhile, and the receive path's cost per message.
// Run through bench/syslog-window, which gives it a private network namespace and, when
// Xvfb is installed, a display of its own.
#include "core/DeviceType.h"
#include "net/EngineHost.h"
#include "net/SyslogService.h"
#include "net/SyslogSocketThread.h"
#include "shell/DeviceNavigator.h"
#include "shell/MainForm.h"
#include "syslog/SyslogFrame.h"

#include "DatagramCosts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZODE_SYSLOG_PORT", "5514");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_syslog_window RATE SECONDS SOURCES\n");
        return 2;
    }
    const QString rate = argv[1], seconds = argv[2], sources = argv[3];

    Intp::RegisterKnownModels();
    TMainForm form;
    form.resize(1280, 800);
    form.show();
    form.Tree()->setCurrentIndex(form.Navigator().PathIndex("Syslog Events"));
    app.processEvents();
    if (!form.Host().SyslogSocket() || !form.SyslogModule()->isVisible()) {
        std::fprintf(stderr, "bench_syslog_window: no syslog receiver or page\n");
        return 1;
    }
    const Syslog::TSyslogStore& store = form.Host().Syslog().Store();
    auto stored = [&] { return uint64_t(store.Size()) + store.Discarded(); };

    QElapsedTimer clock;
    qint64 longestStall = 0, lastTick = 0;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    pulse.setInterval(5);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastTick - 5);
        lastTick = now;
    });

    QProcess sender;
    uint64_t sent = 0;
    bool done = false;
    QObject::connect(&sender, &QProcess::finished, [&] {
        sent = sender.readAllStandardOutput().trimmed().toULongLong();
        done = true;
    });
    // Until the sender is done and nothing arrived for a second.
    uint64_t last = 0;
    QElapsedTimer quiet;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stored() != last || !done) {
            last = stored();
            quiet.restart();
        } else if (quiet.elapsed() > 1000) {
            app.quit();
        }
    });

    const auto costsBefore = TDatagramCosts::Now(*form.Host().SyslogThread());
    clock.start();
    quiet.start();
    pulse.start();
    watch.start();
    sender.start(QCoreApplication::applicationDirPath() + "/bench_syslog",
                 {"send", QString::number(form.Host().SyslogSocket()->LocalPort()), rate, seconds, sources});
    app.exec();

    std::printf("window %s, Syslog Events open: %s msg/s for %s s from %s switches\n",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "shown", qPrintable(rate), qPrintable(seconds),
                qPrintable(sources));
    std::printf("sent %llu, stored %llu (%.2f %%), lost %llu: %llu by the kernel, %llu by the receive queue\n",
                (unsigned long long)sent, (unsigned long long)stored(), sent ? 100.0 * double(stored()) / double(sent) : 0.0,
                (unsigned long long)(sent - std::min(sent, stored())),
                (unsigned long long)form.Host().SyslogSocket()->KernelDrops(),
                (unsigned long long)form.Host().SyslogThread()->Dropped());
    std::printf("rows in the list %d, longest event-loop stall %lld ms\n", form.SyslogModule()->Model().rowCount(),
                (long long)longestStall);
    TDatagramCosts::Now(*form.Host().SyslogThread()).Print(costsBefore);
    form.Host().Shutdown();
    return 0;
}
