// A panel on which a page of text scrolls up, embossed and lit by a light that follows a
// translucent ball swinging in front of or behind it; panel and ball tumble in and out.
#include "effects/effects.h"
#include "render/render.h"
#include "show/moves.h"
#include "show/scenes.h"
#include "show/texts.h"

namespace {

constexpr int kFrames = 1040;
constexpr int kFlyInEnd = 200;     // frames 1 to 199 fly in
constexpr int kFlyOutStart = 1000; // frames 1001 to 1040 fly out
constexpr std::uint32_t kDrawnBlockText = 1000;
struct SwingingBall {
    float x = -100.0f, y = -70.0f; // the sprite's resting x and y
    float vx = 0.0f, vy = 0.0f;
};

// Quad 0 is the textured panel, turned a quarter about the depth axis, flipped about x and
// flattened to depth 0; quad 1 is the plain wire square around it. The ball is one sprite.
void build_panel_and_ball(ShowState &show) {
    use_square_preset(show.quad_template);
    show.scale_factor.x = 1, show.scale_factor.y = 1, show.scale_factor.z = 0;
    mesh_clear(show.disc);
    mesh_clear(show.ball);
    mesh_clear(show.disc_rest);
    show.quad_template.mode = PolygonMode::textured;
    show.quad_template.texture = show.disc_texture;
    mesh_add_quad(show.disc, show.quad_template);
    mesh_rotate(show.disc, 0, 0, 64.0);
    mesh_rotate(show.disc, 128.0, 0, 0);
    mesh_scale(show.disc, show.scale_factor);
    show.quad_template.mode = PolygonMode::wire;
    mesh_add_quad(show.disc, show.quad_template);
    MeshSprite &ball = show.sprite_template;
    ball.picture = show.pictures[kPackZblo];
    ball.opacity = 128;
    ball.point.x = -100, ball.point.y = -70, ball.point.z = -60;
    ball.mode = SpriteMode::blended;
    mesh_add_sprite(show.ball, ball);
    mesh_copy(show.ball_rest, show.ball);
    mesh_copy(show.disc_rest, show.disc);
}

// The text rises one row per frame; the light spot follows the ball, 100 right and down.
void light_text_page(ShowState &show, std::int32_t frame_no, int light_x, int light_y) {
    clear_to_color(show.text_page, 0);
    clear_to_color(show.disc_texture, 0);
    draw_text(show.text_page, show.pictures[kPackLit], kGlyphWidth, kGlyphHeight, block_text,
              kDrawnBlockText, 10, 255 - frame_no);
    keep_blue(show.text_page);
    bump_map(show.disc_texture, show.text_page, show.light_map, light_x + 100, light_y + 100);
}

void tumble(ShowState &show, double angle, std::int32_t dx, std::int32_t dy, std::int32_t dz) {
    mesh_rotate(show.disc, angle, angle, angle);
    mesh_translate(show.disc, dx, dy, dz);
    mesh_rotate(show.ball, angle, angle, angle);
    mesh_translate(show.ball, dx, dy, dz);
}

// Painter's order between the two meshes: the farther one first; on a tie the ball.
void draw_panel_and_ball(ShowState &show) {
    const bool panel_behind = quad_depth(show.disc.quads[1]) > sprite_depth(show.ball.sprites[0]);
    const Mesh &first = panel_behind ? show.disc : show.ball;
    const Mesh &second = panel_behind ? show.ball : show.disc;
    render_mesh(show.frame_buffer, first, -100, 1000);
    render_mesh(show.frame_buffer, second, -100, 1000);
}

} // namespace

// Leaves the disc mesh with its two resting quads: the counts the shutdown prints.
void play_bump_panel(ShowState &show) {
    build_panel_and_ball(show);
    draw_sprite(show.light_map, show.pictures[kPackBoll], 0, 0);
    keep_blue(show.light_map);
    SwingingBall swing;
    std::int32_t frame_no = 0;
    while (frame_no < kFrames) {
        mesh_copy(show.disc, show.disc_rest);
        mesh_copy(show.ball, show.ball_rest);
        pull_toward(swing.x, swing.vx, 0.0f); // about the panel's centre
        pull_toward(swing.y, swing.vy, 0.0f);
        const int x = static_cast<int>(swing.x);
        const int y = static_cast<int>(swing.y);
        show.ball.sprites[0].point.x = x;
        show.ball.sprites[0].point.y = y;
        frame_no += 1; // the rest of the frame sees 1 to 1040
        light_text_page(show, frame_no, x, y);
        if (frame_no < kFlyInEnd) {
            const std::int32_t t = frame_no - kFlyInEnd;
            tumble(show, -4 * t, 5 * t, 4 * t, -5 * t);
        }
        if (frame_no > kFlyOutStart) {
            const std::int32_t t = kFlyOutStart - frame_no;
            tumble(show, 4 * t, 10 * t, 4 * t, 5 * t);
        }
        draw_panel_and_ball(show);
        finish_frame(show);
        clear_to_color(show.frame_buffer, 0);
    }
}
