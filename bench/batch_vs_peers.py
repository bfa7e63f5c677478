#!/usr/bin/python3
"""Batch runs of Mirrorwright_x64 against the tools a user would otherwise run, on one generated tree,
each held against its peer in the same run, with warm caches: median wall times, the ratio to the
peer, and the peak resident memory (/usr/bin/time -f %M) per item pair. Exit code 1 when a target
is missed.

  first mirror      a "Mirror" job into an empty folder           vs  rsync -a, cp -a     target <= 0.4x, <= 0.6x
  no-change         a "Two way" job with its database, nothing    vs  find over both trees target <= 0.5x
                    to do; peak RSS per item pair                     (size and time)      target <= 300 B (200 B
                                                                                            from 1,000,000 pairs)
  two way           the same job after 1% changed files on each   vs  unison -batch       target <= 0.3x, peak RSS
                    side                                                                    <= 0.5x unison's

The tree: --files files (100,000) of 0 to --max-size bytes (16 KiB) in --folders folders (3,450 at
100,000 files, as many per file at other counts) on three levels, the same for every run (seeded).
A million small files: --files 1000000 --max-size 0 --only nochange (empty files take no data
block; one of up to 64 bytes takes 4 KiB). Everything is written below --work (default: a new folder
in $TMPDIR), which is removed at the end unless --keep is given; a kept tree is used again by the
next run with the same --work and tree options. Needs five copies of the tree on disk (about 5.5 GB
by default), the no-change scenario alone two.

The jobs read and write with --parallel-ops operations at a time on each side (default 8, as a user
sets it for local disks; 1 is what a job does when it says nothing). The rounds of each scenario
alternate between the tools; --only picks scenarios (first,nochange,twoway). --program runs another
build of the program (a copy of an older one, say) on the same trees.

    bench/batch_vs_peers.py [--build build] [--program BIN] [--files 100000] [--folders N] [--max-size 16384]
                            [--repeat 5] [--parallel-ops 8] [--only first,nochange,twoway] [--work DIR] [--keep]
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

FOLDERS_PER_FILE = 3450 / 100_000


def xml_text(path):
    return path.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def folder_layout(folder_count):
    """Ten folders on top, ten in each of them, the rest spread evenly as leaves below the hundred."""
    middles = [os.path.join(f"d{a:02}", f"d{b:02}") for a in range(10) for b in range(10)]
    leaf_count = max(1, folder_count - 10 - len(middles))
    return middles, [os.path.join(middles[i % len(middles)], f"d{i // len(middles):03}") for i in range(leaf_count)]


def generate_tree(root, file_count, folder_count, max_size, seed):
    """The tree's files in a fixed order; a finished tree is marked, so that a kept one is used again."""
    middles, leaves = folder_layout(folder_count)
    marker = os.path.join(os.path.dirname(root), f".{os.path.basename(root)}-{file_count}-{len(leaves)}-{max_size}-{seed}")
    rng = random.Random(seed)
    payload = rng.randbytes(max_size + 1)
    files = []
    exists = os.path.exists(marker)
    if not exists:
        shutil.rmtree(root, ignore_errors=True)
        for folder in middles + leaves:
            os.makedirs(os.path.join(root, folder), exist_ok=True)
    for i in range(file_count):
        path = os.path.join(root, leaves[i % len(leaves)], f"f{i:07}.bin")
        size = rng.randint(0, max_size)
        if not exists:
            with open(path, "wb") as f:
                f.write(payload[:size])
        files.append(os.path.relpath(path, root))
    open(marker, "w").close()
    return files


def count_folders(root):
    return sum(len(dirs) for _, dirs, _ in os.walk(root))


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

    def __init__(self, build, program, work, parallel_ops):
        self.threads = f' Threads="{parallel_ops}"' if parallel_ops > 1 else ""
        self.root = os.path.join(work, "install")
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(os.path.join(self.root, "Bin"))
        self.program = os.path.join(self.root, "Bin", "Mirrorwright_x64")
        built_bin = os.path.dirname(program)
        # The program and the libraries it loads from beside itself.
        for name in os.listdir(built_bin):
            source = os.path.join(built_bin, name)
            if name == "Mirrorwright_x64" or name.endswith(".so") or ".so." in name:
                shutil.copy2(source, os.path.join(self.root, "Bin", name))
        if os.path.basename(program) != "Mirrorwright_x64":
            shutil.copy2(program, self.program)
        os.symlink(os.path.join(build, "Resources"), os.path.join(self.root, "Resources"))
        open(os.path.join(self.root, "Uninstall"), "w").close()
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        self.env["HOME"] = os.path.join(work, "home")
        os.makedirs(self.env["HOME"], exist_ok=True)

    def job(self, name, left, right, directions):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(JOB_TEMPLATE.format(directions=directions, threads=self.threads, left=xml_text(left), right=xml_text(right)))
        return [self.program, path]


class Run:
    def __init__(self, seconds, peak_kib):
        self.seconds = seconds
        self.peak_kib = peak_kib


def measure(command, env=None, program_summary=False, check=True):
    """Wall time and peak RSS of one run; a Mirrorwright run must report success and no errors."""
    # Written-back data of the set-up is not charged to whichever tool flushes first.
    os.sync()
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + command, env=env,
                                stdout=subprocess.PIPE if program_summary else subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, text=True)
        elapsed = time.perf_counter() - start
        peak = int(rss.read().strip().splitlines()[-1])
    if program_summary:
        summary = json.loads(result.stdout)
        if summary["syncResult"] not in ("success", "warning") or summary["errors"] != 0:
            sys.exit(f"Mirrorwright run failed: {result.stdout}")
    elif check and result.returncode != 0:
        sys.exit(f"{command[0]} failed with exit code {result.returncode}")
    return Run(elapsed, peak)


class Report:
    def __init__(self, pairs):
        self.pairs = pairs
        self.lines = []
        self.missed = False

    def verdict(self, value, target):
        met = value <= target
        self.missed |= not met
        return f"(target <= {target}: {'met' if met else 'MISSED'})"

    def ratio(self, name, ours, peer, peer_name, target=None):
        a, b = statistics.median(r.seconds for r in ours), statistics.median(r.seconds for r in peer)
        ratio = a / b if b > 0 else float("inf")
        line = f"{name:<16} Mirrorwright {a:7.3f} s   {peer_name:<19} {b:7.3f} s   ratio {ratio:5.2f}"
        self.lines.append(line + ("   " + self.verdict(ratio, target) if target is not None else ""))

    def memory(self, name, ours, target=None, peer=None, peer_name="", peer_target=None):
        peak = statistics.median(r.peak_kib for r in ours) * 1024
        per_pair = peak / self.pairs
        line = f"{name:<16} Mirrorwright peak RSS {peak / 2**20:7.1f} MiB = {per_pair:5.0f} B per item pair"
        if target is not None:
            line += " " + self.verdict(round(per_pair), target)
        if peer:
            peer_peak = statistics.median(r.peak_kib for r in peer) * 1024
            line += f";  {peer_name} {peer_peak / 2**20:7.1f} MiB, ratio {peak / peer_peak:4.2f}"
            if peer_target is not None:
                line += " " + self.verdict(round(peak / peer_peak, 2), peer_target)
        self.lines.append(line)


def first_mirror(args, inst, src, work, report):
    """Each round copies into empty folders, the tools in turn; mw-dst is left equal to src."""
    mw_dst, rsync_dst, cp_dst = (os.path.join(work, name) for name in ("mw-dst", "rsync-dst", "cp-dst"))
    mirror = inst.job("mirror.mwr_batch", src, mw_dst, MIRROR)
    ours, rsync, cp = [], [], []
    for _ in range(args.repeat):
        for folder in (mw_dst, rsync_dst, cp_dst):
            shutil.rmtree(folder, ignore_errors=True)
        rsync.append(measure(["rsync", "-a", "--delete", src + "/", rsync_dst + "/"]))
        cp.append(measure(["cp", "-a", src, cp_dst]))
        ours.append(measure(mirror, inst.env, program_summary=True))
    shutil.rmtree(cp_dst, ignore_errors=True)
    report.ratio("first mirror", ours, rsync, "rsync -a", 0.4)
    report.ratio("", ours, cp, "cp -a", 0.6)
    report.memory("", ours, peer=rsync, peer_name="rsync -a")


def ensure_copy(src, dst):
    """dst made an equal copy of src; each folder keeps its own database, which holds its own half."""
    subprocess.run(["rsync", "-a", "--delete", "--exclude", "*.mwr_db", src + "/", dst + "/"], check=True)


def no_change(args, inst, src, work, report):
    mw_dst = os.path.join(work, "mw-dst")
    ensure_copy(src, mw_dst)
    two_way = inst.job("two-way.mwr_batch", src, mw_dst, TWO_WAY)
    measure(two_way, inst.env, program_summary=True)  # the database of a prior run
    # The peer reads what the comparison needs, each item's size and time; the names alone are shown beside.
    find = ["find", src, mw_dst, "-printf", "%s %T@\n"]
    names = ["find", src, mw_dst]
    ours, peer, names_only = [], [], []
    for _ in range(args.repeat):
        peer.append(measure(find))
        names_only.append(measure(names))
        ours.append(measure(two_way, inst.env, program_summary=True))
    report.ratio("no-change", ours, peer, "find -printf %s %T@", 0.5)
    report.ratio("", ours, names_only, "find (names only)")
    report.memory("", ours, 200 if report.pairs >= 1_000_000 else 300)


def two_way_changes(args, inst, src, files, work, report):
    """Mirrorwright on (src, mw-dst), unison on (uni-a, uni-b); the same 1% of files changed on each side
    of both pairs, other files each round."""
    mw_dst, uni_a, uni_b = (os.path.join(work, name) for name in ("mw-dst", "unison-a", "unison-b"))
    for folder in (mw_dst, uni_a, uni_b):
        ensure_copy(src, folder)
    two_way = inst.job("two-way.mwr_batch", src, mw_dst, TWO_WAY)
    unison_env = dict(os.environ, UNISON=os.path.join(work, "unison-archives"))
    shutil.rmtree(unison_env["UNISON"], ignore_errors=True)
    unison = ["unison", uni_a, uni_b, "-batch", "-times", "-perms", "0", "-confirmbigdel=false", "-silent"]
    measure(two_way, inst.env, program_summary=True)  # the database of a prior run
    measure(unison, unison_env)                       # unison's archives
    rng = random.Random(42)
    per_side = max(1, len(files) // 100)
    ours, peer = [], []
    for round_number in range(args.repeat):
        picked = rng.sample(files, 2 * per_side)
        left, right = picked[:per_side], picked[per_side:]
        for a, b in ((src, mw_dst), (uni_a, uni_b)):
            change_files(a, left, round_number)
            change_files(b, right, round_number)
        ours.append(measure(two_way, inst.env, program_summary=True))
        peer.append(measure(unison, unison_env))
    report.ratio("two way 1%/side", ours, peer, "unison -batch", 0.3)
    report.memory("", ours, peer=peer, peer_name="unison", peer_target=0.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--program", help="the program to run (default: Bin/Mirrorwright_x64 of --build)")
    parser.add_argument("--files", type=int, default=100_000)
    parser.add_argument("--folders", type=int)
    parser.add_argument("--max-size", type=int, default=16 * 1024)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--parallel-ops", type=int, default=8)
    parser.add_argument("--only", default="first,nochange,twoway")
    parser.add_argument("--work")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    scenarios = set(args.only.split(","))
    if not scenarios <= {"first", "nochange", "twoway"}:
        sys.exit(f"--only takes first, nochange and twoway, not {args.only}")
    for tool in ("rsync", "cp", "find", "unison", "/usr/bin/time"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (scripts/install-deps installs it)")
    build = os.path.abspath(args.build)
    program = os.path.abspath(args.program or os.path.join(build, "Bin", "Mirrorwright_x64"))
    if not os.path.isfile(program):
        sys.exit(f"{program} is missing: build the target Mirrorwright_x64 first")
    folders = args.folders or max(111, round(args.files * FOLDERS_PER_FILE))

    work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="mw-batch-bench-"))
    os.makedirs(work, exist_ok=True)
    try:
        inst = Installation(build, program, work, args.parallel_ops)
        src = os.path.join(work, "src")
        print(f"generating {args.files} files in {src} ...", flush=True)
        files = generate_tree(src, args.files, folders, args.max_size, seed=17)
        pairs = len(files) + count_folders(src)
        # warm the cache: the source is read once before anything is timed
        subprocess.run(["tar", "-cf", "/dev/null", "-C", src, "."], check=True)

        report = Report(pairs)
        if "first" in scenarios:
            first_mirror(args, inst, src, work, report)
        if "nochange" in scenarios:
            no_change(args, inst, src, work, report)
        if "twoway" in scenarios:
            two_way_changes(args, inst, src, files, work, report)

        load = os.getloadavg()
        print(f"\n{args.files} files in {pairs - args.files} folders ({pairs} item pairs), {args.repeat} runs each, "
              f"{args.parallel_ops} parallel operations, medians; load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}:")
        print("\n".join(report.lines))
        if report.missed:
            sys.exit(1)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
