#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansContainers.h"

class QLineEdit;
template <typename T> struct TNameDictionary;

// A dictionary of names of the current department: its list ("Lp.", "Nazwa").
template <typename T> class TNameListFrame : public TBeanListFrameOf<T>
{
public:
    explicit TNameListFrame(const TNameDictionary<T> &dictionary);

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;

private:
    const TNameDictionary<T> &m_dictionary;
};

// One name of such a dictionary: unique in the department whatever the case.
template <typename T> class TNameFrame : public TBeanEditFrameOf<T>
{
public:
    explicit TNameFrame(const TNameDictionary<T> &dictionary);

    QLineEdit *FName = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    const TNameDictionary<T> &m_dictionary;
};

// The container kinds ("Kontenery", 421) and a kind's editor (410).
class TContainerListFrame : public TNameListFrame<TContainer>
{
public:
    TContainerListFrame();
};

class TContainerFrame : public TNameFrame<TContainer>
{
public:
    TContainerFrame();
};

// The refuse vehicles ("Lista pojazdów", 411) and a vehicle's editor (412).
class TDustcarListFrame : public TNameListFrame<TDustcar>
{
public:
    TDustcarListFrame();
};

class TDustcarFrame : public TNameFrame<TDustcar>
{
public:
    TDustcarFrame();
};
