#include "platform/gui/host/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL_opengl.h>

#include "platform/gui/host/gl_presenter.h"
#include "platform/gui/host/memory_release.h"
#include "platform/gui/host/software_presenter.h"
#include "platform/gui/host/startup_trace.h"
#include "platform/gui/input/sdl_input.h"
#include "platform/gui/textures/draw_data_hash.h"
#include "platform/gui/textures/draw_trace.h"
#include "platform/gui/textures/picture_damage.h"

namespace kovarel {
namespace {

using Clock = RedrawSchedule::Clock;

#ifdef _WIN32
constexpr const char* video_driver_name = "windows";
#else
constexpr const char* video_driver_name = "x11";
#endif

// Size of a floating window shown for the first time without a size.
constexpr Vec2f default_inner_size{400.0f, 300.0f};
// A requested position is checked every placement_retry until the window manager has framed the
// window; without a window manager it is taken as placed after checks_without_frame checks.
constexpr auto placement_retry = std::chrono::milliseconds(20);
constexpr int checks_without_frame = 10;
constexpr int max_placement_checks = 50;

// Window positions are whole points while requests are floats: 100.4 matches a window at 100, but
// 100.5 does not.
bool within_half_point(Vec2f a, Vec2f b) { // not "near": a macro of <windows.h>
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

// The minimum applies to each axis separately: 100x300 with a minimum of 200x150 gives 200x300.
Vec2f at_least(Vec2f size, const std::optional<Vec2f>& minimum) {
    if (!minimum) return size;
    return {std::max(size.x, minimum->x), std::max(size.y, minimum->y)};
}

// Rounds to the nearest whole point, halves away from zero, so 2.5 gives 3 where a plain cast
// would give 2.
int points(float value) {
    return static_cast<int>(std::lround(value));
}

// SDL reads these when a GL window and its context are made, so they must be set before the probe
// window as well as the real ones. Depth and stencil are 0 because only the colour buffer is
// cleared and drawn here.
void set_gl_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Without a display SDL falls back to its offscreen driver, where the console would run unseen.
// Unless that driver was asked for, this is a failure to create the window: give the error of
// the display driver that could not start.
std::optional<std::string> refuse_headless_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string name = driver != nullptr ? driver : "";
    if (name != "offscreen" && name != "dummy") return std::nullopt;
    if (asked != nullptr && name == asked) return std::nullopt;
    SDL_VideoQuit();
    if (SDL_VideoInit(video_driver_name) == 0) return std::nullopt;
    return std::string(SDL_GetError());
}

// GL's renderer string, read from a context made on a hidden window and dropped again; none
// when no GL context can be made (no driver, or one too old for GL 3).
std::optional<std::string> probe_gl_renderer() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return std::nullopt;
    std::optional<std::string> renderer;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        SDL_GL_MakeCurrent(probe, context);
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
            renderer = name;
        SDL_GL_MakeCurrent(probe, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return renderer;
}

// Whether the machine has a GPU device node; unknown off Linux, where GL is asked.
std::optional<bool> gpu_device() {
#ifdef __linux__
    std::error_code error;
    // If the directory is missing or unreadable, the error overload gives an empty range instead
    // of throwing, and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        // Matches at the start of the name only: "renderD128" counts, "card0" does not.
        if (entry.path().filename().string().rfind("render", 0) == 0) return true;
    }
    return false;
#else
    return std::nullopt;
#endif
}

// The forced path, or the one the machine calls for.
RendererPath pick_renderer() {
    // An error in the variable is logged and does not stop start-up; the choice then goes on
    // unless the request still carries a forced path.
    const RendererRequest request = renderer_request(std::getenv("KOVAREL_RENDERER"));
    if (!request.error.empty()) SDL_Log("%s", request.error.c_str());
    if (request.forced) return *request.forced;
    const MachineHints hints{std::getenv("LIBGL_ALWAYS_SOFTWARE"), gpu_device()};
    // The environment and the device nodes cost little to read, so they are asked first; a GL
    // probe, with its window and context, is made only when they do not decide.
    if (std::optional<RendererPath> known = renderer_before_gl(hints)) return *known;
    return choose_renderer(probe_gl_renderer());
}

// The presenter of the path the machine calls for. An SDL built without its software renderer
// cannot draw that way: the console then draws with GL, which may still work.
std::unique_ptr<Presenter> make_presenter(RendererPath path, ImFontAtlas& scratch_atlas) {
    if (path == RendererPath::software) {
        SoftwarePresenterCreation software = SoftwarePresenter::create();
        if (software.presenter) return std::move(software.presenter);
        SDL_Log("%s; drawing with OpenGL", software.error.c_str());
    }
    return std::make_unique<GlPresenter>(scratch_atlas);
}

bool whole_frames_asked() {
    return std::getenv("KOVAREL_DRAW_WHOLE") != nullptr;
}

// Window events after which what the window shows must be drawn again, changed or not.
bool picture_lost(std::uint8_t window_event) {
    // Moves and focus changes are left out, since the window's pixels survive them; these events
    // may leave it with a new size or with content that is gone.
    switch (window_event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        return true;
    default:
        return false;
    }
}

} // namespace

SdlHostCreation SdlHost::create(const MainWindowOptions& options) {
    SdlHostCreation result;
    std::unique_ptr<SdlHost> host(new SdlHost());

    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    host->sdl_started_ = true;
    startup_mark("SDL video started");
    if (std::optional<std::string> error = refuse_headless_driver()) {
        result.error = *error;
        return result;
    }
    set_gl_attributes();
    host->presenter_ = make_presenter(pick_renderer(), host->scratch_atlas_);
    const std::string chosen =
        std::string("renderer chosen: ") + renderer_path_name(host->presenter_->path());
    startup_mark(chosen.c_str());

    // Before the fonts worker starts: ImGui decompresses its built-in font through static
    // buffers, so two threads adding it at once corrupt each other's copy (the worker adds it
    // when no font was found).
    host->scratch_atlas_.AddFontDefault();
    host->atlas_ = std::make_unique<ImFontAtlas>();
    host->fonts_loaded_ =
        std::async(std::launch::async, [atlas = host->atlas_.get(), load = options.load_fonts] {
            if (load) load(*atlas);
            if (atlas->Fonts.empty()) atlas->AddFontDefault();
            // Only an atlas the loader left unbuilt is built here: building again repacks
            // every glyph, which wipes the pixels painted into custom rectangles after the
            // loader's build (the colour pictographs) and their Colored marks.
            if (!atlas->IsBuilt()) atlas->Build();
        });

    WindowPlacement placement{options.title, options.outer_position, options.inner_size,
                              std::nullopt, true};
    NativeWindowResult root = create_native_window("root", placement, host->presenter_->path());
    if (!root.window) {
        result.error = root.error;
        return result;
    }
    host->root_ = std::move(root.window);
    startup_mark("main window created");

    if (std::optional<std::string> error =
            host->presenter_->start(*host->root_, whole_frames_asked())) {
        result.error = *error;
        return result;
    }
    const std::string started =
        std::string("renderer started: ") + renderer_path_name(host->presenter_->path());
    startup_mark(started.c_str());

    host->cursors_ = std::make_unique<MouseCursors>();
    host->display_wait_ = DisplayWait::for_window(host->root_->window);
    host->wake_event_ = SDL_RegisterEvents(2);
    host->report_event_ = host->wake_event_ + 1;
    host->schedule_.request_now();
    result.host = std::move(host);
    return result;
}

SdlHost::~SdlHost() {
    if (fonts_loaded_.valid()) fonts_loaded_.wait();
    if (presenter_ && root_) presenter_->close_textures(*root_);
    floating_.clear();
    if (presenter_ && root_) presenter_->before_main_window_closes(*root_);
    root_.reset();
    presenter_.reset(); // after the windows' ImGui backends, which draw with it
    cursors_.reset();
    if (sdl_started_) SDL_Quit();
}

// ---- loop ----

std::optional<std::string> SdlHost::run(const std::function<void()>& frame,
                                        const std::function<void()>& presented) {
    if (std::optional<std::string> error = finish_fonts()) return error;
    while (true) {
        const std::optional<Clock::duration> wait = schedule_.wait_time(Clock::now());
        SDL_Event event;
        bool got = false;
        if (display_wait_) {
            std::optional<int> timeout_ms;
            if (wait) {
                timeout_ms = static_cast<int>(std::max<long long>(
                    std::chrono::ceil<std::chrono::milliseconds>(*wait).count(), 0));
            }
            display_wait_->wait(timeout_ms);
            take_wake_ups();
            got = SDL_PollEvent(&event) == 1;
        } else if (!wait) {
            got = SDL_WaitEvent(&event) == 1;
        } else if (*wait <= Clock::duration::zero()) {
            got = SDL_PollEvent(&event) == 1;
        } else {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::max<long long>(ms, 1))) == 1;
        }
        if (got) {
            handle_event(event);
            while (SDL_PollEvent(&event) == 1)
                handle_event(event);
        }
        if (!root_closing_ && !schedule_.frame_due(Clock::now())) continue;
        draw_frame(frame);
        if (presented) presented();
        if (root_closing_) return std::nullopt;
    }
}

// The wake-ups rung through the display wait, which carry no event.
void SdlHost::take_wake_ups() {
    if (wake_pending_->exchange(false)) schedule_.request_now();
    if (report_pending_->exchange(false)) schedule_.request_for_reports();
}

void SdlHost::handle_event(const SDL_Event& event) {
    if (event.type == wake_event_) {
        wake_pending_->store(false);
        schedule_.request_now();
        return;
    }
    if (event.type == report_event_) {
        report_pending_->store(false);
        schedule_.request_for_reports();
        return;
    }
    if (event.type == SDL_QUIT) {
        root_closing_ = true;
        return;
    }
    NativeWindow* target = nullptr;
    if (std::optional<RoutedInput> routed = route_input(event)) {
        if (NativeWindow* window = window_by_sdl_id(routed->window_id)) {
            window->input.push(std::move(routed->event));
            target = window;
        }
    } else if (event.type == SDL_WINDOWEVENT) {
        target = window_by_sdl_id(event.window.windowID);
    }
    if (event.type == SDL_WINDOWEVENT && picture_lost(event.window.event)) {
        if (NativeWindow* window = window_by_sdl_id(event.window.windowID)) {
            window->present.invalidate();
        }
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (NativeWindow* window = window_by_sdl_id(event.window.windowID)) {
            if (window == root_.get()) {
                root_closing_ = true;
            } else {
                window->close_requested = true;
            }
        }
    }
    input_for(target);
}

// Input to one floating window asks for the frames after input for that window alone; any other
// (the main window's, or no window's) for every window.
void SdlHost::input_for(NativeWindow* window) {
    if (window == nullptr || window == root_.get()) {
        schedule_.input_arrived();
        return;
    }
    window->input_frames = RedrawSchedule::redraw_frames_after_input;
    schedule_.window_input_arrived();
}

void SdlHost::start_input_frames() {
    for (auto& window : floating_) {
        window->input_this_frame = window->input_frames > 0;
        if (window->input_frames > 0) --window->input_frames;
    }
}

bool SdlHost::has_input(const std::string& id) const {
    for (const auto& window : floating_)
        if (window->id == id) return window->input_this_frame;
    return false;
}

NativeWindow* SdlHost::window_by_sdl_id(std::uint32_t sdl_id) {
    if (root_ && SDL_GetWindowID(root_->window) == sdl_id) return root_.get();
    for (auto& window : floating_) {
        if (SDL_GetWindowID(window->window) == sdl_id) return window.get();
    }
    return nullptr;
}

// Hidden windows are found too. They stay in floating_ until the host ends, so an id shown again
// reuses its native window.
NativeWindow* SdlHost::floating_by_id(const std::string& id) {
    for (auto& window : floating_) {
        if (window->id == id) return window.get();
    }
    return nullptr;
}

// ---- frames ----

// ImGui's allocation counters live in whichever context is current, so no ImGui context
// exists until the atlas built on the worker thread is complete.
std::optional<std::string> SdlHost::finish_fonts() {
    fonts_loaded_.get();
    startup_mark("fonts waited for");
    shared_lookup_ = std::make_unique<SharedGlyphLookup>(*atlas_);
    presenter_->before_texture_change();
    if (!presenter_->textures().upload_font_atlas(*atlas_))
        return std::string("cannot upload the font texture");
    startup_mark("font texture uploaded");
    if (std::optional<std::string> error = presenter_->attach_main(*root_, *atlas_)) return error;
    startup_mark("renderer set up");
    release_freed_memory();
    startup_mark("freed memory released");
    return std::nullopt;
}

void SdlHost::draw_frame(const std::function<void()>& frame) {
    schedule_.frame_started(Clock::now());
    start_input_frames();
    for (auto& window : floating_)
        window->shown_this_frame = false;

    in_frame_ = true;
    begin_window_frame(*root_);
    frame();
    ImGui::SetCurrentContext(root_->imgui);
    end_window_frame(*root_);
    in_frame_ = false;

    // Rendering and swapping wait until the whole frame has run, so what the console sends
    // during the frame (a PTT command on the space bar) is not held up by the drawing. Only
    // the windows whose picture changed are drawn.
    present(*root_);
    for (auto& window : floating_)
        present(*window);
    ImGui::SetCurrentContext(root_->imgui);

    for (auto& window : floating_) {
        if (!window->shown_this_frame && window->visible) {
            SDL_HideWindow(window->window);
            window->visible = false;
            window->close_requested = false;
            window->present.invalidate();
        }
    }
    settle_position(*root_);
    for (auto& window : floating_)
        settle_position(*window);
    update_cursor();
}

void SdlHost::begin_window_frame(NativeWindow& window) {
    ImGui::SetCurrentContext(window.imgui);
    ImGuiIO& io = ImGui::GetIO();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.window, &width, &height);
    const DrawableSize drawable = presenter_->drawable_size(window);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    if (width > 0 && height > 0) {
        io.DisplayFramebufferScale =
            ImVec2(static_cast<float>(drawable.width) / static_cast<float>(width),
                   static_cast<float>(drawable.height) / static_cast<float>(height));
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed = window.last_frame_ticks > 0
                               ? static_cast<double>(now - window.last_frame_ticks) / frequency
                               : 1.0 / 60.0;
    io.DeltaTime = static_cast<float>(std::max(elapsed, 1e-5));
    window.last_frame_ticks = now;

    // Input left for a later frame (a press and its release) keeps its window's frames coming.
    if (window.input.apply_frame(io)) {
        if (&window == root_.get())
            schedule_.request_now();
        else
            input_for(&window);
    }
    presenter_->new_frame();
    ImGui::NewFrame();
}

// Ends the window's ImGui frame; its draw lists stay in its context until present().
void SdlHost::end_window_frame(NativeWindow& window) {
    ImGui::Render();
    const bool minimized = (SDL_GetWindowFlags(window.window) & SDL_WINDOW_MINIMIZED) != 0;
    // The ImGui frame is ended in any case, as NewFrame() must be paired; this flag only decides
    // whether present() draws the result.
    window.drawn_this_frame = window.visible && !minimized;
}

void SdlHost::present(NativeWindow& window) {
    if (!window.drawn_this_frame) return;
    window.drawn_this_frame = false;
    ImGui::SetCurrentContext(window.imgui);
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return;
    const auto version = [this](ImTextureID id) {
        return presenter_->textures().version(reinterpret_cast<std::uintptr_t>(id));
    };
    const std::uint64_t picture = draw_data_fingerprint(*data, version);
    if (!window.present.needs_present(picture)) return;
    DamageList damage;
    if (presenter_->keeps_back_buffer()) {
        if (window.present.stale()) window.damage.forget();
        damage = window.damage.record(*data, version);
    } else {
        damage.add(whole_display(*data));
    }
    const long drawn_pixels = presenter_->present(window, *data, damage);
    DrawTrace::instance().presented(window.id, drawn_pixels);
    window.drawn_pixels = drawn_pixels;
    window.present.presented(picture);
}

// Runs inside the frame callback: the native window is opened or adjusted and its ImGui frame
// built at once, but it is presented only after the main window's frame has ended.
ViewportState SdlHost::show_viewport(const ViewportRequest& request,
                                     const std::function<void()>& content) {
    NativeWindow* window = floating_by_id(request.id);
    if (window == nullptr) {
        window = open_floating(request);
        // If the window cannot be opened, the content does not run and a default state is
        // returned; the next call with this id tries again.
        if (window == nullptr) return ViewportState{};
    } else {
        update_floating(*window, request);
    }
    window->shown_this_frame = true;

    // Taken before the flag is cleared, so that one click on the close button is reported by one
    // call.
    ViewportState state = window_state(*window);
    window->close_requested = false;

    // The caller is usually halfway through the main window's frame, so its context is put back
    // once the nested frame is done.
    ImGuiContext* caller = ImGui::GetCurrentContext();
    DrawTrace::instance().built(window->id);
    begin_window_frame(*window);
    if (content) content();
    end_window_frame(*window);
    ImGui::SetCurrentContext(caller);
    return state;
}

bool SdlHost::keep_viewport(const std::string& id) {
    NativeWindow* window = floating_by_id(id);
    // A picture lost (exposed, resized) is drawn from a frame built anew.
    if (window == nullptr || !window->visible || window->present.stale()) return false;
    window->shown_this_frame = true;
    return true;
}

NativeWindow* SdlHost::open_floating(const ViewportRequest& request) {
    const WindowPlacement placement{request.title, request.outer_position,
                                    request.inner_size.value_or(default_inner_size),
                                    request.min_inner_size, true};
    NativeWindowResult created = create_native_window(request.id, placement, presenter_->path());
    if (!created.window) {
        SDL_Log("cannot open window %s: %s", request.id.c_str(), created.error.c_str());
        return nullptr;
    }
    presenter_->attach_floating(*created.window, *atlas_);
    created.window->requested_inner_size = request.inner_size;
    created.window->background = request.background;
    floating_.push_back(std::move(created.window));
    return floating_.back().get();
}

// Applies only what differs from the previous request. A console that repeats the same size and
// position in every frame therefore does not undo the user's own moving and resizing. A window
// shown again gets its size and position afresh, even if the request is the same.
void SdlHost::update_floating(NativeWindow& window, const ViewportRequest& request) {
    const bool reshown = !window.visible;
    if (request.title != window.title) {
        SDL_SetWindowTitle(window.window, request.title.c_str());
        window.title = request.title;
    }
    if (request.min_inner_size != window.requested_min_size) {
        const Vec2f minimum = request.min_inner_size.value_or(Vec2f{});
        SDL_SetWindowMinimumSize(window.window, points(minimum.x), points(minimum.y));
        window.requested_min_size = request.min_inner_size;
    }
    if (request.inner_size && (reshown || request.inner_size != window.requested_inner_size)) {
        const Vec2f size = at_least(*request.inner_size, request.min_inner_size);
        SDL_SetWindowSize(window.window, points(size.x), points(size.y));
    }
    window.requested_inner_size = request.inner_size;
    if (request.outer_position &&
        (reshown || request.outer_position != window.requested_outer_position)) {
        window.pending_outer_position = request.outer_position;
        // Each new position starts with its full number of checks, whatever an earlier one used
        // up.
        window.placement_checks = 0;
        if (!reshown) move_outer_to(window, *request.outer_position);
    }
    window.requested_outer_position = request.outer_position;
    if (request.background != window.background) {
        window.background = request.background;
        window.present.invalidate(); // the draw data does not show the background
    }
    if (reshown) {
        SDL_ShowWindow(window.window);
        window.visible = true;
        window.present.invalidate();
        // A window manager may choose a place of its own when a window appears, so the move
        // follows the showing; settle_position() then checks where it ended up.
        if (window.pending_outer_position) move_outer_to(window, *window.pending_outer_position);
    }
}

void SdlHost::settle_position(NativeWindow& window) {
    if (!window.pending_outer_position || !window.visible) return;
    const Vec2f wanted = *window.pending_outer_position;
    const bool framed = frame_borders(window.window).known;
    const bool decided = framed || window.placement_checks >= checks_without_frame;
    const bool in_place = within_half_point(window_state(window).outer_position, wanted);
    if (decided && in_place) {
        window.pending_outer_position.reset();
        return;
    }
    if (decided) move_outer_to(window, wanted);
    if (++window.placement_checks > max_placement_checks) {
        window.pending_outer_position.reset();
        return;
    }
    schedule_.request_at(Clock::now() + placement_retry);
}

// Each window has its own ImGui context and so its own wanted cursor; the one under the pointer
// counts. With the pointer over none of the windows the cursor is left alone.
void SdlHost::update_cursor() {
    SDL_Window* under_pointer = SDL_GetMouseFocus();
    if (under_pointer == nullptr) return;
    NativeWindow* window = window_by_sdl_id(SDL_GetWindowID(under_pointer));
    if (window == nullptr) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(window->imgui);
    cursors_->show(ImGui::GetMouseCursor());
    ImGui::SetCurrentContext(previous);
}

// ---- console requests ----

ViewportState SdlHost::root_state() const {
    ViewportState state = window_state(*root_);
    // A close of the main window is recorded in the host and not in the window, so it is filled in
    // here.
    state.close_requested = root_closing_;
    return state;
}

void SdlHost::focus_viewport(const std::string& id) {
    NativeWindow* window = floating_by_id(id);
    if (window != nullptr && window->visible) SDL_RaiseWindow(window->window);
}

void SdlHost::focus_root() {
    SDL_RaiseWindow(root_->window);
}

// Changes the schedule directly and is meant for the thread that runs the loop; other threads use
// redraw_handle(), which only posts an event.
void SdlHost::request_redraw() {
    schedule_.request_now();
}

void SdlHost::request_redraw_after(std::chrono::milliseconds delay) {
    schedule_.request_at(Clock::now() + delay);
}

// ---- textures ----

int SdlHost::max_texture_size() const {
    return presenter_->textures().max_size();
}

TextureCreation SdlHost::create_texture(int width, int height) {
    presenter_->before_texture_change();
    return presenter_->textures().create(width, height);
}

std::optional<std::string> SdlHost::update_texture(TextureHandle texture, const PixelArea& area) {
    presenter_->before_texture_change();
    DrawTrace::instance().texture_written(area.height, area.width);
    std::optional<std::string> error = presenter_->textures().update(texture, area);
    presenter_->after_texture_write();
    return error;
}

void SdlHost::destroy_texture(TextureHandle texture) {
    presenter_->before_texture_change();
    presenter_->textures().destroy(texture);
}

std::optional<SdlHost::Pixels> SdlHost::read_pixels(const std::string& id) {
    NativeWindow* window = id == "root" ? root_.get() : floating_by_id(id);
    if (window == nullptr || window->present.stale()) return std::nullopt;
    std::optional<Pixels> pixels = presenter_->read_pixels(*window);
    if (pixels) pixels->drawn = window->drawn_pixels;
    return pixels;
}

namespace {
// Pushing an SDL event is safe from any thread; one wake-up of each kind waits at a time.
// With a display wait, the pending flag is the message and the ring wakes the thread.
std::function<void()> wake_handle(std::shared_ptr<std::atomic<bool>> pending, std::uint32_t type,
                                  std::shared_ptr<DisplayWait> display_wait) {
    return [pending = std::move(pending), type, display_wait = std::move(display_wait)] {
        if (pending->exchange(true)) return;
        if (display_wait) {
            display_wait->ring();
            return;
        }
        SDL_Event event{};
        event.type = type;
        if (SDL_PushEvent(&event) != 1) pending->store(false);
    };
}
} // namespace

std::function<void()> SdlHost::redraw_handle() {
    return wake_handle(wake_pending_, wake_event_, display_wait_);
}

std::function<void()> SdlHost::report_handle() {
    return wake_handle(report_pending_, report_event_, display_wait_);
}

} // namespace kovarel
