#pragma once

#include "BdoPlannedCardUnit.h"

class TAdministrativeSelevtion;
class TBdoKpoPartListFrame;

// The sender's KPO card (frame 460): planned in BDO ("Zaplanuj w BDO"),
// changed while planned or approved ("Zapisz w BDO"), approved, confirmed,
// withdrawn and revised from "Zmień status", its BDO documents downloaded,
// and, for periods before 2022, its mass split into waste parts.
class TBdoKpoPlannedFrame : public TBdoPlannedCardFrameOf<TBdoKpo>
{
public:
    TBdoKpoPlannedFrame();
    ~TBdoKpoPlannedFrame() override;

    // "Wytworzone w ramach usług" and the place the waste arose at.
    QGroupBox *ServiceGB = nullptr;
    QCheckBox *FServiceProduced = nullptr;
    QComboBox *FVoivodship = nullptr;
    QComboBox *FPoviat = nullptr;
    QComboBox *FCommune = nullptr;
    QPlainTextEdit *FServiceComment = nullptr;
    TAdministrativeSelevtion *ServiceArea = nullptr;
    // "Proces przetwarzania": one recovery or disposal method, or none.
    QGroupBox *ProcessingGB = nullptr;
    QLabel *FProcessingMethodL = nullptr;
    TBdoLookupEdit *FSearchMethod = nullptr;
    QPushButton *ClearMethod = nullptr;
    TRecyclingMethodPtr ChosenRecyclingMethod;
    TDisposalMethodPtr ChosenDisposalMethod;
    // The parts page's list (frame 481).
    TBdoKpoPartListFrame *WasteParts = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    // The layout by the screen's height.
    void AdjustWidth() override;
    bool HasChanges() override;
    void UpdateStatusControls() override;

    void FServiceProducedClick();
    // A recovery or disposal method from the look-up; nil clears it.
    void SetMethod(const TBeanPtr &method);
    void ClearMethodClick();

protected:
    bool ValidateCard() override;
    void ShowCardValues() override;
    void CopyControlsToCard(TBdoKpoBase &card) override;
    void BeforePlan(TBdoKpoBase &card) override;

private:
    void EnableServiceControls();
};

// The new card the planned list's "Dodaj" prepares: planned, dated now to
// the minute, of the role, its receiver a contractor and its transport the
// company's own, no sender chosen yet.
TBdoKpoPtr NewPlannedKpo(int role);
// A new planned card of the role made from a stored one (read again, its
// parties linked): its receiver, transport, waste, mass, place of service and
// additional information, not its number, dates or sender.
TBdoKpoPtr CopyOfKpo(const TBdoKpoPtr &source, int role);
// The copy in frame 460, which then tells the list of the source's status nothing.
TBdoKpoPlannedFrame *OpenKpoCopy(const TBdoKpoPtr &source, int role);
