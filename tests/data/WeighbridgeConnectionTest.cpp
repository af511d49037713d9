// The weighbridge databases' connection texts, checked setting by setting in
// their order, and the texts of their connection failures.
#include "WeighbridgeConnection.h"

#include <gtest/gtest.h>

namespace {

// The expected texts contain Polish letters, so the literals are decoded as UTF-8; a Latin-1
// conversion would garble them.
QString U(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(WeighbridgeConnection, JonkarTextsOrTheFirstSettingMissing)
{
    // A row expects either a text or an error, with the other one empty. The failing rows move the
    // gap along one setting at a time, which fixes the order of the checks: host, instance,
    // database, user, password. With everything empty the host is reported, and an instance of a
    // single space counts as missing.
    const struct
    {
        // When true, the user and password may be empty and the text ends in
        // Trusted_Connection=yes instead of UID and PWD.
        bool windows;
        const char *host, *instance, *database, *user, *password;
        // Values stand in braces and a closing brace inside one is doubled. The password
        // a};DATABASE=master;x={ thus becomes {a}};DATABASE=master;x={}, which is still a single
        // value; its opening brace is left as it is.
        const char *text;
        const char *error;
    } cases[] = {
        {false, "", "", "", "", "", "", "brak adresu serwera"},
        {false, "waga", " ", "baza", "sa", "x", "", "brak nazwy instancji"},
        {false, "waga", "SQLEXPRESS", "", "sa", "x", "", "brak nazwy bazy danych"},
        {false, "waga", "SQLEXPRESS", "baza", "", "x", "", "brak nazwy użytkownika"},
        {false, "waga", "SQLEXPRESS", "baza", "sa", "", "", "brak hasła"},
        // Windows authentication needs neither the user nor the password
        {true, "waga", "SQLEXPRESS", "baza", "", "",
         "DRIVER={FreeTDS};SERVER={waga\\SQLEXPRESS};DATABASE={baza};Trusted_Connection=yes;", ""},
        {false, "10.0.0.5", "WAGA", "Jonkar", "sa", "tajne",
         "DRIVER={FreeTDS};SERVER={10.0.0.5\\WAGA};DATABASE={Jonkar};UID={sa};PWD={tajne};", ""},
        // a password cannot add options of its own
        {false, "waga", "WAGA", "Jonkar", "sa", "a};DATABASE=master;x={",
         "DRIVER={FreeTDS};SERVER={waga\\WAGA};DATABASE={Jonkar};UID={sa};PWD={a}};DATABASE=master;x={};", ""},
    };
    for (const auto &c : cases) {
        const TWeighbridgeConnectionText built =
            JonkarConnectionText(c.windows, U(c.host), U(c.instance), U(c.database), U(c.user), U(c.password));
        // On a mismatch the other expected column is printed, as it tells which row of the table
        // failed.
        EXPECT_EQ(built.text, U(c.text)) << c.error;
        EXPECT_EQ(built.error, U(c.error)) << c.text;
    }
}

TEST(WeighbridgeConnection, GsTextsOrTheFirstSettingMissing)
{
    // The text has the form host/port:path, without braces. The user and password are required and
    // checked last, yet they do not appear in it. The port is handled as text, and a host of one
    // space counts as missing.
    const struct
    {
        const char *host, *port, *path, *user, *password;
        const char *text;
        const char *error;
    } cases[] = {
        {" ", "3050", "gs", "SYSDBA", "x", "", "brak adresu serwera"},
        {"waga", "", "gs", "SYSDBA", "x", "", "brak portu"},
        {"waga", "3050", "", "SYSDBA", "x", "", "brak ścieżki do pliku bazy danych"},
        {"waga", "3050", "gs", "", "x", "", "brak nazwy użytkownika"},
        {"waga", "3050", "gs", "SYSDBA", "", "", "brak hasła"},
        {"192.168.1.10", "3050", "C:\\GS\\WAGA.FDB", "SYSDBA", "x", "192.168.1.10/3050:C:\\GS\\WAGA.FDB", ""},
    };
    for (const auto &c : cases) {
        const TWeighbridgeConnectionText built =
            GsConnectionText(U(c.host), U(c.port), U(c.path), U(c.user), U(c.password));
        EXPECT_EQ(built.text, U(c.text)) << c.error;
        EXPECT_EQ(built.error, U(c.error)) << c.text;
    }
}

TEST(WeighbridgeConnection, FailuresInTheUsersWords)
{
    // The native code and the state must match as a pair. Code 18456 with state 42000 gives the
    // login message, but with 28000 it falls through to the general text that quotes both values;
    // code 2 with 08001 does the same, although 17 with 08001 is known.
    const struct
    {
        int native;
        const char *state;
        const char *text;
    } jonkar[] = {{18456, "42000", "błędna nazwa użytkownika lub hasło"},
                  {4060, "42000", "błędna nazwa bazy danych."},
                  {17, "08001", "błędny adres serwera lub nazwa instancji"},
                  {18456, "28000", "NativeError:18456 SQLState:28000"},
                  {2, "08001", "NativeError:2 SQLState:08001"}};
    for (const auto &j : jonkar)
        EXPECT_EQ(JonkarConnectError(j.native, U(j.state)), U(j.text)) << j.native;

    // Here the message text alone decides. The two I/O errors word the operation differently and
    // must give the same answer, so the match cannot rest on the full sentence. A message that is
    // not recognised is passed on after the word błąd, so its details still reach the user.
    const struct
    {
        const char *message;
        const char *text;
    } gs[] = {
        {"Unable to complete network request to host \"waga\".", "Błędny adres serwera/port"},
        {"I/O error during \"CreateFile (open)\" operation for file \"C:\\GS\\X.FDB\"",
         "Błąd dostępu do pliku bazy danych"},
        {"I/O error during \"open\" operation for file \"/gs/x.fdb\"", "Błąd dostępu do pliku bazy danych"},
        {"unavailable database", "Błąd dostępu do pliku bazy danych"},
        {"Your user name and password are not defined. Ask your database administrator", "Błędny użytkownik/hasło"},
        {"connection shutdown", "błąd connection shutdown"},
    };
    for (const auto &g : gs)
        EXPECT_EQ(GsConnectError(U(g.message)), U(g.text)) << g.message;
}

} // namespace
