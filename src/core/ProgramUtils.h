#pragma once

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The program's name: the main window's title and footer, the splash, the
// error report and the printouts' footers.
inline const QString kProgramTitle = QStringLiteral("Veltrano - Tavorin odpadów");

class QAbstractSpinBox;
class QCollator;
class QFont;
class QLineEdit;
class TKeo;
class TPeriod;
class TWasteCode;

// ---------------------------------------------------------------- log

// "tavorin.log" in the data folder (the bare name, in the working folder,
// without one).
QString LogFileName();
// Rewrites the log with its "Program start " header line and one empty line.
// Throws EInOutError when the file cannot be written.
void StartLogFile();
// Appends "date time: message". Recreates a missing log first. A full disk is
// ignored; any other write error is thrown as EInOutError. Safe to call from
// any thread.
void AppendLogLine(const QString &message);
// The last message given to AppendLogLine that began with "RESPONSE:".
QString LastResponseLine();

// Date and time as the log and the messages write them: the short date, a
// blank and the long time, the time left out at exactly midnight.
QString DateTimeToStr(const QDateTime &value);

// ---------------------------------------------------------------- versions

// A file version as the Windows fixed file information holds it: for a.b.c.d
// high = a*65536 + b and low = c*65536 + d; (-1, -1) means no version.
struct TVersionPair
{
    qint32 high = -1;
    qint32 low = -1;
    friend bool operator==(const TVersionPair &, const TVersionPair &) = default;
};

TVersionPair ReadFileVersion(const QString &fileName);
TVersionPair ParseVersionText(const QString &text);
// True when the text names a version newer than the file's.
bool VersionIsNewer(const QString &fileName, const QString &versionText);
// The file's four version parts passed to a printf-style format ("%d.%d.%d.%d");
// the program's own file when no file is named; empty without a version.
QString FormatFileVersion(const QString &fileName, const QString &format);

// ---------------------------------------------------------------- format checks

QString StripNip(const QString &text);
bool IsNipFormatValid(const QString &text);
bool IsBdoNumberFormatValid(const QString &text);
bool IsEmailFormatValid(const QString &text);
bool IsDottedDigits(const QString &text);
bool IsIpAddress(const QString &text);
bool IsLocalIpAddress(const QString &text);

// ---------------------------------------------------------------- text tools

QString SanitizeFileName(const QString &text);
QString TruncateAtWordBoundary(const QString &text, int limit);
bool IsUrlSafeChar(char c);
QString PercentEncodeUtf8(const QString &text);
QString WrapInSelTag(const QString &text);
void DelimitedTextToList(QChar delimiter, const QString &text, QStringList &list);
QString JoinRegistrationNumbers(const QString &text);
QString PackMaterialShortName(const QString &packagingKindName);
// Rounds half away from zero to n decimal digits, on the decimal value the
// number prints as (so 1.005 gives 1.01 and -1.25 gives -1.3).
double RoundHalfUp(int digits, double value);
// Rounds half away from zero on the binary value itself: 1.005 is held just
// below the half and gives 1.00, 0.115 just above it gives 0.12, and -1.235
// gives -1.24 as 1.235 gives 1.24. Not for amounts of money, which round
// their decimal value (RoundHalfUp, or whole grosze as invoices do).
double RoundBinaryHalfUp(int digits, double value);
// The same with an exact half going to the even neighbour (1.00005 gives
// 1.0000 and 1.00015 gives 1.0002 at four digits).
double RoundHalfEven(int digits, double value);
QString TextToSha1Hex(const QString &text);
QString TextToSha512Hex(const QString &text);

// The ids of a bean list in list order, separated by ",".
template <typename List> QString JoinBeanIds(const List &beans)
{
    QString text;
    for (const auto &bean : beans) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(bean->Id);
    }
    return text;
}

template <typename List> QString DecisionIdsText(const List &decisions)
{
    return JoinBeanIds(decisions);
}

// Empties a bean list; the beans live on wherever else they are held.
template <typename List> void ClearBeanArray(List &list)
{
    list.clear();
}

// Lets go of every bean of the list and empties it.
template <typename List> void FreeBeansAndClear(List &list)
{
    for (auto &bean : list)
        bean.reset();
    list.clear();
}

// ---------------------------------------------------------------- sort orders

// Case-insensitive comparison in the Polish locale.
int CompareTextNoCase(const QString &a, const QString &b);
// The collator CompareTextNoCase compares with (one per thread): its sort
// keys order and equal texts exactly as it does.
QCollator &NoCaseCollator();
int CardNumberOrder(const QString &a, const QString &b);
int DateTextOrder(const QString &a, const QString &b);
int DateTimeTextOrder(const QString &a, const QString &b);
int NumberTextOrder(const QString &a, const QString &b);
int MonthNameOrder(const QString &a, const QString &b);
int MonthListOrder(const QStringList &list, int i, int j);
int RdCodeListOrder(const QStringList &list, int i, int j);

// ---------------------------------------------------------------- months and dates

// "styczeń" .. "grudzień"; empty for any other number.
QString MonthNameOfNumber(int month);
QString MonthNameOfDate(const QDate &date);
// 1..12 for an exact month name, 0 otherwise.
int MonthNumberOfName(const QString &name);

// The part of the working period a new entry may fall into.
struct TPeriodSpan
{
    QDate dateFrom;
    QDate dateTo;
    bool halfYearly = false; // kept by half-year (2009-2012)
    int semester = 0;        // the half-year chosen in the main window: 1 or 2
};

// The span of a period; `currentSemester` is the working context's half-year (0 or 1).
TPeriodSpan PeriodSpanOf(const TPeriod &period, int currentSemester);
// The period of the list whose year follows the current one (the last such),
// nil when there is none.
std::shared_ptr<TPeriod> PeriodOfNextYear(const std::vector<std::shared_ptr<TPeriod>> &periods, const TPeriod *current);
// The same over the start-up period list and the working period.
std::shared_ptr<TPeriod> PeriodOfNextYear();

QDateTime DefaultEntryDate(const TPeriodSpan &period, bool halfYearAware, int month,
                           const QDateTime &now = QDateTime::currentDateTime());
QDateTime DefaultEntryDateToMinute(const TPeriodSpan &period, const QDateTime &now = QDateTime::currentDateTime());
QDateTime TodayWithinPeriod(const TPeriodSpan &period, const QDateTime &now = QDateTime::currentDateTime());
QDateTime TodayAtMidnight(const QDate &today = QDate::currentDate());
// "yyyy-mm-dd"; throws EConvertError for anything else.
QDate DateFromIsoText(const QString &text);
// The short date, or the empty text for no date.
QString DateCellText(const QDate &date);
QString DateCellText(const QDateTime &date);

// ---------------------------------------------------------------- captions

QString EntryStatusCaption(int status);
// In the widgets library (ProgramUtilsWidgets.cpp), as is ClampSpinEditValue.
void ShowEntryStatusInEdit(int status, QLineEdit *edit);
// The voivodship in the genitive (id 1..16), for the marshal office's address.
QString VoivodshipGenitiveName(int voivodshipId);
// The same voivodships as adjectives, for the environmental inspectorate.
QString InspectorateVoivodshipName(int voivodshipId);
inline constexpr int DefaultReceivedPurpose = -1;
// The first card of the non-communal KEO cards (cached list kind 6) with that
// waste code, nil when none.
std::shared_ptr<TKeo> FirstKeoOfWasteCode(const TWasteCode *wasteCode);

// ---------------------------------------------------------------- screen helpers

// Mode 1 clamps a floating value, mode 2 an integer one; 87878 and -87878
// stand for no bound.
double ClampValue(double value, int mode, double min, double max);
void ClampSpinEditValue(QAbstractSpinBox *edit, int mode, double min, double max);
double DpiScale();
void AdjustFontToDpi(QFont &font);
QRect MonitorRectOf(const QRect &rect);
int WorkAreaBottom(const QRect &mainWindowRect);

// A built-in data resource (SQL texts, report templates, data tables);
// throws EAppError when there is none.
std::unique_ptr<QIODevice> OpenRcDataStream(const QString &name);
QByteArray ReadRcData(const QString &name);

bool OpenInShell(const QString &text);
QString LocalComputerName();
