// The renderer chosen at start-up from GL's renderer string and KOVAREL_RENDERER.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/gui/host/renderer_choice.h"

namespace kovarel {
namespace {

struct DriverCase {
    std::optional<std::string> gl_renderer; // none: no GL context could be made
    RendererPath expected;
};

TEST(RendererChoice, DriverStringsGiveThePath) {
    const DriverCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", RendererPath::software},
        {"softpipe", RendererPath::software},
        {"Mesa DRI swrast", RendererPath::software},
        {"Software Rasterizer", RendererPath::software},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", RendererPath::software},
        {"GDI Generic", RendererPath::software},
        {"D3D12 (Microsoft Basic Render Driver)", RendererPath::software},
        {"Apple Software Renderer", RendererPath::software},
        {std::nullopt, RendererPath::software},
        {"", RendererPath::software},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererPath::gl},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
         RendererPath::gl},
        {"NVIDIA GeForce GTX 1050/PCIe/SSE2", RendererPath::gl},
        {"virgl (Mesa Intel(R) UHD Graphics 620)", RendererPath::gl},
        {"SVGA3D; build: RELEASE;  LLVM;", RendererPath::gl},
        {"Intel(R) HD Graphics 4000", RendererPath::gl},
    };
    for (const DriverCase& c : cases) {
        EXPECT_EQ(choose_renderer(c.gl_renderer), c.expected)
            << (c.gl_renderer ? *c.gl_renderer : std::string("(no GL)"));
    }
}

TEST(RendererChoice, WhatTheMachineTellsBeforeGlIsLoaded) {
    struct Case {
        const char* libgl_always_software;
        std::optional<bool> gpu_device;
        std::optional<RendererPath> expected; // none: GL's renderer string decides
    };
    const Case cases[] = {
        {nullptr, true, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
        {nullptr, false, RendererPath::software},
        {"1", true, RendererPath::software},
        {"true", std::nullopt, RendererPath::software},
        {"0", true, std::nullopt},
        {"false", true, std::nullopt},
        {"", true, std::nullopt},
        {"0", false, RendererPath::software},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderer_before_gl(MachineHints{c.libgl_always_software, c.gpu_device}),
                  c.expected)
            << (c.libgl_always_software != nullptr ? c.libgl_always_software : "(unset)") << " "
            << (c.gpu_device ? (*c.gpu_device ? "gpu" : "no gpu") : "unknown");
    }
}

TEST(RendererChoice, TheVariableForcesEitherPathAndAnUnknownValueIsReported) {
    struct Case {
        const char* value;
        std::optional<RendererPath> forced;
        bool error;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"gl", RendererPath::gl, false},
        {"OpenGL", RendererPath::gl, false},
        {"software", RendererPath::software, false},
        {"SOFTWARE", RendererPath::software, false},
        {"cpu", RendererPath::software, false},
        {"vulkan", std::nullopt, true},
        {"gl ", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const RendererRequest request = renderer_request(c.value);
        const std::string shown = c.value != nullptr ? c.value : "(unset)";
        EXPECT_EQ(request.forced, c.forced) << shown;
        EXPECT_EQ(!request.error.empty(), c.error) << shown;
        if (c.error) {
            EXPECT_NE(request.error.find(c.value), std::string::npos) << request.error;
        }
    }
}

} // namespace
} // namespace kovarel
