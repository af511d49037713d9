#pragma once

#include "BeanEditUnit.h"
#include "BeansBdo.h"

#include <QPointer>
#include <array>

class QAction;
class QComboBox;
class QToolButton;

// Panel 491, "Sprawozdanie o odpadach": the header of an annual waste report
// and its sections I, XI and XII, each on a page hosting its list (492, 493,
// 494, made when the page is first chosen and reloaded at every choice). A
// new report is made in BDO by "Zapisz w BDO" (one per voivodship and year);
// "Zapisz lokalnie" keeps it here only.
class TBdoWasteReportFrame : public TBeanEditFrameOf<TBdoWasteReport>
{
public:
    TBdoWasteReportFrame();

    enum TPage { HeaderPage, Section1Page, Section11Page, Section12Page, PageCount };

    QLabel *FNumber = nullptr;
    QLabel *FBdoId = nullptr;
    QLabel *FStatus = nullptr;
    QComboBox *FVoivodship = nullptr;
    QLineEdit *FEmail = nullptr;
    QLineEdit *FPhone = nullptr;
    QPushButton *PrintBtn = nullptr;
    QToolButton *SaveMenuBtn = nullptr;
    QAction *SaveLocalMenu = nullptr;

    // The list of a section page once it was made; nullptr before.
    TBaseFrame *SectionFrame(int page) const;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;
    void AdjustWidth() override;
    void AdjustHeight() override;

    void MenuPagerChange(int index);
    void PrintBtnClick();
    void SaveLocalBtnClick();

private:
    TVoivodshipPtr ChosenVoivodship() const;
    bool Refuse(QWidget *control, const QString &message);
    void DockSection(int page);
    // The report as it is now stored (or was made): the editor and the list take it.
    void Adopt(const TBdoWasteReportPtr &report);

    std::array<QPointer<TBaseFrame>, PageCount> m_sections{};
    bool m_saveLocally = false;
};
