/*
 * Shows one waste report as a header page with three section pages, and saves it either here only
 * or in BDO and then here. ShowBean fills the controls, ValidateInput checks them, and SaveBean
 * works on a copy that Adopt writes back into the editor and the list once storing has succeeded.
 * Whether a report has an administration separates a made one from a new one: it locks the
 * voivodship, ends HasChanges and skips most input checks. Section frames are made on the first
 * visit to their page, given the report and reloaded on every visit, and docked again when the
 * panel is resized.
 */
#include "BdoWasteReportUnit.h"

#include "BdoApiWasteReportBFUnit.h"
#include "BdoRestBaseUnit.h"
#include "BdoWasteReportSectionUnit.h"
#include "BeanListUnit.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ServicesDao.h"
#include "WasteReportBFUnit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Indexed by TPage, so the order must follow that enum. Entry 0 belongs to the header page, for
// which MenuPagerChange returns before it reads the table.
const int kSectionPanels[] = {0, fnBdoWasteReportSectionIListFrame, fnBdoWasteReportSectionXIListFrame,
                              fnBdoWasteReportSectionXIIListFrame};

// The receiving office of a voivodship: the marshal's office (type 3).
TAddressPtr OfficeOfVoivodship(const TVoivodship &voivodship)
{
    TAddressList offices;
    ConnectedDao().GetAddressList(offices);
    // The first match in list order wins. An office without a voivodship is skipped before its Id
    // is read, and a null result becomes an error in SaveBean.
    for (const TAddressPtr &office : offices)
        if (office->type == 3 && office->voivodship && office->voivodship->Id == voivodship.Id)
            return office;
    return nullptr;
}

int VoivodshipIdOf(const TBdoWasteReport &report)
{
    // 0 stands for a report without an administration, so in ValidateInput such a report matches
    // no voivodship with a real Id.
    return report.administration ? IdOf(report.administration->voivodship) : 0;
}

// What BDO's answer to a new report tells the user; empty for nothing.
QString CreateFailureText(const TBdoResponse &response)
{
    switch (response.Status) {
    case bsNoToken:
        return QStringLiteral("Należy uzupełnić dane dostępowe API i zsynchronizować firmę: ");
    // A timeout leaves the outcome open: SaveBean throws before it stores anything, so the report
    // may exist in BDO but not here, and the text sends the user to fetch it.
    case bsTimeOut:
        return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br> Raport najprawdopodobniej został "
                              "utworzony w BDO, proszę przejść do listy raportów i pobrać z BDO.");
    case bsBadRequest:
        return QStringLiteral("Niepoprawne żądanie wysłane do BDO: ") + response.Message;
    case bsForbidden:
        return QStringLiteral("Błąd uprawnień w BDO. Sprawdź poprawność kluczy API");
    case bsFailed:
        return QStringLiteral("Wystąpił błąd: ") + response.Message;
    default:
        // Not sent (what the report lacks), or BDO's own reason.
        return response.Message;
    }
}

} // namespace

TBdoWasteReportFrame::TBdoWasteReportFrame()
{
    SetDirectSave(true);
    // The report is worked on after it was made: its sections follow.
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Sprawozdanie o odpadach"));
    AddPage(QStringLiteral("Nagłówek"));
    FNumber = AddLabelField(QStringLiteral("Numer"), [](const TBdoWasteReport &r) { return r.number; });
    FBdoId = AddLabelField(QStringLiteral("BDO ID"), [](const TBdoWasteReport &r) { return r.bdo_id; });
    FStatus = AddLabelField(QStringLiteral("Status"),
                            [](const TBdoWasteReport &r) { return WasteReportStateCaption(r.status); });
    FVoivodship = new QComboBox(FieldsPanel);
    FVoivodship->setObjectName(QStringLiteral("FVoivodship"));
    FVoivodship->setFixedWidth(260);
    AddFieldRow(QStringLiteral("Województwo"), FVoivodship, false);
    // QComboBox emits activated only for a choice made by the user, so filling the combo in
    // ShowBean does not count as a modification.
    connect(FVoivodship, &QComboBox::activated, this, [this] { CheckModified(); });
    FEmail = AddTextField(QStringLiteral("E-mail"), &TBdoWasteReport::email);
    FPhone = AddTextField(QStringLiteral("Telefon"), &TBdoWasteReport::phone);
    for (QLineEdit *edit : {FEmail, FPhone})
        edit->setFixedWidth(260);
    PrintBtn = new QPushButton(QStringLiteral("Wydruk"), FieldsPanel);
    SetTag(PrintBtn, 1);
    PrintBtn->setFixedSize(100, 30);
    FieldsLayout->addRow(QString(), PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });

    // These pages stay empty until MenuPagerChange puts a frame on them. Their order must match
    // TPage, because the tab index also selects the entry in m_sections and kSectionPanels.
    for (const QString &caption :
         {QStringLiteral("Dział 1."), QStringLiteral("Dział 11."), QStringLiteral("Dział 12.")})
        Pager->addTab(new QWidget(Pager), caption);
    connect(Pager, &QTabWidget::currentChanged, this, [this](int index) {
        if (Initialized)
            RunButtonHandler([this, index] { MenuPagerChange(index); });
    });

    SaveBeanBtn->setFixedSize(130, 30);
    SaveMenuBtn = AttachDropDownArrow(SaveBeanBtn);
    SaveLocalMenu = SaveMenuBtn->menu()->addAction(QStringLiteral("Zapisz lokalnie"));
    connect(SaveLocalMenu, &QAction::triggered, this, [this] { RunButtonHandler([this] { SaveLocalBtnClick(); }); });
}

TBaseFrame *TBdoWasteReportFrame::SectionFrame(int page) const
{
    // The range check keeps the array access valid. The QPointer also gives nullptr once the frame
    // it pointed to has been destroyed.
    return page > HeaderPage && page < PageCount ? m_sections[std::size_t(page)].data() : nullptr;
}

void TBdoWasteReportFrame::UpdateButtonCaptions()
{
    TBeanEditFrameOf<TBdoWasteReport>::UpdateButtonCaptions();
    // Set after the base class has run, so that this caption is the one that remains.
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
    PlaceDropDownArrow(SaveMenuBtn);
}

void TBdoWasteReportFrame::ShowBean(const TBeanPtr &bean)
{
    {
        const QSignalBlocker blocker(Pager);
        Pager->setCurrentIndex(HeaderPage);
    }
    TBeanEditFrameOf<TBdoWasteReport>::ShowBean(bean);
    if (!bean)
        return;
    TBdoWasteReport &report = *Bean();
    QStringList voivodships;
    for (const TVoivodshipPtr &voivodship : CachedVoivodshipList())
        voivodships << voivodship->name;
    FillCombo(FVoivodship, QString(), voivodships);
    // A made report shows the voivodship of its office, found by Id; a new one starts at -1, with
    // nothing chosen.
    FVoivodship->setCurrentIndex(
        report.administration
            ? ComboIndexOfListPosition(FVoivodship, IndexOfBeanId(CachedVoivodshipList(), VoivodshipIdOf(report)))
            : -1);
    FVoivodship->setEnabled(!report.administration);
    const bool isNew = report.Id == 0;
    FEmail->setReadOnly(!isNew);
    FPhone->setReadOnly(!isNew);
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
    // A report without a BDO id is not looked up there. When BDO no longer has the report, the
    // user is only told so and nothing is deleted here; other statuses pass without a message.
    if (!report.bdo_id.isEmpty()) {
        const TBdoResponse token = BdoApiWasteReportBFInstance().ObtainExistingReportToken(report);
        if (token.Status == bsNotFound)
            MainServices().ShowInfo(QStringLiteral("Raport został usunięty w BDO, należy go usunąć z programu."));
    }
}

TVoivodshipPtr TBdoWasteReportFrame::ChosenVoivodship() const
{
    return ComboBean(FVoivodship, CachedVoivodshipList());
}

bool TBdoWasteReportFrame::HasChanges()
{
    // A report is made once and never changed here: only a new one has something to save.
    return CurrentBean && !Bean()->administration;
}

bool TBdoWasteReportFrame::Refuse(QWidget *control, const QString &message)
{
    // The result is always false, so a check can mark the control, tell the user and fail in a
    // single return statement.
    MarkError(control);
    MainServices().ShowInfo(message);
    return false;
}

bool TBdoWasteReportFrame::ValidateInput()
{
    MarkError(nullptr);
    const TVoivodshipPtr voivodship = ChosenVoivodship();
    if (!voivodship)
        return Refuse(FVoivodship, QStringLiteral("Należy wybrać województwo."));
    // The checks below concern only a new report. One that already has its administration passes
    // with the e-mail and phone it was stored with.
    if (!CurrentBean || Bean()->administration)
        return true;
    if (FEmail->text().trimmed().isEmpty())
        return Refuse(FEmail, QStringLiteral("Należy podać adres e-mail."));
    if (FPhone->text().trimmed().isEmpty())
        return Refuse(FPhone, QStringLiteral("Należy podać nr telefonu."));
    TBdoWasteReportList reports;
    WasteReportBFInstance()->ListReports(reports);
    // The report's own Id is left out so that it cannot count as its own duplicate. If report 7 is
    // stored for voivodship 3, a new report with Id 0 that chooses voivodship 3 is refused.
    for (const TBdoWasteReportPtr &other : reports)
        if (other->Id != Bean()->Id && VoivodshipIdOf(*other) == voivodship->Id)
            return Refuse(FVoivodship, QStringLiteral("Dla wybranego województwa istnieje już sprawozdanie"));
    return true;
}

void TBdoWasteReportFrame::SaveBean()
{
    // Stays false when anything below throws; only the early return and Adopt set it to true.
    Saved = false;
    // A stored report is never changed here; "Zapisz lokalnie" and one BDO holds have nothing to save.
    if (Bean()->Id > 0 && (m_saveLocally || !Bean()->bdo_id.isEmpty())) {
        Saved = true;
        return;
    }
    // A copy is edited, so a failed office lookup, a refusal by BDO or a storage error leaves the
    // shown report as it was.
    auto edited = std::make_shared<TBdoWasteReport>(*Bean());
    // A report kept locally already has its office, e-mail and phone. A later "Zapisz w BDO" skips
    // this block and sends those stored values.
    if (!edited->administration) {
        const TVoivodshipPtr voivodship = ChosenVoivodship();
        edited->administration = voivodship ? OfficeOfVoivodship(*voivodship) : nullptr;
        if (!edited->administration)
            throw EAppError(QStringLiteral("Brak urzędu marszałkowskiego wybranego województwa na liście adresów."));
        edited->email = FEmail->text().trimmed();
        edited->phone = FPhone->text().trimmed();
    }
    if (m_saveLocally) {
        // Kept here only, until "Zapisz w BDO" makes it there.
        WasteReportBFInstance()->StoreReport(edited);
        Adopt(edited);
        return;
    }
    // BDO comes before the local store: any status but bsDone throws here, so a refused report is
    // not stored as if it had been made.
    const TBdoResponse created = BdoApiWasteReportBFInstance().CreateReportInBdo(*edited);
    if (created.Status != bsDone)
        throw EAppError(CreateFailureText(created));
    WasteReportBFInstance()->StoreReport(edited);
    Adopt(edited);
}

void TBdoWasteReportFrame::Adopt(const TBdoWasteReportPtr &report)
{
    *Bean() = *report;
    // The contents are overwritten rather than the pointers replaced, so other holders of the same
    // objects see the stored values too.
    if (ListBean)
        *ListBean = *report;
    Saved = true;
    ShowFields(*CurrentBean);
    // The report stays open after saving, so the locks ShowBean sets on a stored report have to be
    // set here as well.
    FVoivodship->setEnabled(false);
    FEmail->setReadOnly(true);
    FPhone->setReadOnly(true);
    AnnounceSaved();
}

void TBdoWasteReportFrame::SaveLocalBtnClick()
{
    m_saveLocally = true;
    // Clears the flag on every way out, also when saving throws. A flag left set would make the
    // next "Zapisz w BDO" store the report locally only.
    struct TReset
    {
        bool &flag;
        ~TReset() { flag = false; }
    } reset{m_saveLocally};
    SaveBeanBtnClick();
}

void TBdoWasteReportFrame::PrintBtnClick()
{
    RunBdoWasteReport(CurrentBean ? CurrentBean->Id : 0);
}

void TBdoWasteReportFrame::MenuPagerChange(int index)
{
    // Lets only indexes 1 to 3 through, which keeps both array accesses below in range; the
    // pager's -1 for no page is dropped too.
    if (index <= HeaderPage || index >= PageCount || !CurrentBean)
        return;
    // A reference into the array, so the frame assigned below is kept for later visits. A frame
    // destroyed in the meantime reads as null and is made again.
    QPointer<TBaseFrame> &frame = m_sections[std::size_t(index)];
    if (!frame) {
        frame = MainServices().NewStandaloneFrame(kSectionPanels[index]);
        if (!frame)
            return;
        frame->setParent(Pager->widget(index));
        // Changing a widget's parent hides it, so it must be shown again afterwards.
        frame->show();
    }
    DockSection(index);
    // The report is handed over before ResetFrame, so that the reload already works with the
    // report now shown.
    if (auto *section = dynamic_cast<TBdoWasteReportSectionListFrame *>(frame.data()))
        section->SetReport(Bean());
    frame->ResetFrame();
}

void TBdoWasteReportFrame::DockSection(int page)
{
    if (TBaseFrame *frame = SectionFrame(page))
        DockFrameOnPage(*frame);
}

namespace {

// The visible part of the window's panel box (the box itself may be larger
// and scroll).
QSize VisibleBox(const QWidget &frame)
{
    const QWidget *box = frame.parentWidget();
    // A default QSize is invalid, which makes AdjustWidth and AdjustHeight skip their own resizing
    // while the frame has no parent.
    if (!box)
        return {};
    const QWidget *view = box->parentWidget() ? box->parentWidget() : box;
    return view->size();
}

} // namespace

void TBdoWasteReportFrame::AdjustWidth()
{
    // The width set below replaces the one from the base class: a visible box 1000 wide gives 890,
    // while one 800 wide would give 690 and is raised to 760.
    TBeanEditFrameOf<TBdoWasteReport>::AdjustWidth();
    // The section lists want the window's width; the record buttons stand beside.
    if (const QSize box = VisibleBox(*this); box.isValid())
        resize(std::max(760, box.width() - 110), height());
    // Applies the new size to the inner widgets at once; otherwise the section would be docked
    // while its page still had the old geometry.
    MainPanel->layout()->activate();
    DockSection(Pager->currentIndex());
}

void TBdoWasteReportFrame::AdjustHeight()
{
    TBeanEditFrameOf<TBdoWasteReport>::AdjustHeight();
    if (const QSize box = VisibleBox(*this); box.isValid()) {
        // A visible box 600 high gives a height of 590 and a top of 5. If the content needs 700,
        // the height is 700 and the computed top of -50 becomes 0, so the upper edge stays in
        // view.
        const int height = std::max(minimumSizeHint().height(), box.height() - 10);
        resize(width(), height);
        move(x(), std::max(0, (box.height() - height) / 2));
    }
    MainPanel->layout()->activate();
    DockSection(Pager->currentIndex());
}
