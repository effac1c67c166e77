#!/usr/bin/python3
"""Plots of a kestrik-sim CSV (or several shards' CSVs): survival curves per map and gear tier,
a win-rate heatmap of maps x gear tiers, and the damage share of each skill over the minutes of
the battles, per map.

    scripts/plot_balance.py out.csv [more.csv ...] --out-dir docs

writes balance_survival.png, balance_winrate.png and balance_damage.png. Needs Debian's
python3-matplotlib (hence /usr/bin/python3, not whatever python3 comes first on the PATH).
"""
import argparse
import csv
import os
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402

SKILLS = ["darts", "laser", "shells", "flames", "orbit", "strikes", "drone", "aura", "shield"]
MAP_NAMES = {0: "map 0 (shelter)", 1: "map 1 (hospital)", 2: "map 2 (gas station)"}


def read(files):
    rows = []
    for f in files:
        with open(f, newline="") as fh:
            for r in csv.DictReader(fh):
                r["map"] = int(r["map"])
                r["seconds"] = float(r["seconds"])
                r["dmg"] = [int(r["dmg%d" % i]) for i in range(len(SKILLS))]
                # dmgN_min: skill N's damage in minute 0, 1, ... of the battle, joined by "|"
                r["dmg_min"] = [[int(v) for v in r["dmg%d_min" % i].split("|")] for i in range(len(SKILLS))]
                rows.append(r)
    if not rows:
        sys.exit("plot_balance: no battles in " + ", ".join(files))
    return rows


def ordered(values):
    seen = []
    for v in values:
        if v not in seen:
            seen.append(v)
    return seen


def survival(rows, out):
    maps = sorted({r["map"] for r in rows})
    tiers = ordered(r["gear"] for r in rows)
    fig, axes = plt.subplots(1, len(maps), figsize=(4.2 * len(maps), 3.6), sharey=True, squeeze=False)
    for ax, m in zip(axes[0], maps):
        for t in tiers:
            group = [r for r in rows if r["map"] == m and r["gear"] == t]
            if not group:
                continue
            # A lost battle ends the curve's share at its second; won or undecided ones survive.
            ends = sorted(r["seconds"] for r in group if r["outcome"] == "lose")
            xs, ys, alive = [0.0], [1.0], len(group)
            for s in ends:
                xs += [s, s]
                ys += [alive / len(group), (alive - 1) / len(group)]
                alive -= 1
            xs.append(max(r["seconds"] for r in group))
            ys.append(alive / len(group))
            ax.plot(xs, ys, label="%s (%d)" % (t, len(group)))
        ax.set_title(MAP_NAMES.get(m, "map %d" % m))
        ax.set_xlabel("game seconds")
        ax.axvline(600, color="grey", lw=0.6, ls=":")  # the clock runs out, the boss comes
        ax.grid(alpha=0.3)
    axes[0][0].set_ylabel("share of battles still alive")
    axes[0][0].set_ylim(0, 1.03)
    axes[0][-1].legend(title="gear (battles)", fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=110)


def winrate(rows, out):
    maps = sorted({r["map"] for r in rows})
    tiers = ordered(r["gear"] for r in rows)
    grid = []
    for m in maps:
        line = []
        for t in tiers:
            g = [r for r in rows if r["map"] == m and r["gear"] == t]
            line.append(100.0 * sum(r["outcome"] == "win" for r in g) / len(g) if g else float("nan"))
        grid.append(line)
    fig, ax = plt.subplots(figsize=(1.6 * len(tiers) + 2, 1.0 * len(maps) + 1.4))
    im = ax.imshow(grid, cmap="RdYlGn", vmin=0, vmax=100, aspect="auto")
    ax.set_xticks(range(len(tiers)), tiers)
    ax.set_yticks(range(len(maps)), [MAP_NAMES.get(m, str(m)) for m in maps])
    for i, line in enumerate(grid):
        for j, v in enumerate(line):
            ax.text(j, i, "%.0f %%" % v, ha="center", va="center", fontsize=10)
    ax.set_title("win rate of the greedy bot")
    fig.colorbar(im, ax=ax, label="%")
    fig.tight_layout()
    fig.savefig(out, dpi=110)


def damage(rows, out):
    # Each battle adds its damage of minute k to the map's minute k, so a minute shows how the
    # battles still running then split their damage between the skills (minutes from 11 on, the
    # boss fight, are put together).
    maps = sorted({r["map"] for r in rows})
    fig, axes = plt.subplots(1, len(maps), figsize=(4.4 * len(maps) + 1.4, 3.8), sharey=True, squeeze=False)
    for ax, m in zip(axes[0], maps):
        bins = {}
        for r in rows:
            if r["map"] != m:
                continue
            for i, minutes in enumerate(r["dmg_min"]):
                for k, d in enumerate(minutes):
                    bins.setdefault(min(k, 11), [0] * len(SKILLS))[i] += d
        keys = sorted(bins)
        bottom = [0.0] * len(keys)
        for i, name in enumerate(SKILLS):
            share = [bins[k][i] / max(sum(bins[k]), 1) for k in keys]
            ax.bar([str(k) + ("+" if k == 11 else "") for k in keys], share, bottom=bottom, label=name)
            bottom = [a + b for a, b in zip(bottom, share)]
        ax.set_title(MAP_NAMES.get(m, "map %d" % m))
        ax.set_xlabel("minute of the battle")
    axes[0][0].set_ylabel("share of the minute's damage")
    axes[0][-1].legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1))
    fig.suptitle("damage share per skill over time (all weapons and gear tiers)")
    fig.tight_layout()
    fig.savefig(out, dpi=110)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("csv", nargs="+", help="kestrik-sim CSV files (shards are concatenated)")
    ap.add_argument("--out-dir", default=".", help="where the PNGs go")
    a = ap.parse_args()
    rows = read(a.csv)
    os.makedirs(a.out_dir, exist_ok=True)
    survival(rows, os.path.join(a.out_dir, "balance_survival.png"))
    winrate(rows, os.path.join(a.out_dir, "balance_winrate.png"))
    damage(rows, os.path.join(a.out_dir, "balance_damage.png"))
    print("plot_balance: %d battles -> %s" % (len(rows), a.out_dir))


if __name__ == "__main__":
    main()
