"""The Python side of the tests: the real programs driven as a person drives them.

session    an X server, a home whose sound device the test chooses, keys held, the show started,
           played and ended with Escape
pace       the whole show played for its pace and its scene starts
sound      the music as the sound device got it, against the tune as libxmp renders it
pack_bytes the resource pack's bytes taken apart and put back together

Found through PYTHONPATH: CTest sets it to tests/ for the cases it runs, and the entry points in
tools/ set it for the programs run by hand (`python3 -m harness.measure_pace`, ...)."""
