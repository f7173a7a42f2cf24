/*
 * Creates delegates in DelegatePool storage; the count starts at 0 and the returned DelegateRef
 * makes it 1.
 */
#include "ui/Delegate.h"

#include "ui/DelegatePool.h"

DelegateRef Delegate::create(void* object, DelegateFunction function)
{
    return DelegateRef(new Delegate(object, function));
}

void* Delegate::operator new(std::size_t size)
{
    return DelegatePool::allocate(size);
}

void Delegate::operator delete(void* record, std::size_t size)
{
    DelegatePool::deallocate(record, size);
}
