#!/usr/bin/python3
"""Batch runs of Mirrorwright_x64 against rsync and unison on one generated tree, in one run of this
script, with warm caches: the median wall time of each scenario and the peak resident memory
(/usr/bin/time -f %M) of the two-way runs.

  first mirror       Mirrorwright "Mirror" job into an empty folder   vs  rsync -a       target <= 0.8x
  no-change re-run   the same job once more, nothing to do            vs  rsync -a       target <= 0.5x
  two-way            after 1% changed files on each side, with the    vs  unison -batch  target <= 0.3x
                     database / archives of a prior run                   peak RSS target <= 0.5x unison's

The tree: --files files (100,000) of 0-16 KiB in three folder levels, the same for every run
(seeded). Everything is written below --work (default: a new folder in $TMPDIR), which is removed at
the end unless --keep is given. Needs about four copies of the tree on disk (about 4 GB by default).

The jobs read and write with --parallel-ops operations at a time on each side (default 8, as a user
sets it for local disks; 1 is what a job does when it says nothing).

    bench/batch_vs_peers.py [--build build] [--files 100000] [--repeat 3] [--parallel-ops 8] [--work DIR] [--keep]
"""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

JOB_TEMPLATE = """<?xml version="1.0" encoding="utf-8"?>
<Mirrorwright XmlType="BATCH" XmlFormat="23">
    <Notes/>
    <Compare>
        <Variant>TimeAndSize</Variant>
        <Symlinks>Exclude</Symlinks>
        <IgnoreTimeShift/>
    </Compare>
    <Synchronize>
        {directions}
        <DeletionPolicy>Permanent</DeletionPolicy>
        <VersioningFolder Style="Replace"/>
    </Synchronize>
    <Filter>
        <Include>
            <Item>*</Item>
        </Include>
        <Exclude/>
        <SizeMin Unit="None">0</SizeMin>
        <SizeMax Unit="None">0</SizeMax>
        <TimeSpan Type="None">0</TimeSpan>
    </Filter>
    <FolderPairs>
        <Pair>
            <Left{threads}>{left}</Left>
            <Right{threads}>{right}</Right>
        </Pair>
    </FolderPairs>
    <Errors Ignore="true" Retry="0" Delay="5"/>
    <PostSyncCommand Condition="Completion"/>
    <LogFolder/>
    <EmailNotification Condition="Always"/>
    <GridViewType>Action</GridViewType>
    <Batch>
        <ProgressDialog Minimized="false" AutoClose="true"/>
        <ErrorDialog>Cancel</ErrorDialog>
        <PostSyncAction>None</PostSyncAction>
    </Batch>
</Mirrorwright>
"""
MIRROR = '<Differences LeftOnly="right" LeftNewer="right" RightNewer="right" RightOnly="right"/>'
TWO_WAY = """<Changes>
            <Left Create="right" Update="right" Delete="right"/>
            <Right Create="left" Update="left" Delete="left"/>
        </Changes>"""


def xml_text(path):
    return path.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def generate_tree(root, file_count, seed):
    """Folders a/b/c (10 x 10 x 10 at 100,000 files), the files spread evenly over the leaves."""
    rng = random.Random(seed)
    leaves = [os.path.join(root, f"d{a:02}", f"d{b:02}", f"d{c:02}") for a in range(10) for b in range(10) for c in range(10)]
    payload = rng.randbytes(16 * 1024 + 1)
    files = []
    for i in range(file_count):
        leaf = leaves[i % len(leaves)]
        if i < len(leaves):
            os.makedirs(leaf, exist_ok=True)
        path = os.path.join(leaf, f"f{i:06}.bin")
        size = rng.randint(0, 16 * 1024)
        with open(path, "wb") as f:
            f.write(payload[:size])
        files.append(os.path.relpath(path, root))
    return files


def change_files(root, relative_paths, stamp):
    """A changed file is one byte longer and a minute newer, so time and size both tell."""
    for rel in relative_paths:
        path = os.path.join(root, rel)
        with open(path, "ab") as f:
            f.write(b"x")
        mtime = time.time() + 60 + stamp
        os.utime(path, (mtime, mtime))


class Installation:
    """The built program in a temporary installed copy, so its settings and logs stay in --work."""

    def __init__(self, build, work, parallel_ops):
        self.threads = f' Threads="{parallel_ops}"' if parallel_ops > 1 else ""
        self.root = os.path.join(work, "install")
        os.makedirs(os.path.join(self.root, "Bin"))
        self.program = os.path.join(self.root, "Bin", "Mirrorwright_x64")
        shutil.copy2(os.path.join(build, "Bin", "Mirrorwright_x64"), self.program)
        os.symlink(os.path.join(build, "Resources"), os.path.join(self.root, "Resources"))
        open(os.path.join(self.root, "Uninstall"), "w").close()
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        self.env["HOME"] = os.path.join(work, "home")
        os.makedirs(self.env["HOME"], exist_ok=True)

    def write_job(self, name, left, right, directions):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(JOB_TEMPLATE.format(directions=directions, threads=self.threads, left=xml_text(left), right=xml_text(right)))
        return path

    def command(self, job):
        return [self.program, job]


def measure(command, env=None, check_json=False):
    """Wall time in seconds and peak RSS in KiB of one run."""
    # Written-back data of the set-up is not charged to whichever tool flushes first.
    os.sync()
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + command, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        elapsed = time.perf_counter() - start
        peak = int(rss.read().strip().splitlines()[-1])
    if check_json:
        summary = json.loads(result.stdout)
        if summary["syncResult"] not in ("success", "warning") or summary["errors"] != 0:
            sys.exit(f"Mirrorwright run failed: {result.stdout}")
    elif result.returncode != 0:
        sys.exit(f"{command[0]} failed with exit code {result.returncode}")
    return elapsed, peak


def report(name, ours, peer, peer_name, target):
    ratio = ours / peer if peer > 0 else float("inf")
    verdict = "met" if ratio <= target else "MISSED"
    print(f"{name:<18} Mirrorwright {ours:8.2f} s   {peer_name} {peer:8.2f} s   ratio {ratio:5.2f} (target <= {target}: {verdict})")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--files", type=int, default=100_000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--parallel-ops", type=int, default=8)
    parser.add_argument("--work")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    for tool in ("rsync", "unison", "/usr/bin/time"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (scripts/install-deps installs it)")

    work = args.work or tempfile.mkdtemp(prefix="mw-batch-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        inst = Installation(os.path.abspath(args.build), work, args.parallel_ops)
        src = os.path.join(work, "src")
        print(f"generating {args.files} files in {src} ...", flush=True)
        files = generate_tree(src, args.files, seed=17)
        mw_dst, rsync_dst = os.path.join(work, "mw-dst"), os.path.join(work, "rsync-dst")
        mirror_job = inst.write_job("mirror.mwr_batch", src, mw_dst, MIRROR)
        mw_cmd = inst.command(mirror_job)
        rsync_cmd = ["rsync", "-a", "--delete", src + "/", rsync_dst + "/"]

        # warm the cache: the source is read once before anything is timed
        subprocess.run(["tar", "-cf", "/dev/null", "-C", src, "."], check=True)

        first_mw, first_rsync = [], []
        for _ in range(args.repeat):
            for folder in (mw_dst, rsync_dst):
                shutil.rmtree(folder, ignore_errors=True)
            first_rsync.append(measure(rsync_cmd)[0])
            first_mw.append(measure(mw_cmd, inst.env, check_json=True)[0])
        rerun_mw = [measure(mw_cmd, inst.env, check_json=True)[0] for _ in range(args.repeat)]
        rerun_rsync = [measure(rsync_cmd)[0] for _ in range(args.repeat)]

        # Two-way: Mirrorwright on (src, mw-dst), unison on (rsync-dst, a copy of it); the same 1% of
        # files changed on each side of both pairs, different files each round.
        uni_a, uni_b = rsync_dst, os.path.join(work, "unison-b")
        subprocess.run(["cp", "-a", uni_a, uni_b], check=True)
        two_way_job = inst.write_job("two-way.mwr_batch", src, mw_dst, TWO_WAY)
        mw_two_way = inst.command(two_way_job)
        unison_env = dict(os.environ, UNISON=os.path.join(work, "unison-archives"))
        unison_cmd = ["unison", uni_a, uni_b, "-batch", "-times", "-perms", "0", "-confirmbigdel=false", "-silent"]
        measure(mw_two_way, inst.env, check_json=True)  # the database of the prior run
        measure(unison_cmd, unison_env)                  # unison's archives
        rng = random.Random(42)
        per_side = max(1, len(files) // 100)
        two_mw, two_unison, rss_mw, rss_unison = [], [], [], []
        for round_number in range(args.repeat):
            picked = rng.sample(files, 2 * per_side)
            left, right = picked[:per_side], picked[per_side:]
            for a, b in ((src, mw_dst), (uni_a, uni_b)):
                change_files(a, left, round_number)
                change_files(b, right, round_number)
            seconds, peak = measure(mw_two_way, inst.env, check_json=True)
            two_mw.append(seconds)
            rss_mw.append(peak)
            seconds, peak = measure(unison_cmd, unison_env)
            two_unison.append(seconds)
            rss_unison.append(peak)

        med = statistics.median
        print(f"\n{args.files} files, {args.repeat} runs each, {args.parallel_ops} parallel operations, medians:")
        report("first mirror", med(first_mw), med(first_rsync), "rsync -a     ", 0.8)
        report("no-change re-run", med(rerun_mw), med(rerun_rsync), "rsync -a     ", 0.5)
        report("two-way 1%/side", med(two_mw), med(two_unison), "unison -batch", 0.3)
        ratio = med(rss_mw) / med(rss_unison)
        print(f"{'two-way peak RSS':<18} Mirrorwright {med(rss_mw) / 1024:8.1f} MiB unison {med(rss_unison) / 1024:8.1f} MiB "
              f"ratio {ratio:5.2f} (target <= 0.5: {'met' if ratio <= 0.5 else 'MISSED'})")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
