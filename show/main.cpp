#include "show/modplayer.h"
#include "show/show.h"

int main() {
    if (int status = show_startup()) return status;
    Stage stage = screen_stage();
    BITMAP *frame = create_bitmap_ex(16, 640, 480);
    BITMAP *logo = static_cast<BITMAP *>(show_pack()[kPackLogo1].dat);
    reset_frame_timer();
    set_volume(255, 255);
    play_mod(show_module(), false);
    for (int i = 0; i < 100; ++i) {
        blit(logo, frame, 0, 0, 0, 0, 640, 480);
        rectfill(frame, 0, 0, 99, 99, 0xF800);
        rectfill(frame, 100, 0, 199, 99, 0x07E0);
        rectfill(frame, 200, 0, 299, 99, 0x001F);
        stage.wait_frame(stage.user, 49);
        blit(frame, stage.screen, 0, 0, 0, 0, 640, 480);
        if (stage.escape_pressed(stage.user)) return 1;
    }
    show_shutdown(2, 0);
    return 0;
}
