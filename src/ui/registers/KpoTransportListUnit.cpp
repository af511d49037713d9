/*
 * Lists the transfer cards on which the department is the carrier, deletes them and starts new
 * ones from a chosen waste code. The base class supplies the columns and balloon texts, which the
 * export panel uses too. The cards stand in the cached list clkCarrierKpos: fetching reloads it,
 * while deleting and adding change it by hand, because the export panel reads that cache without a
 * reload. A new card travels from the code chooser through a callback into the editor, and the
 * list takes it up in AfterAdd.
 */
#include "KpoTransportListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "KpoListParts.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QPushButton>

namespace {

// A card may lack its sender or receiver, so the pointer is tested before the name is read.
QString PartyName(const TContrahentPtr &party)
{
    return party ? party->short_name.text() : QStringLiteral("Brak");
}

} // namespace

// ================================================================ the columns both lists share

void TKpoTransportListBase::SetCardColumns(int codeWidth, const QString &massCaption, int massWidth)
{
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 30);
    number.Alignment = Qt::AlignCenter;
    const TColumnConfig date = KpoDateColumn(84);
    // The export panel switches this from-to filter off again after the columns are set.
    TColumnConfig mass = Number(massCaption, massWidth, 4, [](const TKpo &card) {
                             return card.mass;
                         }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; });
    // The order is relied on elsewhere: BalloonColumns names columns 3, 5 and 6 (code, sender,
    // receiver), and the export panel drops the filters from column 2 onward. Moving a column
    // means changing both.
    SetColumns({number, date, Text(QStringLiteral("Numer"), 95, [](const TKpo &card) { return card.number.text(); }),
                Text(QStringLiteral("Kod odpadu"), codeWidth,
                     [](const TKpo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
                mass,
                Text(QStringLiteral("Kontrah. od"), 100, [](const TKpo &card) { return PartyName(card.producer); }),
                Text(QStringLiteral("Kontrah. do"), 99, [](const TKpo &card) { return PartyName(card.receiver); })});
}

// The entries start at the date column, leaving out the row number, so an entry's index is its
// column less one: the waste code is column 3 and entry 2, the receiver column 6 and entry 5.
// GetBalloonTexts keeps the same six places.
QStringList TKpoTransportListBase::GetBalloonTitles(const TBean &bean)
{
    const auto &card = static_cast<const TKpo &>(bean);
    const auto name = [](const TBean *party) { return party ? party->GetDisplayName() : QString(); };
    return {QString(),
            QString(),
            name(card.wastecode.get()),
            QString(),
            name(card.producer.get()),
            name(card.receiver.get())};
}

QStringList TKpoTransportListBase::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TKpo &>(bean);
    const auto description = [](const TBean *party) { return party ? party->GetDescription() : QString(); };
    return {QString(),
            QString(),
            description(card.wastecode.get()),
            QString(),
            description(card.producer.get()),
            description(card.receiver.get())};
}

// ================================================================ panel 14

TKpoTransportListFrame::TKpoTransportListFrame(QWidget *parent) : TKpoTransportListBase(parent)
{
    SetEditorPanel(fnKpoTransportFrame);
    KpoPrintAllBtn = new QPushButton(QStringLiteral("Drukuj wszystkie..."), MainPanel);
    SetTag(KpoPrintAllBtn, 1);
    KpoPrintAllBtn->resize(130, 30);
    connect(KpoPrintAllBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { KpoPrintAllBtnClick(); }); });
    // The stored card goes first, so an exception there leaves the cached one in place. The cache
    // is then searched by id, and the export panel no longer offers the card.
    Delete = [](TKpo &card) {
        DataDao()->DeleteKpo(card.Id);
        std::erase_if(CachedList<TKpo>(clkCarrierKpos), [&card](const TKpoPtr &held) { return held->Id == card.Id; });
    };
}

void TKpoTransportListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Transport odpadów"));
    SetCardColumns(90, QStringLiteral("Masa [Mg]"), 90);
}

void TKpoTransportListFrame::FetchBeans()
{
    ReloadCachedList(clkCarrierKpos);
    // Beans gets the same card objects as the cache, not copies of them.
    Beans = CachedList<TKpo>(clkCarrierKpos);
}

void TKpoTransportListFrame::PlaceButtons()
{
    // The base class places its buttons first, because the print button is set 10 pixels below the
    // delete button's final position.
    TKpoTransportListBase::PlaceButtons();
    KpoPrintAllBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

QString TKpoTransportListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć KPO na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć KPO ") +
               WrapInSelTag(Selected() ? Selected()->number.text() : QString()) + QStringLiteral("?");
    case 2:
        return QStringLiteral("KPO została usunięta");
    default:
        return {};
    }
}

void TKpoTransportListFrame::AddBeanBtnClick()
{
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    ExcludedWasteCodes().clear();
    // The chooser answers later through this callback, so AddBeanBtnClick returns before any code
    // is known.
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { NewCardForCode(); }); };
}

void TKpoTransportListFrame::NewCardForCode()
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group starts no card: the chooser stays.
    if (!code || code->level < 2)
        return;
    const TWorkingContext &context = WorkingContext();
    auto card = std::make_shared<TKpo>();
    // Without a working period the card starts at the present moment; otherwise the default date
    // is derived from the period and semester.
    card->date = context.CurrentPeriod
                     ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                     : QDateTime::currentDateTime();
    // Equal dates meet the editor's rule that the signature date may not precede the transfer
    // date.
    card->signature_date = card->date;
    card->month = MonthNameOfDate(card->date.date());
    card->wastecode = code;
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->kpo_type = 2;
    // AfterAdd takes the card from SelectedBean, so it is put there before the editor opens.
    SelectedBean = card;
    OpenEditor(card, true);
}

void TKpoTransportListFrame::AfterAdd()
{
    TKpoTransportListBase::AfterAdd();
    // The print selection shows the cached list.
    TKpoList &cached = CachedList<TKpo>(clkCarrierKpos);
    // The id is looked up first so that a card already in the cache is not listed twice.
    if (SelectedBean && IndexOfBeanId(cached, SelectedBean->Id) < 0)
        cached.push_back(std::static_pointer_cast<TKpo>(SelectedBean));
}

void TKpoTransportListFrame::KpoPrintAllBtnClick()
{
    MainServices().OpenChildFrame(fnKpoTransportPDFExportFrame);
}
