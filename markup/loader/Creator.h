#pragma once
// Factories of the markup: one Creator_<Base, X> per class X that an element
// name or a style type name stands for.

#include <memory>

namespace duiFactory {

template <typename Base>
class Creator {
public:
    virtual ~Creator() = default;
    // A new default-constructed object.
    virtual std::unique_ptr<Base> create() const = 0;
};

template <typename Base, typename X>
class Creator_ : public Creator<Base> {
public:
    std::unique_ptr<Base> create() const override { return std::make_unique<X>(); }
};

} // namespace duiFactory
