#!/usr/bin/env python3
"""Runs the level bot over levels and player profiles in parallel and reads its report rows.

Used by scripts/difficulty-report.sh and by the level tuning (scripts/tune-levels.py). Each level is one
`quillmoor-bot --level W-L --report --seeds K --seed S --player P` run; a row is read from its table.
"""
import concurrent.futures
import json
import os
import re
import subprocess

PROFILES = ["novice", "typical", "expert", "machine"]
ROW = re.compile(r"^\|\s*(\d+)-(\d+)\s*\|\s*(\d+)\s*\|\s*([\d.]+)%\s*\|\s*([\d.]+)%\s*\|\s*([\d.]+)%\s*\|"
                 r"\s*([\d.]+)\s*\|\s*([\d.]+)s\s*\|\s*([\d.]+)\s*\|\s*([\d.]+)s\s*\|\s*([\d.]+)\s*\|")


def run_level(bot, world, level, player, seed, seeds, data=None):
    cmd = [bot, "--level", f"{world}-{level}", "--report", "--seeds", str(seeds), "--seed", str(seed),
           "--player", player]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    if data:
        env["QM_LEVELS_FILE"] = data
    out = subprocess.run(cmd, capture_output=True, text=True, env=env, check=True).stdout
    for line in out.splitlines():
        m = ROW.match(line)
        if m:
            g = m.groups()
            return {"world": int(g[0]), "level": int(g[1]), "runs": int(g[2]), "won": float(g[3]) / 100,
                    "three": float(g[4]) / 100, "threeIn3": float(g[5]) / 100, "medianStars": float(g[6]),
                    "timeLeft": float(g[7]), "tapsPerSec": float(g[8]), "meanTap": float(g[9]),
                    "missTaps": float(g[10]), "player": player}
    raise RuntimeError("no row in: " + out)


def run_all(bot, levels, players, seed, seeds, jobs=None, data=None):
    """levels: [(world, level)]; returns {(player, world, level): row}."""
    jobs = jobs or os.cpu_count()
    out = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futs = {pool.submit(run_level, bot, w, l, p, seed, seeds, data): (p, w, l)
                for p in players for (w, l) in levels}
        for f in concurrent.futures.as_completed(futs):
            out[futs[f]] = f.result()
    return out


if __name__ == "__main__":
    import sys
    bot, world, seed, seeds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    players = sys.argv[5].split(",") if len(sys.argv) > 5 else PROFILES
    rows = run_all(bot, [(world, n) for n in range(1, 31)], players, seed, seeds)
    print("lvl  " + "  ".join(f"{p[:4]:>4}:win  3st" for p in players))
    for n in range(1, 31):
        print(f"{world}-{n:<3}" + "  ".join(
            f"{rows[(p, world, n)]['won']*100:8.0f} {rows[(p, world, n)]['three']*100:4.0f}" for p in players))
    for p in players:
        r = [rows[(p, world, n)] for n in range(1, 31)]
        print(p, "meanTap %.3f" % (sum(x["meanTap"] for x in r) / 30),
              "min win(1-29) %.0f%%" % (100 * min(x["won"] for x in r[:29])),
              "3in3>=80%%: %d" % sum(x["threeIn3"] >= 0.8 for x in r),
              "mean 3st %.2f" % (sum(x["three"] for x in r) / 30))
