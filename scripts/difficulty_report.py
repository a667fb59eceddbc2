#!/usr/bin/env python3
"""Writes docs/difficulty.md and docs/difficulty.png: see scripts/difficulty-report.sh."""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_runs  # noqa: E402

# Evaluation seeds: 5000 .. 5000 + SEEDS - 1 unless another first seed is given (the tuning used 1000 .. 1023,
# and its checks 2000 .. 2011 and campaign seeds 7 .. 9); the campaigns play three seeds from 101 (or from
# the first seed / 50 + 1).
EVALUATION_SEED = 5000
CAMPAIGN_SEEDS = [101, 102, 103]
PLAYERS = level_runs.PROFILES
WORLDS = [1, 2, 3, 4]


def world_report(bot, player, world, seeds):
    out = subprocess.run([bot, "--world", str(world), "--report", "--seeds", str(seeds), "--seed",
                          str(EVALUATION_SEED), "--player", player],
                         capture_output=True, text=True, check=True).stdout
    rows = {}
    for line in out.splitlines():
        m = level_runs.ROW.match(line)
        if m:
            g = m.groups()
            rows[int(g[1])] = {"won": float(g[3]) / 100, "three": float(g[4]) / 100,
                               "threeIn3": float(g[5]) / 100, "meanTap": float(g[9]),
                               "missTaps": float(g[10])}
    return out, rows


def campaign(bot, args, seed):
    with tempfile.TemporaryDirectory(prefix="quillmoor-campaign-") as data:
        out = subprocess.run([bot, "--campaign", "--seed", str(seed), "--data", data] + args,
                             capture_output=True, text=True).stdout
    summary = None
    for line in out.splitlines():
        if line.startswith('{"summary"'):
            summary = json.loads(line)
    return summary


def pct(x):
    return f"{x * 100:.0f} %"


def main():
    global EVALUATION_SEED, CAMPAIGN_SEEDS
    bot, docs, seeds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if len(sys.argv) > 4:
        EVALUATION_SEED = int(sys.argv[4])
        CAMPAIGN_SEEDS = [EVALUATION_SEED // 50 + k for k in (1, 2, 3)]
    tables, rows = {}, {}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        jobs = {pool.submit(world_report, bot, p, w, seeds): (p, w) for p in PLAYERS for w in WORLDS}
        camp = {pool.submit(campaign, bot, ["--player", "typical", "--spend"], s): ("typical --spend", s)
                for s in CAMPAIGN_SEEDS}
        camp.update({pool.submit(campaign, bot, ["--player", "novice", "--worlds", "1"], s): ("novice", s)
                     for s in CAMPAIGN_SEEDS})
        for f in concurrent.futures.as_completed(jobs):
            tables[jobs[f]], rows[jobs[f]] = f.result()
        campaigns = {camp[f]: f.result() for f in concurrent.futures.as_completed(camp)}

    def r(p, w, n):
        return rows[(p, w)][n]

    # The targets.
    checks = []

    def check(what, ok, detail):
        checks.append((what, ok, detail))

    for p, least in (("typical", 0.45), ("novice", 0.7), ("expert", 0.3)):
        taps = [r(p, w, n)["meanTap"] for w in (2, 3, 4) for n in range(1, 31)]
        mean = sum(taps) / len(taps)
        check(f"{p}: meanTapSec on worlds 2-4 at least {least} s", mean >= least, f"{mean:.3f} s")
    low = [(w, n, r("typical", w, n)["won"]) for w in WORLDS for n in range(1, 30)
           if r("typical", w, n)["won"] < 0.7]
    worst = min((r("typical", w, n)["won"], f"{w}-{n}") for w in WORLDS for n in range(1, 30))
    check("typical: every non-final level won on at least 70 % of first tries", not low,
          f"lowest {pct(worst[0])} ({worst[1]})" + (f"; below: {', '.join(f'{w}-{n}' for w, n, _ in low)}"
                                                     if low else ""))
    for w in WORLDS:
        good = sum(r("typical", w, n)["threeIn3"] >= 0.8 for n in range(1, 31))
        check(f"typical: three stars within three tries on at least 80 % of the levels of world {w}",
              good >= 24, f"{good} of 30 levels")
    for s in CAMPAIGN_SEEDS:
        c = campaigns[("typical --spend", s)]
        ok = bool(c) and c["finalsWon"] >= 4 and c["plays"] <= 450 and c["stuckAtGate"] <= 15
        check(f"typical: a --spend campaign (seed {s}) wins 4-30 in at most 450 plays, at most 15 replays "
              "at a gate", ok, json.dumps(c) if c else "no summary (stuck)")
    worst = min((1 - (1 - r("novice", 1, n)["won"]) ** 3, f"1-{n}") for n in range(1, 30))
    check("novice: every level of world 1 (1-29) won within three tries on at least 90 % of players",
          worst[0] >= 0.9, f"lowest {pct(worst[0])} ({worst[1]}); 1-30: "
                           f"{pct(1 - (1 - r('novice', 1, 30)['won']) ** 3)}")
    for s in CAMPAIGN_SEEDS:
        c = campaigns[("novice", s)]
        ok = bool(c) and c["finalsWon"] >= 1 and c["plays"] <= 120
        check(f"novice: a campaign (seed {s}) wins 1-30 within 120 plays", ok,
              json.dumps(c) if c else "no summary (stuck)")
    both = []
    for w in (3, 4):
        rates = [r("expert", w, n)["three"] for n in range(1, 31)]
        both += rates
        check(f"expert: three stars on the first try on at most 85 % of the levels of world {w}",
              sum(rates) / 30 <= 0.85, f"{pct(sum(rates) / 30)} of first tries")
    check("expert: the same over worlds 3 and 4 together", sum(both) / 60 <= 0.85, pct(sum(both) / 60))
    worst = min((r("machine", w, n)["won"], f"{w}-{n}") for w in WORLDS for n in range(1, 31))
    check("machine: every level won on at least 95 % of seeds", worst[0] >= 0.95,
          f"lowest {pct(worst[0])} ({worst[1]})")

    # The plot.
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(len(PLAYERS), 1, figsize=(14, 11), sharex=True)
    x = list(range(1, 121))
    for ax, p in zip(axes, PLAYERS):
        won = [r(p, w, n)["won"] * 100 for w in WORLDS for n in range(1, 31)]
        three = [r(p, w, n)["three"] * 100 for w in WORLDS for n in range(1, 31)]
        ax.plot(x, won, "-o", ms=3, color="tab:blue", label="first-try win rate")
        ax.plot(x, three, "-o", ms=3, color="tab:orange", label="three-star rate (per try)")
        for b in (30.5, 60.5, 90.5):
            ax.axvline(b, color="grey", lw=0.8)
        for f in (30, 60, 90, 120):
            ax.axvline(f, color="tab:red", lw=0.6, ls=":")
        ax.set_ylim(-5, 105)
        ax.set_ylabel("%")
        ax.set_title(f"{p}", loc="left")
        ax.grid(alpha=0.3)
    axes[0].legend(loc="lower left", ncol=2)
    ticks = [1] + [30 * w + n for w in range(4) for n in (10, 20, 30)]
    axes[-1].set_xticks(ticks)
    axes[-1].set_xticklabels([f"{(t - 1) // 30 + 1}-{(t - 1) % 30 + 1}" for t in ticks], fontsize=8)
    fig.suptitle(f"Quillmoor levels by player model ({seeds} evaluation seeds a level; red dotted: finals)")
    fig.tight_layout()
    fig.savefig(os.path.join(docs, "difficulty.png"), dpi=90)

    # The page.
    md = ["# Level difficulty by player model", "",
          "Written by `bash scripts/difficulty-report.sh`: the level bot plays every level as each player "
          "model of `src/bot/player_model.h` (novice, typical, expert, and the machine's own pace), each "
          f"level on {seeds} evaluation seeds ({EVALUATION_SEED} to {EVALUATION_SEED + seeds - 1}) from a "
          "fresh save, so each run is a first try. The levels were tuned (`scripts/tune-levels.py`) on "
          "other seeds (1000 to 1023) only. Three stars within three tries is 1 - (1 - rate)^3 of the "
          "three-star rate per try. The campaigns play the whole game from a fresh folder through its "
          f"screens on seeds {', '.join(map(str, CAMPAIGN_SEEDS))}.", "",
          "![first-try win rate and three-star rate per level and player](difficulty.png)", "",
          "## Targets", "", "| target | met | measured |", "|---|---|---|"]
    for what, ok, detail in checks:
        md.append(f"| {what} | {'yes' if ok else '**no**'} | {detail} |")
    md += ["", "## Campaigns", ""]
    for (who, s), c in sorted(campaigns.items()):
        md.append(f"- `--campaign --player {who}` seed {s}: `{json.dumps(c) if c else 'stuck'}`")
    for p in PLAYERS:
        md += ["", f"## {p}", ""]
        for w in WORLDS:
            md += [f"### World {w}", "", tables[(p, w)].strip().split("\n", 1)[1].strip(), ""]
    with open(os.path.join(docs, "difficulty.md"), "w") as f:
        f.write("\n".join(md) + "\n")
    failed = [c for c in checks if not c[1]]
    print(f"difficulty-report: {len(checks) - len(failed)} of {len(checks)} targets met; "
          f"wrote {docs}/difficulty.md and {docs}/difficulty.png")
    for what, _, detail in failed:
        print(f"  not met: {what}: {detail}")


if __name__ == "__main__":
    main()
