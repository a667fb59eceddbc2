#!/usr/bin/env python3
"""The campaign player watching videos: the same campaign on two fresh folders, once without and once with
--spend. With --spend it must watch at least one ticket video to its end, play exactly the same levels with
the same results (watching does not change play), and its saved tickets and coins must exceed the other
run's by exactly what its finished ticket videos pay (one ticket and 10 coins each): every reward reached the
save once."""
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
    levels = lambda lines: [l for l in lines if "level" in l]
    assert levels(plain) == levels(spend), "the levels played the same"
    a, b = plain[-1], spend[-1]
    assert a.get("summary") and b.get("summary")
    assert b["spinTickets"] - a["spinTickets"] == len(finished), (a, b, len(finished))
    assert b["adCoins"] - a["adCoins"] == 10 * len(finished), (a, b, len(finished))
    print(f"ticket videos watched: {len(finished)}; other videos: {len(videos) - len(tickets)}; "
          f"tickets {a['spinTickets']} -> {b['spinTickets']}, coins {a['adCoins']} -> {b['adCoins']}")


if __name__ == "__main__":
    main()
