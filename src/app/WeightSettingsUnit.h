#pragma once

#include "SettingsBaseUnit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Seconds between weighing synchronisations as the page keeps them: 1 to 4
// become 5, below 0 is 0 (no synchronisation), above 3600 is 3600.
int NormalizeWeighingInterval(int seconds);
// The Polish text of a failed connection to the weighbridge database.
QString WeighingConnectionFailure(const QString &error);
// The Polish text of a failed Jonkar connection test, from the driver's first
// diagnostic record (empty state: the driver gave none).
QString JonkarConnectionTestFailure(int nativeError, const QString &sqlState, const QString &message);

// The weighing pages' common part: "Parametry pracy" and the test button.
class TWeightSettingsFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TWeightSettingsFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void SaveToSettings() override;
    void FJonkarVersionExit();
    void FJonkarCheckIntervalExit();
    virtual void ConectionTestBtnClick() = 0;

    QLineEdit *FJonkarVersion = nullptr;
    QSpinBox *FJonkarCheckInterval = nullptr;
    QPushButton *ConectionTestBtn = nullptr;
    // "Wykonaj": the free weighings missing at the weighbridge removed.
    QPushButton *DeleteNotExistingInJonkarBtn = nullptr;
    void DeleteNotExistingInJonkarBtnClick();

protected:
    // The text of the clean-up group under its caption.
    class QLabel *CleanUpText = nullptr;
    // The connection group, placed above the working parameters.
    class QGroupBox *ConnectionGroup = nullptr;
    class QFormLayout *ConnectionForm = nullptr;
    QLineEdit *AddField(const char *name, const QString &caption, bool secret = false);
    // Each named field must be filled, in order; the first empty one is told.
    bool FieldsFilled(const QList<QPair<QLineEdit *, QString>> &fields);
};

// "Ustawienia wagi" of the GS weighbridge program (328): a Firebird database.
class TWeightSettingsGSFrame : public TWeightSettingsFrame
{
    Q_OBJECT

public:
    explicit TWeightSettingsGSFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void SaveToSettings() override;
    void ConectionTestBtnClick() override;

    QLineEdit *FGSWeightHost = nullptr;
    QLineEdit *FGSWeightPort = nullptr;
    QLineEdit *FGSWeightDBPath = nullptr;
    QLineEdit *FGSWeightUser = nullptr;
    QLineEdit *FGSWeightPassword = nullptr;
};

// "Ustawienia wagi" of the Jonkar weighbridge program (327): an SQL Server
// database reached over ODBC.
class TWeightSettingsJonkarFrame : public TWeightSettingsFrame
{
    Q_OBJECT

public:
    explicit TWeightSettingsJonkarFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void SaveToSettings() override;
    void ConectionTestBtnClick() override;

    QLineEdit *FJonkarWeightHost = nullptr;
    QLineEdit *FJonkarWeightInstance = nullptr;
    QLineEdit *FJonkarWeightDatabase = nullptr;
    QLineEdit *FJonkarWeightUser = nullptr;
    QLineEdit *FJonkarWeightPassword = nullptr;
    QCheckBox *FJonkarWeightWindowsAuthentication = nullptr;

    // User and password are asked for only without Windows authentication.
    void FJonkarWeightWindowsAuthenticationClick();
};
