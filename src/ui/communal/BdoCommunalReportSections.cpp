#include "BdoCommunalReportSections.h"

#include "BdoCommunalReportUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "CommunalReportBFUnit.h"
#include "CommunalReportEditing.h"
#include "CommunalReportSortingUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QPushButton>

namespace {

// What the line's live items took, and of it what came from stock.
double SectionItemSum(const TCommunalReportEvidence &line, double TCommunalReportEvidenceElement::*mass)
{
    double sum = 0;
    for (const auto &item : line.elements)
        if (!item->Deleted)
            sum += (*item).*mass;
    return sum;
}

} // namespace

// ================================================================ the evidence lines (559)

TBdoCommunalReportEvidenceListFrame::TBdoCommunalReportEvidenceListFrame()
{
    SetEditorPanel(fnBdoCommunalReportEvidenceFrame);
    CaptionLabel->setText(QStringLiteral("Dane z ewidencji"));
    AddBeanBtn->setText(QStringLiteral("Dodaj kod spoza listy"));
    EditBeanBtn->setText(QStringLiteral("Uzupełnij informacje\no magazynowaniu"));
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->resize(170, 44);
    RecountBtn = new QPushButton(QStringLiteral("Przelicz z ewidencji"), MainPanel);
    RecountBtn->resize(170, 30);
    connect(RecountBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            if (m_services.Recount)
                m_services.Recount();
        });
    });
}

void TBdoCommunalReportEvidenceListFrame::InitColumns()
{
    using TLine = TCommunalReportEvidence;
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Text(QStringLiteral("Kod odpadu\n(obszar)"), 89,
              [](const TLine &l) { return l.wastecode ? QString(l.wastecode->code) : QString(); }),
         Number(QStringLiteral("Odebrane [Mg]"), 90, 4, [](const TLine &l) { return l.collected_mass; }),
         Number(QStringLiteral("Magazyn. [Mg]"), 90, 4, [](const TLine &l) { return l.stored_mass; }),
         Number(QStringLiteral("Przekazane [Mg]"), 90, 4,
                [](const TLine &l) { return SectionItemSum(l, &TCommunalReportEvidenceElement::mass); }),
         Number(QStringLiteral("Z magazynu [Mg]"), 90, 4,
                [](const TLine &l) { return SectionItemSum(l, &TCommunalReportEvidenceElement::from_store_mass); }),
         Number(QStringLiteral("Bilans\n[Mg]"), 90, 4, [](const TLine &l) { return l.remaining_mass; })});
    // Two-line captions.
    BeanGrid->SetHeaderRows(1, 38);
}

void TBdoCommunalReportEvidenceListFrame::SetReport(const TCommunalReportPtr &report,
                                                    const TBdoReportSectionServices &services)
{
    m_report = report;
    m_services = services;
    RecountBtn->setVisible(report && !report->zero_report);
    DeleteBeanBtn->setVisible(report && CommunalReportYear(*report) > 2018);
}

void TBdoCommunalReportEvidenceListFrame::FetchBeans()
{
    Beans.clear();
    if (m_report)
        for (const auto &line : m_report->evidences)
            if (!line->Deleted)
                Beans.push_back(line);
}

void TBdoCommunalReportEvidenceListFrame::FillGrid()
{
    TBeanListFrameOf<TCommunalReportEvidence>::FillGrid();
    if (m_services.Changed)
        m_services.Changed();
}

void TBdoCommunalReportEvidenceListFrame::PlaceButtons()
{
    TBeanListFrameOf<TCommunalReportEvidence>::PlaceButtons();
    EditBeanBtn->move(EditBeanBtn->x(), AddBeanBtn->y() + AddBeanBtn->height() + 8);
    DeleteBeanBtn->move(DeleteBeanBtn->x(), EditBeanBtn->y() + EditBeanBtn->height() + 8);
    // Under the grid, at its right edge.
    RecountBtn->move(BeanGrid->x() + BeanGrid->width() - RecountBtn->width(), BeanGrid->y() + BeanGrid->height() + 8);
}

void TBdoCommunalReportEvidenceListFrame::AdjustHeight()
{
    TBeanListFrameOf<TCommunalReportEvidence>::AdjustHeight();
    // The recount button under the grid stays on the page: the grid gives up rows for it.
    const int room = (parentWidget() ? parentWidget()->height() : height()) - y() - 4;
    const int over = BeanGrid->y() + BeanGrid->height() + 8 + RecountBtn->height() - room;
    if (over > 0) {
        const int rows = (over + BeanGrid->RowHeight() - 1) / BeanGrid->RowHeight();
        BeanGrid->resize(BeanGrid->width(), BeanGrid->height() - rows * BeanGrid->RowHeight());
        PlaceButtons();
    }
}

QString TBdoCommunalReportEvidenceListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć pozycję na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć?");
    case 2:
        return QStringLiteral("Pozycja została usunięta");
    default:
        return {};
    }
}

void TBdoCommunalReportEvidenceListFrame::AddBeanBtnClick()
{
    if (!m_report)
        return;
    ChooseWasteCode([this](const TWasteCodePtr &code) {
        auto line = std::make_shared<TCommunalReportEvidence>();
        line->report = m_report;
        line->wastecode = code;
        line->commune_type = 0;
        auto item = std::make_shared<TCommunalReportEvidenceElement>();
        item->Id = -1;
        item->evidence = line;
        line->elements = {item};
        MainServices().ReplaceChildFrame(fnBdoCommunalReportEvidenceAddFrame);
        auto *editor = dynamic_cast<TBdoCommunalReportEvidenceAddFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        editor->OnSaved = [this, line] {
            if (m_services.AddLine)
                m_services.AddLine(line);
        };
        editor->ShowLine(line);
    });
}

void TBdoCommunalReportEvidenceListFrame::EditBeanBtnClick()
{
    const TBeanPtr line = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!line) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = line;
    MainServices().OpenChildFrame(fnBdoCommunalReportEvidenceFrame);
    auto *editor = dynamic_cast<TBdoCommunalReportEvidenceFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->Report = m_report;
    editor->OnSaved = [this] { AfterEdit(); };
    editor->ShowBean(line);
}

void TBdoCommunalReportEvidenceListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TCommunalReportEvidencePtr line = Selected();
    if (!line || !m_report)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // Items flagged by a recount but not yet stored count too: the store needs the line.
    if (!line->elements.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy najpierw usunąć dane o gospodarowaniu dla danego kodu"));
        return;
    }
    if (line->Id > 0)
        line->Deleted = true;
    else
        std::erase(m_report->evidences, line);
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean.reset();
    FetchBeans();
    FillGrid();
}
