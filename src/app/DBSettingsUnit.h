#pragma once

#include "SettingsBaseUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Whether the database host is this computer: an IPv4 address beginning with
// "127" or one of this computer's own, else "localhost" or the computer's
// name in any case. Blanks are ignored; an empty host is another computer.
bool IsThisComputer(const QString &host);

// Page "Baza danych" (324): the connection parameters of the settings file,
// the connection test, the database repair and the data folder.
class TDBSettingsFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TDBSettingsFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void SaveToSettings() override;
    void ConectionTestClick();
    void DataCleanerClick();
    void AdvGlowButton1Click();

    QLineEdit *FHost = nullptr;
    QLineEdit *FPort = nullptr;
    QLineEdit *FDBName = nullptr;
    QLineEdit *FUser = nullptr;
    QLineEdit *FPassword = nullptr;
    QLabel *FIsServer = nullptr;
    QPushButton *ConectionTest = nullptr;
    QPushButton *DataCleaner = nullptr;
    QPushButton *AdvGlowButton1 = nullptr;
};
