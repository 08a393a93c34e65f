#!/usr/bin/env python3
"""Renders one table from corvane_bench's JSON output: every figure, its goal beside it.

usage: bench_table.py BENCH.json

Exit status 1 when a benchmark reported an error or a figure is missing; a goal that was not met
is shown in the table, not in the exit status, since one run on a busy machine can miss one.
"""

import json
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(run):
    return run["real_time"] * UNIT_SECONDS[run["time_unit"]]


def ms(value):
    return f"{value * 1e3:.3f} ms" if value < 0.1 else f"{value * 1e3:.1f} ms"


def percent(value):
    return f"{value * 100:.2f} %"


# (figure, benchmark, what to take from it, how to show it, goal text, goal test or None)
ROWS = [
    ("Results store per chip (reserve + record), SQLite file, over a 4 KiB chip's wire time",
     "BM_StorePerChipSqlite", lambda r: r["wire_share"], percent, "< 1 %", lambda v: v < 0.01),
    ("  its time per chip",
     "BM_StorePerChipSqlite", lambda r: r["per_chip_s"], ms, "-", None),
    ("Results store per chip (reserve + record), local PostgreSQL, over the same",
     "BM_StorePerChipPostgres", lambda r: r["wire_share"], percent, "< 1 %", lambda v: v < 0.01),
    ("  its time per chip",
     "BM_StorePerChipPostgres", lambda r: r["per_chip_s"], ms, "-", None),
    ("Link exchanges a second over a pseudo-terminal (on-line test frame)",
     "BM_LinkExchangesOverPty", lambda r: r["exchanges_per_s"], lambda v: f"{v:,.0f} /s",
     ">= 10,000 /s", lambda v: v >= 10000),
    ("Bare QSerialPort round trip of the same frame, a second",
     "BM_BarePortRoundTrip", lambda r: r["items_per_second"], lambda v: f"{v:,.0f} /s",
     "-", None),
    ("Paced 64 KiB program + verify, wall time over wire time (115200 baud)",
     "BM_PacedProgramAndVerify64K", lambda r: r["wire_ratio"], lambda v: f"{v:.4f}",
     "<= 1.02", lambda v: v <= 1.02),
    ("  the same run's wall time",
     "BM_PacedProgramAndVerify64K", seconds, lambda v: f"{v:.2f} s", "-", None),
    ("  a minimal client replaying the same frames, wall time over wire time",
     "BM_PacedProgramAndVerify64K", lambda r: r["client_wire_ratio"], lambda v: f"{v:.4f}",
     "<= 1.01", lambda v: v <= 1.01),
    ("  the program's wall time over the minimal client's",
     "BM_PacedProgramAndVerify64K", lambda r: r["program_over_client"], lambda v: f"{v:.4f}",
     "<= 1.01", lambda v: v <= 1.01),
    ("A job's chip (erase, program, verify 4 KiB, paced) over a minimal client's same frames",
     "BM_PacedJobChip4K", lambda r: r["chip_over_client"], lambda v: f"{v:.4f}",
     "<= 1.01", lambda v: v <= 1.01),
    ("  its time beyond the minimal client's",
     "BM_PacedJobChip4K", lambda r: r["beyond_client_ms"], lambda v: f"{v:.1f} ms", "-", None),
    ("  the same chip with a quiet wait after every command, over the client's",
     "BM_PacedJobChip4K", lambda r: r["per_command_over_client"], lambda v: f"{v:.4f}", "-",
     None),
    ("A job's chip behind a 16 ms USB adapter latency timer (no low-latency request), over none",
     ("BM_PacedJobChip4KLatency/16", "BM_PacedJobChip4KLatency/0"), None, lambda v: f"{v:.3f}",
     "-", None),
    ("  the same behind the 1 ms the low-latency request sets, over none",
     ("BM_PacedJobChip4KLatency/1", "BM_PacedJobChip4KLatency/0"), None, lambda v: f"{v:.3f}",
     "-", None),
    ("  the chip's time at 16 ms",
     "BM_PacedJobChip4KLatency/16", seconds, lambda v: f"{v:.3f} s", "-", None),
    ("  the chip's time at 1 ms",
     "BM_PacedJobChip4KLatency/1", seconds, lambda v: f"{v:.3f} s", "-", None),
    ("  the chip's time without a timer",
     "BM_PacedJobChip4KLatency/0", seconds, lambda v: f"{v:.3f} s", "-", None),
    ("Sparse / full program + verify, paced: KRT520 512 KiB, 0.9 KiB + 300 B",
     "BM_SparseOverFullKrt520_512K", lambda r: r["ratio"], lambda v: f"{v:.4f}",
     "<= 0.05", lambda v: v <= 0.05),
    ("  the full run's wall time",
     "BM_SparseOverFullKrt520_512K", lambda r: r["full_s"], lambda v: f"{v:.2f} s", "-", None),
    ("Sparse / full program + verify, paced: boot loader, 8 KiB of 64 KiB",
     "BM_SparseOverFullBootLoader_64K", lambda r: r["ratio"], lambda v: f"{v:.4f}",
     "<= 0.15", lambda v: v <= 0.15),
    ("  the full run's wall time",
     "BM_SparseOverFullBootLoader_64K", lambda r: r["full_s"], lambda v: f"{v:.2f} s", "-",
     None),
    ("Program's CPU share while awaiting a reply (1 s late)",
     "BM_CpuWhileAwaitingAReply", lambda r: r["cpu_share"], percent, "< 5 %",
     lambda v: v < 0.05),
    ("Program's CPU share during the paced program + verify",
     "BM_PacedProgramAndVerify64K", lambda r: r["host_cpu_share"], percent, "< 5 %",
     lambda v: v < 0.05),
    ("Program's CPU time over a minimal client's for the same frames (paced 64 KiB)",
     "BM_PacedProgramAndVerify64K", lambda r: r["host_cpu_over_client"], lambda v: f"{v:.2f}",
     "<= 2", lambda v: v <= 2),
    ("  the program's CPU time",
     "BM_PacedProgramAndVerify64K", lambda r: r["host_cpu_s"], ms, "-", None),
    ("  the minimal client's CPU time",
     "BM_PacedProgramAndVerify64K", lambda r: r["client_cpu_s"], ms, "-", None),
    ("Paced gang of 1, 32 KiB program + verify each, wall time over one station's",
     "BM_PacedGang32K/1", lambda r: r["over_single"], lambda v: f"{v:.4f}", "-", None),
    ("  CPU share per station (the program and its stations)",
     "BM_PacedGang32K/1", lambda r: r["cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("  CPU share per station of the paced emulator (corvane_emu --pace)",
     "BM_PacedGang32K/1", lambda r: r["emulator_cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("Paced gang of 2, 32 KiB program + verify each, wall time over one station's",
     "BM_PacedGang32K/2", lambda r: r["over_single"], lambda v: f"{v:.4f}", "-", None),
    ("  CPU share per station (the program and its stations)",
     "BM_PacedGang32K/2", lambda r: r["cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("  CPU share per station of the paced emulator (corvane_emu --pace)",
     "BM_PacedGang32K/2", lambda r: r["emulator_cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("Paced gang of 4, 32 KiB program + verify each, wall time over one station's",
     "BM_PacedGang32K/4", lambda r: r["over_single"], lambda v: f"{v:.4f}", "-", None),
    ("  CPU share per station (the program and its stations)",
     "BM_PacedGang32K/4", lambda r: r["cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("  CPU share per station of the paced emulator (corvane_emu --pace)",
     "BM_PacedGang32K/4", lambda r: r["emulator_cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("Paced gang of 8, 32 KiB program + verify each, wall time over one station's",
     "BM_PacedGang32K/8", lambda r: r["over_single"], lambda v: f"{v:.4f}", "<= 1.10", lambda v: v <= 1.10),
    ("  CPU share per station (the program and its stations)",
     "BM_PacedGang32K/8", lambda r: r["cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("  CPU share per station of the paced emulator (corvane_emu --pace)",
     "BM_PacedGang32K/8", lambda r: r["emulator_cpu_share_per_station"], percent, "< 2 %",
     lambda v: v < 0.02),
    ("  one station alone, wall time",
     "BM_PacedGang32K/1", lambda r: r["single_s"], lambda v: f"{v:.2f} s", "-", None),
    ("  one station alone, its CPU share",
     "BM_PacedGang32K/1", lambda r: r["single_cpu_share"], percent, "-", None),
    ("Dump build, full 4096-line dump of 64 KiB (323,584 chars)",
     "BM_DisplayDataBuff/full_65536", seconds, ms, "< 2 ms", lambda v: v < 0.002),
    ("Window shows that dump (P89C61X2 edition, SetDumpText + repaint)",
     "BM_WindowShowsFullDump", seconds, ms, "< 100 ms", lambda v: v < 0.1),
    ("HEX load of a 524,288-byte image",
     "BM_ReadHexFile", seconds, ms, "< 50 ms", lambda v: v < 0.05),
    ("  srec_cat converting the same file to binary (a whole process)",
     "BM_SrecCatHexToBinary", seconds, ms, "-", None),
    ("  HEX load over srec_cat, side by side",
     ("BM_ReadHexFile", "BM_SrecCatHexToBinary"), None, lambda v: f"{v:.3f}",
     "< 1 (faster)", lambda v: v < 1),
    ("S-record (S28) load of the same image",
     "BM_ReadSrecFile", seconds, ms, "< 50 ms", lambda v: v < 0.05),
    ("  S-record load over the HEX load",
     ("BM_ReadSrecFile", "BM_ReadHexFile"), None, lambda v: f"{v:.3f}",
     "< 1.2 (within)", lambda v: v < 1.2),
    ("  srec_cat converting the S-record file to binary (a whole process)",
     "BM_SrecCatSrecToBinary", seconds, ms, "-", None),
    ("  S-record load over srec_cat, side by side",
     ("BM_ReadSrecFile", "BM_SrecCatSrecToBinary"), None, lambda v: f"{v:.3f}",
     "< 1 (faster)", lambda v: v < 1),
    ("BIN load of a 524,288-byte image",
     "BM_ReadBinFile", seconds, ms, "-", None),
    ("HEX save of a 524,288-byte image",
     "BM_WriteHexFile", seconds, ms, "-", None),
    ("corvane_line: GET /api/v1/stations answer time, p99, while eight stations run",
     "BM_LineServerUnderEightStations", lambda r: r["stations_p99_s"], ms, "< 100 ms",
     lambda v: v < 0.1),
    ("corvane_line: a chip's end to its event at a client, p99",
     "BM_LineServerUnderEightStations", lambda r: r["event_p99_s"], ms, "< 1 s",
     lambda v: v < 1),
    ("  the slowest of them",
     "BM_LineServerUnderEightStations", lambda r: r["event_max_s"], ms, "-", None),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        report = json.load(source)

    # Runs by their name without the suffixes Google Benchmark adds ("/real_time", ...).
    runs = {}
    errors = []
    for run in report["benchmarks"]:
        name = run.get("run_name", run["name"]).split("/iterations:")[0].replace("/real_time", "")
        if run.get("error_occurred"):
            errors.append(f"{name}: {run.get('error_message', 'failed')}")
        else:
            runs[name] = run

    table = []
    missing = False
    for figure, source, take, show, goal, test in ROWS:
        try:
            if isinstance(source, tuple):
                value = seconds(runs[source[0]]) / seconds(runs[source[1]])
            else:
                value = take(runs[source])
        except KeyError:
            table.append((figure, "missing", goal, "?"))
            missing = True
            continue
        met = "-" if test is None else ("yes" if test(value) else "NO")
        table.append((figure, show(value), goal, met))

    header = ("Figure", "Measured", "Goal", "Met")
    widths = [max(len(row[i]) for row in table + [header]) for i in range(4)]
    line = "+-" + "-+-".join("-" * w for w in widths) + "-+"
    print(line)
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print(line)
    for row in table:
        cells = [row[0].ljust(widths[0]), row[1].rjust(widths[1]), row[2].ljust(widths[2]),
                 row[3].ljust(widths[3])]
        print("| " + " | ".join(cells) + " |")
    print(line)
    context = report.get("context", {})
    print(f"{context.get('date', '')}, {context.get('num_cpus', '?')} CPUs at "
          f"{context.get('mhz_per_cpu', '?')} MHz, {context.get('library_build_type', '')} "
          f"benchmark library")
    for error in errors:
        print(f"error: {error}")
    return 1 if errors or missing else 0


if __name__ == "__main__":
    sys.exit(main())
