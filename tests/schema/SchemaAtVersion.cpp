#include "SchemaAtVersion.h"

#include "ApplicationSettingsUnit.h"
#include "TestDb.h"
#include "UpdateDBUtils.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// The versions the tests start from, in order; each is built from the one before.
const QStringList kStartVersions = {
    QStringLiteral("6.00"), QStringLiteral("8.50"), QStringLiteral("9.00"), QStringLiteral("9.10"),
    QStringLiteral("9.30"), QStringLiteral("9.40"), QStringLiteral("9.50"), QStringLiteral("9.70"),
    QStringLiteral("9.80"), QStringLiteral("9.90"),
};

// Blocks ending at the version: one per ten steps from 6.00 ("9.30" ends the 33rd).
int BlocksUpTo(const QString &version)
{
    const int tens = version.at(0).digitValue() * 10 + version.at(2).digitValue();
    if (version.size() != 4 || version.at(3) != QLatin1Char('0') || tens < 60 || tens > 99)
        throw std::invalid_argument("no block of steps ends at " + version.toStdString());
    return tens - 60;
}

// A new build of the schema steps makes a new upgraded database, so its time
// stamp names the builds of the steps.
QString StepsBuildStamp()
{
    const QFileInfo upgraded(QStringLiteral(TAVORIN_UPGRADED_DATABASE));
    return QString::number(upgraded.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') +
           QString::number(upgraded.size());
}

} // namespace

void UpgradeSchemaTo(const QString &version)
{
    const std::vector<TUpdateBlockFactory> &all = ProgramUpdateBlocks();
    UpgradeDatabaseSchema(std::vector<TUpdateBlockFactory>(all.begin(), all.begin() + BlocksUpTo(version)));
}

TDatabaseTemplate SuppliedDatabaseAt(const QString &version)
{
    const qsizetype at = kStartVersions.indexOf(version);
    if (at < 0)
        throw std::invalid_argument("no test database at " + version.toStdString());
    if (at == 0)
        return TDatabaseTemplate::Supplied();
    const QString from = kStartVersions.at(at - 1);
    return TDatabaseTemplate(
        QStringLiteral("at-") + version + QLatin1Char('-') + StepsBuildStamp(), [from, version](const QString &file) {
            // A copy keeps the cached supplied database's forced writes off.
            SuppliedDatabaseAt(from).CopyTo(QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
            // The steps' log goes to a folder of its own.
            const QString dataFolder = Settings().DataFolder;
            QTemporaryDir log;
            Settings().DataFolder = log.path() + QLatin1Char('/');
            try {
                TTestDb db(TDbMode::Embedded, TExistingDatabase{file});
                UpgradeSchemaTo(version);
            } catch (...) {
                Settings().DataFolder = dataFolder;
                throw;
            }
            Settings().DataFolder = dataFolder;
        });
}

TSchemaStepsTest::TSchemaStepsTest()
{
    CreateSettings().DataFolder = folder.Path();
}

TTestDb &TSchemaStepsTest::At(const QString &version)
{
    db.reset();
    db = std::make_unique<TTestDb>(TDbMode::Embedded, SuppliedDatabaseAt(version));
    return *db;
}

QString TSchemaStepsTest::Version()
{
    return Text(QStringLiteral("SELECT \"version\" FROM \"version_info\""));
}

qint64 TSchemaStepsTest::PeriodId(int year)
{
    return Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='%1'").arg(year));
}
