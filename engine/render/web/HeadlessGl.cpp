#include "engine/render/HeadlessGl.h"

namespace engine {

// The browser has no context without a canvas, and the command-line build for node has no
// GL at all: headless runs there play without drawing, and a screenshot is refused.
struct HeadlessGl::Handles {};

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& error) {
    error = "the web build draws only into the page's canvas";
    return nullptr;
}

HeadlessGl::HeadlessGl(std::unique_ptr<Handles> h) : handles_(std::move(h)) {}

HeadlessGl::~HeadlessGl() = default;

FrameRenderer::ProcLoader HeadlessGl::loader() { return nullptr; }

} // namespace engine
