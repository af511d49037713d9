/*
 * Declares the list panel, which works directly on the cached type dictionary, and the editor
 * panel, which stores one type at a time; a successful store is what makes a new type appear in
 * the list.
 */
#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansDictionaries.h"

// The contractor types (frame 93), at most six, and their editor (frame 198).
class TContrahentTypeListFrame : public TBeanListFrameOf<TDictionaryElement>
{
public:
    TContrahentTypeListFrame();

    QPushButton *BackBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void AfterAdd() override;
};

class TContrahentTypeFrame : public TBeanEditFrameOf<TDictionaryElement>
{
public:
    TContrahentTypeFrame();

    QLineEdit *FName = nullptr;
};
