#!/bin/sh
# run-on-vfat in one boot with four stand-in programs: one that passes where the guest has the vfat
# driver, loop devices and a tmpfs as TMPDIR, one that fails, one that skips a test and one that runs
# none. The run must fail and name exactly the last three.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/run-on-vfat-test-XXXXXX")
trap 'rm -rf "$dir"' EXIT

cat >"$dir/pass" <<'PROGRAM'
#!/bin/sh
grep -qw vfat /proc/filesystems || { echo "no vfat driver"; exit 1; }
[ -e /dev/loop-control ] || { echo "no loop devices"; exit 1; }
[ "$(stat -f -c %T "$TMPDIR")" = tmpfs ] || { echo "TMPDIR is no tmpfs"; exit 1; }
[ "$1" = "--gtest_filter=Pass.*" ] || { echo "filter $1"; exit 1; }
echo "[  PASSED  ] 1 test."
PROGRAM
printf '#!/bin/sh\necho "[  FAILED  ] Fail.one"\nexit 1\n' >"$dir/fail"
printf '#!/bin/sh\necho "[  SKIPPED ] Skip.one"\necho "[  PASSED  ] 0 tests."\n' >"$dir/skip"
printf '#!/bin/sh\necho "[  PASSED  ] 0 tests."\n' >"$dir/none"
chmod 755 "$dir/pass" "$dir/fail" "$dir/skip" "$dir/none"

status=0
"$here/run-on-vfat" "$dir/pass" "Pass.*" "$dir/fail" "Fail.*" "$dir/skip" "Skip.*" "$dir/none" "None.*" >"$dir/out" 2>&1 || status=$?
failed=
[ "$status" = 1 ] || { echo "exit status $status, expected 1"; failed=1; }
for expected in "$dir/fail failed (status 1)" "$dir/skip skipped tests" "$dir/none passed no test"; do
    grep -qF "run-on-vfat: $expected" "$dir/out" || { echo "missing: $expected"; failed=1; }
done
if grep -qF "run-on-vfat: $dir/pass " "$dir/out"; then
    echo "the passing program counts as failed"
    failed=1
fi
if [ -n "$failed" ]; then
    cat "$dir/out"
    exit 1
fi
