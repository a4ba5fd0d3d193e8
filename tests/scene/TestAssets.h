#pragma once

#include "engine/scene/Assets.h"
#include "engine/scene/Template.h"

#include <gtest/gtest.h>

// Points the asset folder at the test data (tests/data/assets) for one test, and forgets
// loaded templates on both sides so that no test sees another's.
class TestAssets : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::Assets::root();
        engine::Assets::setRoot(std::filesystem::path(RAGTAP_TEST_DATA) / "assets");
        engine::Resources::clear();
    }
    void TearDown() override {
        engine::Assets::setRoot(saved_);
        engine::Resources::clear();
    }

private:
    std::filesystem::path saved_;
};
