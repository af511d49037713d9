#pragma once

// The receiver's answers to a card whose confirmation was generated: the
// receipt confirmed with the mass received (476 KPO, 471 KPOK) or the card
// rejected with a reason (477 KPO, 479 KPOK). The answer is sent to BDO in
// the input check, so a refusal keeps the dialog open with its input and
// nothing is stored; the save only tells the opener.

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"
#include "BeansBdo.h"

template <typename T> class TBdoAcceptFrameOf : public TBeanEditFrameOf<T>
{
public:
    TBdoAcceptFrameOf();

    QDoubleSpinBox *FCorrectedMass = nullptr;
    QPlainTextEdit *FComment = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;
    // Highlighted while the mass is the declared one or a comment is there.
    void UpdateSaveButtonStyle();

protected:
    // KPOK: a mass of 0 is refused.
    virtual bool RequiresMass() const { return false; }
    // A changed mass needs a comment (KPO, KPOK transfer cards).
    virtual bool ChangedMassNeedsComment() const { return true; }
    virtual TActionResult ConfirmInBdo(const QString &comment, double mass) = 0;
};

template <typename T> class TBdoRejectFrameOf : public TBeanEditFrameOf<T>
{
public:
    TBdoRejectFrameOf();

    QPlainTextEdit *FComment = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;

protected:
    virtual TActionResult RejectInBdo(const QString &reason) = 0;
};

class TBdoKpoAcceptFrame : public TBdoAcceptFrameOf<TBdoKpo>
{
protected:
    TActionResult ConfirmInBdo(const QString &comment, double mass) override;
};

class TBdoKpoRejectFrame : public TBdoRejectFrameOf<TBdoKpo>
{
protected:
    TActionResult RejectInBdo(const QString &reason) override;
};

class TBdoKpokAcceptFrame : public TBdoAcceptFrameOf<TBdoKpok>
{
protected:
    bool RequiresMass() const override { return true; }
    // A receive card may change the mass without a comment.
    bool ChangedMassNeedsComment() const override { return Bean() && Bean()->mode == 1; }
    TActionResult ConfirmInBdo(const QString &comment, double mass) override;
};

class TBdoKpokRejectFrame : public TBdoRejectFrameOf<TBdoKpok>
{
protected:
    TActionResult RejectInBdo(const QString &reason) override;
};
