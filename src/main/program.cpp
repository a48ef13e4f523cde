#include "main/program.h"

#include <cstdio>
#include <optional>
#include <string>

#include "gui/shell/console_shell.h"
#include "main/station_services.h"
#include "main/update_check.h"
#include "platform/gui/fonts/cache_folder.h"
#include "platform/gui/fonts/fonts.h"
#include "platform/gui/host/sdl_host.h"
#include "platform/gui/host/startup_trace.h"
#include "platform/version.h"

namespace kovarel {
namespace {

constexpr const char* product_name = "Kovarel";
constexpr Vec2f main_window_position{0.0f, 0.0f};
constexpr Vec2f main_window_size{900.0f, 45.0f};

} // namespace

int run_program(const ProgramObservers& observers) {
    startup_mark("program started");
    const std::string& version = version_text();
    if (check_for_update(program_version) == UpdateDecision::ExitForUpdate) return 0;

    MainWindowOptions options;
    options.title = std::string(product_name) + " - V" + version;
    options.outer_position = main_window_position;
    options.inner_size = main_window_size;
    options.load_fonts = [](ImFontAtlas& atlas) {
        const FontAtlasBuild build = build_font_atlas(atlas, user_cache_folder());
        if (!build) std::fprintf(stderr, "%s\n", build.error.c_str());
    };
    SdlHostCreation created = SdlHost::create(options);
    if (!created.host) {
        std::fprintf(stderr, "%s\n", created.error.c_str());
        return 1;
    }
    SdlHost& host = *created.host;
    if (observers.host_ready) observers.host_ready(host);

    ConsoleServices services = station_services();
    services.font = [](FontFace face, float size) { return font(face, size); };
    ConsoleShell console(std::move(services));
    if (observers.console_ready) observers.console_ready(console);
    startup_mark("console constructed");
    if (console.link.connect_at_start) console.connect_from_bar(host);
    bool first_frame = true;
    auto presented = [&] {
        if (first_frame) startup_mark("first frame presented");
        first_frame = false;
        if (observers.frame_presented) observers.frame_presented();
    };
    if (std::optional<std::string> error = host.run([&] { console.update(host); }, presented)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    console.on_exit();
    return 0;
}

} // namespace kovarel
