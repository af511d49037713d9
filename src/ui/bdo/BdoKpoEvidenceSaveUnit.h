#pragma once

// Putting a batch of transfer cards onto register cards: the cards handed
// over (484) and received (485) on the KEO card of their waste code or on the
// KEZSEiE card by their parts, and the waste of handed-over cards recorded as
// generated on the KEO card (486); locally ("Zapisz lokalnie") or also in
// BDO ("Zapisz w BDO"), card by card with a progress bar.

#include "BeanEditUnit.h"
#include "BeansBdo.h"

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

// The produced type of "Odpad powstał:" (0 in, 1 outside the installation)
// and "w wyniku:" (0 own activity, 1 processing, 2 services).
int ProducedKind(int elementType, int producedBy);

class TBdoKpoEvidenceSaveFrame : public TBeanEditFrame
{
public:
    TBdoKpoEvidenceSaveFrame(const QString &heading);

    QLabel *FKpoCountL = nullptr;
    QProgressBar *SaveProgress = nullptr;
    QMenu *SaveMenu = nullptr;
    QAction *SaveLocalBtn = nullptr;
    // Set while a save started with "Zapisz lokalnie" runs.
    bool LocalSave = false;
    TBdoKpoList KpoList;
    // The opener's after-save method.
    std::function<void()> OnCompleted;

    virtual void SetKpoList(const TBdoKpoList &cards);
    void InitFrame() override;
    bool ValidateInput() override;
    void CallOnSaved() override;
    bool HasChanges() override { return false; }

    virtual void SaveBeanBtnClick();
    virtual void SaveLocalBtnClick();
    // The KEO check of the batch: a KEO card of each card's waste code, and
    // one linked with BDO unless the save is local.
    bool CheckKeoCards();

protected:
    virtual bool SavesOnKez() const { return false; }
    void Progress(int done);
    QWidget *Form = nullptr;
};

// 484 and 485: the target card kind, the parts and the additional information.
class TBdoKpoEvidenceTransferFrame : public TBdoKpoEvidenceSaveFrame
{
public:
    TBdoKpoEvidenceTransferFrame(const QString &heading, bool received);

    QButtonGroup *FKeoType = nullptr;
    QRadioButton *FKeoTypeKeo = nullptr;
    QRadioButton *FKeoTypeZseie = nullptr;
    QCheckBox *FPart = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    QLineEdit *FBdoPlantName = nullptr;

    void ResetFrame() override;
    void SaveBeanBtnClick() override;
    void SaveLocalBtnClick() override;
    void SaveBean() override;

protected:
    bool SavesOnKez() const override;

private:
    bool m_received;
};

class TBdoKpoEvidenceGivenFrame : public TBdoKpoEvidenceTransferFrame
{
public:
    TBdoKpoEvidenceGivenFrame() : TBdoKpoEvidenceTransferFrame(QStringLiteral("Przekazanie KPO"), false) {}
};

class TBdoKpoEvidenceReceivedFrame : public TBdoKpoEvidenceTransferFrame
{
public:
    TBdoKpoEvidenceReceivedFrame() : TBdoKpoEvidenceTransferFrame(QStringLiteral("Przyjęcie KPO"), true) {}
};

// 486: the produced type and the installation.
class TBdoKpoEvidenceProducedFrame : public TBdoKpoEvidenceSaveFrame
{
public:
    TBdoKpoEvidenceProducedFrame();

    QButtonGroup *FElementType = nullptr;
    QButtonGroup *FProducedType = nullptr;
    QComboBox *FPlant = nullptr;
    QLabel *FPlantLabel = nullptr;

    void SetKpoList(const TBdoKpoList &cards) override;
    void ResetFrame() override;
    void SaveBean() override;
    void FElementTypeClick();
    int ChosenProducedKind() const;

private:
    TPlantList m_plants;
};
