/*
 * Lists, edits, deletes and copies forward the articles from which invoice lines are filled. The
 * list frame works in two placements: as a full list it deletes articles and copies those of the
 * preceding period, as a chooser it hands the picked article to a routine its opener registered
 * beforehand. That routine sits in one static slot, so a new opener replaces the former one. A new
 * article gets its defaults in BeforeAdd, and the editor's SaveBean stamps the working company and
 * period on it and takes the stored id back.
 */
#include "InvoiceTypeUnit.h"

#include "AmountInWordsUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "ThemeUtils.h"
#include "VatChoiceUnit.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// The static is returned by reference, so the opener writes and the choose button reads the same
// slot. A routine stays in it until the next opening replaces it.
std::function<void(const TInvoiceTypePtr &)> &ArticleChosen()
{
    static std::function<void(const TInvoiceTypePtr &)> routine;
    return routine;
}

// The name of the period before the current one; empty without a current period.
QString PreviousPeriodName()
{
    // Period names are read as years: "2024" gives "2023". A name that is not a number reads as 0
    // and gives "-1".
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? QString::number(period->period_name.text().toInt() - 1) : QString();
}

} // namespace

void OpenInvoiceArticleChooser(std::function<void(const TInvoiceTypePtr &)> take)
{
    // Set before the frame opens, because ChoseBtnClick finds its receiver only through this slot.
    ArticleChosen() = std::move(take);
    MainServices().OpenChildFrame(fnInvoiceTypeListFrame);
}

// ================================================================ the list

TInvoiceTypeListFrame::TInvoiceTypeListFrame()
{
    SetEditorPanel(fnInvoiceTypeFrame);
    SetChooserExtraHeight(45);
    // The database row goes first: if that call throws, the article stays in the list as well.
    Delete = [this](TInvoiceType &article) {
        ConnectedDao().DeleteInvoiceArticle(article.Id);
        RemoveListBean(SelectedBean);
    };
    ChoseBtn = NewChooseButton([this] { ChoseBtnClick(); });
    BackBtn = NewBackButton();
    MoveInvoiceFromLastPeriodBtn = new QPushButton(MainPanel);
    MoveInvoiceFromLastPeriodBtn->setObjectName(QStringLiteral("MoveInvoiceFromLastPeriodBtn"));
    SetTag(MoveInvoiceFromLastPeriodBtn, 1);
    MoveInvoiceFromLastPeriodBtn->resize(130, 30);
    connect(MoveInvoiceFromLastPeriodBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { MoveInvoiceFromLastPeriodBtnClick(); }); });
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
             // An article may have no rate; its cell then stays empty.
             return article.vat_rate ? article.vat_rate->description : QString();
         })});
}

void TInvoiceTypeListFrame::FetchBeans()
{
    // The cached lists are reloaded before Beans takes the articles, so a reset shows what is
    // stored now.
    ReloadCachedList(clkVatRates);
    ReloadCachedList(clkInvoiceArticles);
    Beans = CachedList<TInvoiceType>(clkInvoiceArticles);
}

void TInvoiceTypeListFrame::ResetFrame()
{
    // Choosing and going back belong to the chooser, deleting to the full list.
    const bool chooser = IsChooserPlacement();
    ChoseBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    DeleteBeanBtn->setVisible(!chooser);
    ApplyGlowButtonTheme(ChoseBtn, 1);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    MoveInvoiceFromLastPeriodBtn->setText(QStringLiteral("Przenieś z roku ") + PreviousPeriodName());
    // The chooser's narrow panel has no room for it; copying is the list's own work.
    MoveInvoiceFromLastPeriodBtn->setVisible(!chooser && period &&
                                             period->period_name.text() != QStringLiteral("2008"));
    TBeanListFrameOf<TInvoiceType>::ResetFrame();
    PlaceButtons();
}

void TInvoiceTypeListFrame::PlaceButtons()
{
    TBeanListFrameOf<TInvoiceType>::PlaceButtons();
    // ChoseBtn is null until the constructor makes it. A placement asked for earlier has no
    // buttons of this class to move.
    if (!ChoseBtn)
        return;
    const int left = ButtonsLeft();
    const bool chooser = IsChooserPlacement();
    // In the chooser the choose button takes the top place and pushes "add" to 100 and "edit" to
    // 140. That is also the place of "delete", which ResetFrame hides in a chooser, so the two
    // never show together.
    ChoseBtn->move(left, 60);
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    DeleteBeanBtn->move(left, 140);
    MoveInvoiceFromLastPeriodBtn->move(left, 200);
    BackBtn->move(left, height() - 45);
}

void TInvoiceTypeListFrame::BeanGridDblClickCell(int row, int column)
{
    // A double click picks the article in a chooser; in the full list it keeps the base behaviour.
    if (IsChooserPlacement())
        ChoseBtnClick();
    else
        TBeanListFrameOf<TInvoiceType>::BeanGridDblClickCell(row, column);
}

void TInvoiceTypeListFrame::ChoseBtnClick()
{
    // Row 0 counts as no selection. The article is then looked up by id, so one no longer in the
    // list also ends in the message.
    const TBeanPtr bean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // The routine is copied out of the slot first. It may itself open another chooser, which
    // overwrites the slot while the copy is still running.
    const std::function<void(const TInvoiceTypePtr &)> take = ArticleChosen();
    MainServices().CloseChildFrame();
    if (take)
        take(std::static_pointer_cast<TInvoiceType>(bean));
}

void TInvoiceTypeListFrame::MoveInvoiceFromLastPeriodBtnClick()
{
    if (MainServices().AskYesNo(QStringLiteral("Przenieść usługi z poprzedniego okresu rozliczeniowego?")) != mrYes)
        return;
    const TWorkingContext &context = WorkingContext();
    const TPeriodPtr previous = ConnectedDao().GetPeriodByName(PreviousPeriodName());
    TInvoiceTypeList articles;
    // Without a stored previous period the article list stays empty, and the closing message
    // reports 0 copied.
    if (previous && previous->Id > 0)
        ConnectedDao().ListInvoiceArticles(context.CurrentCompany, previous, articles);
    int copied = 0;
    // A failing write stops the copy at that article; those copied before it stay and are shown.
    try {
        for (const TInvoiceTypePtr &article : articles) {
            // The copy takes over every field, so those tying it to the old period are replaced:
            // Id 0 makes it a new article and leaves the original as it was.
            auto copy = std::make_shared<TInvoiceType>(*article);
            copy->Id = 0;
            copy->company = context.CurrentCompany;
            copy->period = context.CurrentPeriod;
            ConnectedDao().StoreInvoiceArticle(copy);
            // Reached only when the store did not throw, so the cached list and the count hold
            // stored copies only.
            AppendBean(CachedList<TInvoiceType>(clkInvoiceArticles), copy);
            ++copied;
        }
    } catch (...) {
        ResetFrame();
        throw;
    }
    ResetFrame();
    MainServices().ShowInfo(
        QStringLiteral("Przeniesiono %1 ").arg(copied) +
        PluralForm(QStringLiteral("usługę"), QStringLiteral("usługi"), QStringLiteral("usług"), copied));
}

void TInvoiceTypeListFrame::BeforeAdd()
{
    // The company and the period are not set here; the editor's save fills them in. The rate is
    // preset to the first one, so the new article starts with a valid choice.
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
    // The three combos are made by the VAT choice. The frame's own pointers are second names for
    // the same controls.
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
    // Shows the message and returns false, so each check below ends validation at the first fault
    // found.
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
    // Set before the base SaveBean, which gets its storing step through Store. The data layer is
    // handed a shared copy, while the routine receives a reference; the id is therefore carried
    // back by hand, and without it the article would still count as new.
    Store = [](TInvoiceType &article) {
        article.company = WorkingContext().CurrentCompany;
        article.period = WorkingContext().CurrentPeriod;
        auto stored = std::make_shared<TInvoiceType>(article);
        ConnectedDao().StoreInvoiceArticle(stored);
        article.Id = stored->Id;
    };
    TBeanEditFrameOf<TInvoiceType>::SaveBean();
}
