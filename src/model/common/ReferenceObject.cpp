#include "model/common/ReferenceObject.h"

#include "base/Assert.h"

namespace KwM {

namespace {
// Both counts change with sequentially consistent atomic additions, the outstanding count first.
std::atomic<int32_t> g_outstanding{0};
}  // namespace

ReferenceObject::ReferenceObject()
{
    g_outstanding.fetch_add(1);
}

int32_t ReferenceObject::AddRef()
{
    g_outstanding.fetch_add(1);
    return m_reference.fetch_add(1) + 1;
}

int32_t ReferenceObject::Release()
{
    KW_ASSERT(m_reference > 0);
    g_outstanding.fetch_sub(1);
    // Only the decrement that took the count from 1 deletes, so exactly one thread does.
    const int32_t previous = m_reference.fetch_sub(1);
    if (previous == 1) {
        delete this;
        return 0;
    }
    return previous - 1;
}

int32_t ReferenceObject::OutstandingReferences()
{
    return g_outstanding.load();
}

}  // namespace KwM
