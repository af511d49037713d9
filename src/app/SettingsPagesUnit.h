#pragma once

// The pages of the settings dialog that only edit settings: each declares its
// groups of controls and the setting behind every control.
#include "SettingsBaseUnit.h"

#include <QStringList>

class TSettings;
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QSpinBox;
class QTabWidget;

// One control and the setting behind it. Values are integers: a flag 0/1, a
// radio item index (-1 none), a number.
struct TOptionControl
{
    enum TKind { Check, Radio, Spin };
    TKind kind = Check;
    QString name; // object name (the control's name)
    QString caption;
    QStringList items; // radio items
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    std::function<int()> load;
    std::function<void(int)> store;
    // A setting kept in the database: shown off and disabled, and never
    // stored, while the database is not ready or this answers false.
    bool inDatabase = false;
    std::function<bool()> editable;
};

struct TOptionGroup
{
    QString caption;
    QList<TOptionControl> controls;
};

// A page of option groups. ResetFrame with ReloadPending reads the settings
// into the controls; SaveToSettings writes exactly the settings declared.
class TOptionsFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsFrame(const QList<TOptionGroup> &groups, QWidget *parent = nullptr);

    void ResetFrame() override;
    void SaveToSettings() override;

    // The control's value as the page holds it.
    int Value(const QString &name) const;

protected:
    // The page's row: the option groups first; a page may add beside them.
    class QHBoxLayout *Outer = nullptr;

private:
    struct TBound
    {
        TOptionControl control;
        QAbstractButton *check = nullptr;
        QButtonGroup *radio = nullptr;
        QSpinBox *spin = nullptr;
        QWidget *box = nullptr;
    };
    bool Editable(const TBound &bound) const;
    QList<TBound> m_bound;
};

// A check box bound to a flag of the settings.
TOptionControl Flag(const char *name, const QString &caption, bool TSettings::*member);
// A radio group bound to an item index of the settings.
TOptionControl ChoiceOf(const char *name, const QString &caption, const QStringList &items, quint8 TSettings::*member);

// 366 "KEO", 365 "Archiwalne 1", 334 "Archiwalne 2", 335 "Powiadomienia",
// 333 "Pozostałe" (the tabs of "Ewidencja") and 325 "Funkcje programu".
class TKeoSettingsFrame : public TOptionsFrame
{
    Q_OBJECT
public:
    TKeoSettingsFrame();
};
class TKpoSettingsFrame : public TOptionsFrame
{
    Q_OBJECT
public:
    TKpoSettingsFrame();
};
class TReportsFrame : public TOptionsFrame
{
    Q_OBJECT
public:
    TReportsFrame();
};
class TAlertsSettingsFrame : public TOptionsFrame
{
    Q_OBJECT
public:
    TAlertsSettingsFrame();
};
class TEvidenceFrame : public TOptionsFrame
{
    Q_OBJECT
public:
    TEvidenceFrame();
};
class TFunctionFrame : public TOptionsFrame
{
    Q_OBJECT
public:
    TFunctionFrame();
};

// 326 "Ewidencja": the tabs above and the numbering templates.
class TEvidenceMenuFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TEvidenceMenuFrame(QWidget *parent = nullptr);
    ~TEvidenceMenuFrame() override;

    void InitFrame() override;
    void ResetFrame() override;
    // The created tabs in the order "OK" saves them.
    void SaveToSettings() override;
    TSettingsPager &Tabs() { return *m_tabs; }

private:
    std::unique_ptr<TFrameFactory> m_factory;
    std::unique_ptr<TSettingsPager> m_tabs;
    QTabWidget *m_menuPager = nullptr;
};
