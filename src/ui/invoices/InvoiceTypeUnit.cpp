#include "InvoiceTypeUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "VatChoiceUnit.h"

#include <QComboBox>

// ================================================================ the list

TInvoiceTypeListFrame::TInvoiceTypeListFrame()
{
    SetEditorPanel(fnInvoiceTypeFrame);
    Delete = [this](TInvoiceType &article) {
        ConnectedDao().DeleteInvoiceArticle(article.Id);
        RemoveListBean(SelectedBean);
    };
}

void TInvoiceTypeListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista usług"));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Text(QStringLiteral("Nazwa"), 179, [](const TInvoiceType &article) { return article.name.text(); }),
         Text(QStringLiteral("Jednostka"), 80, [](const TInvoiceType &article) { return article.unit_name.text(); }),
         Number(QStringLiteral("Cena"), 80, 2, [](const TInvoiceType &article) { return article.unit_price; }),
         Text(QStringLiteral("Stawka VAT"), 90, [](const TInvoiceType &article) {
             return article.vat_rate ? article.vat_rate->description : QString();
         })});
}

void TInvoiceTypeListFrame::FetchBeans()
{
    ReloadCachedList(clkVatRates);
    ReloadCachedList(clkInvoiceArticles);
    Beans = CachedList<TInvoiceType>(clkInvoiceArticles);
}

void TInvoiceTypeListFrame::BeforeAdd()
{
    auto article = std::make_shared<TInvoiceType>();
    article->price_type = Settings().InvoicePriceType;
    article->vat_rate = FirstVatRate();
    SelectedBean = article;
}

QString TInvoiceTypeListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć usługę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć usługę <sel>") + (Selected() ? Selected()->name.text() : QString()) +
               QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Usługa została usunięta");
    }
}

// ================================================================ an article

TInvoiceTypeFrame::TInvoiceTypeFrame()
{
    SetDirectSave(true);
    SavedMessage = QStringLiteral("Dane usługi zostały zapisane");
    CaptionLabel->setText(QStringLiteral("Dane usługi"));
    FName = AddTextField(QStringLiteral("Nazwa"), &TInvoiceType::name);
    FArticleName = AddTextField(QStringLiteral("Nazwa towaru lub usługi"), &TInvoiceType::article_name);
    AddTextField(QStringLiteral("PKWiU"), &TInvoiceType::pkwiu);
    AddTextField(QStringLiteral("Jednostka"), &TInvoiceType::unit_name);
    FUnitPrice = AddNumberField(QStringLiteral("Cena"), &TInvoiceType::unit_price, 2);
    FUnitPrice->setMinimum(0);
    FPriceType = AddRadioField(QStringLiteral("Rodzaj ceny"), &TInvoiceType::price_type,
                               {QStringLiteral("netto"), QStringLiteral("brutto")});
    Vat = AddVatChoice(*this, QStringLiteral("Opis VAT"));
    Vat->TakeOnlyReason = true;
    FVatRate = Vat->RateCombo;
    FVatEx = Vat->ExCombo;
    FGtu = Vat->GtuCombo;
    resize(600, 420);
}

void TInvoiceTypeFrame::ResetFrame()
{
    TBeanEditFrameOf<TInvoiceType>::ResetFrame();
    Vat->Fill();
}

void TInvoiceTypeFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TInvoiceType>::ShowBean(bean);
    if (const auto article = Bean())
        TitleLabel->setText(article->Id > 0 ? article->name.text() : QStringLiteral("Nowa usługa"));
}

bool TInvoiceTypeFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (TextEditText(FName).isEmpty())
        return refuse(QStringLiteral("Należy podać nazwę usługi"));
    if (TextEditText(FArticleName).isEmpty())
        return refuse(QStringLiteral("Musisz wprowadzić nazwę towaru"));
    if (!Vat->RateChosen())
        return refuse(QStringLiteral("Należy wybrać stawkę VAT"));
    return true;
}

void TInvoiceTypeFrame::SaveBean()
{
    Store = [](TInvoiceType &article) {
        article.company = WorkingContext().CurrentCompany;
        article.period = WorkingContext().CurrentPeriod;
        auto stored = std::make_shared<TInvoiceType>(article);
        ConnectedDao().StoreInvoiceArticle(stored);
        article.Id = stored->Id;
    };
    TBeanEditFrameOf<TInvoiceType>::SaveBean();
}
