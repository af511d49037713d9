#pragma once

// Panel 142: a KEO entry made from a metal receipt (kinds 6 and 2 of a form,
// a form of 2013 or a scrap document), shown as its document holds it. The
// entry is edited only through its document; "Drukuj..." prints the document.

#include "BaseKeoElementUnit.h"

class QLabel;
class QPushButton;

class TKeoElementFpom2Frame : public TBaseKeoElementFrame
{
public:
    TKeoElementFpom2Frame();
    void ShowBean(const TBeanPtr &bean) override;

    QPushButton *PrintBtn = nullptr;
    // A document with a contractor.
    QLabel *FDate = nullptr;
    QLabel *FNumber = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FValue = nullptr;
    QLabel *FContrahent = nullptr;
    QLabel *FSource = nullptr;
    QLabel *FWasteOrigin = nullptr;
    QLabel *FComment = nullptr;
    QLabel *FWarehouse = nullptr;
    QLabel *FProduct = nullptr;
    // A person-based form.
    QLabel *FPersonDate = nullptr;
    QLabel *FPersonMass = nullptr;
    QLabel *FPersonNumber = nullptr;
    QLabel *FSurname = nullptr;
    QLabel *FPesel = nullptr;
    QLabel *FDocumentNumber = nullptr;
    QLabel *FAddress = nullptr;
    QLabel *FCompanyData = nullptr;
    QLabel *FPersonSource = nullptr;
    QLabel *FPersonWasteOrigin = nullptr;

private:
    void Print();
    int m_fpomId = 0;
};
