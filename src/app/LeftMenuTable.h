#pragma once

#include <QList>
#include <QString>
#include <functional>

// What the menus need of the working context. The main window asks its
// context source for it whenever it shows, refreshes or enables the menus;
// the start-up and the working context fill the source in.
struct TMenuContext
{
    int year = 0; // year of the current period, 0 without one
    bool databaseUnusable = true;
    bool databaseReady = false;
    bool loginSatisfied = false; // a user is logged in, or no login is required
    bool companyCurrent = false;
    bool companyHasDepartments = false;
    bool departmentCurrent = false;
    bool keoPermission = false; // of the current user
    bool kpoPermission = false;
    quint8 weightKind = 0; // 0 none, 1 Jonkar, 3 GS
    // Questions to the database about the current department and period;
    // asked only while a department is current.
    std::function<bool()> hasLocalKpoCards;
    std::function<bool()> hasTransportKpoCards;
    std::function<bool()> hasLocalCommunalKeoCards;
    // Whether the current period has packaging fee rates; asked only after
    // 2022, the last year of packaging records.
    std::function<bool()> hasPackFees;
};

// Panels whose screen depends on the year of the current period.
int ActiveKeoListPanel(const TMenuContext &context);
int ActiveKezListPanel(const TMenuContext &context);
int ActivePszokCollectListPanel(const TMenuContext &context);
int ActiveFpomListPanel(const TMenuContext &context);
int ActiveCommunalReportPanel(const TMenuContext &context);
int ActiveCommunalStatsPanel(const TMenuContext &context);
int ActiveCommunalKeoPanel(const TMenuContext &context);
int StockMenuPanel(const TMenuContext &context);

// Who may use a left-menu button before a department is current.
enum class TMenuGroup {
    None,       // needs a current department
    Connection, // usable once the database is connected
    Company,    // once a company is current
    Department, // once the current company has departments
};

using TMenuRule = std::function<bool(const TMenuContext &)>;
using TPanelRule = std::function<int(const TMenuContext &)>;

// One left-menu button: caption, the panel it opens, the panels it stands
// for (it is shown checked while one of them is the main panel), its group,
// when it is visible and the notice shown before its panel.
struct TMenuButtonEntry
{
    QString caption;
    TPanelRule panel;
    QList<int> assigned;
    TMenuGroup group = TMenuGroup::None;
    TMenuRule visible; // always when empty
    QString noticeText;
    QString noticeKey;
    TMenuRule noticeWhen; // always when empty
    int feeRatesKind = -1;

    TMenuButtonEntry &In(TMenuGroup value);
    TMenuButtonEntry &VisibleWhen(TMenuRule rule);
    TMenuButtonEntry &WithNotice(const QString &text, const QString &key, TMenuRule when = {});
    TMenuButtonEntry &SettingFeeRates(int kind);

    bool IsVisible(const TMenuContext &context) const;
    bool ShowsNotice(const TMenuContext &context) const;
};

// One section: the top-menu button and the left menu it shows.
struct TMenuSection
{
    int number;
    QString topButtonName;
    QString caption;
    QString menuClass;
    QList<TMenuButtonEntry> buttons;
};

inline constexpr int MenuSectionCount = 15;
// The 15 sections by number.
const QList<TMenuSection> &MenuSections();
// The sections in the order of the top-menu buttons ("Waga" after "Opakowania").
QList<int> TopMenuOrder();
