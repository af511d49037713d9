#pragma once

// Child panel 234, "Wystawianie KPO": a transfer card issued from the list of
// transfer cards. The list has chosen a waste code; here the user chooses the
// kind of card and the KEO card its entry will stand on ("Nowa karta" when
// the department has none of the code), and the frame gives way to the
// editor of the entry's kind, which stores the entry with its card.

#include "BaseFrameUnit.h"
#include "BeanBase.h"
#include "BeanEditUnit.h"

#include <QPointer>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// What the list hands over before it shows the panel, and what the panel
// made of it.
struct TKpoIssue
{
    TWasteCodePtr IssueWasteCode;
    TKpoPtr IssueKpo;
    // The saved routine of the entry's editor.
    std::function<void()> OnIssuedEntrySaved;
    // The entry "Wystaw" made (after a save it holds the stored card) and its editor.
    TKeoElementPtr IssuedEntry;
    QPointer<TBeanEditFrame> Editor;
};
TKpoIssue &KpoIssue();
// The editor's saves go to OnIssuedEntrySaved (the list changes it after the first).
void BindKpoList();

// The kinds of card offered, in their order.
enum TKpoIssueKind { kikTransfer, kikPerson, kikZseieTransfer, kikReceipt, kikZseieReceipt, kikCount };

class TKpoAddFrame : public TBaseFrame
{
public:
    explicit TKpoAddFrame(QWidget *parent = nullptr);

    QLabel *TitleLabel = nullptr;
    QGroupBox *FKpoTypeBox = nullptr;
    QButtonGroup *FKpoType = nullptr;
    QComboBox *FKeo = nullptr;
    QPushButton *AddKpoBtn = nullptr;
    QPushButton *BackBtn = nullptr;
    QPushButton *IconCloseBtn = nullptr;

    // The department's KEO cards of the code, in the order of the combo.
    TKeoList Cards;
    // The kinds the radio buttons stand for, in their order.
    std::vector<TKpoIssueKind> Kinds;

    void ResetFrame() override;

    // "Wystaw".
    void AddKpoBtnClick();
};

// The kinds a waste code offers in the period (an entry of the list decree
// valid for the year offers the natural person, a ZSEiE code its two kinds).
std::vector<TKpoIssueKind> KpoIssueKindsOf(const TWasteCode &code, const TPeriod &period);
