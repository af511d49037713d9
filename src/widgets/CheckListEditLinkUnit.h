#pragma once

#include "GridEditLinkUnit.h"

#include <QStringList>

class QListWidget;

// The value-list filter editor: one check box per value of the column.
class TCheckListEditLink : public TGridEditLink
{
    Q_OBJECT

public:
    explicit TCheckListEditLink(QObject *parent = nullptr);

    // The values offered; set before the pop-up opens.
    QStringList CheckItems;

    QListWidget *ListBox = nullptr;

    void SetProperties() override;
    QString GetEditorValue() const override;
    void SetEditorValue(const QString &value) override;
    // Checks or clears one item as the user would.
    void SetItemChecked(int index, bool checked);

protected:
    void BuildControls() override;
    void ShowAllClicked(bool checked) override;

private:
    void ItemChanged();
    bool AllChecked() const;
};
