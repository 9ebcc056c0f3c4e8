#!/usr/bin/env python3
"""Prints the performance goals' figures from Google Benchmark JSON files as one short table."""
import json
import sys

# (row, benchmark name, counter, unit, goal)
ROWS = [
    ("server frame p50, 1,000 units + 8 clients", "BM_ServerFrame/1000", "p50_ms", "ms", ""),
    ("server frame p99, 1,000 units + 8 clients", "BM_ServerFrame/1000", "p99_ms", "ms", "<= 2 ms"),
    ("server frame p99, 10,000 units + 8 clients", "BM_ServerFrame/10000", "p99_ms", "ms", ""),
    ("bandwidth per client, 1,000 idling units", "BM_ServerFrame/1000", "bytes_per_client_s", "B/s", "<= 15,000 B/s budget"),
    ("bandwidth per client, 10,000 idling units", "BM_ServerFrame/10000", "bytes_per_client_s", "B/s", "<= 15,000 B/s budget"),
    ("bandwidth per client, quiet map", "BM_QuietMapBandwidth", "bytes_per_client_s", "B/s", "<= 15,000 B/s budget"),
    ("bytes per changed float (payload)", "BM_BytesPerChangedFloat", "payload_B_per_property", "B", "<= 10 B incl. overhead"),
    ("bytes per changed float (with ENet)", "BM_BytesPerChangedFloat", "with_ENet_B_per_property", "B", "<= 10 B incl. overhead"),
    ("remote call Server_NextPhase (payload)", "BM_RemoteCallSize", "call_payload_B", "B", "<= 10 B"),
    ("idle client upstream", "BM_IdleClientUpstream", "client_bytes_s", "B/s", ""),
    ("phase change seen by 8 clients, ENet p99", "BM_PhaseLatencyENet", "p99_ms", "ms", "<= 35 ms"),
    ("level load, 1,024 planets", "BM_LevelLoad/1024", "ms_per_1000_planets", "ms/1000", "<= 25 ms per 1,000"),
    ("level load, 10,000 planets", "BM_LevelLoad/10000", "ms_per_1000_planets", "ms/1000", "<= 25 ms per 1,000"),
    ("join of a 1,024-planet match", "BM_JoinMatch", "real_time", "ms", "< 250 ms"),
    ("20 rounds, host + 3 clients", "BM_MatchSpeedUp", "times_real_time", "x", ">= 100x"),
    ("host memory per connection, 10,000 actors", "BM_HostMemoryPerConnection", "host_MB_per_connection", "MB", "<= 1 MB"),
]


def load(paths):
    figures = {}
    for path in paths:
        with open(path) as file:
            for bench in json.load(file).get("benchmarks", []):
                name = bench["name"].split("/iterations:")[0].replace("/manual_time", "")
                figures[name] = bench
    return figures


def main():
    figures = load(sys.argv[1:])
    print()
    print(f"{'figure':<46} {'value':>14}  goal")
    print("-" * 80)

    def value(name, counter):
        bench = figures.get(name)
        return None if bench is None or counter not in bench else float(bench[counter])

    for row, name, counter, unit, goal in ROWS:
        number = value(name, counter)
        shown = "n/a" if number is None else f"{number:,.2f} {unit}"
        print(f"{row:<46} {shown:>14}  {goal}")
        if name == "BM_ServerFrame/10000" and counter == "p99_ms":
            small = value("BM_ServerFrame/1000", "p99_ms")
            ratio = "n/a" if number is None or not small else f"{number / small:,.1f}"
            print(f"{'cost at 10,000 units / at 1,000 (p99)':<46} {ratio:>14}  <= 11 (linear)")


if __name__ == "__main__":
    main()
