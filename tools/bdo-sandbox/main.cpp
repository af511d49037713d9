// bdo-sandbox: a local stand-in of the BDO API for trying the program by hand.
#include "BdoSandbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// Printed by --help. The raw literal ends at the first closing parenthesis directly followed by a
// double quote, so the text must not contain that pair.
const char kDescription[] = R"(A local stand-in of the BDO API on 127.0.0.1 (plain HTTP).

It answers the authorisation, register-search, transfer-card and register-card
requests from data held in memory: the list of places of business of an API key, access tokens, a
company or place of business by id, and the company and place searches.
Every request is recorded.

Point the program at it: in tavorin.ini (the data folder) set
    [BDO]
    BdoApiAddress=http://127.0.0.1:<port>
An http:// address is accepted for this machine only. Then enter the API key
of an account below as the user's BDO access data.

Without --state the sandbox holds one demo account:
    client id      demo-client-id
    client secret  demo-client-secret
with the company "Przykładowa Firma Odpadowa Sp. z o.o." and two places of
business. A state file is JSON of the form
    {"accounts": [{"clientId": "...", "clientSecret": "...", "eupIds": ["..."]}],
     "companies": [{BDO company object}], "eups": [{BDO place object}],
     "kpoCards": [{BDO KPO card object with "kpoId" and "cardStatusId"}],
     "keoCards": [{"keoId", "eupId", ...}], "keokCards": [...], "kezsCards": [...],
     "registerEntries": [{"kind": "KeoGenerated", the entry's details}]}
Transfer cards planned through the sandbox live in memory with their life
cycle (approve, confirm, receive, reject, revise, withdraw) until it stops;
register cards (KEO, KEOK, KEZSEiE) and their entries likewise, and the annual
reports made through the report API ("/manufacturingreportapi…/") with their
sections and entries.

Faults can be scripted while it runs:
    curl -d '{"endpoint": "WasteRegister/v1/Search/searchcompany",
              "fault": "http500", "times": 1}' http://127.0.0.1:<port>/sandbox/fault
Faults: delay (with "delayMs"), http400, http401, http403, http404, http429,
http500, notfoundtext, malformed, truncated, empty, drop; "times": -1 keeps
the fault for good. The requests received so far:
    curl http://127.0.0.1:<port>/sandbox/requests)";

} // namespace

// Options are checked before the sandbox is created. Exit code 2 means a bad state file or port
// and 1 a failure to listen; otherwise the event loop's own code is returned.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bdo-sandbox"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    // The default is text like a typed value, so both go through the same number check below.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port on 127.0.0.1 (default 8088; 0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("8088"));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("A JSON file with the data to serve."),
                                         QStringLiteral("file"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not print the requests."));
    parser.addOptions({portOption, stateOption, quietOption});
    // Ends the process itself on --help or an unknown option, so the code below sees only a
    // command line that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // A state file replaces this demo state as a whole; the two are not merged.
    QJsonObject state = TBdoSandbox::DemoState();
    if (parser.isSet(stateOption)) {
        QFile file(parser.value(stateOption));
        QJsonParseError error;
        // A file that can't be opened and one with broken JSON both give a null document, so the
        // single test below covers them. It also refuses a file whose top level is an array.
        const QJsonDocument document =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
        if (!document.isObject()) {
            err << "bdo-sandbox: cannot read the state file " << file.fileName() << Qt::endl;
            return 2;
        }
        state = document.object();
    }

    bool portOk = false;
    // Empty, negative or non-numeric text clears portOk. The upper limit must be tested before the
    // cast to quint16 further down: 65536 would wrap to 0, which asks for any free port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "bdo-sandbox: not a port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    TBdoSandbox sandbox;
    // The data and the Verbose flag are set before Start, so they are in place when listening
    // begins.
    sandbox.LoadState(state);
    sandbox.Verbose = !parser.isSet(quietOption);
    if (!sandbox.Start(quint16(port))) {
        err << "bdo-sandbox: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // Prints the address the sandbox reports, not the option, because with port 0 the number is
    // known only after Start. Qt::endl flushes, so it appears before the event loop takes over.
    out << "bdo-sandbox listening on " << sandbox.BaseAddress() << Qt::endl;
    return app.exec();
}
