#!/usr/bin/env python3
"""Tunes data/levels.json for the typical player: each level's timeToAdd is searched (all levels at once, by
bisection) until the typical player's three-star rate per try on the tuning seeds meets the level's place on
the difficulty curve below. Only the tuning seeds are used here; scripts/difficulty-report.sh measures on
seeds of its own.

    python3 scripts/tune-levels.py BOT [--seeds K] [--worlds 1,2,3,4] [--steps N]

BOT is the quillmoor-bot program; the catalogue it reads (data/levels.json of the source tree) is rewritten
at each step, so nothing else may run on it meanwhile.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_runs  # noqa: E402
import levels_file  # noqa: E402

TUNING_SEED = 1000  # tuning seeds: 1000 .. 1000 + K - 1
CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "levels.json")

# The curve: the typical player's three-star rate per try, falling across a world, lower on its hard levels
# (each followed by an easier one), each world opening easier than the last ended. Finals need three stars to
# be won at all. World 1 is also held to the novice: most tries won, and its final within reach.
START = {1: 0.97, 2: 0.97, 3: 0.96, 4: 0.95}
END = {1: 0.85, 2: 0.92, 3: 0.9, 4: 0.88}
HARD = {1: {6, 12, 18, 23, 27}, 2: {6, 12, 18, 23, 27}, 3: {6, 11, 16, 21, 25, 28}, 4: {6, 11, 16, 21, 25, 28}}
HARD_DROP = {1: 0.3, 2: 0.2, 3: 0.3, 4: 0.3}
FINAL = {1: 0.5, 2: 0.45, 3: 0.55, 4: 0.55}
# The hard levels of worlds 3 and 4 are the expert's: three stars there on a sixth to a quarter of its first tries,
# while the typical player still wins most of them.
EXPERT_HARD = {3: 0.15, 4: 0.25}
NOVICE_WIN = 0.75
NOVICE_FINAL = 0.2


def target(world, n):
    if n == 30:
        return FINAL[world]
    t = START[world] - (START[world] - END[world]) * (n - 1) / 28.0
    if n in HARD[world]:
        t -= HARD_DROP[world]
    elif n - 1 in HARD[world]:
        t = min(0.99, t + 0.03)
    return t


def players(world, n):
    if world == 1:
        return ["typical", "novice"]
    if world >= 3 and n in HARD[world]:
        return ["typical", "expert"]
    return ["typical"]


def judge(world, n, rows):
    """-1: too hard (more time back wanted), 1: meets its mark (try less), 0: too easy (expert's levels)."""
    typ = rows["typical"]
    if world >= 3 and n in HARD[world]:
        if typ["won"] < 0.8:
            return -1
        return 1 if rows["expert"]["three"] <= EXPERT_HARD[world] else 0
    if n == 30:
        ok = typ["three"] >= target(world, n)
        if world == 1:
            ok = ok and rows["novice"]["three"] >= NOVICE_FINAL
        return 1 if ok else -1
    ok = typ["three"] >= target(world, n) and typ["won"] >= 0.85
    if world == 1:
        ok = ok and rows["novice"]["won"] >= NOVICE_WIN
    return 1 if ok else -1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bot")
    ap.add_argument("--seeds", type=int, default=24)
    ap.add_argument("--worlds", default="1,2,3,4")
    ap.add_argument("--steps", type=int, default=7)
    ap.add_argument("--lo", type=float, default=0.8)
    ap.add_argument("--hi", type=float, default=4.0)
    ap.add_argument("--only", default="", help="W-L,W-L,...: these levels alone")
    args = ap.parse_args()
    worlds = [int(w) for w in args.worlds.split(",")]
    cat = levels_file.load(CATALOGUE)
    levels = [(w, n) for w in worlds for n in range(1, 31)]
    if args.only:
        levels = [tuple(int(x) for x in k.split("-")) for k in args.only.split(",")]
    bounds = {k: [args.lo, args.hi] for k in levels}
    best = {}
    for step in range(args.steps):
        for (w, n) in levels:
            lo, hi = bounds[(w, n)]
            levels_file.level(cat, w, n)["timeToAdd"] = round((lo + hi) / 2, 2)
        levels_file.save(CATALOGUE, cat)
        rows = {}
        for p in ("typical", "novice", "expert"):
            want = [k for k in levels if p in players(*k)]
            if want:
                rows.update(level_runs.run_all(args.bot, want, [p], TUNING_SEED, args.seeds))
        for (w, n) in levels:
            got = {p: rows[(p, w, n)] for p in players(w, n)}
            tta = levels_file.level(cat, w, n)["timeToAdd"]
            verdict = judge(w, n, got)
            if verdict == 1:
                best[(w, n)] = (tta, got["typical"])
            if w >= 3 and n in HARD[w]:
                # The expert's levels: the most time back that still holds the expert to its rate.
                if verdict == -1:
                    bounds[(w, n)][0] = tta
                else:
                    bounds[(w, n)][1 if verdict == 0 else 0] = tta
                    if verdict == 1 and (w, n) in best:
                        best[(w, n)] = (tta, got["typical"], got["expert"])
            elif verdict == 1:
                bounds[(w, n)][1] = tta
            else:
                bounds[(w, n)][0] = tta
        print(f"step {step}: {sum(1 for k in levels if k in best)} of {len(levels)} levels meet their mark",
              flush=True)
    for (w, n) in levels:
        # Not met: the most time back tried (an expert's level: the least that the typical player still wins).
        fallback = bounds[(w, n)][1] if w >= 3 and n in HARD[w] else args.hi
        tta = best[(w, n)][0] if (w, n) in best else round(fallback, 2)
        levels_file.level(cat, w, n)["timeToAdd"] = tta
        r = best.get((w, n), (None, None))[1]
        print(f"{w}-{n:<2} target {target(w, n):.2f} timeToAdd {tta:.2f}" +
              (f" three {r['three']:.2f} won {r['won']:.2f}" if r else " NOT MET") +
              (f" expert three {best[(w, n)][2]['three']:.2f}" if (w, n) in best and len(best[(w, n)]) > 2
               else ""))
    levels_file.save(CATALOGUE, cat)


if __name__ == "__main__":
    main()
