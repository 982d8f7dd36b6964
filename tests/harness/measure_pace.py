"""tools/measure_pace.sh BUILD_DIR [--load N]: plays the whole show in Xvfb, as a user runs it from a
launcher, and prints how long its window was up against the nominal 262.23 s and how much of one
core it used (CPU seconds over wall seconds of the whole run). --load N runs N busy loops beside
it, one per core being the hard case."""
import argparse
import os

from harness.pace import NOMINAL_SECONDS, play_whole_show


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--load", type=int, default=0, help="busy loops beside the show")
    args = parser.parse_args()
    run = play_whole_show(os.path.abspath(args.build), load=args.load)
    print(f"window up {run.window_seconds:.2f} s ({run.window_seconds / NOMINAL_SECONDS - 1:+.2%}"
          f" against {NOMINAL_SECONDS} s); process {run.wall_seconds:.2f} s, CPU "
          f"{run.cpu_seconds:.2f} s = {run.cpu_share:.1%} of one core; exit status {run.status}")


if __name__ == "__main__":
    main()
