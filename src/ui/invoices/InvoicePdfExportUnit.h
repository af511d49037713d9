#pragma once

// Child panels 256 and 347: every invoice of a kind of the company and
// period with a box each; the ticked ones are printed, or saved each into a
// PDF file of its own, with the options of panel 340.

#include "BeanListUnit.h"
#include "BeansInvoices.h"
#include "KeoPdfExportUnit.h"

class TInvoicePdfExportFrame : public TBeanListFrameOf<TInvoice>, public TCardSelectionButtons
{
public:
    explicit TInvoicePdfExportFrame(int kind);
    // The folder chosen last, kept while the program runs.
    static QString LastFolder;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void AdjustWidth() override;
    void EditBeanBtnClick() override {}
    void BeanGridDblClickCell(int, int) override {}

    // "Drukuj...".
    void PrintAllBtnClick();
    // "Zapisz jako pliki PDF".
    void SaveAllBtnClick();

private:
    bool RefusedWithoutTicks() const;
    const int m_kind;
};

// The VAT invoices (panel 256).
class TInvoiceVatPDFExportFrame : public TInvoicePdfExportFrame
{
public:
    TInvoiceVatPDFExportFrame() : TInvoicePdfExportFrame(0) {}
};

// The margin invoices (panel 347).
class TInvoiceMarginPDFExportFrame : public TInvoicePdfExportFrame
{
public:
    TInvoiceMarginPDFExportFrame() : TInvoicePdfExportFrame(1) {}
};
