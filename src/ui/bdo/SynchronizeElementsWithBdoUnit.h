#pragma once

// The entry download of linked register cards (panels 468 KEO, 522 KEOK and
// 575 KEZSEiE, "Pobieranie danych z BDO"): the kinds of entries and the
// options chosen, one card after another through its facade, with the bars
// of the card, the kind and the kind's search, details and store, and the
// log shown when the run ends. A running download counts as an unsaved
// change: leaving the screen asks "Czy przerwać synchronizację?", and "Tak"
// stops the run at its next progress report (no further card is begun, the
// opener's callback is not called). While it runs, the button, the switches
// and the context selectors are locked. A store that fails ends the run with
// its message, and the screen is idle again.

#include "BdoDownloadFrameUnit.h"
#include "BeanBase.h"
#include "BeansPlain.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;

// A switch of an entry kind: its caption and the kind the download reports
// for it (the kind bar's position).
struct TEntryKindSwitch
{
    QString Caption;
    int Kind = 0;
};

class TSynchronizeElementsWithBdoFrame : public TBdoDownloadFrame
{
public:
    QPushButton *SynchronizeBtn = nullptr;
    QGroupBox *KindsGB = nullptr;
    // The kind switches in the order of the switch list.
    QList<QCheckBox *> KindBoxes;
    QCheckBox *FNew = nullptr;
    QCheckBox *FUpdate = nullptr;
    QCheckBox *FDelete = nullptr;
    QGroupBox *ProgressGB = nullptr;
    QProgressBar *KeoProgress = nullptr;
    QProgressBar *KindProgress = nullptr;
    QProgressBar *SearchProgress = nullptr;
    QProgressBar *CheckProgress = nullptr;
    QProgressBar *SyncProgress = nullptr;
    QPlainTextEdit *FLog = nullptr;

    // Called after a download that was not stopped (may be empty).
    void SetOnSynchronized(std::function<void()> callback) { m_onSynchronized = std::move(callback); }
    // The switch of the kind (nullptr when the screen has none).
    QCheckBox *KindBox(int kind) const;
    bool KindChecked(int kind) const;

    // "Pobierz dane".
    void SynchronizeBtnClick();
    // The downloads' progress callback.
    void UpdateProgress(TBdoUpdateProgres &progress);

    void InitFrame() override;
    void ResetFrame() override;

protected:
    // `cardWord` names the cards on the card bar ("KEO"); the kind bar runs
    // from 0 to `kinds` and says what each kind downloads.
    TSynchronizeElementsWithBdoFrame(const QString &cardWord, const QList<TEntryKindSwitch> &switches, int kinds,
                                     const QMap<int, QString> &kindTexts);

    // The download of every card; each card is begun with BeginCard, which
    // says false once the user stopped the run.
    virtual void Download() = 0;
    // The card bar of a new card list: at 0 of `count`.
    void SetCardCount(int count);
    bool BeginCard(int number, int count, const QString &name);
    // The run over the cards with one request record, whose options, progress
    // and log the screen sets; `download` (param, card) fills in the card and
    // runs the facade. The log is shown also after a failure.
    template <typename Param, typename Card, typename Download>
    void RunCards(Param &param, const std::vector<std::shared_ptr<Card>> &cards, const Download &download)
    {
        param.FetchNew = FNew->isChecked();
        param.UpdateExisting = FUpdate->isChecked();
        param.KeepDeleted = FDelete->isChecked();
        param.Progress = NewRunProgress();
        param.OnProgress = [this](TBdoUpdateProgres &progress) { UpdateProgress(progress); };
        try {
            for (std::size_t at = 0; at < cards.size(); ++at) {
                if (!BeginCard(int(at) + 1, int(cards.size()), cards[at]->GetDisplayName()))
                    break;
                download(param, cards[at]);
            }
        } catch (...) {
            m_lines = param.Log;
            throw;
        }
        m_lines = param.Log;
    }

    void EnableInputs(bool enabled) override;

private:
    static std::shared_ptr<TBdoUpdateProgres> NewRunProgress();
    void ShowProgress(const TBdoUpdateProgres &progress);
    void EndRun();

    QString m_cardWord;
    int m_kinds = 4;
    QMap<int, QString> m_kindTexts;
    QStringList m_lines;
    QElapsedTimer m_sinceEvents;
    // The last report, shown when the run ends.
    TBdoUpdateProgres m_lastProgress;
    std::function<void()> m_onSynchronized;
};

// The screen of one kind of card: the cards to download, the opener's list
// in its order.
template <typename Card> class TSynchronizeCardElementsFrame : public TSynchronizeElementsWithBdoFrame
{
public:
    using TCards = std::vector<std::shared_ptr<Card>>;
    using TSynchronizeElementsWithBdoFrame::TSynchronizeElementsWithBdoFrame;

    void SetCards(TCards cards)
    {
        m_cards = std::move(cards);
        SetCardCount(int(m_cards.size()));
    }
    const TCards &Cards() const { return m_cards; }

protected:
    TCards m_cards;
};

// 468: the entries of KEO cards.
class TSynchronizeKeoElementWithBdoFrame : public TSynchronizeCardElementsFrame<TKeo>
{
public:
    TSynchronizeKeoElementWithBdoFrame();

protected:
    void Download() override;
};

// 522: the entries of KEOK cards.
class TSynchronizeKeokElementWithBdoFrame : public TSynchronizeCardElementsFrame<TKeo>
{
public:
    TSynchronizeKeokElementWithBdoFrame();

protected:
    void Download() override;
};

// 575: the entries of KEZSEiE cards, group card by group card.
class TSynchronizeKezElementWithBdoFrame : public TSynchronizeCardElementsFrame<TKezseie>
{
public:
    TSynchronizeKezElementWithBdoFrame();
    // The equipment groups of the ZSEiE catalogue, each once, in its order.
    static TZseieList EquipmentGroups();

protected:
    void Download() override;
};

// The openers of the card lists and cards: the screen over the opener for
// its cards, with its callback (the list's or card's reload; may be empty).
// No card: "Należy zaznaczyć KEO" (KEOK, KEZSEiE: their names); a card not
// linked to BDO: "Można pobrać dane tylko dla KEO powiązanych z BDO"; then
// nothing opens and nullptr is returned.
TSynchronizeKeoElementWithBdoFrame *OpenKeoEntryDownload(const TKeoList &cards, std::function<void()> onSynchronized);
TSynchronizeKeokElementWithBdoFrame *OpenKeokEntryDownload(const TKeoList &cards, std::function<void()> onSynchronized);
TSynchronizeKezElementWithBdoFrame *OpenKezEntryDownload(const TKezseieList &cards,
                                                         std::function<void()> onSynchronized);
