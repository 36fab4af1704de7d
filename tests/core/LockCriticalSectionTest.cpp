#include "QzLockCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using QZW::IQzLockObject;
using QZW::Win::CQzLockCriticalSection;

TEST(LockCriticalSection, SerialisesThreadsIncludingNestedEntries) {
    CQzLockCriticalSection section("MemManLocker");
    IQzLockObject& lock = section;
    long counter = 0;
    constexpr int kThreads = 8;
    constexpr int kRounds = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                lock.Lock();
                lock.Lock();  // the owner may enter again
                ++counter;
                lock.Unlock();
                ++counter;
                lock.Unlock();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 2L * kThreads * kRounds);
    EXPECT_EQ(section.GetName(), "MemManLocker");
}

using LockCriticalSectionDeathTest = testing::Test;

TEST_F(LockCriticalSectionDeathTest, UnlockWithoutHoldingAborts) {
    CQzLockCriticalSection section("MemManLocker");
    EXPECT_DEATH(section.Unlock(),
                 "CQzLockCriticalSection MemManLocker: Unlock by a thread that does not hold it");
}

}  // namespace
