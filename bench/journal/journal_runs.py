#!/usr/bin/env python3
"""Measures what a letter run's journal batch leaves behind and how long it holds other stations.

  journal_runs.py kills    --build DIR [--patients 20000] [--kills 100]
  journal_runs.py stations --build DIR [--patients 20000] [--stations 2] [--rounds 4]
  journal_runs.py saver    --build DIR [--patients 100000]

kills:    runs letters-batch --journal on a seeded practice and kills it (SIGKILL) at moments spread
          evenly over one run's length, each time on a fresh copy; then counts the journal entries
          left and the entries without their note.
stations: runs that many letters-batch --journal at once on one practice; counts the entries, the
          entries without their note, and the runs whose journal failed without saying so.
saver:    runs station-saver (a save every 100 ms) beside one letters-batch --journal run and
          prints the longest save it saw.

--build names a build folder; a folder whose programs end in .exe (build-win) is run under Wine.
The practice is seeded by build-native's practice-seed (both builds read the same files). The
letter run is letter 14 of the seeded practice, which keeps about 40 % of the patients, so a
20,000-patient run fills the journal batch (5,000 entries).
"""
import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LETTER = "14"


def windows_build(build):
    return os.path.exists(os.path.join(build, "bin", "letters-batch.exe"))


def wine_environment(build):
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.join(build, "wineprefix"))
    env["WINEARCH"] = "win64"
    env.setdefault("WINEDEBUG", "-all")
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
    return env


def host_path(build, path):
    return "Z:" + path.replace("/", "\\") if windows_build(build) else path


def program(build, name):
    if windows_build(build):
        return ["wine", os.path.join(build, "bin", name + ".exe")]
    return [os.path.join(build, "bin", name)]


def environment(build):
    env = wine_environment(build) if windows_build(build) else dict(os.environ)
    env["TOLVANE_TODAY"] = "2025-06-02"
    return env


def letter_run(build, practice, export):
    os.makedirs(export, exist_ok=True)
    return program(build, "letters-batch") + ["--data", host_path(build, practice), "--letter", LETTER,
                                              "--journal", "--export", host_path(build, export)]


def seed(folder, patients):
    seeder = os.path.join(ROOT, "build-native", "bin", "practice-seed")
    practice = os.path.join(folder, "seeded")
    subprocess.run([seeder, "--patients", str(patients), "--out", practice, "--seed", "1"], check=True,
                   stdout=subprocess.DEVNULL)
    return practice


SEEDED = set()  # the journal entries the seeded practice holds (letters sent before, no notes)


def entry_ids(practice):
    db = sqlite3.connect(os.path.join(practice, "practice.tdb"))
    ids = {int.from_bytes(rec[2:6], "little") for (rec,) in db.execute("SELECT rec FROM f149")}
    notes = {int.from_bytes(rec[1:5], "little") for (rec,) in db.execute("SELECT rec FROM f44") if rec[0] == 49}
    db.close()
    return ids, notes


def journal_state(practice):
    """The runs' own entries: (entries, entries without their note, notes without their entry)."""
    ids, notes = entry_ids(practice)
    entries = ids - SEEDED
    return len(entries), len(entries - notes), len(notes - entries)


def fresh_copy(seeded, folder, name):
    target = os.path.join(folder, name)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(seeded, target)
    return target


def kills(args, folder, seeded):
    if windows_build(args.build):
        # One server for the whole measurement, as a station's Wine keeps running: a killed
        # process's prefix server can wait for it for good, and a server started for each run
        # would put most kill moments into Wine's start.
        subprocess.run(["wineserver", "-p"], env=environment(args.build), check=True)
    try:
        kills_on_one_server(args, folder, seeded)
    finally:
        if windows_build(args.build):
            subprocess.run(["wineserver", "-k"], env=environment(args.build), stderr=subprocess.DEVNULL)


def kills_on_one_server(args, folder, seeded):
    practice = fresh_copy(seeded, folder, "timing")
    start = time.monotonic()
    subprocess.run(letter_run(args.build, practice, os.path.join(folder, "out")), env=environment(args.build),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    length = time.monotonic() - start
    print(f"one run: {length:.1f} s, journal {journal_state(practice)[0]} entries")
    finished = with_entries = without_note = 0
    for k in range(args.kills):
        practice = fresh_copy(seeded, folder, "killed")
        run = subprocess.Popen(letter_run(args.build, practice, os.path.join(folder, "out")),
                               env=environment(args.build), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(length * (k + 0.5) / args.kills)
        if run.poll() is None:
            run.send_signal(signal.SIGKILL)
        else:
            finished += 1
        run.wait()
        if windows_build(args.build):
            time.sleep(0.5)  # the server lets go of the killed process's handles and locks
        entries, missing, orphans = journal_state(practice)
        with_entries += 1 if entries else 0
        without_note += missing
        print(f"kill {k + 1:3d} at {length * (k + 0.5) / args.kills:6.2f} s: {entries} entries, "
              f"{missing} without their note, {orphans} notes without their entry", flush=True)
    print(f"kills: {args.kills}, runs already finished: {finished}, runs that left entries: {with_entries}, "
          f"entries without their note in all: {without_note}")


def stations(args, folder, seeded):
    lost = silent = failed = 0
    for round_number in range(args.rounds):
        practice = fresh_copy(seeded, folder, "shared")
        runs = [subprocess.Popen(letter_run(args.build, practice, os.path.join(folder, f"out{i}")),
                                 env=environment(args.build), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True)
                for i in range(args.stations)]
        outcomes = [run.communicate() + (run.returncode,) for run in runs]
        entries, missing, orphans = journal_state(practice)
        recorded = 0
        for out, err, status in outcomes:
            line = [l for l in out.splitlines() if l.startswith("journal entries: ")]
            count = int(line[0].split(": ")[1]) if line else 0
            recorded += count
            if status != 0:
                failed += 1
                if "were not recorded" not in err:
                    silent += 1
        lost += missing
        print(f"round {round_number + 1}: {entries} entries ({recorded} reported written), {missing} without "
              f"their note, {orphans} notes without their entry, exit codes {[o[2] for o in outcomes]}", flush=True)
        if entries != recorded:
            print("  the entries found differ from the entries the runs reported")
    print(f"stations: {args.stations}, rounds: {args.rounds}, entries without their note: {lost}, "
          f"failed journals: {failed}, of them without a message: {silent}")


def saver(args, folder, seeded):
    practice = fresh_copy(seeded, folder, "saved")
    stop = os.path.join(folder, "stop")
    saving = subprocess.Popen(program(args.build, "station-saver") +
                              [host_path(args.build, practice), host_path(args.build, stop)],
                              env=environment(args.build), stdout=subprocess.PIPE, text=True)
    time.sleep(2)
    start = time.monotonic()
    run = subprocess.run(letter_run(args.build, practice, os.path.join(folder, "out")), env=environment(args.build),
                         capture_output=True, text=True)
    length = time.monotonic() - start
    time.sleep(1)
    open(stop, "w").close()
    out, _ = saving.communicate()
    print(f"letter run: {length:.1f} s, exit {run.returncode}")
    print(run.stdout.strip())
    print(out.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=["kills", "stations", "saver"])
    parser.add_argument("--build", required=True)
    parser.add_argument("--patients", type=int)
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--stations", type=int, default=2)
    parser.add_argument("--rounds", type=int, default=4)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    patients = args.patients or (100000 if args.what == "saver" else 20000)
    with tempfile.TemporaryDirectory(prefix="journal-runs-") as folder:
        seeded = seed(folder, patients)
        SEEDED.update(entry_ids(seeded)[0])
        {"kills": kills, "stations": stations, "saver": saver}[args.what](args, folder, seeded)


if __name__ == "__main__":
    sys.exit(main())
