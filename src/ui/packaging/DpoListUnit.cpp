/*
 * Lists the DPO/DPR documents of the current department and period, and starts new ones for
 * packaging or for products. An add button prepares a TDpo in m_newDocument with its kind and form
 * version already set; BeforeAdd hands that object on as SelectedBean, and OpenEditor picks the
 * editor panel from its version and the period's year. In 2014 and 2018 the year does not settle
 * the packaging form, so a chooser frame writes the version first and returns through its Continue
 * callback. The pager at the end puts this list beside the documents still to be issued.
 */
#include "DpoListUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DpoBFUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Quarters are stored from zero: 0 gives "I" and 3 gives "IV". A value outside 0 to 3 gives an
// empty text instead of reading past the array.
QString DpoQuarterText(int quarter)
{
    static const char *const numerals[] = {"I", "II", "III", "IV"};
    return quarter >= 0 && quarter < 4 ? QString::fromLatin1(numerals[quarter]) : QString();
}

QString DpoKindText(int type)
{
    return type == 0 ? QStringLiteral("opakowania") : type == 1 ? QStringLiteral("produkty") : QString();
}

} // namespace

// Returns -1 when the year alone does not decide and the user has to choose. Otherwise 2013 gives
// 0, 2016 gives 1 and 2019 gives 3. Version 2 does not come from here, as the product button sets
// it itself.
int DpoPackageFormVersion(int year)
{
    // Tested before the ranges, which would otherwise give 2014 version 0 and 2018 version 1
    // without asking.
    if (year == 2014 || year == 2018)
        return -1;
    if (year >= 2019)
        return 3;
    return year >= 2015 ? 1 : 0;
}

int DpoEditorPanel(int version, int year)
{
    switch (version) {
    case 0:
        return fnDpoFrame;
    case 1:
        return fnDpo15Frame;
    case 2:
        return fnDpo15ProdFrame;
    // Version 3, like any unknown value, is split by year: 2021 still opens fnDpo18Frame, 2022
    // opens fnDpoBdoFrame.
    default:
        return year <= 2021 ? fnDpo18Frame : fnDpoBdoFrame;
    }
}

// ================================================================ list

TDpoListFrame::TDpoListFrame()
{
    AddDpoPackageBtn = new QPushButton(QStringLiteral("Dodaj dla opakowań"), this);
    AddDpoProductBtn = new QPushButton(QStringLiteral("Dodaj dla produktów"), this);
    connect(AddDpoPackageBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddDpoPackageBtnClick(); }); });
    connect(AddDpoProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddDpoProductBtnClick(); }); });
    Delete = [](TDpo &document) { DpoBFInstance()->DeleteDpo(document.Id); };
}

// Gives 0 when no period is chosen, which the callers then treat like a year before 2015.
int TDpoListFrame::Year() const
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

void TDpoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista kart DPR/DPO w oddziale"));
    // The column order is relied on elsewhere: ResetFrame hides columns 1, 2 and 5 by index, and
    // the balloons belong to column 6, the contractor. Inserting or moving a column means changing
    // those numbers too.
    SetColumns({RowNumberColumn(),
                Date(QStringLiteral("Data"), 80, [](const TDpo &d) { return d.date; })
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Text(QStringLiteral("Kwartał"), 70, [](const TDpo &d) { return DpoQuarterText(d.quarter); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Numer DPR"), 100, [](const TDpo &d) { return d.dpr_number.text(); })
                    .Order(&CardNumberOrder),
                Text(QStringLiteral("Numer DPO"), 100, [](const TDpo &d) { return d.dpo_number.text(); })
                    .Order(&CardNumberOrder),
                Text(QStringLiteral("Rodzaj"), 80, [](const TDpo &d) { return DpoKindText(d.dpo_type); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Kontrahent"), 100,
                     [](const TDpo &d) { return d.contrahent ? d.contrahent->GetDisplayName() : QString(); })});
}

void TDpoListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    // Without a department or a period the list is emptied, so rows of an earlier context do not
    // stay.
    Beans = context.CurrentDepartment && context.CurrentPeriod
                ? DpoBFInstance()->ListDpos(*context.CurrentDepartment, *context.CurrentPeriod)
                : TDpoList();
}

void TDpoListFrame::ResetFrame()
{
    TBeanListFrameOf<TDpo>::ResetFrame();
    // Up to 2014 one form, without date, quarter and kind; products from 2015.
    const bool recent = Year() >= 2015;
    SetColumnWidth(1, recent ? 80 : 0);
    SetColumnWidth(2, recent ? 70 : 0);
    SetColumnWidth(5, recent ? 80 : 0);
    AddDpoPackageBtn->setText(recent ? QStringLiteral("Dodaj dla opakowań") : QStringLiteral("Dodaj"));
    AddDpoProductBtn->setVisible(recent);
    // Runs after the year-dependent changes above, because the button rows depend on the year as
    // well.
    PlaceButtons();
}

void TDpoListFrame::PlaceButtons()
{
    TBeanListFrameOf<TDpo>::PlaceButtons();
    // Covers a call that arrives before the constructor has created the add buttons.
    if (!AddDpoPackageBtn)
        return;
    AddBeanBtn->hide();
    const bool recent = Year() >= 2015;
    const int left = ButtonsLeft();
    const int width = std::max(EditBeanBtn->width(), AddDpoProductBtn->sizeHint().width());
    AddDpoPackageBtn->setGeometry(left, 60, width, EditBeanBtn->height());
    AddDpoProductBtn->setGeometry(left, 100, width, EditBeanBtn->height());
    // From 2015 the product button takes the row at 100, so edit and delete stand at 140 and 180.
    // Before that it is hidden and both move up one row.
    EditBeanBtn->setGeometry(left, recent ? 140 : 100, width, EditBeanBtn->height());
    DeleteBeanBtn->setGeometry(left, recent ? 180 : 140, width, DeleteBeanBtn->height());
}

// Pads the list with empty texts so that the contractor's text lands at the given index: column 6
// gives six empty entries and then the text. A null contractor leaves that entry empty too.
QStringList DpoContrahentBalloon(const TContrahent *contrahent, int column, bool title)
{
    QStringList texts(column);
    texts << (!contrahent ? QString() : title ? contrahent->GetDisplayName() : contrahent->GetDescription());
    return texts;
}

QStringList TDpoListFrame::GetBalloonTitles(const TBean &bean)
{
    return DpoContrahentBalloon(static_cast<const TDpo &>(bean).contrahent.get(), 6, true);
}

QStringList TDpoListFrame::GetBalloonTexts(const TBean &bean)
{
    return DpoContrahentBalloon(static_cast<const TDpo &>(bean).contrahent.get(), 6, false);
}

QString TDpoListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć dokument na liście");
    case 1: {
        const TDpoPtr document = Selected();
        QString number;
        // The DPO number is preferred; the DPR number stands in when the DPO one is empty.
        if (document)
            number = document->dpo_number.text().isEmpty() ? document->dpr_number.text() : document->dpo_number.text();
        return QStringLiteral("Czy na pewno usunąć DPO/DPR <sel>") + number + QStringLiteral("</sel>?");
    }
    default:
        return QStringLiteral("Dokument został usunięty");
    }
}

// Passes on the document an add button prepared, so its kind and version survive; a blank one is
// made only when none is pending.
void TDpoListFrame::BeforeAdd()
{
    SelectedBean = m_newDocument ? m_newDocument : std::make_shared<TDpo>();
}

void TDpoListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    if (!bean)
        return;
    // The panel is set before the base opens the editor, since it differs from document to
    // document.
    SetEditorPanel(DpoEditorPanel(static_cast<const TDpo &>(*bean).document_version, Year()));
    TBeanListFrameOf<TDpo>::OpenEditor(bean, replace);
}

void TDpoListFrame::AddDpoPackageBtnClick()
{
    m_newDocument = std::make_shared<TDpo>();
    m_newDocument->dpo_type = 0;
    SelectedBean = m_newDocument;
    const int version = DpoPackageFormVersion(Year());
    if (version >= 0) {
        m_newDocument->document_version = version;
        ContinueAdd();
        return;
    }
    MainServices().OpenChildFrame(Year() == 2014 ? fnDpoDocumentVersionFrame : fnDpoDocumentVersion2018Frame);
    auto *chooser = dynamic_cast<TDpoDocumentVersionFrame *>(MainServices().TopFrame());
    if (!chooser)
        return;
    // Set before the chooser is shown, so that its Next button can lead back to this list.
    chooser->Continue = [this] { ContinueAdd(); };
    chooser->ShowBean(m_newDocument);
}

void TDpoListFrame::ContinueAdd()
{
    // These must stay the same years for which DpoPackageFormVersion returns -1. Only then is the
    // chooser open on top; in another year this would close a different frame.
    if (Year() == 2014 || Year() == 2018)
        MainServices().CloseChildFrame();
    TBeanListFrameOf<TDpo>::AddBeanBtnClick();
    m_newDocument = nullptr;
}

void TDpoListFrame::AddDpoProductBtnClick()
{
    m_newDocument = std::make_shared<TDpo>();
    m_newDocument->dpo_type = 1;
    // Products have one form in every year, so no chooser is needed, even in 2018.
    m_newDocument->document_version = 2;
    m_newDocument->quarter = 0;
    TBeanListFrameOf<TDpo>::AddBeanBtnClick();
    m_newDocument = nullptr;
}

// ================================================================ form choosers

TDpoDocumentVersionFrame::TDpoDocumentVersionFrame(bool halfYears) : m_halfYears(halfYears)
{
    SetDirectSave(true);
    CaptionLabel->setText(halfYears ? QStringLiteral("Nowy dokument DPO/DPR") : QStringLiteral("Nowy dokument"));
    const QStringList items =
        halfYears ? QStringList{QStringLiteral("I lub II kwartał"), QStringLiteral("III lub IV kwartał")}
                  : QStringList{QStringLiteral("wzór obowiązujący do 2014 r."),
                                QStringLiteral("wzór obowiązujący od 2015 r.")};
    // NextBtnClick reads the answer by position: 0 is the earlier form, 1 the later.
    FVersion = NewRadioGroup(FieldsPanel, items, [] {});
    AddFieldRow(halfYears ? QStringLiteral("Dokument za:") : QStringLiteral("Rodzaj formularza"),
                RadioGroupBox(FVersion), false);
    if (!halfYears)
        RadioGroupBox(FVersion)->setToolTip(
            QStringLiteral("Według interpretacji Ministerstwa Środowiska dokument potwierdzający odzysk i recykling "
                           "za odpady przyjęte w IV kwartale należy składać na formularzu obowiązującym od 2015 r.\n"
                           "Przed wystawieniem dokumentu za powyższy okres należy skonsultować się z Urzędem "
                           "Marszałkowskim."));
    NextBtn = new QPushButton(QStringLiteral("Dalej..."), this);
    AddBottomButton(NextBtn);
    connect(NextBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { NextBtnClick(); }); });
    SaveBeanBtn->hide();
    CloseBeanBtn->setText(QStringLiteral("Wróć"));
    resize(420, 200);
}

void TDpoDocumentVersionFrame::UpdateButtonCaptions()
{
    // The base call comes first, so that the caption and the hidden save button set below prevail.
    TBeanEditFrameOf<TDpo>::UpdateButtonCaptions();
    CloseBeanBtn->setText(QStringLiteral("Wróć"));
    SaveBeanBtn->hide();
}

void TDpoDocumentVersionFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TDpo>::ShowBean(bean);
    SetRadioGroupValue(FVersion, 0);
    TitleLabel->clear();
}

void TDpoDocumentVersionFrame::NextBtnClick()
{
    const TDpoPtr document = Bean();
    // The choice goes to ListBean when there is one, otherwise to the frame's own bean.
    const TDpoPtr target = ListBean ? ListBean : document;
    if (!target)
        return;
    const bool second = RadioGroupValue(FVersion) == 1;
    if (m_halfYears) {
        // The second half of the year gives version 3 and quarter 2, shown as "III"; the first
        // half gives version 1 and quarter 0, shown as "I".
        target->document_version = second ? 3 : 1;
        target->quarter = second ? 2 : 0;
    } else {
        target->document_version = second ? 1 : 0;
    }
    // Comes last, because ContinueAdd closes this frame and the editor panel depends on the
    // version written above.
    if (Continue)
        Continue();
}

// ================================================================ pager

TDpoListMenuFrame::TDpoListMenuFrame()
{
    AddMenuPage(QStringLiteral("Wystawione"), fnDpoListFrame);
    AddMenuPage(QStringLiteral("Do wystawienia"), fnDpoToBeSetListFrame);
}

// Also resets the page currently shown, which no tab change would do here.
void TDpoListMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    MenuPagerChange(MenuPager->currentIndex());
}

void TDpoListMenuFrame::MenuPagerChange(int index)
{
    // An index without a frame is ignored.
    if (TBaseFrame *frame = PageFrame(index))
        frame->ResetFrame();
}
