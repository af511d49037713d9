/*
 * Gives the tests one small entity with its list and editor, and puts recording functions in place
 * of the main window's services. The list fills its rows from a function the test supplies, and
 * the editor ties its input fields to members of the bean. TRecordedServices writes into the
 * shared MainServices() object, so it must exist before a screen calls those services and outlive
 * the last such call.
 */
#pragma once

// A sample entity with a list screen and an editor built on the list and
// editor bases, as the program's screens are.

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "MainServicesUnit.h"

#include <QDateTime>
#include <memory>

class TSampleBean : public TBean
{
public:
    TFixedText<40> name;
    QString code;
    double mass = 0;
    QDateTime date;
    bool confirmed = false;
    QString number;
};
using TSampleBeanPtr = std::shared_ptr<TSampleBean>;

// Leaves number empty, so a test that needs it sets it on the returned bean.
inline TSampleBeanPtr SampleBean(int id, const QString &name, const QString &code = {}, double mass = 0,
                                 const QDateTime &date = {}, bool confirmed = false)
{
    auto bean = std::make_shared<TSampleBean>();
    bean->Id = id;
    bean->name = name;
    bean->code = code;
    bean->mass = mass;
    bean->date = date;
    bean->confirmed = confirmed;
    return bean;
}

// Columns: 0 "Lp.", 1 name, 2 code, 3 mass (summed), 4 date, 5 confirmed.
class TSampleListFrame : public TBeanListFrameOf<TSampleBean>
{
public:
    static constexpr int EditorNumber = 901;

    TSampleListFrame() { SetEditorPanel(EditorNumber); }

    void InitColumns() override
    {
        SetColumns({RowNumberColumn(), Text("Nazwa", 150, [](const TSampleBean &b) { return b.name; }),
                    Text("Kod", 80, [](const TSampleBean &b) { return b.code; }),
                    Number("Masa [Mg]", 90, 4, [](const TSampleBean &b) { return b.mass; }).Sum(),
                    Date(
                        "Data", 110, [](const TSampleBean &b) { return b.date; }, true),
                    Flag("Potwierdzona", 60, [](const TSampleBean &b) { return b.confirmed; })});
    }
    void FetchBeans() override
    {
        // Beans stays as it was when no Source is set, because calling an empty std::function
        // throws.
        if (Source)
            Beans = Source();
    }

    std::function<TBeanListOf<TSampleBean>()> Source;
};

class TSampleEditFrame : public TBeanEditFrameOf<TSampleBean>
{
public:
    TSampleEditFrame()
    {
        NameEdit = AddTextField(QStringLiteral("Nazwa"), &TSampleBean::name, true);
        CodeEdit = AddTextField(QStringLiteral("Kod"), &TSampleBean::code);
        MassEdit = AddNumberField(QStringLiteral("Masa [Mg]"), &TSampleBean::mass, 4);
        ConfirmedBox = AddFlagField(QStringLiteral("Potwierdzona"), &TSampleBean::confirmed);
        NumberEdit = AddTextField(QStringLiteral("Numer"), &TSampleBean::number);
        // MassEdit must be assigned before this call. The lambda reads the box each time it runs:
        // 0 passes, -0.5 fails.
        AddRule(
            MassEdit, [this] { return MassEdit->value() >= 0; }, QStringLiteral("Masa nie może być ujemna"));
        SetDirectSave(true);
    }

    QLineEdit *NameEdit = nullptr;
    QLineEdit *CodeEdit = nullptr;
    QDoubleSpinBox *MassEdit = nullptr;
    QCheckBox *ConfirmedBox = nullptr;
};

// The main window's services as the tests see them: every call recorded,
// questions answered from `answers`, and one child panel: the sample editor.
class TRecordedServices
{
public:
    // The editor is borrowed and not deleted here.
    explicit TRecordedServices(TBaseFrame *editor = nullptr) : m_editor(editor)
    {
        TMainServices &services = MainServices();
        services.ShowInfo = [this](const QString &text) { calls << QStringLiteral("ShowInfo ") + text; };
        services.ShowToast = [this](const QString &text) { calls << QStringLiteral("ShowToast ") + text; };
        services.AskYesNo = [this](const QString &text) {
            calls << QStringLiteral("AskYesNo ") + text;
            // Answers are used from the front: with a single answer of 6, the first question gets
            // 6 and each later one gets 7.
            return answers.isEmpty() ? 7 : answers.takeFirst();
        };
        services.OpenChildFrame = [this](int n) {
            calls << QStringLiteral("OpenChildFrame %1").arg(n);
            // Set before the reset, so TopFrame already returns the editor while ResetFrame runs.
            // The number is only recorded; whichever one is passed opens the same editor.
            m_open = true;
            if (m_editor)
                m_editor->ResetFrame();
        };
        services.CloseChildFrame = [this] {
            calls << QStringLiteral("CloseChildFrame");
            m_open = false;
        };
        services.ConfirmLeaveEditor = [this](TBaseFrame *) { calls << QStringLiteral("ConfirmLeaveEditor"); };
        services.TopFrame = [this] { return m_open ? m_editor : nullptr; };
        // The main window's "<<" and ">>" are not part of these screens.
        services.UpdateRecordNavigation = [] {};
    }
    // The installed lambdas hold this object's address, so they must be gone before it is.
    ~TRecordedServices() { ResetMainServices(); }

    bool EditorOpen() const { return m_open; }

    QStringList calls;
    QList<int> answers;

private:
    TBaseFrame *m_editor;
    bool m_open = false;
};
