// Oversized replies: how long the client takes to handle one reply of
// 1,000, 10,000 and 100,000 rows, and how many diagnostic lines such a
// reply writes when the log is switched on.
//
//   bench_replies [-c substring] [rows ...]     default rows: 1000 10000 100000
//
// For each case and size it prints the time from the handler call to an
// idle event loop (best of the runs) and the time per 1,000 rows; a
// handler linear in its reply keeps the last column flat. Then it runs the
// largest size once more with the debug log on and counts the lines.

#include "replybench.h"

#include "clientlog.h"

#include "../benchutil.h"
#include "../benchwindow.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct ReplyCase {
    const char *name;
    ReplyCaseRun run;
};

std::vector<ReplyCase> &cases()
{
    static std::vector<ReplyCase> list;
    return list;
}

QString &serverUrl()
{
    static QString url;
    return url;
}

double lastCpuMs = -1;

qint64 logLines = 0;
qint64 logBytes = 0;

void countMessages(QtMsgType, const QMessageLogContext &, const QString &text)
{
    ++logLines;
    logBytes += text.toUtf8().size() + 1;
}

} // namespace

int registerReplyCase(const char *name, ReplyCaseRun run)
{
    cases().push_back({name, std::move(run)});
    return int(cases().size());
}

void reportCpuMs(double ms)
{
    lastCpuMs = ms;
}

const QString &benchServerUrl()
{
    return serverUrl();
}

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);

    std::vector<int> sizes;
    QByteArray filter;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc) {
            filter = argv[++i];
            continue;
        }
        bool ok = false;
        const int n = QByteArray(argv[i]).toInt(&ok);
        if (!ok || n < 1) {
            std::fprintf(stderr, "usage: %s [-c substring] [rows ...]   (rows >= 1)\n", argv[0]);
            return 2;
        }
        sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    Responder responder;
    serverUrl() = responder.url();

    for (const ReplyCase &c : cases()) {
        if (!filter.isEmpty() && !QByteArray(c.name).contains(filter))
            continue;
        std::printf("%s\n", c.name);
        for (int rows : sizes) {
            // Small replies are quick: take the best of a few.
            const int runs = rows <= 10000 ? 3 : 1;
            double best = 1e300;
            double bestCpu = 1e300;
            for (int r = 0; r < runs; ++r) {
                lastCpuMs = -1;
                const double ms = c.run(rows);
                if (ms < best)
                    best = ms;
                if (lastCpuMs >= 0 && lastCpuMs < bestCpu)
                    bestCpu = lastCpuMs;
            }
            std::printf("  %7d rows: %9.1f ms   %7.2f ms per 1,000 rows", rows, best, best * 1000.0 / rows);
            if (bestCpu < 1e300)
                std::printf("   (CPU %.1f ms, %.2f ms per 1,000 rows)", bestCpu, bestCpu * 1000.0 / rows);
            std::printf("\n");
            std::fflush(stdout);
        }
        logLines = 0;
        logBytes = 0;
        setClientDebugLog(true);
        qInstallMessageHandler(countMessages);
        c.run(sizes.back());
        qInstallMessageHandler(dropMessages);
        setClientDebugLog(false);
        std::printf("  log on, %d rows: %lld lines, %lld bytes\n", sizes.back(), logLines,
                    logBytes);
        std::fflush(stdout);
    }
    return 0;
}
