/*
 * Runs a console update against in-memory windows. A frame opens the main window's ImGui frame and
 * calls the update inside it; show_viewport nests a floating window's own frame in that one by
 * switching contexts. Once the update is over, present_all compares each drawn window with its
 * last presented picture, and the frame then settles which windows count as visible. Input waits
 * as queued steps that only a window's built frames consume, so a test queues first and runs
 * frames afterwards. Textures are byte arrays whose version numbers feed the picture comparison.
 */
#include "headless_host.h"

#include <algorithm>
#include <cstring>

#include "gui/shell/console_shell.h"
#include "item_recorder.h"
#include "platform/gui/textures/draw_data_hash.h"
#include "platform/gui/textures/pixel_area.h"
#include "platform/gui/textures/redraw_schedule.h"

namespace kovarel {

namespace {
// Starting size of a window on its first creation, raised to the request's minimum; an inner_size
// in the request replaces it.
constexpr Vec2f system_default_size{400.0f, 300.0f};

// Raises each axis on its own: 400 x 300 with a minimum of 500 x 200 becomes 500 x 300.
Vec2f at_least(Vec2f size, std::optional<Vec2f> minimum) {
    if (!minimum) return size;
    return {std::max(size.x, minimum->x), std::max(size.y, minimum->y)};
}

// ImGui's context restored when the scope ends, as the real host does around a window's frame.
class ContextSwitch {
  public:
    // The initialiser reads the current context before the body replaces it, so scopes can nest: a
    // floating window's scope hands back the main window's context in mid-frame.
    explicit ContextSwitch(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextSwitch() { ImGui::SetCurrentContext(previous_); }

  private:
    ImGuiContext* previous_;
};
} // namespace

// The atlas is built before the first context that shares it, and the root entry made here is the
// one frame() and root_state() look up with at(), which throws if it is absent.
HeadlessHost::HeadlessHost(Vec2f root_inner_size) {
    rebuild_fonts([](ImFontAtlas& atlas) { atlas.AddFontDefault(); });
    Window& main = create_window(root, root_inner_size);
    main.title = "Kovarel";
    main.state.focused = true;
}

void HeadlessHost::rebuild_fonts(const std::function<void(ImFontAtlas&)>& add_fonts) {
    atlas_.Clear();
    add_fonts(atlas_);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels is what makes ImGui build the atlas; NewFrame needs it built. The
    // pixels themselves go unused, and the texture id only has to differ from the handles, which
    // start at 100.
    atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
    atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
}

HeadlessHost::~HeadlessHost() {
    for (auto& [id, window] : windows_) {
        // The recorder finds items by context pointer, so they are dropped while that pointer is
        // still valid. The contexts go before atlas_, which they share and do not own: members are
        // destroyed after this body.
        forget_recorded_items(window.context);
        ImGui::DestroyContext(window.context);
    }
}

HeadlessHost::Window& HeadlessHost::create_window(const std::string& id, Vec2f inner_size) {
    // The id must be new: a second call for the same id would overwrite the context pointer and
    // leak the old context. Map entries do not move, so the returned reference survives later
    // insertions.
    Window& window = windows_[id];
    ImGuiContext* previous = ImGui::GetCurrentContext();
    window.context = ImGui::CreateContext(&atlas_);
    ImGui::SetCurrentContext(window.context);
    ImGuiIO& io = ImGui::GetIO();
    // With no ini file, window layouts are neither loaded from disk nor saved, so one run cannot
    // affect the next.
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60.0f;
    // The identity map makes a key's KeysDown index equal to its ImGuiKey value; indices from
    // ImGuiKey_COUNT upwards belong to no named key.
    for (int key = 0; key < ImGuiKey_COUNT; ++key)
        io.KeyMap[key] = key;
    // ImGui reads this position as no mouse at all, so nothing is hovered until an input step
    // moves the pointer.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::SetCurrentContext(previous);
    window.state.inner_size = inner_size;
    return window;
}

// The window's context must already be current, since GetIO and NewFrame act on the current one.
void HeadlessHost::begin_window_frame(Window& window) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(window.state.inner_size.x, window.state.inner_size.y);
    // One step per frame, applied before NewFrame reads the io: a press and its release reach
    // ImGui in two different frames, as a click requires.
    if (!window.input.empty()) {
        window.input.front()(io);
        window.input.pop_front();
    }
    begin_item_recording(window.context);
    ImGui::NewFrame();
}

void HeadlessHost::frame(ConsoleShell& app) {
    frame([&] { app.update(*this); });
}

void HeadlessHost::frame(const std::function<void()>& update) {
    for (auto& [id, window] : windows_) {
        window.shown_now = false;
        window.drawn = false;
    }
    Window& main = windows_.at(root);
    {
        ContextSwitch use(main.context);
        begin_window_frame(main);
        update();
        ImGui::Render();
        main.drawn = true;
    }
    // Cleared only after the update has run, so the main window's close request is seen by one
    // frame.
    main.state.close_requested = false;
    present_all();
    for (auto& [id, window] : windows_) {
        if (id == root) continue;
        if (!window.shown_now) {
            // Here visible still tells of the previous frame. A focused window that stops being
            // shown keeps its flag for that first hidden frame and loses it at the second.
            window.state.focused = window.state.focused && window.visible;
            if (window.visible) window.present.invalidate();
        }
        window.visible = window.shown_now;
    }
}

// As the real host does once the whole frame has run: every window drawn in it and not
// minimised is presented when its draw data differs from its picture on screen.
void HeadlessHost::present_all() {
    // The font atlas, id 1, is not in textures_ and counts as version 0. A texture write changes
    // its version, so a window drawing it gets a new fingerprint even when its vertices are the
    // same.
    auto version = [this](ImTextureID id) -> std::uint64_t {
        auto found = textures_.find(reinterpret_cast<std::uintptr_t>(id));
        return found == textures_.end() ? 0 : found->second.version;
    };
    for (auto& [id, window] : windows_) {
        window.presented = false;
        // A kept window has drawn false and is passed over here, so it stays visible without being
        // presented.
        if (!window.drawn || window.state.minimized) continue;
        ContextSwitch use(window.context);
        const std::uint64_t picture = draw_data_fingerprint(*ImGui::GetDrawData(), version);
        if (!window.present.needs_present(picture)) continue;
        window.present.presented(picture);
        window.presented = true;
    }
}

std::vector<std::string> HeadlessHost::shown() const {
    std::vector<std::string> ids;
    for (const auto& [id, window] : windows_) {
        if (visible(id)) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> HeadlessHost::presented() const {
    std::vector<std::string> ids;
    for (const auto& [id, window] : windows_) {
        if (window.presented) ids.push_back(id);
    }
    return ids;
}

void HeadlessHost::report_frame(ConsoleShell& app) {
    reports_only_ = true;
    frame(app);
    reports_only_ = false;
}

void HeadlessHost::input_frame(ConsoleShell& app) {
    for (auto& [id, window] : windows_) {
        if (id == root) continue;
        // Waiting input refills the count. If the constant were 3, one step would mark this frame
        // and the next two; a window that is not built keeps its step queued, so its count is
        // refilled each time.
        if (!window.input.empty()) window.input_frames = RedrawSchedule::redraw_frames_after_input;
        window.input_this_frame = window.input_frames > 0;
        if (window.input_frames > 0) --window.input_frames;
    }
    window_input_only_ = true;
    frame(app);
    window_input_only_ = false;
    for (auto& [id, window] : windows_)
        window.input_this_frame = false;
}

bool HeadlessHost::has_input(const std::string& id) const {
    auto found = windows_.find(id);
    // False for an unknown id, for the main window, which input_frame skips, and outside
    // input_frame, which clears the flags at its end.
    return found != windows_.end() && found->second.input_this_frame;
}

std::vector<std::string> HeadlessHost::built() const {
    std::vector<std::string> ids;
    for (const auto& [id, window] : windows_) {
        if (id != root && window.drawn) ids.push_back(id);
    }
    return ids;
}

bool HeadlessHost::keep_viewport(const std::string& id) {
    auto found = windows_.find(id);
    // Only a window already on screen can be kept; on false nothing has changed, and the window
    // has to go through show_viewport to appear.
    if (found == windows_.end() || !found->second.visible) return false;
    found->second.shown_now = true;
    return true;
}

void HeadlessHost::frames(ConsoleShell& app, int count) {
    for (int i = 0; i < count; ++i)
        frame(app);
}

ViewportState HeadlessHost::root_state() const {
    return windows_.at(root).state;
}

ViewportState HeadlessHost::show_viewport(const ViewportRequest& request,
                                          const std::function<void()>& content) {
    // A hidden window stays in windows_, so showing it again reuses its context and its last size.
    auto found = windows_.find(request.id);
    Window& window =
        found != windows_.end()
            ? found->second
            : create_window(request.id, at_least(system_default_size, request.min_inner_size));
    window.title = request.title;
    window.min_inner_size = request.min_inner_size;
    if (request.background != window.background) {
        window.background = request.background;
        window.present.invalidate(); // the draw data does not show the background
    }
    if (!window.visible) {
        ++window.creations;
        window.present.invalidate();
        // Without a requested position, windows cascade: the first appears at 40, 60 and the next
        // at 70, 90. Reopening a hidden window takes a new place too.
        if (!request.outer_position) {
            window.state.outer_position = next_system_position_;
            next_system_position_.x += 30.0f;
            next_system_position_.y += 30.0f;
        }
    }
    window.requested_position = request.outer_position;
    if (request.outer_position) window.state.outer_position = *request.outer_position;
    if (request.inner_size) window.state.inner_size = *request.inner_size;
    // Clamped after the request's size is applied: 200 x 100 asked with a minimum of 300 x 80
    // gives 300 x 100.
    window.state.inner_size = at_least(window.state.inner_size, window.min_inner_size);
    window.shown_now = true;
    window.visible = true;
    {
        ContextSwitch use(window.context);
        begin_window_frame(window);
        content();
        ImGui::Render();
    }
    window.drawn = true;
    // The copy is taken before the flag is cleared, so the caller learns of a close request once.
    // It follows content(), so it includes state changes made in there.
    ViewportState reported = window.state;
    window.state.close_requested = false;
    return reported;
}

void HeadlessHost::focus_viewport(const std::string& id) {
    focus_requests.push_back(id);
    give_focus(id);
}

void HeadlessHost::focus_root() {
    focus_requests.push_back(root);
    give_focus(root);
}

HeadlessHost::Window* HeadlessHost::window(const std::string& id) {
    auto found = windows_.find(id);
    // The pointer stays good for the host's lifetime, as windows are hidden but not erased.
    return found == windows_.end() ? nullptr : &found->second;
}

bool HeadlessHost::visible(const std::string& id) const {
    auto found = windows_.find(id);
    return found != windows_.end() && (id == root || found->second.visible);
}

void HeadlessHost::give_focus(const std::string& id) {
    // Clears the flag on every other window, so at most one has focus; an id that matches none
    // leaves them all without it.
    for (auto& [name, window] : windows_)
        window.state.focused = name == id;
}

void HeadlessHost::resize(const std::string& id, Vec2f inner) {
    // at() throws for an id that was never shown, here and in the other desktop and input calls
    // that use it.
    Window& w = windows_.at(id);
    w.state.inner_size = at_least(inner, w.min_inner_size);
    w.present.invalidate();
}

void HeadlessHost::move(const std::string& id, Vec2f outer) {
    windows_.at(id).state.outer_position = outer;
}

void HeadlessHost::set_minimized(const std::string& id, bool minimized) {
    Window& w = windows_.at(id);
    // Changes drawn while minimised were not presented, so restoring forces a present even if the
    // picture matches the last one.
    if (w.state.minimized && !minimized) w.present.invalidate();
    w.state.minimized = minimized;
}

void HeadlessHost::press_close(const std::string& id) {
    windows_.at(id).state.close_requested = true;
}

void HeadlessHost::expose(const std::string& id) {
    windows_.at(id).present.invalidate();
}

TextureCreation HeadlessHost::create_texture(int width, int height) {
    TextureCreation result;
    if (std::optional<std::string> error = texture_size_error(width, height, max_texture_side)) {
        result.error = *error;
        return result;
    }
    Texture& texture = textures_[next_texture_];
    texture.width = width;
    texture.height = height;
    // Widened to size_t before multiplying, so a large texture cannot overflow int. The zeros make
    // it transparent black.
    texture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                          0);
    // The counter is shared by all textures and moves on creation and on update, so no two writes
    // carry the same version.
    texture.version = next_texture_version_++;
    result.texture.value = next_texture_++;
    return result;
}

std::optional<std::string> HeadlessHost::update_texture(TextureHandle handle,
                                                        const PixelArea& area) {
    auto found = textures_.find(handle.value);
    if (found == textures_.end()) return std::string("no such texture");
    Texture& texture = found->second;
    // The memcpy below checks no bounds itself, so the area has to be accepted before any row is
    // copied.
    if (std::optional<std::string> error = pixel_area_error(texture.width, texture.height, area)) {
        return error;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(area.width) * 4;
    // row_length counts pixels, and 0 means tightly packed rows. An area 10 wide cut from rows of
    // 64 copies 40 bytes per row and steps 256 through the source.
    const std::size_t source_pitch =
        static_cast<std::size_t>(area.row_length == 0 ? area.width : area.row_length) * 4;
    for (int row = 0; row < area.height; ++row) {
        // Byte offset of the row's first pixel: in a texture 100 wide, an area at x 5, y 2 puts
        // its row 1 at (3 * 100 + 5) * 4 = 1220.
        const std::size_t target =
            (static_cast<std::size_t>(area.y + row) * static_cast<std::size_t>(texture.width) +
             static_cast<std::size_t>(area.x)) *
            4;
        std::memcpy(texture.pixels.data() + target,
                    area.pixels.data() + static_cast<std::size_t>(row) * source_pitch, row_bytes);
    }
    ++texture.updates;
    texture.version = next_texture_version_++;
    return std::nullopt;
}

void HeadlessHost::destroy_texture(TextureHandle handle) {
    textures_.erase(handle.value);
}

const HeadlessHost::Texture* HeadlessHost::texture(TextureHandle handle) const {
    auto found = textures_.find(handle.value);
    return found == textures_.end() ? nullptr : &found->second;
}

// The span views the texture's own storage: later updates show through it, and it dangles once the
// texture is destroyed.
std::span<const std::uint8_t> HeadlessHost::texture_pixels(TextureHandle handle) const {
    const Texture* found = texture(handle);
    if (found == nullptr) return {};
    return found->pixels;
}

std::optional<ImRect> HeadlessHost::find_item(const std::string& id, const std::string& label) {
    Window* w = window(id);
    if (!w) return std::nullopt;
    for (const RecordedItem& item : recorded_items(w->context)) {
        // ImGui hides what follows "##", so "Save##3" is found as "Save" or by its full label,
        // while "##list" is found only in full. With duplicates, the first recorded wins.
        const std::string shown = item.label.substr(0, item.label.find("##"));
        if (item.label == label || (!shown.empty() && shown == label)) return item.rect;
    }
    return std::nullopt;
}

bool HeadlessHost::click(const std::string& id, const std::string& label) {
    const std::optional<ImRect> rect = find_item(id, label);
    if (!rect) return false;
    const ImVec2 centre = rect->GetCenter();
    Window& w = windows_.at(id);
    // The centre is fixed now, from the last recorded frame; a widget that moves before the step
    // runs is missed.
    w.input.push_back([centre](ImGuiIO& io) {
        io.MousePos = centre;
        io.MouseDown[0] = true;
    });
    w.input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    return true;
}

bool HeadlessHost::press(const std::string& id, const std::string& label) {
    const std::optional<ImRect> rect = find_item(id, label);
    if (!rect) return false;
    const ImVec2 centre = rect->GetCenter();
    // The io keeps MouseDown between frames, so the button stays held until a release step runs.
    windows_.at(id).input.push_back([centre](ImGuiIO& io) {
        io.MousePos = centre;
        io.MouseDown[0] = true;
    });
    return true;
}

void HeadlessHost::release(const std::string& id) {
    windows_.at(id).input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
}

void HeadlessHost::hover(const std::string& id, Vec2f position) {
    windows_.at(id).input.push_back(
        [position](ImGuiIO& io) { io.MousePos = ImVec2(position.x, position.y); });
}

void HeadlessHost::key_down(const std::string& id, ImGuiKey key) {
    windows_.at(id).input.push_back([key](ImGuiIO& io) { io.KeysDown[io.KeyMap[key]] = true; });
}

void HeadlessHost::key_up(const std::string& id, ImGuiKey key) {
    windows_.at(id).input.push_back([key](ImGuiIO& io) { io.KeysDown[io.KeyMap[key]] = false; });
}

void HeadlessHost::key_index_down(const std::string& id, int index) {
    // The index goes straight into KeysDown, past KeyMap, and must lie within that array.
    windows_.at(id).input.push_back([index](ImGuiIO& io) { io.KeysDown[index] = true; });
}

void HeadlessHost::key_index_up(const std::string& id, int index) {
    windows_.at(id).input.push_back([index](ImGuiIO& io) { io.KeysDown[index] = false; });
}

void HeadlessHost::type_text(const std::string& id, const std::string& text) {
    // The closure owns a copy of the text, and the whole of it arrives in a single frame.
    windows_.at(id).input.push_back(
        [text](ImGuiIO& io) { io.AddInputCharactersUTF8(text.c_str()); });
}

} // namespace kovarel
