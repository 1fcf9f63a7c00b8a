#include "cloud/common/MemoryManagement.h"
#include "cloud/common/MemoryPoolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace Cloud::Common {
namespace {

TEST(MemoryPoolTest, RawBlocksChooseTheirClassByTheSizeWithItsHeader)
{
    MemoryPoolManager manager;
    void* empty = manager.malloc(0);
    EXPECT_EQ(MemoryPoolManager::blockSize(empty), 0u);
    EXPECT_EQ(manager.pool(2).chunkCount(), 1u);  // the 4-byte class
    manager.free(empty);

    void* heap = manager.malloc(32765);
    EXPECT_EQ(manager.pool(15).chunkCount(), 0u);
    void* largest = manager.malloc(32764);
    EXPECT_EQ(manager.pool(15).chunkCount(), 2u);  // the 32768-byte class: its block and a refill
    manager.free(largest);
    manager.free(heap);
    manager.free(nullptr);
}

TEST(MemoryPoolTest, CountedArraysOfUnitsArePooledWhileTheyFit)
{
    // The pools serve raw blocks up to 32768 bytes with their 4-byte header; a counted array of
    // n units is a raw block of 2n bytes and its 4-byte count.
    for (const auto& [units, pooled] : {std::pair{16379u, true}, std::pair{16381u, false}}) {
        char16_t* text = MemoryManagement::allocateArray<char16_t>(units);
        EXPECT_EQ(MemoryManagement::arrayCount(text), units);
        const uint32_t raw = MemoryPoolManager::blockSize(reinterpret_cast<char*>(text) - 4);
        EXPECT_EQ(raw + MemoryPoolManager::kHeaderSize <= MemoryPoolManager::kLargestPooled, pooled) << units;
        EXPECT_EQ(text[units - 1], 0);
        MemoryManagement::deallocateArray(text);
    }
}

TEST(MemoryPoolTest, AClassGrowsByItsCountAndDoublesOnEachRefill)
{
    MemoryPoolManager manager;
    const MemoryPool& pool = manager.pool(7);  // 100 bytes and the header: the 128-byte class
    std::vector<void*> blocks{manager.malloc(100)};
    EXPECT_EQ(pool.freeBlocks(), 7u);
    EXPECT_EQ(pool.growCount(), 8u);
    for (int i = 1; i < 8; ++i) {
        blocks.push_back(manager.malloc(100));
    }
    EXPECT_EQ(pool.freeBlocks(), 8u);
    EXPECT_EQ(pool.growCount(), 16u);
    EXPECT_EQ(pool.chunkCount(), 2u);
    for (void* block : blocks) {
        manager.free(block);
    }
    EXPECT_EQ(pool.freeBlocks(), 16u);
}

// A class grown to chunks of 8, 8, 16 and 32 blocks keeps, when trimmed, only the chunks that
// still hold a block in use, and grows again from what it kept; blocks in use stay as they were.
TEST(MemoryPoolTest, TrimmingReturnsTheChunksNoBlockUses)
{
    struct Case {
        const char* name;
        std::vector<size_t> kept;  // the blocks still in use, by the order they were taken
        size_t chunks;
        size_t freeBlocks;
        uint32_t growCount;
    };
    const Case cases[] = {
        {"none in use", {}, 0, 0, 8},
        {"one in the first chunk", {0}, 1, 7, 8},
        {"one in the first and one in the last", {0, 63}, 2, 38, 40},
        {"one in the second chunk", {8}, 1, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPoolManager manager;
        const MemoryPool& pool = manager.pool(7);
        std::vector<char*> blocks;
        for (int i = 0; i < 64; ++i) {
            blocks.push_back(static_cast<char*>(manager.malloc(100)));
            std::memset(blocks.back(), i, 100);
        }
        ASSERT_EQ(pool.chunkCount(), 5u);  // full chunks of 8, 8, 16 and 32 blocks and a refill of 64
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (std::find(c.kept.begin(), c.kept.end(), i) == c.kept.end()) {
                manager.free(blocks[i]);
            }
        }
        EXPECT_GT(manager.trim(), 0u);
        EXPECT_EQ(pool.chunkCount(), c.chunks);
        EXPECT_EQ(pool.freeBlocks(), c.freeBlocks);
        EXPECT_EQ(pool.growCount(), c.growCount);
        EXPECT_EQ(manager.trim(), 0u) << "nothing more to return";
        for (const size_t i : c.kept) {
            EXPECT_EQ(blocks[i][99], static_cast<char>(i));
            manager.free(blocks[i]);
        }
        // The class serves blocks again, from chunks of its own.
        std::vector<void*> again;
        for (int i = 0; i < 20; ++i) {
            again.push_back(manager.malloc(100));
            std::memset(again.back(), 0, 100);
        }
        for (void* block : again) {
            manager.free(block);
        }
    }
}

TEST(MemoryPoolTest, ChunksStopDoublingAtTheirCap)
{
    MemoryPoolManager manager;
    const MemoryPool& pool = manager.pool(15);  // 32768-byte blocks: 7 of them fill the largest chunk
    std::vector<void*> blocks;
    // Chunks of 1, 1, 2 and 4 blocks, then of 7: each 7 blocks taken from there add a chunk.
    for (const auto& [taken, chunks] : {std::pair{8, 5u}, std::pair{15, 6u}, std::pair{22, 7u}}) {
        while (blocks.size() < static_cast<size_t>(taken)) {
            blocks.push_back(manager.malloc(32000));
        }
        EXPECT_EQ(pool.chunkCount(), chunks) << taken;
    }
    for (void* block : blocks) {
        manager.free(block);
    }
}

TEST(MemoryPoolTest, AReleasedBlockIsTheNextOneOfItsClass)
{
    MemoryPoolManager manager;
    void* first = manager.malloc(50);
    void* second = manager.malloc(60);
    manager.free(first);
    EXPECT_EQ(manager.malloc(40), first);
    manager.free(second);
    manager.free(first);
}

TEST(MemoryPoolTest, EveryBlockIsAlignedForEightByteValues)
{
    MemoryPoolManager manager;
    for (size_t size : {0u, 1u, 3u, 4u, 12u, 100u, 1000u, 32764u, 40000u}) {
        void* block = manager.malloc(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << size;
        manager.free(block);
    }
    double* numbers = MemoryManagement::allocateArray<double>(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(numbers) % 8, 0u);
    EXPECT_EQ(MemoryManagement::arrayCount(numbers), 3u);
    MemoryManagement::deallocateArray(numbers);
}

struct Recorder {
    static inline std::vector<int> destroyed;
    int id = 0;
    ~Recorder() { destroyed.push_back(id); }
};

TEST(MemoryPoolTest, ArraysDestroyTheirElementsFromTheLast)
{
    Recorder* records = MemoryManagement::allocateArray<Recorder>(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].id, 0);
        records[i].id = i + 1;
    }
    Recorder::destroyed.clear();
    MemoryManagement::deallocateArray(records);
    EXPECT_EQ(Recorder::destroyed, (std::vector<int>{3, 2, 1}));
}

TEST(MemoryPoolTest, ThreadsNeverShareABlock)
{
    // Each thread stamps every byte of the blocks it holds and checks the stamp before giving a
    // block back: a block handed to two threads at once would carry the other's stamp.
    MemoryPoolManager manager;
    constexpr int kThreads = 4;
    std::vector<int> overwritten(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&manager, &overwritten, t] {
            const auto stamp = static_cast<unsigned char>(t + 1);
            std::vector<std::pair<unsigned char*, size_t>> held;
            for (int round = 0; round < 20000; ++round) {
                const size_t size = 8u << (round % 6);
                auto* block = static_cast<unsigned char*>(manager.malloc(size));
                std::memset(block, stamp, size);
                held.emplace_back(block, size);
                if (held.size() == 16 || round % 3 == 0) {
                    for (const auto& [held_block, held_size] : held) {
                        for (size_t i = 0; i < held_size; ++i) {
                            overwritten[t] += held_block[i] != stamp;
                        }
                        manager.free(held_block);
                    }
                    held.clear();
                }
            }
            for (const auto& [held_block, held_size] : held) {
                manager.free(held_block);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overwritten, std::vector<int>(kThreads, 0));
}

TEST(MemoryPoolTest, BlocksFreedOnAnotherThreadServeItAndGoBackWhenItEnds)
{
    // One thread takes the process's blocks, another gives them back into its own lists; the
    // second one's lists must be empty again once it ends, so the same exchange again finds every
    // block it needs in the pool and the pool does not grow.
    constexpr size_t kSize = 5000;  // the 8 KB class, which nothing else here uses
    const MemoryPool& pool = MemoryPoolManager::instance().pool(MemoryPoolManager::classOf(kSize + MemoryPoolManager::kHeaderSize));
    const auto exchange = [] {
        std::vector<unsigned char*> blocks(40);
        std::thread taker([&blocks] {
            for (size_t i = 0; i < blocks.size(); ++i) {
                blocks[i] = static_cast<unsigned char*>(MemoryManagement::malloc(kSize));
                std::memset(blocks[i], static_cast<int>(i), kSize);
            }
        });
        taker.join();
        int overwritten = 0;
        std::thread giver([&blocks, &overwritten] {
            for (size_t i = 0; i < blocks.size(); ++i) {
                overwritten += blocks[i][0] != static_cast<unsigned char>(i) || blocks[i][kSize - 1] != static_cast<unsigned char>(i);
                MemoryManagement::free(blocks[i]);
            }
        });
        giver.join();
        return overwritten;
    };
    EXPECT_EQ(exchange(), 0);
    const size_t free = pool.freeBlocks();
    const size_t chunks = pool.chunkCount();
    EXPECT_EQ(exchange(), 0);
    EXPECT_EQ(pool.freeBlocks(), free);
    EXPECT_EQ(pool.chunkCount(), chunks);
}

}  // namespace
}  // namespace Cloud::Common
