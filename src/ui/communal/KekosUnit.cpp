#include "KekosUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DecisionUnit.h"
#include "FrameNumbers.h"
#include "KekosPrintUnit.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SludgeRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The waste code of a new card (sewage sludge, by its catalogue id).
constexpr int kSludgeWasteCodeId = 3952;

int KekosPeriodYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

} // namespace

TKekosListFrame::TKekosListFrame()
{
    SetEditorPanel(fnKekosFrame);
    SetRowRange(5, 10);
    Delete = [](TKekos &card) { ConnectedDao().DeleteKekos(card); };
    PrintKekosBtn = new QPushButton(QStringLiteral("Drukuj"), MainPanel);
    SetTag(PrintKekosBtn, 1);
    connect(PrintKekosBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintKekosBtnClick(); }); });
}

void TKekosListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKekos>::PlaceButtons();
    PrintKekosBtn->setGeometry(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10, DeleteBeanBtn->width(),
                               DeleteBeanBtn->height());
}

void TKekosListFrame::PrintKekosBtnClick()
{
    const TBeanPtr card = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    PrintKekosCardId() = card->Id;
    MainServices().OpenChildFrame(fnPrintKekosFrame);
}

void TKekosListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Karty ewidencji KOŚ"));
    SetColumns({RowNumberColumn(), Text("Numer", 179, [](const TKekos &card) { return card.number.text(); })});
}

void TKekosListFrame::FetchBeans()
{
    ReloadCachedList(clkKekosCards);
    Beans = CachedList<TKekos>(clkKekosCards);
}

bool TKekosListFrame::CanAdd()
{
    if (KekosCardAllowed(KekosPeriodYear()))
        return true;
    MainServices().ShowInfo(QStringLiteral("Karty ewidencji KOŚ można zakładać od 2011 roku"));
    return false;
}

void TKekosListFrame::BeforeAdd()
{
    auto card = std::make_shared<TKekos>();
    card->department = WorkingContext().CurrentDepartment;
    card->period = WorkingContext().CurrentPeriod;
    card->wastecode = CachedWasteCode(kSludgeWasteCodeId);
    card->salmonella = 1;
    card->waste_form = 0;
    SelectedBean = card;
}

void TKekosListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // The editor shows the whole card.
    if (bean && bean->Id > 0)
        ConnectedDao().GetKekos(std::static_pointer_cast<TKekos>(bean));
    TBeanListFrameOf<TKekos>::OpenEditor(bean, replace);
}

QString TKekosListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę KOŚ na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kartę KOŚ <sel>") +
               (SelectedBean ? Selected()->number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Karta została usunięta");
    }
}

TKekosFrame::TKekosFrame()
{
    resize(900, 600);
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Karta ewidencji KOŚ"));
    SavedMessage = QStringLiteral("Dane zostały zapisane");
    NumberingKind = 4;
    Store = [](TKekos &card) {
        card.number = card.number.text().trimmed();
        const auto stored = std::make_shared<TKekos>(card);
        ConnectedDao().SaveKekos(stored);
        card = *stored;
    };
    FNumber = AddTextField(QStringLiteral("Numer karty"), &TKekos::number);
    FNumber->setMaxLength(30);
    NumberEdit = FNumber;
    FTreatmentType = AddMemoField(QStringLiteral("Rodzaj obróbki"), &TKekos::treatment_type);
    Treatment2015GB = BeginGroup(QStringLiteral("Rodzaj obróbki"));
    BeginColumns();
    AddFlagField(QStringLiteral("fermentacja"), &TKekos::treatment_fermentation);
    AddFlagField(QStringLiteral("suszenie"), &TKekos::treatment_drying);
    NextColumn();
    AddFlagField(QStringLiteral("odwodnienie"), &TKekos::treatment_dehydration);
    AddFlagField(QStringLiteral("kompostowanie"), &TKekos::treatment_composting);
    NextColumn();
    AddFlagField(QStringLiteral("higienizacja"), &TKekos::treatment_hygienisation);
    AddFlagField(QStringLiteral("inne"), &TKekos::treatment_other);
    EndGroup(); // the columns
    EndGroup();

    BeginGroup(QStringLiteral("Skład i właściwości"));
    BeginColumns();
    AddNumberField(QStringLiteral("Odczyn pH"), &TKekos::ph, 2)->setRange(0, 14);
    AddNumberField(QStringLiteral("Zawartość suchej masy (s.m.) [%]"), &TKekos::dry_mass, 2)->setRange(0, 100);
    AddIntegerField(QStringLiteral("Łączna liczba żywych jaj pasożytów"), &TKekos::parasites);
    NextColumn();
    FSalmonella = AddRadioField(QStringLiteral("Salmonella"), &TKekos::salmonella,
                                {QStringLiteral("wyizolowano"), QStringLiteral("nie wyizolowano")});
    FWasteForm = AddRadioField(QStringLiteral("Postać osadów"), &TKekos::waste_form,
                               {QStringLiteral("płynna"), QStringLiteral("ziemista"), QStringLiteral("mazista")});
    LayOutChoicesOnOneLine(FSalmonella);
    LayOutChoicesOnOneLine(FWasteForm);
    EndGroup(); // the columns
    EndGroup();

    const struct
    {
        const char *caption;
        double TKekos::*member;
    } metals[] = {{"Kadm", &TKekos::cadmium}, {"Chrom", &TKekos::chrome}, {"Miedź", &TKekos::copper},
                  {"Ołów", &TKekos::lead},    {"Rtęć", &TKekos::mercury}, {"Nikiel", &TKekos::nickel},
                  {"Cynk", &TKekos::zinc}},
      contents[] = {{"substancji organicznych", &TKekos::organic_substances},
                    {"azotu ogólnego", &TKekos::nitrogen_generic},
                    {"w tym azotu amonowego", &TKekos::nitrogen_ammonium},
                    {"fosforu ogólnego", &TKekos::phosphorus_generic},
                    {"wapnia", &TKekos::calcium},
                    {"magnezu", &TKekos::magnesium}};
    BeginGroup(QStringLiteral("Zawartość metali ciężkich [mg / kg s.m.]"));
    BeginColumns();
    int placed = 0;
    for (const auto &metal : metals) {
        if (placed++ == 4)
            NextColumn();
        AddNumberField(QString::fromUtf8(metal.caption), metal.member, 3)->setRange(0, 1000000);
    }
    EndGroup(); // the columns
    EndGroup();
    BeginGroup(QStringLiteral("Zawartość [% s.m.]"));
    BeginColumns();
    placed = 0;
    for (const auto &content : contents) {
        if (placed++ == 3)
            NextColumn();
        AddNumberField(QString::fromUtf8(content.caption), content.member, 3)->setRange(0, 100);
    }
    EndGroup(); // the columns
    EndGroup();

    CountAveragesBtn = new QPushButton(QStringLiteral("Oblicz średnią z badań"), this);
    AddBottomButton(CountAveragesBtn);
    connect(CountAveragesBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CountAveragesBtnClick(); }); });
    PrintKekosBtn = new QPushButton(QStringLiteral("Drukuj"), this);
    AddBottomButton(PrintKekosBtn);
    connect(PrintKekosBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintKekosBtnClick(); }); });

    AddRule(
        FSalmonella->buttons().first(), [this] { return FSalmonella->checkedId() >= 0; },
        QStringLiteral("Należy zaznaczyć, czy wyizolowano bakterie z rodzaju Salmonella"));
    AddRule(
        FWasteForm->buttons().first(), [this] { return FWasteForm->checkedId() >= 0; },
        QStringLiteral("Należy zaznaczyć postać osadów ściekowych"));
    // Compared trimmed, as the number is stored.
    AddRule(
        FNumber,
        [this] {
            ReloadCachedList(clkKekosCards);
            return !KekosNumberTaken(CachedList<TKekos>(clkKekosCards), Bean()->Id, FNumber->text());
        },
        QStringLiteral("Podany numer karty już został wykorzystany"));
    // A new card with an empty number is numbered at the save.
    AddRule(
        FNumber,
        [this] { return !FNumber->text().trimmed().isEmpty() || (Bean()->Id == 0 && FNumber->text().isEmpty()); },
        QStringLiteral("Należy wprowadzić numer karty"));
}

void TKekosFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKekos>::ShowBean(bean);
    TitleLabel->setText(bean && bean->Id > 0 ? Bean()->number.text() : QStringLiteral("Nowa karta"));
    FNumber->setPlaceholderText(bean && bean->Id == 0 ? QStringLiteral("{automatyczne}") : QString());
    // The kinds of treatment are ticked from 2015 and described before.
    const bool from2015 = KekosPeriodYear() >= 2015;
    SetFieldVisible(FTreatmentType, !from2015);
    Treatment2015GB->setVisible(from2015);
}

void TKekosFrame::CountAveragesBtnClick()
{
    TKekos shown(*Bean());
    StoreFields(shown);
    if (!AverageKekosProbes(Bean()->probes, shown)) {
        MainServices().ShowInfo(QStringLiteral("Dla tej karty nie ma wprowadzonych badań."));
        return;
    }
    ShowFields(shown);
    CheckModified();
}

void TKekosFrame::PrintKekosBtnClick()
{
    PrintKekosCardId() = Bean() ? Bean()->Id : 0;
    MainServices().OpenChildFrame(fnPrintKekosFrame);
}

TWasteCodePtr TKekosFrame::NumberingWasteCode() const
{
    return Bean() ? Bean()->wastecode : nullptr;
}
