#pragma once

// The base of the two BDO search panels of the contractors (499, 572): search
// fields above a grid of what BDO found, "Wyszukaj w BDO", "Wybierz" (or a
// double click) and "Zamknij". The grid's rows carry their positions as ids;
// the chosen record is handed on as a copy without one.

#include "BdoLinkUtils.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "MainServicesUnit.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

template <typename T> class TBdoSearchFrameOf : public TBeanListFrameOf<T>
{
    using Base = TBeanListFrameOf<T>;

public:
    TBdoSearchFrameOf(const QString &noSelection, const QString &noRight)
        : m_noSelection(noSelection), m_noRight(noRight)
    {
        SearchFields = new QWidget(this->MainPanel);
        SearchFields->setGeometry(21, 64, 520, 62);
        SearchLayout = new QFormLayout(SearchFields);
        SearchLayout->setContentsMargins(0, 0, 0, 0);
        const std::pair<QPushButton *, const char *> buttons[] = {
            {this->AddBeanBtn, "SearchBtn"}, {this->EditBeanBtn, "ChooseBtn"}, {this->DeleteBeanBtn, "CloseBtn"}};
        const QString captions[] = {QStringLiteral("Wyszukaj w BDO"), QStringLiteral("Wybierz"),
                                    QStringLiteral("Zamknij")};
        for (int i = 0; i < 3; ++i) {
            buttons[i].first->setObjectName(QLatin1String(buttons[i].second));
            buttons[i].first->setText(captions[i]);
            buttons[i].first->resize(120, 30);
        }
    }

    // Runs the search.
    virtual void Search() = 0;
    // Hands the chosen record (a copy, id 0) to the opener.
    virtual void Choose(std::shared_ptr<T> chosen) = 0;

    void AddBeanBtnClick() override { Search(); }
    void EditBeanBtnClick() override
    {
        const auto selected = std::static_pointer_cast<T>(this->ListBeanWithId(this->SelectedId));
        if (!selected) {
            MainServices().ShowInfo(m_noSelection);
            return;
        }
        if (!MayEditMasterData()) {
            MainServices().ShowInfo(m_noRight);
            return;
        }
        auto chosen = std::make_shared<T>(*selected);
        chosen->Id = 0;
        Choose(chosen);
    }
    void DeleteBeanBtnClick() override { MainServices().CloseChildFrame(); }
    // Room for the wider buttons beside the grid.
    void AdjustWidth() override
    {
        Base::AdjustWidth();
        this->resize(this->width() + 50, this->height());
    }
    void BeanGridDblClickCell(int row, int column) override
    {
        this->BeanGridClickCell(row, column);
        EditBeanBtnClick();
    }
    void ResetFrame() override
    {
        for (QLineEdit *edit : SearchFields->findChildren<QLineEdit *>())
            edit->clear();
        this->Beans.clear();
        Base::ResetFrame();
        this->EditBeanBtn->setEnabled(MayEditMasterData());
    }

    QWidget *SearchFields = nullptr;
    QFormLayout *SearchLayout = nullptr;

protected:
    // The space above the grid that the search fields take (call in InitColumns).
    void ReserveSearchSpace() { this->SetTopExtraHeight(70); }

    QLineEdit *AddSearchEdit(const QString &caption, const QString &objectName)
    {
        auto *edit = new QLineEdit(SearchFields);
        edit->setObjectName(objectName);
        SearchLayout->addRow(caption, edit);
        QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { RunButtonHandler([this] { Search(); }); });
        return edit;
    }

    // The results, numbered by position; the selection goes.
    void ShowResults(std::vector<std::shared_ptr<T>> results)
    {
        for (std::size_t i = 0; i < results.size(); ++i)
            results[i]->Id = int(i) + 1;
        this->Beans = std::move(results);
        this->SelectedId = -1;
        this->SelectedBean.reset();
        this->FillGrid();
    }

private:
    QString m_noSelection;
    QString m_noRight;
};
