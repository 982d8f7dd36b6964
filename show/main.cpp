#include "show/show.h"

int main() {
    if (int status = show_startup()) return status;
    ShowOutcome outcome = play_show(screen_stage(), show_pack());
    if (!outcome.finished) return 1;
    show_shutdown(outcome.disc_quads, outcome.disc_sprites);
    return 0;
}
