#pragma once

#include "BeanListUnit.h"
#include "BeansCompanies.h"

// Panel 428, "Aktualizacja stanów": the department's opening stocks. "Dodaj"
// asks for the waste code first (the chooser, panel 78); the editor (429)
// takes the chooser's place.
class TDepartmentInventoryListFrame : public TBeanListFrameOf<TWastecodeInventory>
{
public:
    TDepartmentInventoryListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void CustomAdd() override;
    quint32 BalloonColumns() override { return 1u << 1; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void PrepareFilterEditLink(int column, TGridEditLink *link) override;
    QString GetListMessage(int kind) override;

    // The chooser's choice: a code (level 2 or deeper) opens a new opening
    // stock of it dated today.
    void NewBalanceForCode(const TWasteCodePtr &wasteCode);
};
