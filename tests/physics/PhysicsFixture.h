#pragma once

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A running scene with helpers to build bodies and step the real physics world.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { freshScene(); }

    // An empty running scene in place of the current one (a case of a table starts anew).
    void freshScene() {
        rt.setScene(std::make_unique<engine::Scene>("physics-test", &rt));
        scene = rt.scene();
    }

    // One frame of exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) rt.frame(engine::Time::kFixedStep);
    }

    // A static box whose top face is at y = 0, 40 x 40 wide.
    engine::Node* ground(const std::string& name = "Ground") {
        engine::Node* n = scene->createNode(name);
        n->setPosition({0, -0.5f, 0});
        n->addComponent<engine::BoxCollider>()->size = {40, 1, 40};
        return n;
    }

    engine::Node* ball(const std::string& name, common::Vec3 at, float radius = 0.5f, float mass = 1.0f) {
        engine::Node* n = scene->createNode(name);
        n->setPosition(at);
        n->addComponent<engine::SphereCollider>()->radius = radius;
        n->addComponent<engine::RigidBody>()->setMass(mass);
        return n;
    }

    engine::Node* box(const std::string& name, common::Vec3 at, common::Vec3 size, bool withBody) {
        engine::Node* n = scene->createNode(name);
        n->setPosition(at);
        n->addComponent<engine::BoxCollider>()->size = size;
        if (withBody) n->addComponent<engine::RigidBody>();
        return n;
    }

    engine::Runtime rt;
    engine::Scene* scene = nullptr;
};
