#pragma once
// A fresh ECS for each test, in a temporary working directory (fatal assertions write their log
// there), released afterwards.
#include <gtest/gtest.h>

#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

class EcsTest : public ::testing::Test {
protected:
    void SetUp() override { InitECS(); }
    void TearDown() override {
        EntityRemovalListener = nullptr;
        ShutdownECS();
    }

    TempDir dir_{true};
};
