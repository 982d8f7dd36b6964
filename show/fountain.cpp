// A fountain of 20 balls leaps from the centre of a record disc, bounces on it and fades: the
// view glides in, the fountain is carried about and turned, and later it recedes. These scenes
// run at 50 frames per second.
#include "render/render.h"
#include "show/scenes.h"

namespace {

constexpr float kGravity = 0.02f;
// Particles above this height are drawn after the floor, the others before it.
constexpr int kSplitHeight = 100;
// Two updates a frame bring a particle's life from 196 to 0 in this many frames.
constexpr int kLifetimeFrames = 250;

// Four draws in this order: the three speeds, then the colour.
void spawn_particle(ShowState &show, Particle &particle) {
    particle.vx = static_cast<float>((show_rand(show) % 100) / 100.0 - 0.5);
    particle.vy = static_cast<float>((show_rand(show) % 100) / -30.0 - 1.0);
    particle.vz = static_cast<float>((show_rand(show) % 100) / 100.0 - 0.5);
    BITMAP *const pictures[3] = {show.pictures[kPackZrod], show.pictures[kPackZgron],
                                 show.pictures[kPackZblo]};
    particle.picture = pictures[show_rand(show) % 3];
    particle.x = 0.0f;
    particle.y = 100.0f;
    particle.z = 0.0f;
    particle.life = 196.0f;
}

void spawn_fountain(ShowState &show) {
    for (Particle &particle : show.particles)
        spawn_particle(show, particle);
}

// The quad template is the floor, and its first corner gives the floor height.
void fountain_step(ShowState &show) {
    for (int update = 0; update < 2; ++update)
        particles_update(show.particles.data(), kParticleCount, kGravity,
                         show.quad_template.corners[0]);
    mesh_clear(show.particles_high);
    mesh_clear(show.particles_low);
    mesh_clear(show.floor);
    particles_to_meshes(show.particles_high, show.particles_low, show.particles.data(),
                        kParticleCount, kSplitHeight);
    mesh_add_quad(show.floor, show.quad_template);
}

// The meshes are rebuilt every frame, so each frame's placement is absolute.
void translate_fountain(ShowState &show, std::int32_t dx, std::int32_t dy, std::int32_t dz) {
    mesh_translate(show.particles_low, dx, dy, dz);
    mesh_translate(show.particles_high, dx, dy, dz);
    mesh_translate(show.floor, dx, dy, dz);
}

// Each angle turns all three meshes before the next angle is applied.
void rotate_fountain(ShowState &show, double ax, double ay, double az) {
    mesh_rotate(show.particles_low, ax, ay, az);
    mesh_rotate(show.particles_high, ax, ay, az);
    mesh_rotate(show.floor, ax, ay, az);
}

// The scroller moves on even frames only, keeping about the pace it has at 20 frames a second.
void fountain_finish(ShowState &show, std::int32_t near, std::int32_t &frame_no) {
    render_mesh(show.frame_buffer, show.particles_low, near, 10000);
    render_mesh(show.frame_buffer, show.floor, near, 10000);
    render_mesh(show.frame_buffer, show.particles_high, near, 1000);
    wait_then_finish_frame(show, kFastFrameLimit,
                           frame_no % 2 == 0 ? ScrollerStep::move : ScrollerStep::hold);
    clear_to_color(show.frame_buffer, 0);
    frame_no += 1;
    if (frame_no % kLifetimeFrames == 0) spawn_fountain(show);
}

void place_in_motion(ShowState &show, std::int32_t frame_no) {
    if (frame_no < 150) {
        translate_fountain(show, -2 * frame_no, 0, 2 * frame_no);
    } else if (frame_no < 300) {
        translate_fountain(show, 2 * (frame_no - 150) - 300, 0, 300);
    } else if (frame_no < 556) {
        const std::int32_t a = frame_no - 300;
        rotate_fountain(show, 0, a, 0);
        rotate_fountain(show, 0, 0, a);
        translate_fountain(show, 0, 0, 300);
    } else if (frame_no < 706) {
        translate_fountain(show, 0, 0, 300 - 2 * (frame_no - 556));
    } else if (frame_no >= 1500) {
        translate_fountain(show, 3 * (frame_no - 1500), 0, 2 * (frame_no - 1500));
    }
}

} // namespace

// The first frame is drawn over the faded last picture of the dot clouds.
void play_fountain_approach(ShowState &show) {
    use_disc_preset(show.quad_template, show.pictures[kPackZplatta]);
    spawn_fountain(show);
    std::int32_t frame_no = 0;
    while (frame_no < 500) {
        fountain_step(show);
        const std::int32_t d = 1000 - 2 * frame_no;
        translate_fountain(show, d, 0, d);
        fountain_finish(show, -100, frame_no);
    }
}

void play_fountain_motion(ShowState &show) {
    spawn_fountain(show);
    std::int32_t frame_no = 0;
    while (frame_no < 1800) {
        fountain_step(show);
        place_in_motion(show, frame_no);
        fountain_finish(show, -100, frame_no);
    }
}

// Counted from 1, so that the sideways drift 500 / frame_no never divides by zero.
void play_fountain_receding(ShowState &show) {
    use_disc_preset(show.quad_template, show.pictures[kPackZplatta]);
    spawn_fountain(show);
    std::int32_t frame_no = 1;
    while (frame_no < 500) {
        fountain_step(show);
        const std::int32_t depth = 6 * frame_no - 300;
        mesh_translate(show.particles_low, 500 / frame_no, 0, depth);
        mesh_translate(show.particles_high, 500 / frame_no, 0, depth);
        mesh_translate(show.floor, 3 * (500 / frame_no), 0, depth);
        fountain_finish(show, -200, frame_no);
    }
}
