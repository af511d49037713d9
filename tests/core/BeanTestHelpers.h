#pragma once

#include <memory>
#include <utility>

// A bean of class T with an id, filled by `fill`.
template <typename T, typename F> std::shared_ptr<T> MakeBean(int id, F &&fill)
{
    auto bean = std::make_shared<T>();
    bean->Id = id;
    std::forward<F>(fill)(*bean);
    return bean;
}

template <typename T> std::shared_ptr<T> MakeBean(int id)
{
    return MakeBean<T>(id, [](T &) {});
}
