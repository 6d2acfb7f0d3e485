#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/object/global_cache.h"
#include "tests/object/fake_host.h"

// A test that owns a service cache with a fake host's context (with or without a thread
// service); it ends by destroying the cache and checking that the host got every reference back.
class ObjectModelTest : public ::testing::Test {
protected:
    explicit ObjectModelTest(bool threads = true) : threads_(threads) {}

    void SetUp() override {
        cache = std::make_unique<CHqGlobalCache>();
        ASSERT_EQ(CHqGlobalCache::Module(), cache.get()) << "another cache is still alive";
        context = host.MakeContext(threads_);
        cache->SetContext(context->Face());
    }

    void TearDown() override {
        cache.reset();
        EXPECT_NO_LEAKS(host);
    }

    FakeHost host;
    FakeObject* context = nullptr;
    std::unique_ptr<CHqGlobalCache> cache;

private:
    bool threads_;
};
