#!/usr/bin/python3
"""The local and universal times the program shows for offsets that are not
whole hours, against Python's own datetime arithmetic.

Every screen that writes a time is looked at: the data page (`talven table`),
the observation screen's time lines as a snapshot writes them (a moment given
in UT), and those of a headless session whose clock gives local time. The
moments are chosen so that one of the two scales crosses a day, a month or a
year (a leap day included) from the other.

    fractional_offsets.py TALVEN_BINARY
"""
import datetime
import os
import subprocess
import sys
import tempfile

# 5.1 and -3.2 are no whole number of seconds in single precision: their
# hours are shown only when the fraction is rounded to the second.
OFFSETS = [5.5, -3.5, 5.75, 9.5, -9.5, 5.1, -3.2]
# UT moments: just after midnight the local time of a positive offset lies on
# the day before, just before midnight that of a negative one on the day after.
UT_MOMENTS = [
    "2027-01-01 00:10", "2026-12-31 23:50",  # a year
    "2026-03-01 00:05", "2026-02-28 23:55",  # a month
    "2028-03-01 00:20", "2028-02-28 23:40",  # a month past a leap day
    "2026-06-15 00:20", "2026-06-14 23:40",  # a day
]
# Local clock readings of a headless session, "MM-DD-YYYY HH:MM:SS".
LOCAL_CLOCKS = [
    "12-31-2026 23:50:20", "01-01-2027 00:10:20",
    "02-28-2027 22:59:59", "03-01-2027 00:00:01",
    "02-29-2028 23:45:00", "06-14-2026 20:29:40",
]


def clock_text(moment):
    """As the pictures "##:##:##" and "##/##/####" write a moment."""
    return (f"{moment.hour:2d}:{moment.minute:2d}:{moment.second:2d}",
            f"{moment.month:2d}/{moment.day:2d}/{moment.year:4d}")


def run(binary, args, cwd):
    done = subprocess.run([binary] + args, cwd=cwd, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise SystemExit(f"talven {' '.join(args)}: exit {done.returncode}: {done.stderr}")
    return done.stdout


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        def expect(what, got, wanted):
            nonlocal checked
            checked += 1
            if wanted not in got:
                failures.append(f"{what}: expected {wanted!r} in\n{got}")

        for offset in OFFSETS:
            shift = datetime.timedelta(hours=offset)
            for text in UT_MOMENTS:
                ut = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M")
                local = ut - shift  # the offset is added to local time to give UT
                (ut_time, ut_date), (lt_time, lt_date) = clock_text(ut), clock_text(local)
                what = f"--ut '{text}' --offset {offset}"

                page = run(binary, ["table", "--ut", text, "--offset", str(offset)], work)
                expect("table " + what, page, f"Local Date: {lt_date}    Univ. Date: {ut_date}")
                expect("table " + what, page, f"Local Time:  {lt_time}     Univ. Time:  {ut_time}")

                shot = os.path.join(work, "shot.txt")
                run(binary, ["snapshot", "--ut", text, "--offset", str(offset), "-o",
                             os.path.join(work, "shot.png"), "--text", shot], work)
                with open(shot, encoding="utf-8") as f:
                    screen = f.read()
                expect("snapshot " + what, screen, f"LT: {lt_time}  {lt_date}")
                expect("snapshot " + what, screen, f"UT: {ut_time}  {ut_date}")

            # The clock gives local time; the offset comes from the file.
            with open(os.path.join(work, "TALVEN1.CFG"), "w", newline="") as f:
                f.write(f"offsets\r\n {offset} \r\n")
            with open(os.path.join(work, "script.txt"), "w") as f:
                f.write("keys \\r\ntext lines.txt\n")
            for reading in LOCAL_CLOCKS:
                local = datetime.datetime.strptime(reading, "%m-%d-%Y %H:%M:%S")
                ut = local + shift
                run(binary, ["--headless", "--clock", reading, "--script", "script.txt"], work)
                with open(os.path.join(work, "lines.txt"), encoding="utf-8") as f:
                    screen = f.read()
                what = f"--headless --clock '{reading}', offset {offset}"
                expect(what, screen, "LT: %s  %s" % clock_text(local))
                expect(what, screen, "UT: %s  %s" % clock_text(ut))
            os.remove(os.path.join(work, "TALVEN1.CFG"))

    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{checked - len(failures)} of {checked} times as datetime has them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
