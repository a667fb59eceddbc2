#!/usr/bin/env python3
"""The campaign player watching videos: the same campaign on two fresh folders, once without and once with
--spend. With --spend it must watch at least one ticket video to its end, every video to its end, none
without it, and play the same levels in the same order, each won (the stars may differ: the prize wheel it
spins with its tickets draws from the game's random numbers). What the videos pay, with the spins and
purchases, is added up against the save by spend_check.cmake."""
import json
import subprocess
import sys
import tempfile


def run(bot, folder, spend):
    args = [bot, "--campaign", "--levels", "12", "--seed", "1", "--data", folder]
    if spend:
        args.append("--spend")
    out = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        sys.exit(f"{' '.join(args)} exited with {out.returncode}:\n{out.stdout}\n{out.stderr}")
    return [json.loads(line) for line in out.stdout.splitlines() if line.strip()]


def main():
    bot = sys.argv[1]
    with tempfile.TemporaryDirectory() as plain_dir, tempfile.TemporaryDirectory() as spend_dir:
        plain = run(bot, plain_dir, False)
        spend = run(bot, spend_dir, True)
    videos = [l for l in spend if "video" in l]
    assert not any("video" in l for l in plain), "no video without --spend"
    tickets = [v for v in videos if v["video"] == "gotSpinTicket"]
    finished = [v for v in tickets if v["result"] == "finished"]
    assert finished, f"no ticket video watched: {videos}"
    assert all(v["result"] == "finished" for v in videos), f"every video watched to its end: {videos}"
    levels = lambda lines: [(l["level"], l["won"]) for l in lines if "level" in l]
    assert levels(plain) == levels(spend), "the same levels played, and won"
    a, b = plain[-1], spend[-1]
    assert a.get("summary") and b.get("summary")
    print(f"ticket videos watched: {len(finished)}; other videos: {len(videos) - len(tickets)}; "
          f"tickets {a['spinTickets']} -> {b['spinTickets']}, coins {a['adCoins']} -> {b['adCoins']}")


if __name__ == "__main__":
    main()
