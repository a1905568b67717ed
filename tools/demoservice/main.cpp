// xol-demo-service: a small REST service with a believable supervised
// network, for trying the client without real equipment.
//
//   XOL_DEMO_PASSWORD=<password> xol-demo-service [--user operator]
//       [--address 127.0.0.1] [--port 3000] [--tick 3000] [--log-requests]
//
// It prints its address and login at start and then keeps quiet; with
// --log-requests it prints one line per request (method, path, outcome).

#include "demonetwork.h"
#include "fakerestserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QTextStream>
#include <cstdio>

namespace {

// The stream is created on first use and shared by later calls. Callers end lines with Qt::endl,
// which also flushes, so output shows at once even when stdout is a pipe.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

// Checks all options before creating the server, then connects the signals, listens, starts the
// ticks and enters the event loop. Returns 2 for a bad option or missing password and 1 when the
// address cannot be listened on.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("xol-demo-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves a demo network of gateways, SFP converters, XOL controllers and ping hosts\n"
        "over the REST exchange of the XOL supervision client.\n"
        "The password is best given in the environment variable XOL_DEMO_PASSWORD;\n"
        "--password is visible to other users of this machine in the process list."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(
        QStringLiteral("address"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default 3000)."),
                                        QStringLiteral("port"), QStringLiteral("3000"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("Login name to accept (default operator)."),
                                        QStringLiteral("name"), QStringLiteral("operator"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("Password to accept (else taken from XOL_DEMO_PASSWORD)."),
        QStringLiteral("password"));
    const QCommandLineOption tickOption(
        QStringLiteral("tick"), QStringLiteral("Milliseconds between state changes (default 3000)."),
        QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption logOption(
        QStringLiteral("log-requests"),
        QStringLiteral("Print one line per request: time, method, path and outcome (never a body)."));
    parser.addOptions({addressOption, portOption, userOption, passwordOption, tickOption, logOption});
    // process() handles --help and unknown options itself by printing a message and ending the
    // program, so the code below runs only with options it knows.
    parser.process(app);

    QString address = parser.value(addressOption);
    // QHostAddress parses numeric addresses and looks up no names, so this one name is translated
    // by hand.
    if (address == QLatin1String("localhost"))
        address = QStringLiteral("127.0.0.1");
    const QHostAddress host(address);
    bool portOk = false;
    // Read as a wide type so that the range check sees the real value; 70000 cut to 16 bits would
    // turn into port 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool tickOk = false;
    const int tickMs = parser.value(tickOption).toInt(&tickOk);
    const QString user = parser.value(userOption);
    // The test is whether the option was given, not whether it has a value: an empty --password is
    // refused below and does not fall back to the environment.
    const QString password = parser.isSet(passwordOption)
                                 ? parser.value(passwordOption)
                                 : qEnvironmentVariable("XOL_DEMO_PASSWORD");

    if (host.isNull()) {
        err() << "xol-demo-service: not an IP address: " << address << Qt::endl;
        return 2;
    }
    // Port 0 parses correctly but would let the system pick a port, so it is refused too.
    if (!portOk || port == 0 || port > 65535) {
        err() << "xol-demo-service: bad port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    // 100 is accepted and 99 refused; this also keeps out zero and negative intervals.
    if (!tickOk || tickMs < 100) {
        err() << "xol-demo-service: --tick needs at least 100 ms" << Qt::endl;
        return 2;
    }
    // Trimming serves only this test; the name is passed on with its spaces.
    if (user.trimmed().isEmpty()) {
        err() << "xol-demo-service: --user must not be empty" << Qt::endl;
        return 2;
    }
    if (password.isEmpty()) {
        err() << "xol-demo-service: no password: set XOL_DEMO_PASSWORD or pass --password"
              << Qt::endl;
        return 2;
    }

    // Declared before the network, so it is destroyed after it; the network is given a pointer to
    // it.
    FakeRestServer server;
    DemoNetwork network(user, password);
    network.attach(&server);
    // The service runs for long: keep no record of past requests.
    QObject::connect(&server, &FakeRestServer::requestReceived, &server,
                     [&server] { server.clearRequests(); });
    // Connected before listening starts, so the first request is logged too. Without the option no
    // line is printed for requests.
    if (parser.isSet(logOption))
        QObject::connect(&network, &DemoNetwork::requestLogged, [](const QString &line) {
            out() << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) << ' ' << line
                  << Qt::endl;
        });

    // Fails when the port is already taken, for example, and the program ends before the ticks are
    // started.
    if (!server.listen(host.toString(), quint16(port))) {
        err() << "xol-demo-service: cannot listen on " << host.toString() << ':' << port
              << Qt::endl;
        return 1;
    }
    network.start(tickMs);

    out() << "XOL demo service on http://" << host.toString() << ':' << server.port() << " with "
          << network.deviceCount() << " devices" << Qt::endl;
    // Names only where the password came from, never its value.
    out() << "Accepting user '" << user << "' (password from "
          << (parser.isSet(passwordOption) ? "--password" : "XOL_DEMO_PASSWORD") << ")" << Qt::endl;
    if (!host.isLoopback())
        out() << "Warning: plain HTTP on a non-loopback address; the login travels unencrypted."
              << Qt::endl;
    // Requests and ticks are handled inside this loop. The server and network live on this
    // function's stack, so they last exactly until it returns.
    return app.exec();
}
