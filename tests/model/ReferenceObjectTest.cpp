#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "model/common/ReferenceObject.h"

namespace {

// Counts its destructions, so a test sees that the most derived destructor ran, and ran once.
class Probe : public KwM::ReferenceObject {
public:
    explicit Probe(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++destroyed_; }

private:
    std::atomic<int>& destroyed_;
};

TEST(ReferenceObject, CountsFromOneAndDeletesAtZero)
{
    std::atomic<int> destroyed = 0;
    const int32_t outstanding = KwM::ReferenceObject::OutstandingReferences();
    KwM::ReferenceObject* object = new Probe(destroyed);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_EQ(KwM::ReferenceObject::OutstandingReferences(), outstanding + 1);

    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(KwM::ReferenceObject::OutstandingReferences(), outstanding + 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(KwM::ReferenceObject::OutstandingReferences(), outstanding);
}

// Lives in static storage that deletion does not free, so a stray Release after the last one
// meets a count of 0 instead of freed memory.
class Unfreed : public KwM::ReferenceObject {
public:
    static void* operator new(size_t) { return storage_; }
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static inline unsigned char storage_[64];
};

// The object's life has ended, which the sanitiser's type check would report first.
__attribute__((no_sanitize("vptr"))) void ReleaseAgain(Unfreed* object)
{
    object->Release();
}

TEST(ReferenceObjectDeathTest, ReleaseWithoutReferenceStops)
{
    static_assert(sizeof(Unfreed) <= 64);
    EXPECT_DEATH(
        {
            Unfreed* object = new Unfreed();
            object->Release();
            ReleaseAgain(object);
        },
        "m_reference > 0");
}

TEST(ReferenceDeleter, SharedPointerReleasesOneReference)
{
    std::atomic<int> destroyed = 0;
    Probe* object = new Probe(destroyed);
    object->AddRef();
    {
        std::shared_ptr<Probe> shared(object, KwM::ReferenceDeleter<Probe>{});
        std::shared_ptr<Probe> copy = shared;
    }
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
    object->Release();
    EXPECT_EQ(destroyed, 1);

    std::shared_ptr<Probe> null(static_cast<Probe*>(nullptr), KwM::ReferenceDeleter<Probe>{});
}

TEST(ReferencePtr, HoldsExactlyOneReferencePerOwner)
{
    std::atomic<int> destroyed = 0;
    {
        KwM::ReferencePtr<Probe> first = KwM::MakeReference<Probe>(destroyed);
        EXPECT_EQ(first->GetReferenceCount(), 1);
        KwM::ReferencePtr<Probe> second = first;
        EXPECT_EQ(first->GetReferenceCount(), 2);
        KwM::ReferencePtr<KwM::ReferenceObject> base = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(first->GetReferenceCount(), 2);
        base = nullptr;
        EXPECT_EQ(first->GetReferenceCount(), 1);
        KwM::ReferencePtr<Probe> shared = KwM::ReferencePtr<Probe>::Share(first.get());
        EXPECT_EQ(first->GetReferenceCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

// Commands cross between the main thread and the server thread: references taken and dropped on
// several threads at once must neither lose a count nor delete twice.
TEST(ReferenceObject, ThreadsSharingAnObjectDeleteItOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPairs = 200000;
    std::atomic<int> destroyed = 0;
    const int32_t outstanding = KwM::ReferenceObject::OutstandingReferences();
    Probe* object = new Probe(destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        object->AddRef();  // each thread owns one reference and drops it when done
        threads.emplace_back([object] {
            for (int i = 0; i < kPairs; ++i) {
                object->AddRef();
                object->Release();
            }
            object->Release();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
    object->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(KwM::ReferenceObject::OutstandingReferences(), outstanding);
}

TEST(ReferenceObject, LastReleaseOnAnotherThreadDeletes)
{
    constexpr int kObjects = 1000;
    std::atomic<int> destroyed = 0;
    std::vector<Probe*> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(new Probe(destroyed));
        objects.back()->AddRef();
    }
    // Both threads drop their reference of every object; whichever comes second deletes it.
    auto dropAll = [&objects] {
        for (Probe* object : objects) {
            object->Release();
        }
    };
    std::thread other(dropAll);
    dropAll();
    other.join();
    EXPECT_EQ(destroyed, kObjects);
}

}  // namespace
