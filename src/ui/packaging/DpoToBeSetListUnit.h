#pragma once

// "Do wystawienia" of the DPO pager (panel 352): the quarters and contractors
// whose received transfer cards the documents do not cover yet; a document
// made for a row opens in the editor of its form.

#include "BeanListUnit.h"
#include "BeansTransfers.h"

// The form of a new document made for a row: products 2; packaging 1 in
// 2015-2017 and in the first half of 2018, else 3.
int DpoToBeSetFormVersion(int year, int quarter, bool products);

class TDpoToBeSetListFrame : public TBeanListFrameOf<TDpoToBeSet>
{
public:
    TDpoToBeSetListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void AfterAdd() override;
    void AfterEdit() override;
    quint32 BalloonColumns() override { return 1u << 2; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    QString GetListMessage(int kind) override;

    void AddDpoPackageBtnClick() { CreateDocument(false); }
    void AddDpoProductBtnClick() { CreateDocument(true); }
    void CreateDocument(bool products);

    QPushButton *AddDpoPackageBtn = nullptr;
    QPushButton *AddDpoProductBtn = nullptr;
    // The document made last (the editor edits a copy of it).
    TDpoPtr Document;

private:
    void FetchAgain();
};
