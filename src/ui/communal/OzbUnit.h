#pragma once

// Liquid-waste cards: the list of the department's cards of the period (57),
// the card (155) with its dated receipts and hand-overs, their editors (228,
// 229) and the contractor step of the station assignment (583). Entries are
// stored one by one by their editors; the card itself by "Zapisz".

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TBeanGrid;
class TContrahentField;

class TOzbListFrame : public TBeanListFrameOf<TOzb>
{
public:
    TOzbListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void AddBeanBtnClick() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    QString GetListMessage(int kind) override;
};

class TOzbFrame : public TBeanEditFrameOf<TOzb>
{
public:
    // The grid's columns.
    enum {
        ocRow,
        ocDate,
        ocReceived,
        ocContrahent,
        ocOtherAddress,
        ocGiven,
        ocStation,
        ocAgglomeration,
        ocMark,
        ocKind,
        ocType
    };

    TOzbFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;

    QComboBox *FCommune = nullptr;
    QLabel *FCommuneL = nullptr;
    QPlainTextEdit *FComment = nullptr;
    TBeanGrid *OzbElementGrid = nullptr;
    QPushButton *OzbElementReceivedBtn = nullptr;
    QPushButton *OzbElementGivenBtn = nullptr;
    QPushButton *EditOzbElementBtn = nullptr;
    QPushButton *DeleteOzbElementBtn = nullptr;
    QCheckBox *ReceivedFilter = nullptr;
    QCheckBox *GivenFilter = nullptr;
    QPushButton *ClearTypeFilterBtn = nullptr;
    QComboBox *FAgglomeration = nullptr;
    QPushButton *SelectedActionBtn = nullptr;
    QMenu *SelectedActionMenu = nullptr;
    QPushButton *ExportOzbBtn = nullptr;

    void AddEntry(int type);
    void EditEntry();
    void DeleteEntry();
    void AssignAgglomeration();
    void AssignStation();
    void Export();
    // The entries read again and shown (after every save of an entry).
    void ReloadEntries();

    // The file the export writes (a test gives its own).
    static std::function<QString()> &ExportFileName();

private:
    void FillGrid();
    void ApplyFilters();
    void ShowCommune();
    TCommuneInfoPtr InfoOfCard() const;
    TOzbElementPtr SelectedEntry() const;
    TOzbElementList MarkedEntries() const;
    TCommuneInfoList m_infos;
    TAgglomerationList m_agglomerations;
};

class TOzbElementFrame : public TBeanEditFrameOf<TOzbElement>
{
public:
    explicit TOzbElementFrame(bool given);
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    // The agglomerations the receipt offers: those of the card's commune.
    void SetAgglomerations(const TAgglomerationList &agglomerations);

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QComboBox *FKind = nullptr;
    TContrahentField *Contrahent = nullptr;
    TContrahentField *Station = nullptr;
    QComboBox *FAgglomeration = nullptr;

private:
    bool m_given = false;
    TAgglomerationList m_agglomerations;
};

class TOzbElementReceivedFrame : public TOzbElementFrame
{
public:
    TOzbElementReceivedFrame() : TOzbElementFrame(false) {}
};

class TOzbElementGivenFrame : public TOzbElementFrame
{
public:
    TOzbElementGivenFrame() : TOzbElementFrame(true) {}
};

// A contractor chosen before a step of the caller ("Dalej").
class TContrahentParamFrame : public TBaseFrame
{
public:
    explicit TContrahentParamFrame(QWidget *parent = nullptr);
    void ResetFrame() override;

    QLabel *HeaderLabel = nullptr;
    TContrahentField *Contrahent = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *BackBtn = nullptr;
    std::function<void(const TContrahentPtr &)> Continue;
};
