#pragma once

// The DPO and DPR documents the department issued (panel 12, the page
// "Wystawione" of panel 351) and the two choosers of the form version of a
// new packaging document in the years of a new form (259 for 2014, 392 for
// 2018). Each form has its own editor.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansTransfers.h"
#include "PageMenuFrameUnit.h"

class QButtonGroup;

// The form of a new packaging document in the year; -1 where the user chooses (2014, 2018).
int DpoPackageFormVersion(int year);
// The editor panel of a document of the form version in a period of the year.
int DpoEditorPanel(int version, int year);
// The balloon of a list's contractor column: the name as title, else the description.
QStringList DpoContrahentBalloon(const TContrahent *contrahent, int column, bool title);

class TDpoListFrame : public TBeanListFrameOf<TDpo>
{
public:
    TDpoListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    void BeforeAdd() override;
    quint32 BalloonColumns() override { return 1u << 6; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;

    void AddDpoPackageBtnClick();
    void AddDpoProductBtnClick();
    // The chooser's "Dalej...": the document takes the inherited way into its editor.
    void ContinueAdd();

    QPushButton *AddDpoPackageBtn = nullptr;
    QPushButton *AddDpoProductBtn = nullptr;

private:
    int Year() const;
    TDpoPtr m_newDocument;
};

// "Rodzaj formularza" (2014) or "Dokument za:" (2018): "Dalej..." sets the
// version (and the quarter) of the new document and runs Continue.
class TDpoDocumentVersionFrame : public TBeanEditFrameOf<TDpo>
{
public:
    explicit TDpoDocumentVersionFrame(bool halfYears = false);
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override { return false; }
    void UpdateButtonCaptions() override;
    void NextBtnClick() override;

    QButtonGroup *FVersion = nullptr;
    QPushButton *NextBtn = nullptr;
    std::function<void()> Continue;

private:
    bool m_halfYears = false;
};

class TDpoDocumentVersion2018Frame : public TDpoDocumentVersionFrame
{
public:
    TDpoDocumentVersion2018Frame() : TDpoDocumentVersionFrame(true) {}
};

// "DPR/DPO": the documents issued and those still to be issued.
class TDpoListMenuFrame : public TPageMenuFrame
{
public:
    TDpoListMenuFrame();
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;
};
